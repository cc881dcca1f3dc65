/*
 * Runs the camera and sensor components frame by frame on made-up device input and checks the
 * values they reach. The fixture feeds acceleration and gyro rates, advances one frame and ticks
 * the event manager, so a shake shows up in a counter. The sensor switch, the steering value, the
 * device support flags and the event manager are shared by the whole process, so the fixture sets
 * up its own state and the destructor undoes the handler and the sensor values. The numbers sit on
 * the limits themselves, such as a cool-down of exactly 0.5 s.
 */
#include <gtest/gtest.h>

#include "GameplayFixture.h"
#include "core/events/GameEventManager.h"
#include "engine/events/Input.h"
#include "engine/objects/Transform.h"
#include "engine/objects/Zorvid.h"
#include "engine/rendering/VirtualCamera.h"
#include "gameplay/camera/CameraControls.h"

using namespace Gameplay;
using OrlaxEngine::Input;
using OrlaxEngine::InputFrame;
using OrlaxEngine::Quaternion;
using OrlaxEngine::Vector3;
using OrlaxEngine::Zorvid;

namespace {

class CameraTest : public gameplaytest::GameplayTest {
protected:
    CameraTest() {
        // The third flag is the one the first test turns off to make SensorManager::Support()
        // false.
        Input::SetDeviceSupport(true, false, true, true);
        m_shake = GameEventManager::Instance().RegisterEvent(
            "C_SENSOR_PHONE_SHAKE", GameEventHandler([this](const Framework::ValueArray&) { ++shakes; }));
    }
    // The handler captures this, so it must be removed before the fixture is gone, or a later
    // shake would call into a dead object.
    ~CameraTest() override {
        GameEventManager::Instance().RemoveEvent("C_SENSOR_PHONE_SHAKE", m_shake);
        SensorManager::EnableSensor = false;
        SensorManager::accelerationInputX = 0;
    }
    // One frame of the device reporting this acceleration and gyro rate, then the event tick.
    void Sensors(Vector3 acceleration, Vector3 rate, float dt = 0.1f) {
        // The input is fed before the frame so that components read it during that frame. The tick
        // comes last, so a shake raised in the frame has been counted when the call returns.
        InputFrame f;
        f.acceleration = acceleration;
        f.gyro.enabled = true;
        f.gyro.rotationRate = rate;
        Input::Feed(f);
        Frame(dt);
        GameEventManager::Instance().Tick();
    }
    OrlaxEngine::VirtualCamera* VCam() {
        return Zorvid::Create("vcam")->AddComponent<OrlaxEngine::VirtualCamera>();
    }

    int shakes = 0;

private:
    GameEventHandler m_shake;
};

}  // namespace

TEST_F(CameraTest, ShakeCoolDownIsStrictAndTiltIsClamped) {
    SensorManager* s = SensorManager::CreateInstance();
    EXPECT_EQ(SensorManager::CreateInstance(), s);
    Sensors({0.8f, 0, 0}, {2.5f, 0, 0});  // sensors off: nothing read
    EXPECT_EQ(SensorManager::accelerationInputX, 0);
    SensorManager::EnableSensor = true;
    Sensors({0.8f, 0, 0}, {2.5f, 0, 0}, 0.3f);
    EXPECT_EQ(shakes, 0);  // 0.3 s: not yet past the cool-down
    // The tilt is scaled by 1.5 and clamped to 1: 0.8 would give 1.2 and becomes 1, while -0.4
    // gives -0.6 unclamped.
    EXPECT_FLOAT_EQ(SensorManager::accelerationInputX, 1);
    Sensors({-0.4f, 0, 0}, {2.5f, 0, 0}, 0.3f);
    // The two frames add up to 0.6 s, which is past the 0.5 s cool-down, and the rate of 2.5 is
    // above the shake speed of 2.
    EXPECT_EQ(shakes, 1);
    EXPECT_FLOAT_EQ(SensorManager::accelerationInputX, -0.6f);
    Sensors({}, {2.5f, 0, 0}, 0.25f);
    Sensors({}, {2.5f, 0, 0}, 0.25f);  // exactly 0.5 s: not strictly more
    EXPECT_EQ(shakes, 1);
    Sensors({}, {2.5f, 0, 0}, 0.01f);
    EXPECT_EQ(shakes, 2);
    // Ten frames of 0.1 s are well past the cool-down, so only the rate can hold the shake back: 2
    // is not strictly more than 2.
    for (int i = 0; i < 10; ++i) Sensors({-0.4f, 0, 0}, {2, 0, 0});  // exactly the shake speed
    EXPECT_EQ(shakes, 2);
    // Without the sensors the steering value keeps its last value.
    Input::SetDeviceSupport(true, false, false, true);
    EXPECT_FALSE(SensorManager::Support());
    Sensors({0.1f, 0, 0}, {5, 0, 0}, 1);
    EXPECT_FLOAT_EQ(SensorManager::accelerationInputX, -0.6f);
    EXPECT_EQ(shakes, 2);
}

TEST_F(CameraTest, GyroRatesAreClampedAndPullTheCameraBack) {
    Zorvid* z = Zorvid::Create("cam");
    // The rotation is set before the component is added, because the component takes its rest
    // rotation, initEuler, from it.
    z->transform()->SetLocalRotation(Quaternion::Euler(10, 0, 0));
    auto* g = z->AddComponent<CameraGyroCtrl>();
    Sensors({}, {5, -1, 0});
    // The rate of 5 is cut to pi, while -1 lies within the range and passes unchanged.
    EXPECT_FLOAT_EQ(g->vertRate(), 3.1415927f);
    EXPECT_FLOAT_EQ(g->horiRate(), -1);
    EXPECT_FLOAT_EQ(g->rateFactor(), 1);
    // Turned by (pi, -1, 0) degrees, then pulled a fifth of the way back to rest.
    const Quaternion turned = Quaternion::Euler(10, 0, 0) * Quaternion::Euler(3.1415927f, -1, 0);
    const Quaternion expect = Quaternion::Slerp(turned, Quaternion::Euler(10, 0, 0), 0.2f);
    EXPECT_LT(Quaternion::Angle(z->transform()->localRotation(), expect), 0.01f);
    EXPECT_NEAR(g->initEuler.x, 10, 1e-3f);

    // A new rest rotation from the scripts takes effect on the next frame with the gyro on.
    g->initEuler = {0, 30, 0};
    Sensors({}, {});
    // A restore rate of 1 pulls the whole way back in one frame, so the camera lands on the new
    // rest rotation exactly.
    g->restoreRate = 1;
    Sensors({}, {});
    EXPECT_LT(Quaternion::Angle(z->transform()->localRotation(), Quaternion::Euler(0, 30, 0)), 0.01f);
    // Moving the camera away from rest first shows that disabling it is what puts the rest
    // rotation back.
    z->transform()->SetLocalRotation(Quaternion::identity());
    z->SetActive(false);
    EXPECT_LT(Quaternion::Angle(z->transform()->localRotation(), Quaternion::Euler(0, 30, 0)), 0.01f);
}

TEST_F(CameraTest, LensEasesTowardsItsTargetsAndResetJumps) {
    OrlaxEngine::VirtualCamera* vcam = VCam();
    vcam->Lens.FieldOfView = 40;
    auto* lens = Zorvid::Create("lens")->AddComponent<CameraLensCtrl>();
    lens->vCamera = vcam;
    lens->targetFov = 60;
    lens->targetDutch = 10;
    // A rate of 5 over 0.1 s covers 0.5 of the gap: the view angle goes from 40 to 50 on its way
    // to 60, and the roll from 0 to 5 on its way to 10.
    Frame(0.1f);  // half the way at rate 5
    EXPECT_FLOAT_EQ(vcam->Lens.FieldOfView, 50);
    EXPECT_FLOAT_EQ(vcam->Lens.Dutch, 5);
    EXPECT_FLOAT_EQ(vcam->Lens.FarClipPlane, 5000);
    // The view angle jumps to its target and the roll to 0, but targetDutch stays 10, so the next
    // frame starts rolling again.
    lens->ResetDefault();
    EXPECT_FLOAT_EQ(vcam->Lens.FieldOfView, 60);
    EXPECT_FLOAT_EQ(vcam->Lens.Dutch, 0);
    EXPECT_FLOAT_EQ(lens->targetDutch, 10);
    Frame(0.1f);
    EXPECT_FLOAT_EQ(vcam->Lens.Dutch, 5);  // roll eases back towards its target
    lens->SetFov2Near();
    EXPECT_EQ(lens->targetFov, 40);
    lens->Reset(45, 3);
    EXPECT_EQ(lens->targetFov, 45);
    EXPECT_EQ(vcam->Lens.Dutch, 3);
    lens->LerpLens = false;
    Frame(1);
    EXPECT_EQ(vcam->Lens.Dutch, 3);
}

TEST_F(CameraTest, StagesAndCullMasks) {
    OrlaxEngine::VirtualCamera* plain = VCam();
    OrlaxEngine::VirtualCamera* full = VCam();
    full->AddNoise();
    full->AddComposer();
    // Both controls get their camera while the object is inactive, so it is already set when they
    // are enabled.
    auto ctrls = [](OrlaxEngine::VirtualCamera* cam) {
        Zorvid* z = Zorvid::Create("ctrl");
        z->SetActive(false);
        auto* n = z->AddComponent<CameraNoiseCtrl>();
        auto* o = z->AddComponent<CameraOffsetCtrl>();
        n->vCamera = o->vCamera = cam;
        z->SetActive(true);
        return std::pair{n, o};
    };
    auto [n0, o0] = ctrls(plain);
    n0->SetAmplitude(3);
    o0->SetOffset({1, 2, 3});
    // A camera without the noise and composer stages ignores the setters, and the getters answer
    // zero.
    EXPECT_EQ(n0->GetAmplitude(), 0);
    EXPECT_EQ(o0->GetOffset(), Vector3::zero());
    auto [n1, o1] = ctrls(full);
    n1->SetAmplitude(3);
    o1->SetOffset({1, 2, 3});
    EXPECT_EQ(n1->GetAmplitude(), 3);
    EXPECT_EQ(o1->GetOffset(), Vector3(1, 2, 3));

    Zorvid* z = Zorvid::Create("cam");
    z->AddComponent<OrlaxEngine::Camera>()->cullingMask = 0x15;
    auto* m = z->AddComponent<CameraCullMaskHelper>();
    m->SetCullMaskEmpty();
    EXPECT_EQ(m->GetNowCullMask(), 0);
    m->SetCullMask(7);
    EXPECT_EQ(m->GetNowCullMask(), 7);
    // The revert goes back to 0x15, the mask from before both changes, and not to the empty mask
    // that preceded 7.
    m->RevertCullMask();
    EXPECT_EQ(m->GetNowCullMask(), 0x15);

    // The camera removed from under the helper: its calls find no camera instead of a freed one.
    OrlaxEngine::Object::DestroyImmediate(z->GetComponent<OrlaxEngine::Camera>());
    Frame();
    m->SetCullMask(3);
    m->RevertCullMask();
    EXPECT_EQ(m->GetNowCullMask(), 0);
}
