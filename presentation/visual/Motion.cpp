/*
 * Computes movement and fill values frame by frame and writes them to transforms, UI layers and a
 * material. The fly-to movement stores its end points in Move and then advances in Update, using
 * the arc interpolation around a shifted centre. The progress bar sets its front layer at once,
 * while its back layer follows through TweenMid, which needs to be called with the elapsed time.
 * The mask and the spin simply push their own stored values to the material and the local
 * rotation.
 */
#include "presentation/visual/Motion.h"

#include <algorithm>
#include <cmath>

#include "engine/maths/Quaternion.h"
#include "engine/maths/Vector4.h"
#include "engine/objects/Transform.h"
#include "engine/rendering/Material.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Time.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UISlider.h"

using namespace OrlaxEngine;

namespace Presentation {

Vector3 SlerpVectors(Vector3 a, Vector3 b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    const float la = a.magnitude(), lb = b.magnitude();
    const Vector3 lerp = a + (b - a) * t;
    // A vector of no length has no direction to turn, so the straight line is used.
    if (la < 1e-6f || lb < 1e-6f) return lerp;
    const Vector3 da = a / la, db = b / lb;
    const float dot = std::clamp(Vector3::Dot(da, db), -1.0f, 1.0f);
    const float angle = std::acos(dot);
    // For nearly parallel vectors the cross product is too short to give a reliable axis.
    if (angle < 1e-4f) return lerp;
    Vector3 axis = Vector3::Cross(da, db);
    if (axis.sqrMagnitude() < 1e-12f) {  // opposite: any perpendicular will do
        axis = Vector3::Cross(da, Vector3{0, 1, 0});
        if (axis.sqrMagnitude() < 1e-12f) axis = Vector3::Cross(da, Vector3{1, 0, 0});
    }
    const float degrees = angle * t * 180.0f / 3.14159265358979f;
    // With a = (2, 0, 0), b = (0, 4, 0) and t = 0.5, the direction turns 45 of 90 degrees about z
    // and the length is 3, giving about (2.12, 2.12, 0).
    return (Quaternion::AngleAxis(degrees, axis.normalized()) * da) * (la + (lb - la) * t);
}

}  // namespace Presentation

namespace UI {

bool ItemMove::Move(const Transform* start, const Transform* end, float time, std::function<void()> done,
                    int r) {
    if (r < 0) {
        Debug::LogError("ItemMove.Move: the radius must not be negative, got " + std::to_string(r), this);
        return false;
    }
    if (!start || !end) {
        Debug::LogError("ItemMove.Move: a start and an end are needed", this);
        return false;
    }
    startPos = start->position();
    endPos = end->position();
    longTime = time;
    // A second Move during a flight replaces the first, whose callback is then never called.
    callBack = std::move(done);
    R = r;
    canRun = true;
    t = 0;
    long long n = 0;
    if (r > 0) {
        // For r = 1 the offset is a whole number from -100 to 99; long long keeps a large r from
        // overflowing.
        const long long reach = 100LL * r;
        n = std::uniform_int_distribution<long long>(-reach, reach - 1)(random);
    }
    deltaDis = {0, static_cast<float>(n), 0};
    return true;
}

void ItemMove::Update() {
    if (!canRun) return;
    t += longTime > 0 ? Time::deltaTime() / longTime : 2.0f;  // no duration: there at once
    Vector3 p;
    if (R != 0) {
        // The offset moves the centre, not the peak. From (0, 0) to (10, 0), an offset of 5 puts
        // the centre at (5, -5) and the halfway point at about (5, 2.07); an offset of 50 gives a
        // flatter arc that rises only about 0.25.
        centerPos = (startPos + endPos) / 2 - deltaDis;
        p = Presentation::SlerpVectors(startPos - centerPos, endPos - centerPos, t) + centerPos;
    } else {
        p = Presentation::SlerpVectors(startPos, endPos, t);
    }
    transform()->SetPosition(p);
    // The interpolation clamps t, so the frame that passes 1 has already placed the object on its
    // end point.
    if (t <= 1) return;
    canRun = false;
    t = 0;
    // A copy is called because the callback may start another Move, which replaces callBack.
    if (auto done = callBack) done();
}

void ProgressBarBase::SetValue(float value, bool withMid) {
    value = std::clamp(value, 0.0f, 1.0f);
    // The stored value starts at -1, outside the clamped range, so the first call always gets
    // through.
    if (value == m_value) return;
    m_prevValue = m_value;
    m_value = value;
    SetFront(value);
    if (withMid) {
        SetMid(value);
        return;
    }
    m_delayTimer = delayTime;
    if (fixedTweenTime) {
        SetMid(m_prevValue);
        m_fixedTweenTimer = tweenSpeed;
    }
}

void ProgressBarBase::TweenMid(float dt) {
    m_delayTimer -= dt;
    if (m_delayTimer > 0) return;
    const float mid = Mid();
    if (mid == m_value) return;
    // Without a catch-up speed the back layer lands at once instead of never moving.
    if (tweenSpeed <= 0) {
        SetMid(m_value);
        return;
    }
    if (fixedTweenTime) {
        // A negative previous value means only one value has been set, so there is nothing to
        // tween from.
        if (m_prevValue < 0) return;
        m_fixedTweenTimer -= dt;
        // Here tweenSpeed is a duration in seconds: going from 0.8 to 0.3 with 1 of 2 seconds
        // left, k is 0.5 and the layer shows 0.55.
        const float k = std::clamp(m_fixedTweenTimer / tweenSpeed, 0.0f, 1.0f);
        SetMid(m_value + (m_prevValue - m_value) * k);
        return;
    }
    const float step = tweenSpeed * dt;
    // Here tweenSpeed is fill per second; the last step lands exactly on the value, so the
    // equality test above can end the movement.
    SetMid(std::fabs(m_value - mid) <= step ? m_value : mid + (m_value > mid ? step : -step));
}

float LayerValue(const OrlaxEngine::UI::Image& layer) {
    return layer.fillAmount();
}
void SetLayerValue(OrlaxEngine::UI::Image& layer, float v) {
    layer.SetFillAmount(v);
}
float LayerValue(const OrlaxEngine::UI::Slider& layer) {
    return layer.value();
}
void SetLayerValue(OrlaxEngine::UI::Slider& layer, float v) {
    layer.SetValue(v);
}

void CircleMask::Awake() {
    if (auto* image = GetComponent<OrlaxEngine::UI::Image>()) mat = image->material;
}

void CircleMask::SetPos(float px, float py) {
    x = px;
    y = py;
    Apply();
}

void CircleMask::SetRadius(int r) {
    Radius = static_cast<float>(r);
    Apply();
}

void CircleMask::Apply() {
    if (!mat) return;
    mat->SetVector("_Center", Vector4(x, y, 0, 0));
    mat->SetFloat("_Silder", Radius);
}

}  // namespace UI

void SimpleRotate::Update() {
    transform()->SetLocalRotation(Quaternion::AngleAxis(_angle, axis));
    _angle += speed * Time::deltaTime();
}
