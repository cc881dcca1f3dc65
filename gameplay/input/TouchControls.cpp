/*
 * Turns screen-touch notifications, polled touches and pointer events into object turns, lens
 * zoom, click callbacks and stick values. The touch components add their listeners when enabled
 * and remove the same ones when disabled. In TouchRotate the notifications drive the drag flag and
 * the drag turn, while Update polls the fingers for zoom and handles self-turning and the return
 * to rest. Both click components pass through one shared ray test before they report. The stick
 * measures a press or drag against its background and writes a static pair of values, which Update
 * eases towards 0 while that stick is not held.
 */
#include "gameplay/input/TouchControls.h"

#include <algorithm>
#include <cmath>

#include "core/events/FrameworkNotis.h"
#include "core/events/GameEventManager.h"
#include "core/events/NotiCenter.h"
#include "core/logging/CLogger.h"
#include "engine/events/EventSystem.h"
#include "engine/events/Input.h"
#include "engine/events/Raycasters.h"
#include "engine/maths/Mathf.h"
#include "engine/objects/Transform.h"
#include "engine/objects/Zorvid.h"
#include "engine/rendering/Camera.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Time.h"
#include "engine/ui/RectTransformUtility.h"

namespace Gameplay {

using Framework::Noti::FrameworkNotis;
using Framework::Noti::INotification;
using Framework::Noti::NotiCenter;
using Framework::Noti::NotiListener;
using OrlaxEngine::Input;
using OrlaxEngine::Mathf;
using OrlaxEngine::Quaternion;
using OrlaxEngine::Vector2;
using OrlaxEngine::Vector3;

namespace {

constexpr std::string_view kWheelAxis = "Mouse ScrollWheel";

bool WebBuild() {
    return OrlaxEngine::Application::platform() == OrlaxEngine::RuntimePlatform::WebGLPlayer;
}

// Pinch and wheel zoom read the touches only on a touch device outside a browser.
bool TouchZoomDevice() {
    return Input::touchSupported() && !WebBuild();
}

// Removal builds a new listener instead of keeping the added one, so the add and remove calls must
// name the same method and object.
template <auto Method, class T>
NotiListener Listener(T* target) {
    return NotiListener::Bind<Method>(target);
}

}  // namespace

// ---- TouchRotate ----

void TouchRotate::OnEnable() {
    NotiCenter::AddStaticListener(FrameworkNotis::SCREEN_TOUCH_DOWN,
                                  Listener<&TouchRotate::OnTouchDown>(this));
    NotiCenter::AddStaticListener(FrameworkNotis::SCREEN_TOUCH_UP_IGNORE_UI,
                                  Listener<&TouchRotate::OnTouchUp>(this));
    NotiCenter::AddStaticListener(FrameworkNotis::SCREEN_TOUCH_MOVE,
                                  Listener<&TouchRotate::OnTouchMove>(this));
}

// Mirrors OnEnable pair by pair: a listener added there needs its removal here, or notifications
// would still be directed at a disabled component.
void TouchRotate::OnDisable() {
    NotiCenter::RemoveStaticListener(FrameworkNotis::SCREEN_TOUCH_DOWN,
                                     Listener<&TouchRotate::OnTouchDown>(this));
    NotiCenter::RemoveStaticListener(FrameworkNotis::SCREEN_TOUCH_UP_IGNORE_UI,
                                     Listener<&TouchRotate::OnTouchUp>(this));
    NotiCenter::RemoveStaticListener(FrameworkNotis::SCREEN_TOUCH_MOVE,
                                     Listener<&TouchRotate::OnTouchMove>(this));
}

void TouchRotate::OnTouchDown(INotification&) {
    _dragging = true;
}

void TouchRotate::OnTouchUp(INotification&) {
    _dragging = false;
}

// The turn is multiplied on the right, so it goes about the object's own up axis even when the
// object is tilted.
void TouchRotate::TurnAboutUp(float degrees) {
    OrlaxEngine::Transform* t = transform();
    t->SetRotation(t->rotation() * Quaternion::AngleAxis(degrees, Vector3::up()));
}

void TouchRotate::OnTouchMove(INotification& noti) {
    if (!EnableRotate) return;
    // A pinch or wheel movement ends the drag. It stays ended until the next touch-down
    // notification, so lifting one finger of a pinch does not resume the turning.
    if (EnableZoom && TouchZoomDevice() &&
        (Input::touchCount() >= 2 || std::fabs(Input::GetAxis(kWheelAxis)) > 0.01f))
        _dragging = false;
    auto* move = dynamic_cast<TouchMoveNotification*>(&noti);
    // Moves whose data1 is neither 0 nor -1 are dropped, so a further finger cannot add its own
    // turn.
    if (!_dragging || !move || (move->data1 != 0 && move->data1 != -1)) return;
    // TouchRotateAxisY chooses which screen movement is read, not the axis of the turn. A move of
    // 10 at the default Speed of 0.8 turns by -8 degrees.
    const float d = TouchRotateAxisY ? move->data3.y : move->data3.x;
    TurnAboutUp(-d * Speed);
}

// Records per finger id whether its touch began off the UI; Update lets two fingers zoom only when
// both did. The verdict is made at the start of the touch, so sliding on or off the UI later does
// not change it.
void TouchRotate::ApplyFingerRule(int index) {
    const OrlaxEngine::Touch touch = Input::GetTouch(index);
    switch (touch.phase) {
        case OrlaxEngine::TouchPhase::Began: {
            auto* events = OrlaxEngine::EventSystems::EventSystem::current();
            // Without an event system there is no UI to hit, so the touch counts as begun outside
            // it. A touch over the UI writes nothing and leaves the id absent or false.
            if (!events || !events->IsPointerOverGameObject(touch.fingerId))
                _isTouching[touch.fingerId] = true;
            break;
        }
        // A cancelled finger ends as well: its id may come back for a touch that began over the UI.
        case OrlaxEngine::TouchPhase::Ended:
        case OrlaxEngine::TouchPhase::Canceled:
            _isTouching[touch.fingerId] = false;
            break;
        default:
            break;
    }
}

void TouchRotate::Update() {
    const float dt = OrlaxEngine::Time::deltaTime();
    // The countdown runs while nobody drags; once below 0 it stays there, and the object turns
    // each frame until the else branch refills it. With the default 0.8 degrees per frame, 60
    // frames a second give 48 degrees a second.
    if (EnableAutoRotate && EnableRotate && !_dragging) {
        _AutoRotateLeftTime -= dt;
        if (_AutoRotateLeftTime < 0) TurnAboutUp(-AutoRotateSpeed);
    } else {
        _AutoRotateLeftTime = AutoRotateTime;
    }

    if (EnableZoom) {
        const int count = Input::touchCount();
        if (!TouchZoomDevice()) {
            ZoomCamera(Input::GetAxis(kWheelAxis), zoomSpeedMouseWheel);
        } else if (count == 1) {
            // Dropping to one finger ends the pinch, so the next one measures from fresh
            // positions. The finger is still tracked, because its Began phase may pass before a
            // second finger lands.
            _wasZoomingLastFrame = false;
            ApplyFingerRule(0);
        } else if (count >= 2) {
            // Both phases are applied before the check below, so a finger that lifts in this frame
            // already blocks the zoom.
            ApplyFingerRule(0);
            ApplyFingerRule(1);
            const OrlaxEngine::Touch t0 = Input::GetTouch(0), t1 = Input::GetTouch(1);
            // Looks up with find so that asking about an unknown finger adds no entry.
            auto began = [this](int id) {
                auto it = _isTouching.find(id);
                return it != _isTouching.end() && it->second;
            };
            if (began(t0.fingerId) && began(t1.fingerId)) {
                // The first frame of a pinch just stores the positions; comparing with those of an
                // earlier pinch would make the zoom jump. Later frames pass the change in
                // distance: from 200 to 203 gives 3, times 0.1 lowers the factor by 0.3, towards
                // the near field of view.
                if (_wasZoomingLastFrame)
                    ZoomCamera(Vector2::Distance(t0.position, t1.position) -
                                   Vector2::Distance(_lastZoomPos1, _lastZoomPos2),
                               zoomSpeedTouch);
                _lastZoomPos1 = t0.position;
                _lastZoomPos2 = t1.position;
                _wasZoomingLastFrame = true;
            } else {
                _wasZoomingLastFrame = false;
            }
        }
    }

    if (!EnableRotate) {
        OrlaxEngine::Transform* t = transform();
        // Covers a share of the remaining angle each frame, so the return slows as it nears the
        // target. The clamp keeps a long frame from overshooting.
        t->SetRotation(Quaternion::Slerp(t->rotation(), TargetRotate, Mathf::Clamp01(ResetSpeed * dt)));
        // The absolute value is needed because a quaternion and its negative are the same
        // rotation; the cap at 1 keeps rounding from pushing acos out of its domain.
        const float c = std::min(std::fabs(Quaternion::Dot(t->rotation(), TargetRotate)), 1.0f);
        // acos is imprecise near 1, so anything above the threshold counts as arrived. The
        // threshold lies at about 0.16 degrees, so the 0.01 test below passes by way of this zero.
        const float angle = c > 0.999999f ? 0.0f : 2.0f * std::acos(c) * Mathf::Rad2Deg;
        if (angle < 0.01f && onRotateReset) onRotateReset(this);
    }
}

void TouchRotate::ZoomCamera(float offset, float speed) {
    // Without movement nothing is written, so an idle wheel leaves the lens target as it stands.
    if (offset == 0) return;
    // The factor is tracked even with no lens attached. With near 20, far 60 and a factor of 0.5
    // the lens target becomes 40.
    _targetZoomFactor = Mathf::Clamp01(_targetZoomFactor - offset * speed);
    if (LensCtrlLerp && LensCtrl)
        LensCtrl->targetFov = LensCtrl->nearFov + (LensCtrl->farFov - LensCtrl->nearFov) * _targetZoomFactor;
}

void TouchRotate::ResetZoom(bool /*immediately*/) {
    _targetZoomFactor = initZoomFactor;
    if (LensCtrlLerp && LensCtrl) LensCtrl->ResetDefault();
}

// Fingers already down are forgotten too: they need a new Began phase before they can pinch again.
// The drag flag is left as it is.
void TouchRotate::ResetInput() {
    _isTouching.clear();
    _wasZoomingLastFrame = false;
}

// ---- TouchClick, FishCollectionNode ----

bool ClickHitsCollider(INotification& noti, bool enableClick, const OrlaxEngine::Collider* collider,
                       float castMaxDist) {
    if (!enableClick || !collider) return false;
    OrlaxEngine::Camera* cam = OrlaxEngine::Camera::main();
    auto* touch = dynamic_cast<TouchNotification*>(&noti);
    if (!cam || !touch) return false;
    // The ray is tested against this one collider, so an object in front of it does not block the
    // click.
    const OrlaxEngine::Ray ray = cam->ScreenPointToRay({touch->data2.x, touch->data2.y, 0});
    return collider->Raycast(ray, castMaxDist).has_value();
}

void TouchClick::OnEnable() {
    NotiCenter::AddStaticListener(FrameworkNotis::SCREEN_TOUCH_CLICK,
                                  Listener<&TouchClick::OnTouchClick>(this));
}

void TouchClick::OnDisable() {
    NotiCenter::RemoveStaticListener(FrameworkNotis::SCREEN_TOUCH_CLICK,
                                     Listener<&TouchClick::OnTouchClick>(this));
}

void TouchClick::OnTouchClick(INotification& noti) {
    if (!ClickHitsCollider(noti, EnableClick, collider.Get(), CastMaxDist)) return;
    if (onClick) onClick(this);
    // Sent after the callback, so its handlers see whatever the callback changed.
    if (!ClickMessage.empty()) GameEventManager::Instance().SendEventImmediately(ClickMessage);
    if (EnableLog) Framework::Log::CLogger::Log("Click Collider");
}

void FishCollectionNode::OnEnable() {
    NotiCenter::AddStaticListener(FrameworkNotis::SCREEN_TOUCH_CLICK,
                                  Listener<&FishCollectionNode::OnTouchClick>(this));
}

void FishCollectionNode::OnDisable() {
    NotiCenter::RemoveStaticListener(FrameworkNotis::SCREEN_TOUCH_CLICK,
                                     Listener<&FishCollectionNode::OnTouchClick>(this));
}

void FishCollectionNode::OnTouchClick(INotification& noti) {
    if (ClickHitsCollider(noti, EnableClick, collider.Get(), CastMaxDist) && onClick) onClick(this);
}

// ---- Joystick ----

OrlaxEngine::RectTransform* Joystick::Rect(const OrlaxEngine::Ref<OrlaxEngine::UI::Image>& image) const {
    // Null when the image is unset or gone, or has no rect; callers check for it.
    OrlaxEngine::UI::Image* i = image.Get();
    return i ? i->GetComponent<OrlaxEngine::RectTransform>() : nullptr;
}

void Joystick::ShowBackground(bool show) {
    if (OrlaxEngine::UI::Image* bg = jsContainer.Get()) bg->zorvid()->SetActive(show);
}

void Joystick::SetKnob(Vector2 pos) {
    if (OrlaxEngine::RectTransform* knob = Rect(joystick)) knob->SetAnchoredPosition(pos);
}

void Joystick::Start() {
    baseRect = GetComponent<OrlaxEngine::RectTransform>();
    HorizontalValue = VerticalValue = 0;
}

// Also run on enable and disable, so either one recentres the knob and clears the shared values. A
// floating background waits hidden at the origin until a press places it.
void Joystick::SetJoystickType(e_JoystickType type) {
    // The scripts may pass any number: one that names no mode leaves the background alone.
    if (type == e_JoystickType::Fixed || type == e_JoystickType::Floating) {
        const bool fixed = type == e_JoystickType::Fixed;
        if (OrlaxEngine::RectTransform* bg = Rect(jsContainer))
            bg->SetAnchoredPosition(fixed ? FixedContainerPos : Vector2::zero());
        ShowBackground(fixed);
    }
    SetKnob(Vector2::zero());
    HorizontalValue = VerticalValue = 0;
    joyType = type;
}

namespace {
// A zero-sized background or travel gives no deflection: a NaN would stick in the shared values,
// which only ever ease towards 0.
float Share(float v, float of) {
    return of != 0 ? v / of : 0.0f;
}

// Takes the camera from the raycast of the press, so a drag that leaves the stick's area keeps
// being measured through the same camera.
OrlaxEngine::Camera* PressCamera(const OrlaxEngine::EventSystems::PointerEventData& e) {
    const auto* module = e.pointerPressRaycast.module;
    return module ? module->eventCamera() : nullptr;
}
}  // namespace

void Joystick::OnPointerDown(OrlaxEngine::EventSystems::PointerEventData& eventData) {
    isDrag = true;
    // The background must move under the finger before OnDrag runs, since OnDrag measures from the
    // background. If the point cannot be mapped, it appears at its previous place.
    if (joyType == e_JoystickType::Floating) {
        const auto local = OrlaxEngine::RectTransformUtility::ScreenPointToLocalPointInRectangle(
            baseRect, eventData.position, PressCamera(eventData));
        if (OrlaxEngine::RectTransform* bg = Rect(jsContainer); bg && local) bg->SetAnchoredPosition(*local);
        ShowBackground(true);
    }
    // Handles the press as a drag, so a fixed stick deflects at once without waiting for movement.
    OnDrag(eventData);
}

void Joystick::OnDrag(OrlaxEngine::EventSystems::PointerEventData& eventData) {
    OrlaxEngine::RectTransform* bg = Rect(jsContainer);
    if (!bg) return;
    const Vector2 p = OrlaxEngine::RectTransformUtility::ScreenPointToLocalPointInRectangle(
                          bg, eventData.position, PressCamera(eventData))
                          .value_or(Vector2::zero());
    const Vector2 s = bg->sizeDelta();
    // Divides by the full size, not half. On a 200 by 200 background a point 50 right and 50 up
    // gives 0.25 each way and a knob at (50, 50); with the default limits of 200 and 50 the values
    // become 0.25 and 1.
    InputDirection = {Share(p.x, s.x), Share(p.y, s.y), 0};
    if (InputDirection.magnitude() > 1) InputDirection = InputDirection.normalized();
    auto travel = [this](float v, float limit) {
        const float t = v / DragScale;
        // clamp would let a NaN through, and 0 divided by a DragScale of 0 is one, so it is caught
        // first. The limits must not be negative, as clamp needs its lower bound below or equal to
        // its upper.
        return std::isnan(t) ? 0.0f : std::clamp(t, -limit, limit);
    };
    const Vector2 knob(travel(InputDirection.x * s.x, RectH), travel(InputDirection.y * s.y, RectV));
    SetKnob(knob);
    HorizontalValue = Share(knob.x, RectH);
    VerticalValue = Share(knob.y, RectV);
}

void Joystick::OnPointerUp(OrlaxEngine::EventSystems::PointerEventData&) {
    ShowBackground(true);
    InputDirection = Vector3::zero();
    SetKnob(Vector2::zero());
    // The values drop to 0 at once on release, without waiting for the easing in Update.
    HorizontalValue = VerticalValue = 0;
    isDrag = false;
    if (joyType == e_JoystickType::Floating) ShowBackground(false);
}

void Joystick::Update() {
    if (isDrag) return;
    // At the default ResetSpeed of 10 a frame of 0.02 s removes a fifth, so 1 becomes 0.8; from
    // 0.1 s on the clamp gives exactly 0 instead of swinging past it.
    const float k = Mathf::Clamp01(ResetSpeed * OrlaxEngine::Time::deltaTime());
    HorizontalValue += (0 - HorizontalValue) * k;
    VerticalValue += (0 - VerticalValue) * k;
}

void Joystick::OnDestroy() {
    // The pair is static and outlives the stick, so a deflection left here would still be read
    // after it is gone.
    HorizontalValue = VerticalValue = 0;
    SetKnob(Vector2::zero());
}

}  // namespace Gameplay
