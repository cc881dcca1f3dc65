/*
 * Exercises touch rotation and zoom, collider clicks and the on-screen stick. Input arrives by
 * three routes: drags and clicks are dispatched as notifications and take effect at once, pinches
 * and the wheel are fed as input frames and take effect in the next Frame, and the stick's pointer
 * handlers are called directly. Easing and idle turning also advance only with Frame, so the frame
 * lengths are part of the expected numbers.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "GameplayFixture.h"
#include "core/events/FrameworkNotis.h"
#include "core/events/GameEventManager.h"
#include "core/events/NotiCenter.h"
#include "engine/events/EventSystem.h"
#include "engine/events/Input.h"
#include "engine/objects/Transform.h"
#include "engine/objects/Zorvid.h"
#include "engine/physics/BoxCollider.h"
#include "engine/rendering/Camera.h"
#include "engine/rendering/VirtualCamera.h"
#include "gameplay/input/TouchControls.h"

using namespace Gameplay;
using Framework::Noti::FrameworkNotis;
using Framework::Noti::NotiCenter;
using OrlaxEngine::Input;
using OrlaxEngine::Quaternion;
using OrlaxEngine::TouchPhase;
using OrlaxEngine::Vector2;
using OrlaxEngine::Vector3;
using OrlaxEngine::Zorvid;

namespace {

class TouchTest : public gameplaytest::GameplayTest {
protected:
    // These flags make zooming go by pinch. The wheel test turns the first one off before it
    // creates its components.
    TouchTest() { Input::SetDeviceSupport(true, true, false, false); }
    // The stick's two values are static, and a test may end with the stick still pressed, so they
    // are zeroed for the next one.
    ~TouchTest() override { Joystick::HorizontalValue = Joystick::VerticalValue = 0; }

    // Handlers have run by the time the dispatch returns, so tests assert on the result without a
    // Frame in between.
    static void Down(int id, Vector2 pos = {}) {
        NotiCenter::DispatchStatic<int, Vector2>(FrameworkNotis::SCREEN_TOUCH_DOWN, id, pos, true);
    }
    static void Up(int id) {
        NotiCenter::DispatchStatic<int, Vector2>(FrameworkNotis::SCREEN_TOUCH_UP_IGNORE_UI, id, Vector2(),
                                                 true);
    }
    // Only the movement matters to the rotation; the position is sent as zero.
    static void Move(int id, Vector2 delta) {
        NotiCenter::DispatchStatic<int, Vector2, Vector2>(FrameworkNotis::SCREEN_TOUCH_MOVE, id, Vector2(),
                                                          delta, true);
    }
    static void Click(Vector2 pos) {
        NotiCenter::DispatchStatic<int, Vector2>(FrameworkNotis::SCREEN_TOUCH_CLICK, 0, pos, true);
    }
    static OrlaxEngine::Touch Finger(int id, Vector2 pos, TouchPhase phase) {
        OrlaxEngine::Touch t;
        t.fingerId = id;
        t.position = pos;
        t.phase = phase;
        return t;
    }
    // One frame with these touches down.
    void Touches(std::vector<OrlaxEngine::Touch> touches) {
        OrlaxEngine::InputFrame f;
        f.touches = std::move(touches);
        Input::Feed(f);
        Frame(0.02f);
    }
    TouchRotate* Rotator() { return Zorvid::Create("model")->AddComponent<TouchRotate>(); }
    float Yaw(TouchRotate* r) { return QuatYaw(r->transform()->rotation()); }
    // Turns the forward vector and measures its angle in the xz plane, in degrees from -180 to
    // 180. Facing +z gives 0 and facing +x gives 90; any tilt drops out as long as the vector is
    // not vertical.
    static float QuatYaw(Quaternion q) {
        const Vector3 f = q * Vector3::forward();
        return std::atan2(f.x, f.z) * 57.29578f;
    }
};

}  // namespace

TEST_F(TouchTest, DragTurnsAboutTheOwnUpAxisForTheFirstPointerOnly) {
    TouchRotate* r = Rotator();
    // Without the tilt the model's own up axis and the world's would coincide, and the test could
    // not tell them apart.
    r->transform()->SetRotation(Quaternion::Euler(30, 0, 0));
    Move(0, {10, 0});  // not dragging yet
    EXPECT_LT(Quaternion::Angle(r->transform()->rotation(), Quaternion::Euler(30, 0, 0)), 1e-3f);
    Down(0);
    Move(0, {10, 0});
    // A movement of 10 turns the model by -8 degrees, 0.8 per unit and against the drag. The turn
    // is multiplied on the right, which applies it about the model's own axis; on the left it
    // would turn about the world's.
    const Quaternion expect = Quaternion::Euler(30, 0, 0) * Quaternion::AngleAxis(-8, Vector3::up());
    EXPECT_LT(Quaternion::Angle(r->transform()->rotation(), expect), 1e-2f);
    Move(1, {10, 0});  // a second finger
    EXPECT_LT(Quaternion::Angle(r->transform()->rotation(), expect), 1e-2f);
    Up(0);
    Move(-1, {10, 0});
    EXPECT_LT(Quaternion::Angle(r->transform()->rotation(), expect), 1e-2f);
    // Listening ends with the component.
    r->SetEnabled(false);
    // The pointer is free again after the Up above, so only the disabled state can keep this press
    // from starting a drag.
    Down(-1);
    EXPECT_FALSE(r->dragging());
}

TEST_F(TouchTest, PinchZoomsOnlyFromTheSecondFrameAndStopsTheDrag) {
    TouchRotate* r = Rotator();
    r->EnableZoom = true;
    r->_targetZoomFactor = 0.5f;
    Touches({Finger(0, {100, 100}, TouchPhase::Began), Finger(1, {200, 100}, TouchPhase::Began)});
    EXPECT_FLOAT_EQ(r->_targetZoomFactor, 0.5f);  // the first frame only records
    EXPECT_TRUE(r->wasZoomingLastFrame());
    Down(0);
    Move(0, {10, 0});  // two fingers down: a pinch, not a drag
    EXPECT_FALSE(r->dragging());
    EXPECT_NEAR(Yaw(r), 0, 1e-3f);
    // The gap between the fingers grows from 100 to 102, and each unit takes 0.1 off the factor:
    // 0.5 - 0.2 = 0.3.
    Touches({Finger(0, {99, 100}, TouchPhase::Moved), Finger(1, {201, 100}, TouchPhase::Moved)});
    EXPECT_NEAR(r->_targetZoomFactor, 0.3f, 1e-5f);
    // The gap grows by another 18, which would bring the factor to 0.3 - 1.8 = -1.5 without the
    // lower limit.
    Touches({Finger(0, {90, 100}, TouchPhase::Moved), Finger(1, {210, 100}, TouchPhase::Moved)});
    EXPECT_EQ(r->_targetZoomFactor, 0);  // never below 0
}

TEST_F(TouchTest, PinchThatBeganOverTheInterfaceDoesNotZoom) {
    Zorvid* es = Zorvid::Create("EventSystem");
    auto* events = es->AddComponent<OrlaxEngine::EventSystems::EventSystem>();
    Frame();
    ASSERT_EQ(OrlaxEngine::EventSystems::EventSystem::current(), events);
    Zorvid* panel = Zorvid::Create("panel");
    TouchRotate* r = Rotator();
    r->EnableZoom = true;
    r->_targetZoomFactor = 0.5f;
    // Only finger 0 counts as being over the panel; one such finger is enough to rule out the
    // pinch.
    events->SetFakeHits(0, {panel});
    Touches({Finger(0, {100, 100}, TouchPhase::Began), Finger(1, {200, 100}, TouchPhase::Began)});
    // If this widening by 20 counted, the factor would drop to 0, so an unchanged 0.5 proves the
    // pinch was ignored.
    Touches({Finger(0, {90, 100}, TouchPhase::Moved), Finger(1, {210, 100}, TouchPhase::Moved)});
    EXPECT_FLOAT_EQ(r->_targetZoomFactor, 0.5f);
    EXPECT_FALSE(r->wasZoomingLastFrame());

    // A cancelled finger is cleared: its id reused for a touch over the interface does not zoom.
    events->ClearFakeHits();
    Touches({Finger(0, {100, 100}, TouchPhase::Began), Finger(1, {200, 100}, TouchPhase::Stationary)});
    // The gap stays at 100 from the previous step until the last one, so a pinch that is accepted
    // here does not alter the factor. Only the final widening to 120 can show whether the reused
    // id still carries its old permission.
    Touches({Finger(0, {100, 100}, TouchPhase::Canceled), Finger(1, {200, 100}, TouchPhase::Stationary)});
    events->SetFakeHits(0, {panel});
    Touches({Finger(0, {100, 100}, TouchPhase::Began), Finger(1, {200, 100}, TouchPhase::Stationary)});
    Touches({Finger(0, {90, 100}, TouchPhase::Moved), Finger(1, {210, 100}, TouchPhase::Moved)});
    EXPECT_FLOAT_EQ(r->_targetZoomFactor, 0.5f);
}

TEST_F(TouchTest, WheelZoomDrivesTheLensAndZeroOffsetChangesNothing) {
    // With the first flag off, zoom is read from the wheel axis instead of from the fingers.
    Input::SetDeviceSupport(false, true, false, false);
    auto* vcam = Zorvid::Create("vcam")->AddComponent<OrlaxEngine::VirtualCamera>();
    auto* lens = Zorvid::Create("lens")->AddComponent<CameraLensCtrl>();
    lens->vCamera = vcam;
    lens->LerpLens = false;
    TouchRotate* r = Rotator();
    r->EnableZoom = true;
    r->LensCtrlLerp = true;
    r->LensCtrl = lens;
    r->_targetZoomFactor = 1;
    OrlaxEngine::InputFrame f;
    // The axis value is subtracted from the factor: 1 - 0.25 = 0.75. The lens target follows in
    // the same frame, 5 degrees below the far value of 60.
    f.axes["Mouse ScrollWheel"] = 0.25f;
    Input::Feed(f);
    Frame();
    EXPECT_FLOAT_EQ(r->_targetZoomFactor, 0.75f);
    EXPECT_FLOAT_EQ(lens->targetFov, 55);
    // No wheel turn: a factor set outside [0, 1] stays, and the lens target is not touched.
    r->_targetZoomFactor = 1.5f;
    lens->targetFov = 33;
    // An empty input frame makes the wheel read 0. Both values were set by hand just before, so
    // any write by the component would show.
    Input::Feed({});
    Frame();
    EXPECT_FLOAT_EQ(r->_targetZoomFactor, 1.5f);
    EXPECT_FLOAT_EQ(lens->targetFov, 33);
    // Reset: the lens jumps to its far field of view.
    vcam->Lens.FieldOfView = 45;
    r->initZoomFactor = 0.2f;
    // The factor goes back to initZoomFactor, but the lens does not follow that 0.2: it takes the
    // far value at once, with no frame run. The 45 set above makes the jump visible.
    r->ResetZoom(false);
    EXPECT_FLOAT_EQ(r->_targetZoomFactor, 0.2f);
    EXPECT_FLOAT_EQ(vcam->Lens.FieldOfView, 60);
}

TEST_F(TouchTest, RotationOffEasesBackAndReportsEveryFrameAtRest) {
    TouchRotate* r = Rotator();
    r->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
    r->EnableRotate = false;
    r->ResetSpeed = 25;  // half the way per 0.02 s frame
    int resets = 0;
    r->onRotateReset = [&](TouchRotate* self) {
        EXPECT_EQ(self, r);
        ++resets;
    };
    Frame(0.02f);
    EXPECT_NEAR(Yaw(r), 45, 0.01f);
    // Still 45 degrees from rest, so the callback must not have fired yet.
    EXPECT_EQ(resets, 0);
    Down(0);
    Move(0, {10, 0});  // rotation off: drags do nothing
    EXPECT_NEAR(Yaw(r), 45, 0.01f);
    // 100 * 0.02 gives a step of 2, more than the whole way, so the first of these two frames
    // already arrives and reports. The second, with nothing left to turn, reports again, which
    // makes 2.
    r->ResetSpeed = 100;
    Frame(0.02f);
    Frame(0.02f);
    EXPECT_EQ(resets, 2);
}

TEST_F(TouchTest, SelfTurningStartsAfterTheIdleTime) {
    TouchRotate* r = Rotator();
    r->EnableAutoRotate = true;
    r->AutoRotateTime = 0.5f;
    Down(0);
    Frame(0.3f);  // dragging restarts the timer
    Up(0);
    // The idle timer stands at 0.3, short of 0.5. Had the 0.3 s spent dragging counted as well, it
    // would be 0.6 and the model would have turned by now.
    Frame(0.3f);
    EXPECT_NEAR(Yaw(r), 0, 1e-3f);
    // The timer reaches 0.6 and passes 0.5, so this frame makes the first step of -0.8 degrees.
    Frame(0.3f);
    EXPECT_NEAR(Yaw(r), -0.8f, 1e-3f);
    Frame(0.3f);  // once per frame, whatever its length
    EXPECT_NEAR(Yaw(r), -1.6f, 1e-3f);
}

TEST_F(TouchTest, ClicksNeedTheSwitchTheColliderAndAMainCamera) {
    Zorvid* target = Zorvid::Create("fish");
    auto* box = target->AddComponent<OrlaxEngine::BoxCollider>();
    // A box of side 2 around the origin has its near face at z -1, which is 9 units from the
    // camera placed at z -10 further down.
    box->size = {2, 2, 2};
    auto* click = target->AddComponent<TouchClick>();
    auto* node = target->AddComponent<FishCollectionNode>();
    click->collider = box;
    node->collider = box;
    click->ClickMessage = "FISH_CLICKED";
    click->EnableLog = true;
    int clicks = 0, nodeClicks = 0, events = 0;
    click->onClick = [&](TouchClick*) { ++clicks; };
    node->onClick = [&](FishCollectionNode* n) {
        EXPECT_EQ(n, node);
        ++nodeClicks;
    };
    // Kept in a variable because the same handler is needed again to unregister it.
    const GameEventHandler onEvent([&](const Framework::ValueArray&) { ++events; });
    GameEventManager::Instance().RegisterEvent("FISH_CLICKED", onEvent);

    Click({400, 300});  // no main camera yet
    EXPECT_EQ(clicks + nodeClicks, 0);
    Zorvid* camObj = Zorvid::Create("Main Camera");
    camObj->SetTag("MainCamera");
    camObj->transform()->SetPosition({0, 0, -10});
    auto* cam = camObj->AddComponent<OrlaxEngine::Camera>();
    // Projecting the target's own position gives the click point, so the test does not depend on
    // the screen size.
    const Vector3 centre = cam->WorldToScreenPoint({0, 0, 0});
    Click({centre.x, centre.y});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(nodeClicks, 1);
    EXPECT_EQ(events, 1);
    EXPECT_TRUE(Logged("Click Collider"));
    Click({centre.x + 300, centre.y});  // beside the collider
    EXPECT_EQ(clicks, 1);
    click->EnableClick = false;
    node->EnableClick = false;
    Click({centre.x, centre.y});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(nodeClicks, 1);
    // Only the first component is switched back on, so the distance limit is now the one thing
    // that can stop its click.
    click->EnableClick = true;
    click->CastMaxDist = 5;  // the box is 9 units away
    Click({centre.x, centre.y});
    EXPECT_EQ(clicks, 1);
    // The manager outlives this test, while the handler refers to a local counter, so it must be
    // removed before the function returns.
    GameEventManager::Instance().RemoveEvent("FISH_CLICKED", onEvent);
}

namespace {

// A stick on a canvas-less interface: the screen maps onto the rectangles' planes directly.
struct Stick {
    Joystick* stick;
    OrlaxEngine::RectTransform* bg;
    OrlaxEngine::RectTransform* knob;
};

// Builds area, background and knob as a chain of parents, with the stick on the area. The area is
// inactive while the stick's images and type are assigned, because the stick sets itself up from
// them on activation. The background is 400 wide, so its edge lies 200 from its centre.
Stick MakeStick(e_JoystickType type) {
    Zorvid* area = Zorvid::Create("area");
    area->AddComponent<OrlaxEngine::RectTransform>()->SetSizeDelta({2000, 2000});
    Zorvid* bgObj = Zorvid::Create("bg");
    bgObj->transform()->SetParent(area->transform());
    auto* bg = bgObj->AddComponent<OrlaxEngine::RectTransform>();
    bg->SetSizeDelta({400, 400});
    auto* bgImage = bgObj->AddComponent<OrlaxEngine::UI::Image>();
    Zorvid* knobObj = Zorvid::Create("knob");
    knobObj->transform()->SetParent(bgObj->transform());
    auto* knob = knobObj->AddComponent<OrlaxEngine::RectTransform>();
    auto* knobImage = knobObj->AddComponent<OrlaxEngine::UI::Image>();
    area->SetActive(false);
    auto* js = area->AddComponent<Joystick>();
    js->jsContainer = bgImage;
    js->joystick = knobImage;
    js->joyType = type;
    area->SetActive(true);
    return {js, bg, knob};
}

// Carries only a screen position, the one thing these tests vary in a pointer event.
OrlaxEngine::EventSystems::PointerEventData At(Vector2 screen) {
    OrlaxEngine::EventSystems::PointerEventData e;
    e.position = screen;
    return e;
}

}  // namespace

TEST_F(TouchTest, FixedStickDeflectsAndSharedValuesEaseBack) {
    Stick s = MakeStick(e_JoystickType::Fixed);
    Frame();
    EXPECT_EQ(s.bg->anchoredPosition(), Vector2(220, 120));
    EXPECT_TRUE(s.bg->zorvid()->activeSelf());
    // 800, 800 from the background's centre: the direction is normalised, the knob clamped.
    const Vector3 centre = s.bg->transform()->position();
    // Each axis is measured against its own travel, 200 across and 50 up. The knob is at the limit
    // on both, so both shared values read 1 while the parts of the normalised direction are only
    // about 0.7071.
    auto e = At({centre.x + 800, centre.y + 800});
    s.stick->OnPointerDown(e);
    EXPECT_NEAR(s.stick->InputDirection.x, 0.70710677f, 1e-4f);
    EXPECT_NEAR(s.stick->InputDirection.y, 0.70710677f, 1e-4f);
    EXPECT_EQ(s.stick->InputDirection.z, 0);
    EXPECT_EQ(s.knob->anchoredPosition(), Vector2(200, 50));
    EXPECT_FLOAT_EQ(Joystick::HorizontalValue, 1);
    EXPECT_FLOAT_EQ(Joystick::VerticalValue, 1);
    Frame();  // held: the values stay
    EXPECT_FLOAT_EQ(Joystick::HorizontalValue, 1);
    // The easing waits for isDrag to be false, and a frame of 0.05 s takes the value from 1 to
    // 0.5.
    s.stick->isDrag = false;  // released without the up event: the values ease to rest
    Frame(0.05f);
    EXPECT_FLOAT_EQ(Joystick::HorizontalValue, 0.5f);
    // The up event does not ease: it zeroes the value and centres the knob at once. A fixed stick
    // stays visible.
    s.stick->OnPointerUp(e);
    EXPECT_EQ(Joystick::HorizontalValue, 0);
    EXPECT_TRUE(s.bg->zorvid()->activeSelf());
    EXPECT_EQ(s.knob->anchoredPosition(), Vector2(0, 0));
}

TEST_F(TouchTest, FloatingStickShowsUnderTheFingerAndHidesOnRelease) {
    Stick s = MakeStick(e_JoystickType::Floating);
    Frame();
    EXPECT_FALSE(s.bg->zorvid()->activeSelf());
    const Vector3 origin = s.stick->transform()->position();
    auto e = At({origin.x + 300, origin.y - 100});
    // The background moves to the press point, so the finger is at its centre and the press alone
    // gives no deflection.
    s.stick->OnPointerDown(e);
    EXPECT_TRUE(s.bg->zorvid()->activeSelf());
    EXPECT_EQ(s.bg->anchoredPosition(), Vector2(300, -100));
    EXPECT_EQ(s.knob->anchoredPosition(), Vector2(0, 0));  // pressed at the centre
    // Dragging 40 to the right of the press point moves the knob by 40, and 40 / 200 gives the
    // expected 0.2.
    auto drag = At({origin.x + 340, origin.y - 100});
    s.stick->OnDrag(drag);
    EXPECT_NEAR(s.knob->anchoredPosition().x, 40, 1e-3f);
    EXPECT_NEAR(Joystick::HorizontalValue, 0.2f, 1e-5f);
    s.stick->OnPointerUp(drag);
    EXPECT_FALSE(s.bg->zorvid()->activeSelf());
    EXPECT_EQ(Joystick::HorizontalValue, 0);
    EXPECT_EQ(Joystick::VerticalValue, 0);
    EXPECT_FALSE(s.stick->isDrag);
}

TEST_F(TouchTest, AStickTypeThatNamesNoModeOnlyCentresTheKnobAndZeroesTheValues) {
    Stick s = MakeStick(e_JoystickType::Fixed);
    Frame();
    // The background, the knob and the values are all moved off their usual places first, so that
    // what the call changes and what it leaves alone can be told apart.
    s.bg->SetAnchoredPosition({30, 40});
    s.knob->SetAnchoredPosition({5, 6});
    Joystick::HorizontalValue = Joystick::VerticalValue = 0.5f;
    // The number matches no named mode, so neither placement nor visibility of the background is
    // touched, but the value is still stored in joyType.
    s.stick->SetJoystickType(static_cast<e_JoystickType>(5));
    EXPECT_EQ(s.bg->anchoredPosition(), Vector2(30, 40));
    EXPECT_TRUE(s.bg->zorvid()->activeSelf());
    EXPECT_EQ(s.knob->anchoredPosition(), Vector2(0, 0));
    EXPECT_EQ(Joystick::HorizontalValue, 0);
    EXPECT_EQ(Joystick::VerticalValue, 0);
    EXPECT_EQ(static_cast<int>(s.stick->joyType), 5);
}

TEST_F(TouchTest, ZeroSizesAndTravelsGiveTheStickNoDeflectionInsteadOfNaN) {
    // Each case sets one quantity to zero: the background's size, RectH or DragScale.
    struct Case {
        Vector2 size;
        float rectH, dragScale;
    } cases[] = {{{0, 0}, 200, 1}, {{400, 400}, 0, 1}, {{400, 400}, 200, 0}};
    for (const Case& c : cases) {
        Stick s = MakeStick(e_JoystickType::Fixed);
        s.bg->SetSizeDelta(c.size);
        s.stick->RectH = c.rectH;
        s.stick->DragScale = c.dragScale;
        const Vector3 centre = s.bg->transform()->position();
        // The horizontal offset is 0, so dividing it by a zero size or travel would be 0 / 0,
        // which is NaN. NaN also fails the comparison with 0 below, so both checks would catch it.
        auto e = At({centre.x, centre.y + 100});  // straight up: no horizontal deflection
        s.stick->OnPointerDown(e);
        EXPECT_FALSE(std::isnan(s.stick->InputDirection.x)) << c.rectH;
        EXPECT_EQ(Joystick::HorizontalValue, 0) << c.size.x << " " << c.rectH << " " << c.dragScale;
        // Removes the whole stick, children included, so that only one is alive in each pass.
        OrlaxEngine::Object::DestroyImmediate(s.stick->zorvid());
    }
}
