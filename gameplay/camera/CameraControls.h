#pragma once
// Scene-camera shaping and the device's motion sensors: a process-wide sensor reader (sideways
// tilt as steering, a flick as "C_SENSOR_PHONE_SHAKE"), a gyroscope-tilted camera that springs
// back to rest, and virtual-camera lens, noise and aim-offset drivers. Main thread only.
#include "engine/maths/Quaternion.h"
#include "engine/maths/Vector3.h"
#include "engine/objects/Component.h"
#include "engine/objects/Ref.h"
#include "engine/rendering/Camera.h"
#include "engine/rendering/VirtualCamera.h"

namespace Gameplay {

class SensorManager : public OrlaxEngine::Component {
public:
    static inline bool EnableSensor = false;
    static inline float accelerationScale = 1.5f;
    static inline float accelerationInputX = 0;  // steering value in [-1, 1]
    // Rotation rate about the device's x axis (radians per second) that counts as a shake.
    static inline float gyroShakeSpeed = 2;
    // Seconds that must pass between two shake events.
    static inline float gyroCDTime = 0.5f;

    // The one instance, on an object kept across scene loads.
    static SensorManager* CreateInstance();
    static bool Support();
    static void SetHardWareEnable(bool enable);

protected:
    void Update() override;

private:
    static inline OrlaxEngine::Ref<SensorManager> _instance;
    float _gyroCDTime = 0;  // seconds since the last shake, counted in frames that read the sensors
};

class CameraGyroCtrl : public OrlaxEngine::Component {
public:
    OrlaxEngine::Vector3 initEuler;  // rest rotation; the scripts may change it
    float vertRotateRateScale = 1;
    float horiRotateRateScale = 1;
    float restoreRate = 0.1f;

    static bool IsSupportsGyroscope();
    static void SetGyroEnable(bool enable);

    float rateFactor() const { return factor; }
    float vertRate() const { return vertRotateRate; }
    float horiRate() const { return horiRotateRate; }

protected:
    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    OrlaxEngine::Quaternion initRotation;
    OrlaxEngine::Vector3 lastInitEuler;
    float maxRotateRate = 3.1415927f;
    float factor = 0;
    float vertRotateRate = 0, horiRotateRate = 0;
};

class CameraLensCtrl : public OrlaxEngine::Component {
public:
    OrlaxEngine::Ref<OrlaxEngine::VirtualCamera> vCamera;
    float farFov = 60;
    float nearFov = 40;
    float targetFov = 60;
    float targetDutch = 0;
    float fovSpeed = 5;
    float dutchSpeed = 5;
    bool LerpLens = true;

    // Field of view to farFov and roll to 0 at once; targetDutch stays.
    void ResetDefault();
    void Reset(float fov, float dutch);
    void SetFov2Near() { targetFov = nearFov; }
    void SetFov2Far() { targetFov = farFov; }

protected:
    void Update() override;
};

class CameraNoiseCtrl : public OrlaxEngine::Component {
public:
    OrlaxEngine::Ref<OrlaxEngine::VirtualCamera> vCamera;
    // The noise stage, looked up at creation; without it the setter does nothing and the getter reads 0.
    bool noise = false;

    void SetAmplitude(float v);
    float GetAmplitude() const;

protected:
    void Awake() override;
};

class CameraOffsetCtrl : public OrlaxEngine::Component {
public:
    OrlaxEngine::Ref<OrlaxEngine::VirtualCamera> vCamera;
    // The aim composer, looked up at creation.
    bool Composer = false;

    void SetOffset(OrlaxEngine::Vector3 Offset);
    OrlaxEngine::Vector3 GetOffset() const;

protected:
    void Awake() override;
};

class CameraCullMaskHelper : public OrlaxEngine::Component {
public:
    void SetCullMaskEmpty() { SetCullMask(0); }
    void SetCullMask(int mask);
    void RevertCullMask() { SetCullMask(m_CacheCullingMask); }
    int GetNowCullMask() const;

protected:
    void Awake() override;

private:
    // A weak handle: the camera may be removed from the object while this helper stays.
    OrlaxEngine::Ref<OrlaxEngine::Camera> m_cam;
    int m_CacheCullingMask = -1;
};

}  // namespace Gameplay
