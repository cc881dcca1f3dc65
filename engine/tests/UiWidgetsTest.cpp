/*
 * Exercises the UI widgets on the fixture's 800 x 600 overlay canvas, then the recorded
 * immediate-mode GUI and video playback. Box places the objects around their parent's centre, so
 * expected world positions start from (400, 300), the middle of the screen. Widgets are driven by
 * calling their setters and pointer handlers directly, not by feeding input through the event
 * system. Frames are advanced only where the canvas size or the video clock has to follow.
 */
#include "MathExpect.h"
#include "UiFixture.h"
#include "engine/events/Input.h"
#include "engine/rendering/VideoPlayer.h"
#include "engine/ui/IMGUI.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/UICanvasGroup.h"
#include "engine/ui/UICanvasScaler.h"
#include "engine/ui/UIDropdown.h"
#include "engine/ui/UILayout.h"
#include "engine/ui/UIScrollRect.h"
#include "engine/ui/UISlider.h"
#include "engine/ui/UIText.h"
#include "engine/ui/UIToggle.h"
#include "engine/ui/UIVertexHelper.h"

using namespace OrlaxEngine;
using enginetest::ExpectNear;
using enginetest::UiTest;

namespace {

// Counts dimension callbacks, so a test can tell one notification per resize from several.
class SizeWatcher : public Component {
public:
    int changes = 0;

protected:
    void OnRectTransformDimensionsChange() override { ++changes; }
};

}  // namespace

TEST_F(UiTest, RectTransformAnchorsOffsetsAndChildren) {
    Zorvid* panel = Box("panel", canvasObject, 0, 0, 200, 100);
    auto* rt = panel->GetComponent<RectTransform>();
    auto* watcher = panel->AddComponent<SizeWatcher>();
    Zorvid* child = Box("child", panel, 0, 0, 20, 20);
    auto* crt = child->GetComponent<RectTransform>();
    crt->SetAnchorMin({1, 1});
    crt->SetAnchorMax({1, 1});
    // Both anchors sit on the panel's top right corner, 100 right and 50 up from its centre, so
    // the child lands at (490, 340).
    crt->SetAnchoredPosition({-10, -10});
    ExpectNear(child->transform()->position(), {400 + 100 - 10, 300 + 50 - 10, 0});

    // The panel grows around its centre from 200 to 300 wide, which moves its right edge, and the
    // anchored child with it, by 50.
    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 300);
    EXPECT_EQ(rt->rect(), Rect(-150, -50, 300, 100));
    EXPECT_EQ(watcher->changes, 1);
    // The child keeps its anchored place at the grown corner.
    ExpectNear(child->transform()->position(), {400 + 150 - 10, 300 + 50 - 10, 0});

    // Stretching anchors with offsets: the rectangle is the parent's less 10 on each side.
    crt->SetAnchorMin({0, 0});
    crt->SetAnchorMax({1, 1});
    crt->SetOffsetMin({10, 10});
    crt->SetOffsetMax({-10, -10});
    // The panel is 300 x 100 by now, and 10 off each side leaves 280 x 80.
    EXPECT_EQ(crt->rect().size(), Vector2(280, 80));
    EXPECT_EQ(crt->offsetMin(), Vector2(10, 10));
    // Only the horizontal axis changes: the left edge goes to 400 - 150 + 5 = 255, while the
    // bottom keeps its offset of 10 from the stretched anchors.
    crt->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Left, 5, 40);
    EXPECT_FLOAT_EQ(crt->rect().width, 40);
    ExpectNear(crt->GetWorldCorners()[0], {400 - 150 + 5, 300 - 50 + 10, 0});

    // With a null camera screen and world coincide, and the panel is centred on the screen, so the
    // offset given to At comes back as the local point.
    auto local = RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, At(30, -20), nullptr);
    ASSERT_TRUE(local);
    EXPECT_EQ(*local, Vector2(30, -20));
    // The panel ends 150 right of the centre, so 160 is just outside.
    EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(rt, At(160, 0), nullptr));
}

TEST_F(UiTest, CanvasScalerAndGroups) {
    auto* scaler = canvasObject->AddComponent<UI::CanvasScaler>();
    scaler->uiScaleMode = UI::CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1600, 900};
    scaler->matchWidthOrHeight = 0.5f;
    // sqrt(800/1600 * 600/900): the geometric blend of both ratios.
    EXPECT_NEAR(scaler->Apply(), std::sqrt(0.5f * (600.0f / 900.0f)), 1e-5f);
    Frame();
    // The factor is about 0.577, so the canvas measures about 1386 units across the 800 pixels.
    EXPECT_NEAR(canvasObject->GetComponent<RectTransform>()->rect().width, 800 / canvas->scaleFactor, 1e-3f);

    Zorvid* outer = Box("outer", canvasObject, 0, 0, 100, 100);
    auto* group = outer->AddComponent<UI::CanvasGroup>();
    group->alpha = 0.5f;
    Zorvid* inner = Box("inner", outer, 0, 0, 10, 10);
    inner->AddComponent<UI::CanvasGroup>()->alpha = 0.5f;
    auto* button = inner->AddComponent<UI::Toggle>();
    // Alphas multiply up the hierarchy: 0.5 x 0.5 = 0.25.
    EXPECT_FLOAT_EQ(UI::CanvasGroup::EffectiveAlpha(*button), 0.25f);
    group->interactable = false;
    EXPECT_FALSE(button->IsInteractable());
    // This cuts the inner group off from the outer one, whose interactable flag is still false;
    // the inner group's own flag was never changed.
    inner->GetComponent<UI::CanvasGroup>()->ignoreParentGroups = true;
    EXPECT_TRUE(button->IsInteractable());
}

TEST_F(UiTest, TogglesSlidersDropdownsAndImages) {
    auto* group = canvasObject->AddComponent<UI::ToggleGroup>();
    std::vector<UI::Toggle*> toggles;
    for (const char* n : {"t0", "t1", "t2"}) {
        auto* t = Box(n, canvasObject, 0, 0, 10, 10)->AddComponent<UI::Toggle>();
        // Turned off before joining, so that no toggle brings an on state into the group.
        t->SetIsOnWithoutNotify(false);
        t->SetGroup(group);
        toggles.push_back(t);
    }
    toggles[0]->SetIsOn(true);
    toggles[2]->SetIsOn(true);
    // Switching the third toggle on has switched the first one off.
    EXPECT_EQ(group->ActiveToggles(), std::vector<UI::Toggle*>{toggles[2]});
    toggles[2]->SetIsOn(false);  // the group keeps one on
    EXPECT_TRUE(toggles[2]->isOn());
    group->allowSwitchOff = true;
    toggles[2]->SetIsOn(false);
    EXPECT_FALSE(group->AnyTogglesOn());

    auto* slider = Box("slider", canvasObject, 0, 0, 200, 20)->AddComponent<UI::Slider>();
    slider->SetMaxValue(10);
    std::vector<float> values;
    // Added after SetMaxValue, so the list holds only the changes made by SetValue and the press.
    slider->onValueChanged.Add([&](float v) { values.push_back(v); });
    slider->SetValue(12);
    slider->wholeNumbers = true;
    EventSystems::PointerEventData press;
    // The slider spans -100 to 100 around the screen centre, so x = 50 gives 150 / 200 = 0.75, or
    // 7.5 on the scale of 10.
    press.position = At(50, 0);  // three quarters along
    slider->OnPointerDown(press);
    EXPECT_EQ(values, (std::vector<float>{10, 8}));  // clamped, then 7.5 rounded to even
    EXPECT_FLOAT_EQ(slider->normalizedValue(), 0.8f);

    auto* dropdown = Box("dd", canvasObject, 0, 0, 10, 10)->AddComponent<UI::Dropdown>();
    auto* caption = Box("caption", canvasObject, 0, 0, 10, 10)->AddComponent<UI::Text>();
    dropdown->captionText = caption;
    dropdown->AddOptions({"low", "mid", "high"});
    EXPECT_EQ(caption->text, "low");
    // There are three options, so 7 is clamped to the last index, 2.
    dropdown->SetValue(7);
    EXPECT_EQ(dropdown->value(), 2);
    EXPECT_EQ(caption->text, "high");

    auto* image = Box("img", canvasObject, 0, 0, 10, 10)->AddComponent<UI::Image>();
    image->SetFillAmount(1.5f);
    EXPECT_EQ(image->fillAmount(), 1.0f);
    image->sprite = std::make_shared<Sprite>("s");
    image->sprite->rect = {0, 0, 64, 32};
    image->sprite->pixelsPerUnit = 200;  // twice the canvas's: half the size
    image->SetNativeSize();
    EXPECT_EQ(image->rectTransform()->rect().size(), Vector2(32, 16));
    UI::VertexHelper vh;
    image->PopulateMesh(vh);
    // A plain image is one quad: four corners, and two triangles of three indices.
    EXPECT_EQ(vh.currentVertCount(), 4);
    EXPECT_EQ(vh.currentIndexCount(), 6);
}

// A tag runs from a '<' to the next '>', whatever lies between. In "1 < 2 <b>two</b>" the first
// '<' therefore swallows "< 2 <b>" as one tag, leaving "1 two". A '<' with no '>' after it, and a
// '>' with no '<' before it, stay as text.
TEST_F(UiTest, VisibleTextDropsOnlyClosedTags) {
    auto* text = Box("text", canvasObject, 0, 0, 70, 10)->AddComponent<UI::Text>();
    const struct {
        const char* text;
        const char* shown;
    } cases[] = {
        {"", ""},
        {"plain", "plain"},
        {"<b>bold</b>", "bold"},
        {"a<b", "a<b"},
        {"x<>y", "xy"},
        {"<i>x</i> 3 < 4", "x 3 < 4"},
        {"1 < 2 <b>two</b>", "1 two"},
        {"tail <", "tail <"},
        {">a>", ">a>"},
    };
    for (const auto& c : cases) {
        text->text = c.text;
        EXPECT_EQ(text->visibleText(), c.shown) << c.text;
    }
    text->supportRichText = false;
    text->text = "<b>as is</b>";
    EXPECT_EQ(text->visibleText(), "<b>as is</b>");
}

TEST_F(UiTest, TextMetricLinksGridFitterAndScrollRect) {
    auto* text = Box("text", canvasObject, 0, 0, 70, 10)->AddComponent<UI::Text>();
    text->fontSize = 10;
    text->text = "see <link=\"shop\">the shop</link> now";
    EXPECT_EQ(text->visibleText(), "see the shop now");
    auto links = text->links();
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0].id, "shop");
    EXPECT_EQ(links[0].text, "the shop");
    // The link's text begins after the four characters of "see ".
    EXPECT_EQ(links[0].start, 4);
    EXPECT_FLOAT_EQ(text->preferredHeight(), 20);  // 16 characters of 5 in 70: two lines of 10
    // The replacement metric makes the height three times the font size, so size 10 gives 30
    // however the text would wrap.
    UI::Text::SetMetric([](const UI::Text&, int size, float) { return Vector2(1, size * 3.0f); });
    EXPECT_FLOAT_EQ(text->preferredHeight(), 30);
    // The metric is static and would outlive this test, so the default is put back.
    UI::Text::SetMetric(nullptr);

    Zorvid* grid = Box("grid", canvasObject, 0, 0, 250, 100);
    auto* layout = grid->AddComponent<UI::GridLayoutGroup>();
    layout->cellSize = {50, 40};
    layout->spacing = {10, 5};
    layout->padding = {5, 5, 5, 5};
    auto* fitter = grid->AddComponent<UI::ContentSizeFitter>();
    fitter->verticalFit = UI::ContentSizeFitter::FitMode::PreferredSize;
    std::vector<Zorvid*> cells;
    for (int i = 0; i < 5; ++i) cells.push_back(Box("cell", grid, 0, 0, 1, 1));
    // No frame runs here, so the layout has to be rebuilt by hand before sizes and positions are
    // read.
    UI::LayoutRebuilder::ForceRebuildLayoutImmediate(grid->GetComponent<RectTransform>());
    // Four columns fit in 250 (5 + 4 x 50 + 3 x 10 = 235); the fifth cell starts the second row.
    EXPECT_FLOAT_EQ(grid->GetComponent<RectTransform>()->rect().height, 5 + 40 + 5 + 40 + 5);
    auto* c4 = cells[4]->GetComponent<RectTransform>();
    // Corner 1 is the top left. The second row starts 5 in from the left and 5 + 40 + 5 = 50 down:
    // padding, first row, spacing.
    ExpectNear(c4->GetWorldCorners()[1],
               grid->GetComponent<RectTransform>()->GetWorldCorners()[1] + Vector3(5, -50, 0));

    Zorvid* view = Box("view", canvasObject, 0, 0, 100, 100);
    auto* scroll = view->AddComponent<UI::ScrollRect>();
    Zorvid* content = Box("content", view, 0, 0, 100, 300);
    scroll->content = content->GetComponent<RectTransform>();
    scroll->horizontal = false;
    scroll->movementType = UI::ScrollRect::MovementType::Clamped;
    scroll->SetVerticalNormalizedPosition(1);  // top
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1.0f, 1e-5f);
    EventSystems::PointerEventData drag;
    scroll->OnBeginDrag(drag);
    drag.delta = {30, 100};  // up by 100 of the 200 hidden
    scroll->OnDrag(drag);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(content->GetComponent<RectTransform>()->anchoredPosition().x, 0);  // horizontal is off
    // Only 100 of the hidden height is left, so 500 overshoots and tests the clamp.
    drag.delta = {0, 500};
    scroll->OnDrag(drag);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.0f, 1e-5f);  // clamped at the bottom
}

TEST_F(UiTest, ImmediateGuiAndVideoAreRecorded) {
    // The recorder's state is shared by the whole process, so leftovers from elsewhere would upset
    // the count of calls below.
    GUI::ClearCalls();
    GUI::Click("OK");
    GUI::Type("name", "Fisher");
    // The single scripted click is used up by the first call, so the same button reports false the
    // second time.
    EXPECT_TRUE(GUI::Button({0, 0, 10, 10}, "OK"));
    EXPECT_FALSE(GUI::Button({0, 0, 10, 10}, "OK"));
    EXPECT_EQ(GUI::TextField({}, "name"), "Fisher");
    GUI::Label({1, 2, 3, 4}, "hello");
    // Two buttons, the text field and the label; Click and Type script input and record nothing.
    ASSERT_EQ(GUI::calls().size(), 4u);
    EXPECT_EQ(GUI::calls()[3].kind, "Label");
    GUI::ClearCalls();

    auto* video = Zorvid::Create("video")->AddComponent<VideoPlayer>();
    video->length = 1.0;
    video->isLooping = true;
    int loops = 0;
    video->loopPointReached.Add([&](VideoPlayer&) { ++loops; });
    // Play is not called: the player is expected to start by itself. The clock wraps at 1.0 s and
    // stands at 0.5 after the sixth frame.
    for (int i = 0; i < 6; ++i) Frame(0.25);  // 1.5 s: once round
    EXPECT_EQ(loops, 1);
    EXPECT_NEAR(video->time(), 0.5, 1e-6);
    video->Pause();
    Frame(0.25);
    EXPECT_NEAR(video->time(), 0.5, 1e-6);
    EXPECT_TRUE(video->isPaused());
}
