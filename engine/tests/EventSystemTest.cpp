/*
 * Drives the pointer pipeline from fed input down to handler calls. Objects built with Box stand
 * under a canvas, RaycastAll turns a pointer position into an ordered hit list, and ExecuteEvents
 * looks for a handler from the hit object up through its parents. Input::Feed queues a frame that
 * takes effect at the next Frame(), so each fed touch needs a Frame() after it. Journal components
 * write what they receive into a vector of the test, and the expected order of those entries is
 * the contract being checked.
 */
#include "UiFixture.h"
#include "engine/events/ExecuteEvents.h"
#include "engine/events/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/rendering/Camera.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIEventTrigger.h"

using namespace OrlaxEngine;
using namespace OrlaxEngine::EventSystems;
using enginetest::UiTest;

namespace {

// Writes "<object>.<event>" for the pointer events it takes.
class Journal : public Component,
                public IPointerDownHandler,
                public IPointerUpHandler,
                public IPointerClickHandler,
                public IPointerEnterHandler,
                public IPointerExitHandler,
                public IBeginDragHandler,
                public IDragHandler,
                public IEndDragHandler {
public:
    // The vector is borrowed, not owned, and must stay alive for as long as events can reach this
    // component.
    explicit Journal(std::vector<std::string>* j) : m_j(j) {}
    void OnPointerDown(PointerEventData&) override { Note("down"); }
    void OnPointerUp(PointerEventData&) override { Note("up"); }
    // The count is part of the entry: an event built by hand reads "click0", the first real tap
    // "click1".
    void OnPointerClick(PointerEventData& d) override { Note("click" + std::to_string(d.clickCount)); }
    void OnPointerEnter(PointerEventData&) override { Note("enter"); }
    void OnPointerExit(PointerEventData&) override { Note("exit"); }
    void OnBeginDrag(PointerEventData&) override { Note("beginDrag"); }
    void OnDrag(PointerEventData&) override { Note("drag"); }
    void OnEndDrag(PointerEventData&) override { Note("endDrag"); }

private:
    void Note(const std::string& e) { m_j->push_back(zorvid()->name() + "." + e); }
    std::vector<std::string>* m_j;
};

// Keeps the order of the hits, so comparing the names also checks the sorting.
std::vector<std::string> Names(const std::vector<RaycastResult>& hits) {
    std::vector<std::string> out;
    for (const auto& h : hits) out.push_back(h.zorvid->name());
    return out;
}

// Builds a frame holding exactly one touch. Fields other than the id, position and phase keep
// their defaults, and the same id must be used from Began to Ended for the touches to count as one
// finger.
InputFrame Finger(int id, Vector2 at, TouchPhase phase) {
    InputFrame f;
    Touch t;
    t.fingerId = id;
    t.position = at;
    t.phase = phase;
    f.touches = {t};
    return f;
}

}  // namespace

// Boxes are centred on their given position, so x = 50 lies in popup (15 to 65), front (0 to 100)
// and back (-200 to 200). The overlay canvases come before the 3D hit, and between them the higher
// sortingOrder wins.
TEST_F(UiTest, RaycastAllIsNearestFirstAcrossCanvasesAndCameras) {
    Zorvid* back = Box("back", canvasObject, 0, 0, 400, 400);
    back->AddComponent<UI::Image>();
    Zorvid* front = Box("front", back, 50, 0, 100, 100);  // drawn after its parent: on top
    front->AddComponent<UI::Image>();
    // Covers both tested points, so it would show up in both lists if raycastTarget were ignored.
    Box("noTarget", canvasObject, 0, 0, 400, 400)->AddComponent<UI::Image>()->raycastTarget = false;
    Box("elsewhere", canvasObject, 300, 250, 10, 10)->AddComponent<UI::Image>();

    // A second overlay canvas sorted above the first.
    Zorvid* popupCanvas = Zorvid::Create("Popup");
    popupCanvas->AddComponent<RectTransform>();
    popupCanvas->AddComponent<UI::Canvas>()->sortingOrder = 5;
    popupCanvas->AddComponent<GraphicRaycaster>();
    Box("popup", popupCanvas, 40, 0, 50, 50)->AddComponent<UI::Image>();

    // A 3D object under the pointer through a camera.
    Zorvid* camObj = Zorvid::Create("cam");
    camObj->transform()->SetPosition({0, 0, -10});
    camObj->AddComponent<Camera>();
    camObj->AddComponent<PhysicsRaycaster>();
    // 50 px right of centre is 0.0962 of the depth to the right (fov 60, aspect 4:3).
    Zorvid* cube = Zorvid::Create("cube");
    // The cube is 10 units in front of the camera, and 10 * 0.09622 = 0.9622 puts its centre on
    // the pointer's ray.
    cube->transform()->SetPosition({0.9622f, 0, 0});
    cube->AddComponent<BoxCollider>()->size = {0.5f, 0.5f, 0.5f};

    PointerEventData data;
    data.position = At(50, 0);
    std::vector<RaycastResult> hits;
    Frame();
    events->RaycastAll(data, hits);
    EXPECT_EQ(Names(hits), (std::vector<std::string>{"popup", "front", "back", "cube"}));
    // The front face is at z = -0.25, a depth of 9.75 from the camera; less a near plane at 0.3
    // that leaves 9.45. The root stretches this depth to the length of the slanted ray, about
    // 9.494.
    EXPECT_NEAR(hits.back().distance, 9.45f * std::sqrt(1 + 0.096225f * 0.096225f),
                1e-3f);  // from the near plane

    Frame();
    data.position = At(-150, 0);  // the back panel alone
    // The vector still holds the four earlier hits, so this also checks that RaycastAll replaces
    // its contents instead of appending.
    events->RaycastAll(data, hits);
    EXPECT_EQ(Names(hits), (std::vector<std::string>{"back"}));
}

TEST_F(UiTest, HandlersAreFoundUpTheParents) {
    std::vector<std::string> j;
    Zorvid* panel = Box("panel", canvasObject, 0, 0, 200, 200);
    panel->AddComponent<Journal>(&j);
    Zorvid* label = Box("label", panel, 0, 0, 50, 20);
    Zorvid* icon = Box("icon", label, 0, 0, 10, 10);
    icon->AddComponent<UI::Image>();

    // Neither icon nor label has a handler, so the search climbs two levels. It only looks the
    // handler up: the journal stays empty until the event is executed.
    EXPECT_EQ(ExecuteEvents::GetEventHandler<IPointerClickHandler>(icon), panel);
    PointerEventData d;
    EXPECT_EQ(ExecuteEvents::ExecuteHierarchy<IPointerClickHandler>(icon, d), panel);
    EXPECT_FALSE(ExecuteEvents::Execute<IPointerClickHandler>(icon, d));  // not on the icon itself
    EXPECT_EQ(j, std::vector<std::string>{"panel.click0"});
    // A disabled component does not count as a handler, and nothing above the panel takes clicks,
    // so the search ends with null.
    panel->GetComponent<Journal>()->SetEnabled(false);
    EXPECT_EQ(ExecuteEvents::GetEventHandler<IPointerClickHandler>(icon), nullptr);
}

TEST_F(UiTest, TouchPressReleaseClicksAndDragsThroughTheInputModule) {
    std::vector<std::string> j;
    Zorvid* a = Box("a", canvasObject, -100, 0, 100, 100);
    a->AddComponent<UI::Image>();
    a->AddComponent<Journal>(&j);
    Zorvid* b = Box("b", canvasObject, 100, 0, 100, 100);
    b->AddComponent<UI::Image>();
    b->AddComponent<Journal>(&j);
    Frame();

    Input::Feed(Finger(0, At(-100, 0), TouchPhase::Began));
    Frame();
    // The finger id serves as the pointer id in this query.
    EXPECT_TRUE(events->IsPointerOverGameObject(0));
    Input::Feed(Finger(0, At(-100, 0), TouchPhase::Ended));
    Frame();
    // Lifting the finger also ends the hover: the exit comes after the click, and the pointer is
    // then over nothing.
    EXPECT_EQ(j, (std::vector<std::string>{"a.enter", "a.down", "a.up", "a.click1", "a.exit"}));
    EXPECT_FALSE(events->IsPointerOverGameObject(0));

    j.clear();
    Input::Feed(Finger(1, At(-100, 0), TouchPhase::Began));
    Frame();
    // Five pixels of travel leave no entry at all in the journal, neither a beginDrag nor a drag.
    Input::Feed(Finger(1, At(-95, 0), TouchPhase::Moved));  // under the drag threshold
    Frame();
    Input::Feed(Finger(1, At(100, 0), TouchPhase::Moved));
    Frame();
    Input::Feed(Finger(1, At(100, 0), TouchPhase::Ended));
    Frame();
    // The release happens over b, yet up and endDrag go to a, where the press and the drag began.
    // No click follows, and b sees just the hover.
    EXPECT_EQ(j, (std::vector<std::string>{"a.enter", "a.down", "a.beginDrag", "a.drag", "a.exit", "b.enter",
                                           "a.up", "a.endDrag", "b.exit"}));
}

TEST_F(UiTest, FakeHitsButtonsAndTriggers) {
    Zorvid* buttonObj = Box("button", canvasObject, 0, 0, 100, 40);
    auto* button = buttonObj->AddComponent<UI::Button>();
    int clicks = 0;
    button->onClick.Add([&] { ++clicks; });
    Zorvid* other = Box("other", canvasObject, 200, 200, 10, 10);
    auto* trigger = other->AddComponent<EventTrigger>();
    int triggered = 0;
    trigger->triggers.push_back({EventTriggerType::PointerClick, [&](PointerEventData&) { ++triggered; }});
    Frame();

    // The button has no graphic: only the fixed hit list reaches it.
    events->SetFakeHits(2, {buttonObj});
    // The fixed list counts at once, with no frame in between.
    EXPECT_TRUE(events->IsPointerOverGameObject(2));
    // The position is well outside the 100 by 40 button, and the finger id has to be the 2 given
    // to SetFakeHits for the list to apply.
    Input::Feed(Finger(2, At(300, -250), TouchPhase::Began));
    Frame();
    Input::Feed(Finger(2, At(300, -250), TouchPhase::Ended));
    Frame();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(events->currentSelectedGameObject(), buttonObj);

    button->interactable = false;
    PointerEventData d;
    // The event reaches the button directly, but a button that is not interactable swallows it and
    // the count stays at 1.
    ExecuteEvents::Execute<IPointerClickHandler>(buttonObj, d);
    EXPECT_EQ(clicks, 1);
    ExecuteEvents::Execute<IPointerClickHandler>(other, d);
    EXPECT_EQ(triggered, 1);

    // Navigation: submit goes to the selected object.
    button->interactable = true;
    InputFrame submit;
    // The selection left by the earlier touch is still in place, so Submit raises onClick without
    // any pointer.
    submit.buttonsHeld = {"Submit"};
    Input::Feed(submit);
    Frame();
    EXPECT_EQ(clicks, 2);
}
