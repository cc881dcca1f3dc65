#pragma once
// Turning an object by dragging across the 3D scene: it follows the drag within angle limits
// around its starting orientation, coasts after release, springs back from past its soft
// limits and drifts back to the start. The tutorial variant turns a camera on a leftward drag
// and tells the tutorial once it has turned far enough. Main thread only.
#include "core/events/INotification.h"
#include "engine/maths/Quaternion.h"
#include "engine/maths/Vector2.h"
#include "engine/objects/Component.h"
#include "engine/objects/Ref.h"

namespace OrlaxEngine {
class Transform;
}

namespace Framework::Utils::OrlaxEx {

class GentlyRotation : public OrlaxEngine::Component {
public:
    float maxXAngle = 20;        // width of the pitch range around the start, degrees
    float maxYAngle = 20;        // width of the yaw range
    float touchSensitivity = 2;  // degrees per 200 px of drag
    float elasticity = 0.1f;     // 0: no overshoot at all
    float elasticityMaxAngleFactor = 1.1f;
    bool enableGyroscope = false;
    float gyroScopeSensitivity = 1;
    bool LerpAngleToInit = true;
    float LerpSpeed = 10;

    // The current orientation becomes the starting one.
    void SaveInitAngle();

    bool dragging() const { return _dragging; }
    bool damping() const { return _damping; }
    OrlaxEngine::Vector2 lastDeltaPos() const { return _lastDeltaPos; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void OnTouchDown(Framework::Noti::INotification& noti);
    void OnTouchUp(Framework::Noti::INotification& noti);
    void OnTouchMove(Framework::Noti::INotification& noti);
    void Subscribe(bool add);
    void TurnBy(OrlaxEngine::Vector2 v);
    void Elasticity(float k);
    void Limits();
    float BandLength() const;

    bool _dragging = false;
    bool _damping = false;
    OrlaxEngine::Vector2 _lastDeltaPos;
    float _dampingInitVelocityFactor = 0;
    OrlaxEngine::Quaternion _initRot = OrlaxEngine::Quaternion::identity();
};

class NBGGentlyRotation : public OrlaxEngine::Component {
public:
    float maxYAngle = 10;
    float touchSensitivity = 1;
    float elasticityMaxAngleFactor = 1.1f;
    float EndPercentage = 0.95f;
    bool IsFreeRotate = false;
    OrlaxEngine::Ref<OrlaxEngine::Transform> m_CameraTrans;

    void SetGameraTransform(OrlaxEngine::Transform* transform);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnTouchDown(Framework::Noti::INotification& noti);
    void OnTouchUp(Framework::Noti::INotification& noti);
    void OnTouchMove(Framework::Noti::INotification& noti);
    void Subscribe(bool add);

    bool _dragging = false;
    OrlaxEngine::Vector2 _lastDeltaPos;
};

}  // namespace Framework::Utils::OrlaxEx
