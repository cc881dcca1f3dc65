// Safe-area fitters, the two-layout adapter, stretching, tip placement and following.
#include <gtest/gtest.h>

#include <memory>

#include "core/extensions/ResolutionAdapter.h"
#include "engine/objects/Transform.h"
#include "engine/objects/Zorvid.h"
#include "engine/rendering/Camera.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Player.h"
#include "engine/runtime/Screen.h"
#include "engine/ui/UICanvas.h"
#include "engine/ui/UIRectTransform.h"
#include "presentation/layout/LayoutAdapters.h"
#include "presentation/layout/SafeArea.h"

namespace {

using namespace OrlaxEngine;

// A 2000 x 1000 screen with a notch of 88 px on the left and 40 px at the top.
class LayoutTest : public ::testing::Test {
protected:
    // The in-class initialisers have already run here, so notched can be used. Its 88 + 1912
    // reaches the full width of 2000 and its height of 960 leaves 40 at the top, so the right and
    // bottom insets are zero.
    LayoutTest() {
        Debug::SetEcho(false);
        Screen::SetResolution(2000, 1000);
        Screen::SetSafeArea(notched);
        Screen::SetOrientation(ScreenOrientation::LandscapeLeft);
    }
    // Time moves only through the manual clock, and the step then sees the new time. Tests can
    // therefore place a frame just before or after a time limit.
    void Frame(double seconds = 0.1) {
        clock->Advance(seconds);
        player.Step();
    }
    // An inactive object with a rectangle, for setting fields before it wakes.
    static Zorvid* Box(const char* name, Zorvid* parent = nullptr) {
        Zorvid* z = Zorvid::Create(name);
        if (parent) z->transform()->SetParent(parent->transform(), false);
        z->AddComponent<RectTransform>();
        z->SetActive(false);
        return z;
    }
    static RectTransform* Rt(Zorvid* z) { return z->GetComponent<RectTransform>(); }

    const Rect notched{88, 0, 1912, 960};
    // The clock is declared before the player because the player is initialised from it.
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    Player player{clock};
};

// With no side flagged, the anchors decide which insets apply: (0, 1) is the top-left corner, so x
// grows by 88 and y falls by 40. A flag narrows this to its own side. A limit of -1 means no cap,
// while a left limit of 20 cuts 88 down to 20 and leaves the top at 40.
TEST_F(LayoutTest, SafeAreaShiftsByTheInsetsOfItsSides) {
    struct Case {
        const char* what;
        Vector2 anchor;
        bool left, right, top, bottom;
        Vector4 limit;
        Vector2 shift;
        bool moved;  // a side applies, which also flattens z
    } cases[] = {
        {"top-left corner keeps both shifts",
         {0, 1},
         false,
         false,
         false,
         false,
         {-1, -1, -1, -1},
         {88, -40},
         true},
        {"left limited to 20", {0, 1}, false, false, false, false, {20, -1, -1, -1}, {20, -40}, true},
        {"only the flagged side", {0, 1}, true, false, false, false, {-1, -1, -1, -1}, {88, 0}, true},
        {"right and bottom insets are zero",
         {1, 0},
         false,
         false,
         false,
         false,
         {-1, -1, -1, -1},
         {0, 0},
         true},
        {"centred: nothing", {0.5f, 0.5f}, false, false, false, false, {-1, -1, -1, -1}, {0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Zorvid* z = Box("panel");
        Rt(z)->SetAnchorMin(c.anchor);
        Rt(z)->SetAnchorMax(c.anchor);
        z->transform()->SetLocalPosition({10, 20, 5});
        auto* area = z->AddComponent<SafeArea>();
        area->leftAlign = c.left;
        area->rightAlign = c.right;
        area->topAlign = c.top;
        area->bottomAlign = c.bottom;
        area->limit = c.limit;
        z->SetActive(true);
        Frame();
        const Vector3 want = !c.moved ? Vector3{10, 20, 5} : Vector3{10 + c.shift.x, 20 + c.shift.y, 5};
        EXPECT_EQ(z->transform()->localPosition(), want);
        // The panel is destroyed at once so that it is not stepped along with the panel of the
        // next case.
        Object::DestroyImmediate(z);
    }
}

TEST_F(LayoutTest, SafeAreaLooksAtTheOrientationOnceASecond) {
    Zorvid* z = Box("panel");
    Rt(z)->SetAnchorMin({0, 0.5f});
    Rt(z)->SetAnchorMax({0, 0.5f});
    z->AddComponent<SafeArea>();
    z->SetActive(true);
    // The base is read after waking but before the first frame, since the shift is applied during
    // a frame.
    const float base = z->transform()->localPosition().x;
    Frame();
    ASSERT_EQ(z->transform()->localPosition().x, base + 88);
    Frame(1.1);  // the first look records the orientation
    // The notch moves to the other side: the left inset is now 0 and the right one is 88. A
    // left-anchored panel should therefore return to its base position.
    Screen::SetSafeArea({0, 0, 1912, 1000});
    Screen::SetOrientation(ScreenOrientation::LandscapeRight);
    Frame(0.5);
    EXPECT_EQ(z->transform()->localPosition().x, base + 88) << "not looked at yet";
    // The two frames add up to 1.1 s since the last look, which passes the one-second interval;
    // 0.5 s alone did not.
    Frame(0.6);
    EXPECT_EQ(z->transform()->localPosition().x, base) << "from the base position, not the shifted one";
}

TEST_F(LayoutTest, SafeAreaShowSetsAnchorsWhenTheAreaChanges) {
    Zorvid* z = Box("hud");
    z->AddComponent<SafeAreaShow>();
    // The capture must exist before the object wakes, because the area is applied and logged
    // during SetActive, without waiting for a frame.
    LogCapture logs;
    z->SetActive(true);
    // Anchors are the area's edges as fractions of the screen: 88 / 2000 = 0.044 on the left, (88
    // + 1912) / 2000 = 1 on the right and 960 / 1000 = 0.96 at the top.
    EXPECT_EQ(Rt(z)->anchorMin(), Vector2(0.044f, 0));
    EXPECT_EQ(Rt(z)->anchorMax(), Vector2(1, 0.96f));
    EXPECT_TRUE(
        logs.Has(LogType::Log,
                 "New safe area applied to hud: x=88, y=0, w=1912, h=960 on full extents w=2000, h=1000"));
    Frame();
    EXPECT_EQ(logs.Count(LogType::Log), 1u) << "an unchanged area does nothing";
    Screen::SetSafeArea({0, 0, 2000, 1000});
    Frame();
    EXPECT_EQ(Rt(z)->anchorMin(), Vector2(0, 0));
    EXPECT_EQ(Rt(z)->anchorMax(), Vector2(1, 1));
}

TEST_F(LayoutTest, SafeAreaV2KeepsIgnoredSides) {
    Zorvid* canvas = Zorvid::Create("Canvas");
    // The canvas has the size of the screen and sits at its centre, so canvas units and screen
    // pixels match and the insets can be compared directly.
    canvas->AddComponent<RectTransform>()->SetSizeDelta({2000, 1000});
    canvas->transform()->SetLocalPosition({1000, 500, 0});
    canvas->AddComponent<OrlaxEngine::UI::Canvas>();
    Zorvid* z = Box("panel", canvas);
    Rt(z)->SetAnchorMin({0, 0});
    Rt(z)->SetAnchorMax({1, 1});
    Rt(z)->SetOffsetMin({0, 30});  // the designer's bottom margin
    Rt(z)->SetOffsetMax({0, 0});
    auto* v2 = z->AddComponent<SafeAreaV2>();
    v2->_ignoreBottom = true;
    z->SetActive(true);
    // The left inset goes into offsetMin.x as 88 and the top one into offsetMax.y as -40. The
    // ignored bottom keeps the margin of 30 set above.
    EXPECT_EQ(Rt(z)->offsetMin(), Vector2(88, 30));
    EXPECT_EQ(Rt(z)->offsetMax(), Vector2(-0, -40));

    // The offset is reset by hand so that an update which does nothing can be told from one that
    // applies the area again. Passing true forces the second kind.
    Rt(z)->SetOffsetMax({0, 0});
    v2->UpdateSafeArea(false);
    EXPECT_EQ(Rt(z)->offsetMax(), Vector2(0, 0)) << "the same area again does nothing";
    v2->UpdateSafeArea(true);
    EXPECT_EQ(Rt(z)->offsetMax(), Vector2(0, -40));
}

TEST_F(LayoutTest, ResolutionAdapterStoresAndShowsBothLayouts) {
    Zorvid* z = Box("panel");
    auto* adapter = z->AddComponent<::UI::ResolutionAdapter>();
    adapter->m_Pad_Pos = {5, 6};
    adapter->m_Pad_Width = 300;
    adapter->m_Pad_Height = 200;
    adapter->m_Pad_Scale = {0.8f, 0.8f, 1};
    // The layout type is static and shared by all adapters, so the old value is kept and put back
    // at the end. It has to be Pad before the object wakes, as that decides which layout is shown.
    const auto previous = ::UI::ResolutionAdapter::type;
    ::UI::ResolutionAdapter::type = ::UI::ResolutionAdapter::Type::Pad;
    z->SetActive(true);
    Frame();
    EXPECT_EQ(Rt(z)->anchoredPosition(), Vector2(5, 6));
    EXPECT_EQ(Rt(z)->rect().size(), Vector2(300, 200));
    EXPECT_EQ(z->transform()->localScale(), Vector3(0.8f, 0.8f, 1));

    Rt(z)->SetAnchoredPosition({1, 2});
    Rt(z)->SetSizeDelta({40, 50});
    // Apply stores the current rectangle as the Reguler layout. Showing Pad and then Reguler
    // proves the round trip, since the Pad values must first overwrite the rectangle. The scale is
    // still 0.8 afterwards because it had that value when it was stored.
    adapter->Apply(::UI::ResolutionAdapter::Type::Reguler);
    adapter->Show(::UI::ResolutionAdapter::Type::Pad);
    adapter->Show(::UI::ResolutionAdapter::Type::Reguler);
    EXPECT_EQ(Rt(z)->anchoredPosition(), Vector2(1, 2));
    EXPECT_EQ(Rt(z)->rect().size(), Vector2(40, 50));
    EXPECT_EQ(z->transform()->localScale(), Vector3(0.8f, 0.8f, 1));
    ::UI::ResolutionAdapter::type = previous;
}

TEST_F(LayoutTest, StretchAndFollow) {
    Zorvid* parent = Zorvid::Create("parent");
    parent->AddComponent<RectTransform>()->SetSizeDelta({600, 400});
    Zorvid* z = Box("fill", parent);
    z->AddComponent<::UI::AutoFixCanvas>();
    Zorvid* leader = Box("leader", parent);
    Rt(leader)->SetAnchoredPosition({30, 40});
    // The follower is added without a target, so the first frame checks that a null target leaves
    // the position alone.
    auto* follow = z->AddComponent<::UI::SimpleFollow>();
    z->SetActive(true);
    leader->SetActive(true);
    Frame();
    EXPECT_EQ(Rt(z)->rect().size(), Vector2(600, 400));
    EXPECT_EQ(Rt(z)->anchoredPosition(), Vector2(0, 0)) << "no target: nothing follows";
    follow->target = leader->transform();
    follow->anchorPosiOffset = {1, -1};
    Frame();
    // The leader's anchored position plus the offset: 30 + 1 = 31 and 40 - 1 = 39.
    EXPECT_EQ(Rt(z)->anchoredPosition(), Vector2(31, 39));
}

// With no UI camera the screen is the world's x-y plane; the frame sits at the origin.
TEST_F(LayoutTest, TipsGoToTheSideFacingTheFrameOrigin) {
    using Pos = ::UI::TipsPosTool::Pos;
    Zorvid* frame = Zorvid::Create("frame");
    frame->AddComponent<RectTransform>()->SetSizeDelta({2000, 1000});
    Zorvid* tips = Zorvid::Create("tips");
    tips->transform()->SetParent(frame->transform(), false);
    tips->AddComponent<RectTransform>()->SetSizeDelta({200, 100});
    auto* tool = frame->AddComponent<::UI::TipsPosTool>();
    tool->frameRect = Rt(frame);
    tool->tips = Rt(tips);
    Zorvid* goods = Zorvid::Create("goods");
    // The tip's centre is the item's x plus or minus half the item's width and half the tip's 200,
    // and the item's y plus or minus half the tip's 100. For the first case x is -300 + 166 + 100
    // = -34 and y is 200 - 50 = 150. The last case fixes the tie: an item on the origin counts as
    // left and above, giving RDown.
    struct Case {
        Vector3 item;
        Vector2 size;
        Pos pos;
        Vector2 tip;
    } cases[] = {
        {{-300, 200, 0}, {}, Pos::RDown, {-300 + 166 + 100, 200 - 50}},  // default size 332 x 410
        {{-300, -200, 0}, {}, Pos::RTop, {-300 + 166 + 100, -200 + 50}},
        {{300, 200, 0}, {100, 40}, Pos::LDown, {300 - 100 - 100, 200 - 50}},  // 100 x 40 at scale 2
        {{300, -200, 0}, {100, 40}, Pos::LTop, {300 - 100 - 100, -200 + 50}},
        {{0, 0, 0}, {100, 40}, Pos::RDown, {0 + 100 + 100, -50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.item.x << ", " << c.item.y);
        goods->transform()->SetPosition(c.item);
        // A zero size selects the default item size; the other cases use scale 2, so a width of
        // 100 has a half width of 100. The last argument is an offset added to the tip's position,
        // which also supplies the z of 3.
        tool->SetTipsPos(goods->transform(), c.size == Vector2{} ? 1.0f : 2.0f, c.size, {1, 2, 3});
        EXPECT_EQ(tool->tipsPos, c.pos);
        EXPECT_EQ(tips->transform()->localPosition(), Vector3(c.tip.x + 1, c.tip.y + 2, 3));
    }
}

// An orthographic UI camera 10 units before the frame, one unit a pixel: an item behind it has
// its screen point mirrored through the screen's origin before the side is chosen.
TEST_F(LayoutTest, TipsOfItemsBehindTheCameraUseTheMirroredPoint) {
    Zorvid* cam = Zorvid::Create(::UI::TipsPosTool::kCameraName);
    cam->transform()->SetPosition({0, 0, -10});
    auto* camera = cam->AddComponent<Camera>();
    camera->orthographic = true;
    // The orthographic size is half the visible height, so 500 shows 1000 units on a screen 1000
    // px high.
    camera->orthographicSize = 500;
    Zorvid* frame = Zorvid::Create("frame");
    frame->AddComponent<RectTransform>()->SetSizeDelta({2000, 1000});
    // The tool looks up its camera while it is being added, so the named camera object has to
    // exist by now.
    auto* tool = frame->AddComponent<::UI::TipsPosTool>();
    ASSERT_EQ(tool->uiCamera.Get(), camera);
    tool->frameRect = Rt(frame);
    Zorvid* goods = Zorvid::Create("goods");
    goods->transform()->SetPosition({-300, 200, 5});
    tool->SetTipsPos(goods->transform(), 1, {}, {});
    EXPECT_EQ(tool->tipsPos, ::UI::TipsPosTool::Pos::RDown);
    // At z = -20 the item lies behind the camera at -10. Its screen point is (1000 - 300, 500 +
    // 200) = (700, 700), which mirrors to (-700, -700): still left of the centre, but now below
    // it. The side therefore changes from RDown to RTop.
    goods->transform()->SetPosition({-300, 200, -20});
    tool->SetTipsPos(goods->transform(), 1, {}, {});
    EXPECT_EQ(tool->tipsPos, ::UI::TipsPosTool::Pos::RTop);
}

}  // namespace
