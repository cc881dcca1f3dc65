/*
 * Polls the motion sensors and drives cameras once per frame. The sensor reader publishes its
 * steering value through static fields and its shake as a game event, while the gyroscope camera
 * reads the gyroscope itself and needs no reader. The lens driver eases a virtual camera towards
 * targets that other code sets, and the noise, offset and mask helpers act only when called. Those
 * helpers look up what they drive in Awake, so a virtual camera must be assigned before then.
 */
#include "gameplay/camera/CameraControls.h"

#include <algorithm>
#include <cmath>

#include "core/events/GameEventManager.h"
#include "engine/events/Input.h"
#include "engine/maths/Mathf.h"
#include "engine/objects/Transform.h"
#include "engine/objects/Zorvid.h"
#include "engine/runtime/Time.h"

namespace Gameplay {

using OrlaxEngine::Input;
using OrlaxEngine::Mathf;
using OrlaxEngine::Quaternion;
using OrlaxEngine::Vector3;

// ---- SensorManager ----

SensorManager* SensorManager::CreateInstance() {
    // Also true after the instance was destroyed, in which case a new one is made.
    if (!_instance) {
        OrlaxEngine::Zorvid* z = OrlaxEngine::Zorvid::Create("SensorManager");
        _instance = z->AddComponent<SensorManager>();
        OrlaxEngine::Object::DontDestroyOnLoad(z);
    }
    return _instance.Get();
}

bool SensorManager::Support() {
    return Input::supportsAccelerometer() && Input::supportsGyroscope();
}

void SensorManager::SetHardWareEnable(bool enable) {
    if (Support()) Input::SetGyroEnabled(enable);
}

void SensorManager::Update() {
    // While switched off, accelerationInputX keeps its last value and the shake timer stands
    // still.
    if (!EnableSensor || !Support()) return;
    // With the default scale a tilt of 0.8 gives 1.2, which is cut to 1; full steering is reached
    // at about 0.67.
    accelerationInputX = std::clamp(Input::acceleration().x * accelerationScale, -1.0f, 1.0f);
    _gyroCDTime += OrlaxEngine::Time::deltaTime();
    const OrlaxEngine::Gyroscope gyro = Input::gyro();
    // The rate is compared with its sign, so only a turn in the positive direction counts.
    if (gyro.enabled && gyro.rotationRate.x > gyroShakeSpeed && _gyroCDTime > gyroCDTime) {
        GameEventManager::Instance().SendEvent("C_SENSOR_PHONE_SHAKE");
        _gyroCDTime = 0;
    }
}

// ---- CameraGyroCtrl ----

bool CameraGyroCtrl::IsSupportsGyroscope() {
    return Input::supportsGyroscope();
}

void CameraGyroCtrl::SetGyroEnable(bool enable) {
    Input::SetGyroEnabled(enable);
}

void CameraGyroCtrl::Start() {
    initRotation = transform()->localRotation();
    initEuler = lastInitEuler = initRotation.eulerAngles();
}

namespace {
// Limits the size and keeps the sign: -5 with a limit of 3 gives -3.
float LimitRate(float v, float limit) {
    return (v >= 0 ? 1.0f : -1.0f) * std::min(std::fabs(v), limit);
}
}  // namespace

void CameraGyroCtrl::Update() {
    if (!IsSupportsGyroscope()) return;
    const OrlaxEngine::Gyroscope gyro = Input::gyro();
    if (!gyro.enabled) return;
    // Spots a rest rotation changed by scripts; the quaternion is rebuilt only then. The threshold
    // is on the squared distance, about 0.00001 degrees.
    if ((lastInitEuler - initEuler).sqrMagnitude() >= 1e-10f) {
        initRotation = Quaternion::Euler(initEuler);
        lastInitEuler = initEuler;
    }
    const Vector3 r = gyro.rotationRate;
    vertRotateRate = LimitRate(r.x, maxRotateRate);
    horiRotateRate = LimitRate(r.y, maxRotateRate);
    // Lies between 0 and 1, because both rates were already cut to maxRotateRate.
    factor = std::max(std::fabs(vertRotateRate), std::fabs(horiRotateRate)) / maxRotateRate;
    // The rate is taken as this frame's degrees, with no time scaling: the gain is tuned for it.
    OrlaxEngine::Transform* t = transform();
    t->SetLocalRotation(t->localRotation() * Quaternion::Euler(vertRotateRate * vertRotateRateScale,
                                                               horiRotateRate * horiRotateRateScale, 0));
    // Pulls back towards rest by a fraction per frame: with restoreRate 0.1 that is 0.1 when the
    // device is still and 0.2 at full rate.
    t->SetLocalRotation(
        Quaternion::Slerp(t->localRotation(), initRotation, Mathf::Clamp01(restoreRate * (1 + factor))));
}

void CameraGyroCtrl::OnDisable() {
    transform()->SetLocalRotation(initRotation);
}

// ---- CameraLensCtrl ----

void CameraLensCtrl::Reset(float fov, float dutch) {
    if (OrlaxEngine::VirtualCamera* cam = vCamera.Get()) {
        cam->Lens.FieldOfView = fov;
        cam->Lens.Dutch = dutch;
    }
    // Set even without a camera, and needed with one: otherwise Update would ease the view back to
    // the old target.
    targetFov = fov;
}

void CameraLensCtrl::ResetDefault() {
    Reset(farFov, 0);
}

void CameraLensCtrl::Update() {
    OrlaxEngine::VirtualCamera* cam = vCamera.Get();
    if (!LerpLens || !cam) return;
    const float dt = OrlaxEngine::Time::deltaTime();
    OrlaxEngine::LensSettings lens = cam->Lens;
    // Covers a share of the remaining gap: from 60 to 40 at speed 5 and a 0.02 s frame, the first
    // step is 0.1 of 20, giving 58. The clamp stops a long frame from overshooting.
    lens.FieldOfView += (targetFov - lens.FieldOfView) * Mathf::Clamp01(dt * fovSpeed);
    lens.Dutch += (targetDutch - lens.Dutch) * Mathf::Clamp01(dt * dutchSpeed);
    cam->Lens = lens;
}

// ---- CameraNoiseCtrl, CameraOffsetCtrl ----

void CameraNoiseCtrl::Awake() {
    noise = vCamera && vCamera->hasNoise();
}

void CameraNoiseCtrl::SetAmplitude(float v) {
    // The flag dates from Awake, so the camera handle is tested again in case it has gone since.
    if (noise && vCamera) vCamera->SetNoiseAmplitudeGain(v);
}

float CameraNoiseCtrl::GetAmplitude() const {
    return noise && vCamera ? vCamera->noiseAmplitudeGain() : 0.0f;
}

void CameraOffsetCtrl::Awake() {
    Composer = vCamera && vCamera->hasComposer();
}

void CameraOffsetCtrl::SetOffset(Vector3 Offset) {
    if (Composer && vCamera) vCamera->SetComposerTrackedObjectOffset(Offset);
}

Vector3 CameraOffsetCtrl::GetOffset() const {
    return Composer && vCamera ? vCamera->composerTrackedObjectOffset() : Vector3::zero();
}

// ---- CameraCullMaskHelper ----

void CameraCullMaskHelper::Awake() {
    m_cam = GetComponent<OrlaxEngine::Camera>();
    // The mask to revert to is taken once; SetCullMask does not touch it, so several changes in a
    // row still revert to this one.
    if (m_cam) m_CacheCullingMask = m_cam->cullingMask;
}

void CameraCullMaskHelper::SetCullMask(int mask) {
    if (OrlaxEngine::Camera* cam = m_cam.Get()) cam->cullingMask = mask;
}

int CameraCullMaskHelper::GetNowCullMask() const {
    const OrlaxEngine::Camera* cam = m_cam.Get();
    // Without a camera the result is 0, the same as for an empty mask.
    return cam ? cam->cullingMask : 0;
}

}  // namespace Gameplay
