/*
 * Checks a camera's projection maths and its settings on an 800 by 600 screen, mostly against
 * values worked out by hand. The fixture sets up one tagged, tilted camera, and the tests change
 * its fields or its transform before asking for projections, so the expected numbers depend on the
 * order of those changes. Screen, render, quality and culling settings are reached through static
 * calls rather than through the camera.
 */
#include "EngineFixture.h"
#include "MathExpect.h"
#include "engine/maths/Mathf.h"
#include "engine/objects/Zorvid.h"
#include "engine/rendering/Camera.h"
#include "engine/rendering/RenderSettings.h"
#include "engine/rendering/VirtualCamera.h"
#include "engine/runtime/Screen.h"

using namespace OrlaxEngine;
using enginetest::EngineTest;
using enginetest::ExpectNear;

namespace {

class CameraTest : public EngineTest {
protected:
    CameraTest() {
        Screen::SetResolution(800, 600);
        Zorvid* z = Zorvid::Create("Main Camera");
        z->SetTag("MainCamera");
        // The off-origin pose, turned about three axes, makes the round trip go through the whole
        // view transform. The projection test resets it so that its numbers stay simple.
        z->transform()->SetPosition({1, 2, -10});
        z->transform()->SetRotation(Quaternion::Euler(10, 30, 5));
        cam = z->AddComponent<Camera>();
    }
    Camera* cam;
};

}  // namespace

TEST_F(CameraTest, ScreenPointToRayThenWorldToScreenPointRoundTrip) {
    for (bool ortho : {false, true}) {
        cam->orthographic = ortho;
        for (Vector3 s :
             {Vector3{400, 300, 0}, Vector3{0, 0, 0}, Vector3{799, 17, 0}, Vector3{123, 580, 0}}) {
            SCOPED_TRACE(testing::Message() << ortho << " " << s.x << "," << s.y);
            Ray ray = cam->ScreenPointToRay(s);
            // Points along a pixel's ray project back to that pixel, so 25 is an arbitrary
            // distance. The depth returned in back.z is measured along forward, not along the ray,
            // and is what ScreenToWorldPoint needs to find the same point again.
            Vector3 back = cam->WorldToScreenPoint(ray.GetPoint(25));
            EXPECT_NEAR(back.x, s.x, 0.01f);
            EXPECT_NEAR(back.y, s.y, 0.01f);
            ExpectNear(cam->ScreenToWorldPoint({s.x, s.y, back.z}), ray.GetPoint(25), 0.01f);
        }
    }
}

TEST_F(CameraTest, ProjectionFollowsFieldOfViewAndDistance) {
    cam->transform()->SetPosition({0, 0, 0});
    cam->transform()->SetRotation(Quaternion::identity());
    EXPECT_FLOAT_EQ(cam->aspect(), 800.0f / 600.0f);
    // Straight ahead: the screen centre, z the distance along forward.
    ExpectNear(cam->WorldToScreenPoint({0, 0, 7}), {400, 300, 7});
    // Half the vertical field of view above the axis: the top edge.
    const float up = 7 * std::tan(30 * Mathf::Deg2Rad);
    ExpectNear(cam->WorldToViewportPoint({0, up, 7}), {0.5f, 1.0f, 7});
    ExpectNear(cam->ScreenPointToRay({400, 300, 0}).direction, Vector3::forward());
    // The ray starts 0.3 ahead of the camera, not at its position.
    ExpectNear(cam->ScreenPointToRay({400, 300, 0}).origin, {0, 0, 0.3f});
    // A half-width viewport on the right halves the pixel rect.
    cam->rect = {0.5f, 0, 0.5f, 1};
    EXPECT_EQ(cam->pixelWidth(), 400);
    // The rect covers pixels 400 to 800, so its centre is 400 + 400 / 2 = 600.
    ExpectNear(cam->WorldToScreenPoint({0, 0, 7}), {600, 300, 7});
    auto target = std::make_shared<Texture>("rt");
    target->width = 256;
    target->height = 128;
    cam->targetTexture = target;
    // The full rect has to come back before the aspect is read: 256 / 128 gives 2, while the
    // half-width rect would give 128 / 128 = 1.
    cam->rect = {0, 0, 1, 1};
    EXPECT_EQ(cam->pixelHeight(), 128);
    EXPECT_FLOAT_EQ(cam->aspect(), 2.0f);
}

TEST_F(CameraTest, ObliqueMatrixAgainstHandComputed) {
    cam->fieldOfView = 90;
    // With a 90 degree view and aspect 1 the first two rows of the projection are those of the
    // identity, which leaves only the depth row to work out.
    cam->SetAspect(1);
    cam->nearClipPlane = 1;
    cam->farClipPlane = 100;
    // Clip plane z = -2 in camera space, facing away from the camera.
    Matrix4x4 m = cam->CalculateObliqueMatrix({0, 0, -1, -2});
    // q = P^-1 (0, 0, 1, 1) = (0, 0, -1, 0.01); c = C * 2 / (C . q) = C * 2 / 0.98; row 2 = c - row 3.
    const float k = 2.0f / 0.98f;
    const float want[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, -k + 1, -2 * k}, {0, 0, -1, 0}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(m(r, c), want[r][c], 1e-5f) << r << "," << c;
    // By hand: z is (-k + 1) * -2 - 2k = -2 and w is 2, so the divide gives -1. The depth row has
    // zeros for x and y, so the point's 0.3 and -0.2 do not matter.
    EXPECT_NEAR(m.MultiplyPoint({0.3f, -0.2f, -2}).z, -1.0f, 1e-5f);  // the plane is the new near plane
}

TEST_F(CameraTest, MainAllCamerasCopyFromAndSettings) {
    EXPECT_EQ(Camera::main(), cam);
    Camera* other = Zorvid::Create("other")->AddComponent<Camera>();
    other->fieldOfView = 25;
    other->cullingMask = 1 << 5;
    other->clearFlags = CameraClearFlags::SolidColor;
    other->SetAspect(3);
    EXPECT_EQ(Camera::allCamerasCount(), 2);
    cam->CopyFrom(*other);
    EXPECT_EQ(cam->fieldOfView, 25);
    EXPECT_EQ(cam->cullingMask, 1 << 5);
    EXPECT_EQ(cam->clearFlags, CameraClearFlags::SolidColor);
    // The aspect set by hand is copied too; without it the screen would give 800 / 600.
    EXPECT_EQ(cam->aspect(), 3);
    // The other camera is still enabled but lacks the MainCamera tag, so it does not take over as
    // main.
    cam->SetEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);

    RenderSettings::current().fogDensity = 0.2f;
    EXPECT_EQ(RenderSettings::current().fogDensity, 0.2f);
    QualitySettings::current().lodBias = 2;
    GL::SetInvertCulling(true);
    EXPECT_TRUE(GL::invertCulling());

    VirtualCamera* vcam = Zorvid::Create("vcam")->AddComponent<VirtualCamera>();
    vcam->Lens.Dutch = 15;
    vcam->SetNoiseAmplitudeGain(3);  // no noise stage: nothing
    EXPECT_EQ(vcam->noiseAmplitudeGain(), 0.0f);
    vcam->AddNoise();
    vcam->SetNoiseAmplitudeGain(3);
    EXPECT_EQ(vcam->noiseAmplitudeGain(), 3.0f);
    EXPECT_EQ(vcam->composerScreenPosition(), Vector2());
}
