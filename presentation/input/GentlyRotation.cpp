/*
 * Turns objects by touch drags that arrive as notifications while the component is enabled.
 * GentlyRotation turns its own transform, lets it coast after release, draws it back to the
 * rotation it had when enabled and clamps it to a range around that rotation. NBGGentlyRotation
 * turns another object's transform one way and, once its yaw reaches a threshold, sends a guide
 * event and stops listening. In GentlyRotation the touch handlers set the dragging and damping
 * flags, and Update reads them each frame to choose between coasting and pulling back.
 */
#include "presentation/input/GentlyRotation.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/events/FrameworkNotis.h"
#include "core/events/GameEventManager.h"
#include "core/events/NotiCenter.h"
#include "engine/maths/Mathf.h"
#include "engine/objects/FindObjects.h"
#include "engine/objects/Transform.h"
#include "engine/objects/Zorvid.h"
#include "engine/runtime/Time.h"
#include "presentation/input/ScreenToucher.h"

namespace Framework::Utils::OrlaxEx {

using Framework::Noti::FrameworkNotis;
using Framework::Noti::INotification;
using Framework::Noti::NotiCenter;
using Framework::Noti::NotiListener;
using OrlaxEngine::Mathf;
using OrlaxEngine::Quaternion;
using OrlaxEngine::Vector2;
using OrlaxEngine::Vector3;

namespace {

constexpr float kPixelToDegree = 0.005f;
// Compared with squared lengths, so coasting ends below a turn of 0.01 degrees per step.
constexpr float kStopSpeedSqr = 0.0001f;

// Into 0..360, then above -180 up to 180.
float Signed(float deg) {
    // Differences from the start angle need this form: 350 becomes -10, which is 15 degrees from a
    // start of 5 and not 345.
    float a = std::fmod(deg, 360.0f);
    if (a < 0) a += 360.0f;
    return a > 180.0f ? a - 360.0f : a;
}

Vector2 MoveTowardsZero(Vector2 v, float fraction) {
    // The cap at 1 keeps a long frame from reversing the direction; the vector then becomes zero.
    return v * (1.0f - std::min(1.0f, fraction));
}

// A drag's turn in degrees: x from the horizontal drag, y from the vertical one.
Vector2 DragTurn(INotification& noti, float sensitivity) {
    auto* move = dynamic_cast<TouchMoveNotification*>(&noti);
    // A drag of 100 at sensitivity 2 turns by 1 degree. Any other kind of notification gives no
    // turn.
    return move ? move->data3 * (kPixelToDegree * sensitivity) : Vector2();
}

using SubscribeFn = void (*)(std::string_view, const NotiListener&);
// Lets one Subscribe body serve both ways, so what OnEnable adds and OnDisable removes cannot
// drift apart.
SubscribeFn Subscriber(bool add) {
    return add ? &NotiCenter::AddStaticListener : &NotiCenter::RemoveStaticListener;
}

}  // namespace

// ---- GentlyRotation ----

void GentlyRotation::Subscribe(bool add) {
    SubscribeFn apply = Subscriber(add);
    apply(FrameworkNotis::SCREEN_TOUCH_DOWN, NotiListener::Bind<&GentlyRotation::OnTouchDown>(this));
    apply(FrameworkNotis::SCREEN_TOUCH_UP_IGNORE_UI, NotiListener::Bind<&GentlyRotation::OnTouchUp>(this));
    apply(FrameworkNotis::SCREEN_TOUCH_MOVE, NotiListener::Bind<&GentlyRotation::OnTouchMove>(this));
}

void GentlyRotation::OnEnable() {
    // The limits and the pull back are measured from this rotation, and it is taken afresh on each
    // enable.
    SaveInitAngle();
    Subscribe(true);
}

void GentlyRotation::OnDisable() {
    Subscribe(false);
}

void GentlyRotation::SaveInitAngle() {
    _initRot = transform()->rotation();
}

void GentlyRotation::OnTouchDown(INotification&) {
    _dragging = true;
    _damping = false;
    _lastDeltaPos = {};
}

void GentlyRotation::OnTouchUp(INotification&) {
    _dragging = false;
    // The factor is 1 at the last move and shrinks in Update, so holding still before letting go
    // leaves little or no coasting. After three frames at 60 per second it is about 0.34.
    _lastDeltaPos = _lastDeltaPos * _dampingInitVelocityFactor;
    if (_lastDeltaPos.sqrMagnitude() >= kStopSpeedSqr) _damping = true;
}

void GentlyRotation::OnTouchMove(INotification& noti) {
    if (!_dragging) return;
    _lastDeltaPos = DragTurn(noti, touchSensitivity);
    _dampingInitVelocityFactor = 1;
    TurnBy(_lastDeltaPos);
    Limits();
}

void GentlyRotation::TurnBy(Vector2 v) {
    OrlaxEngine::Transform* t = transform();
    // Multiplying on the right turns about the object's own axes, which can build up roll; Limits
    // puts the starting roll back.
    t->SetRotation(t->rotation() * Quaternion::Euler(v.y, -v.x, 0));
}

// Length of the elastic band beyond the plain range, over both axes. With ranges of 30 and 40 and
// a factor of 1.2 the parts are 3 and 4, which gives 5. A factor of 1 leaves no band.
float GentlyRotation::BandLength() const {
    const float f = elasticityMaxAngleFactor;
    return Vector2(maxXAngle * (f - 1) / 2, maxYAngle * (f - 1) / 2).magnitude();
}

void GentlyRotation::Update() {
    const float dt = OrlaxEngine::Time::deltaTime();
    // Equals 1 at 60 frames per second, so the per-frame fractions below act about equally at
    // other rates.
    const float k = 60.0f * dt;
    _dampingInitVelocityFactor *= 1.0f - std::min(1.0f, 0.3f * k);
    if (_damping) {
        _lastDeltaPos = MoveTowardsZero(_lastDeltaPos, 0.05f * k);
        if (_lastDeltaPos.sqrMagnitude() < kStopSpeedSqr) {
            _damping = false;
            // The frame in which coasting ends stops here; pulling back goes on with the next
            // Update.
            return;
        }
        TurnBy(_lastDeltaPos);
    }
    if (!_dragging) {
        OrlaxEngine::Transform* t = transform();
        t->SetRotation(Quaternion::Lerp(t->rotation(), Quaternion::Euler(_initRot.eulerAngles()),
                                        std::min(1.0f, LerpSpeed * dt)));
    }
    Elasticity(k);
    Limits();
}

void GentlyRotation::Elasticity(float k) {
    // During a drag the finger may pull into the band without resistance; just Limits holds it.
    if (_dragging) return;
    OrlaxEngine::Transform* t = transform();
    const Vector3 now = t->eulerAngles(), start = _initRot.eulerAngles();
    const float c = Signed(now.x), d = Signed(now.y), p0 = Signed(start.x), y0 = Signed(start.y);
    const float h = Mathf::Clamp(c, p0 - maxXAngle / 2, p0 + maxXAngle / 2);
    const float m = Mathf::Clamp(d, y0 - maxYAngle / 2, y0 + maxYAngle / 2);
    const float o = Vector2(c - h, d - m).magnitude();
    const float e = BandLength();
    // Overshoot per band length; with no band an overshoot counts in full and none counts as
    // nothing (0/0 would poison the angles).
    const float ratio = e > 0 ? o / e : (o > 0 ? std::numeric_limits<float>::infinity() : 0.0f);
    if (_damping) {
        // The further into the band, the harder the braking: an overshoot of a full band length
        // takes all the speed in one frame at 60 per second.
        _lastDeltaPos = MoveTowardsZero(_lastDeltaPos, ratio * k);
        return;
    }
    if (o < 0.01f) {
        t->SetRotation(Quaternion::Euler(h, m, 0));
        return;
    }
    // With a band of 5, an overshoot of 2.5, an elasticity of 0.2 and k at 1, a tenth of the
    // overshoot is taken back. The floor of 0.01 keeps the return from stalling, and without a
    // band it happens at once.
    const float s = e > 0 ? Mathf::Clamp(elasticity * k * ratio, 0.01f, 1.0f) : 1.0f;
    t->SetRotation(Quaternion::Euler(c + (h - c) * s, d + (m - d) * s, 0));
}

void GentlyRotation::Limits() {
    OrlaxEngine::Transform* t = transform();
    const Vector3 now = t->eulerAngles(), start = _initRot.eulerAngles();
    const float a = Signed(now.x), b = Signed(now.y), p0 = Signed(start.x), y0 = Signed(start.y);
    // No elasticity means no band, so the plain range becomes the hard limit.
    if (elasticity == 0) elasticityMaxAngleFactor = 1;
    const float halfX = maxXAngle / 2 * elasticityMaxAngleFactor,
                halfY = maxYAngle / 2 * elasticityMaxAngleFactor;
    // A range of 0 pins the axis to its start through the clamp below. It must not count as a
    // limit reached, or it would end the coasting of the other axis in each call.
    const bool atX = maxXAngle != 0 && (a <= p0 - halfX || a >= p0 + halfX);
    const bool atY = maxYAngle != 0 && (b <= y0 - halfY || b >= y0 + halfY);
    if (atX || atY) {
        _damping = false;
        _lastDeltaPos = {};
    }
    // Runs last in Update because Elasticity writes a roll of 0 and the starting roll is restored
    // here.
    t->SetRotation(Quaternion::Euler(Mathf::Clamp(a, p0 - halfX, p0 + halfX),
                                     Mathf::Clamp(b, y0 - halfY, y0 + halfY), start.z));
}

// ---- NBGGentlyRotation ----

void NBGGentlyRotation::Subscribe(bool add) {
    SubscribeFn apply = Subscriber(add);
    apply(FrameworkNotis::SCREEN_TOUCH_DOWN_IGNORE_UI,
          NotiListener::Bind<&NBGGentlyRotation::OnTouchDown>(this));
    apply(FrameworkNotis::SCREEN_TOUCH_UP_IGNORE_UI, NotiListener::Bind<&NBGGentlyRotation::OnTouchUp>(this));
    apply(FrameworkNotis::SCREEN_TOUCH_MOVE, NotiListener::Bind<&NBGGentlyRotation::OnTouchMove>(this));
}

void NBGGentlyRotation::OnEnable() {
    Subscribe(true);
    // The first active one found is used. If there is none, the transform held so far stays.
    for (GentlyRotation* g : OrlaxEngine::FindObjectsOfType<GentlyRotation>())
        if (g->isActiveAndEnabled()) {
            m_CameraTrans = g->transform();
            break;
        }
}

void NBGGentlyRotation::OnDisable() {
    Subscribe(false);
}

void NBGGentlyRotation::SetGameraTransform(OrlaxEngine::Transform* transform) {
    // Holds until the next OnEnable, which replaces it if it finds an active GentlyRotation.
    m_CameraTrans = transform;
}

void NBGGentlyRotation::OnTouchDown(INotification&) {
    _dragging = true;
    _lastDeltaPos = {};
}

void NBGGentlyRotation::OnTouchUp(INotification&) {
    _dragging = false;
}

void NBGGentlyRotation::OnTouchMove(INotification& noti) {
    if (!_dragging) return;
    Vector2 turn = DragTurn(noti, touchSensitivity);
    if (!IsFreeRotate) turn.x = std::min(turn.x, 0.0f);
    _lastDeltaPos = turn;
    OrlaxEngine::Transform* cam = m_CameraTrans.Get();
    // Just a negative x turns the camera, and it raises the yaw: a turn of -2 adds 2 degrees.
    if (!cam || turn.x >= 0) return;
    cam->SetRotation(cam->rotation() * Quaternion::Euler(0, -turn.x, 0));
    float yaw = std::fmod(cam->eulerAngles().y, 360.0f);
    if (yaw < 0) yaw += 360.0f;
    // With a range of 60, a factor of 1.2 and an end percentage of 0.9 the threshold is 32.4
    // degrees. Unsubscribing makes the event go out once per enable.
    if (yaw >= maxYAngle * 0.5f * elasticityMaxAngleFactor * EndPercentage) {
        GameEventManager::Instance().SendEventImmediately("UI_NEWBIE_GUIDE_MAINSTAGE_SLIDE");
        Subscribe(false);
    }
}

}  // namespace Framework::Utils::OrlaxEx
