/*
 * Checks the script helpers that convert between world and screen positions, against a real camera
 * object that scripts reach by name or through GetMain. Each test runs a Lua chunk that leaves its
 * results in globals, and the C++ side then reads them back. The expected numbers follow from the
 * fixture's camera position and screen size, so changing either one changes them.
 */
#include "engine/objects/Zorvid.h"
#include "engine/rendering/Camera.h"
#include "engine/runtime/Screen.h"
#include "scriptapi/Util.h"
#include "testing/script/ScriptApiFixture.h"

using Framework::Value;
using Orvane::Lua::Util;

namespace {

// A main camera at (0, 0, -10) looking along +z over an 800 x 600 screen.
class CameraScriptTest : public scriptapi::ScriptApiTest {
protected:
    CameraScriptTest() {
        OrlaxEngine::Screen::SetResolution(800, 600);
        OrlaxEngine::Zorvid* z = OrlaxEngine::Zorvid::Create("Main Camera");
        z->SetTag("MainCamera");
        z->transform()->SetPosition({0, 0, -10});
        z->AddComponent<OrlaxEngine::Camera>();
    }
    // The source is set through a static call and would outlast the test, so clearing it keeps the
    // 0.5 of one test out of the next.
    ~CameraScriptTest() override { Util::SetResolutionScaleSource(nullptr); }
};

}  // namespace

TEST_F(CameraScriptTest, WorldPosToScreenPosScalesAndFlattens) {
    Util::SetResolutionScaleSource([] { return 0.5f; });
    Run(R"(
        cam = OrlaxEngine.Zorvid.Find('Main Camera'):GetComponent(OrlaxEngine.Camera)
        ok, pos = Orvane.Lua.Util.WorldPosToScreenPos(cam, {x = 0, y = 0, z = 5})
        okT, posT = Orvane.Lua.Util.WorldPosToScreenPos(cam.transform, {x = 0, y = 0, z = 5})
        -- A point on the camera plane has no screen point.
        okPlane = Orvane.Lua.Util.WorldPosToScreenPos(cam, {x = 1, y = 0, z = -10})
    )");
    EXPECT_EQ(Global("ok"), Value(true));
    // The point is 15 units in front of the camera, from z -10 to 5, yet z comes back as 0. The
    // centre 400,300 times 0.5 gives 200,150.
    EXPECT_EQ(Text("pos.x .. ',' .. pos.y .. ',' .. pos.z"), "200,150,0");  // the centre, halved
    EXPECT_EQ(Global("okT"), Value(true));
    EXPECT_EQ(Text("posT.x"), "200");
    EXPECT_EQ(Global("okPlane"), Value(false));
}

TEST_F(CameraScriptTest, ScreenPointToRayGoesThroughTheCamera) {
    Run(R"(
        cam = OrlaxEngine.Camera.GetMain()
        ray = Orvane.Lua.Util.ScreenPointToRay(cam, {x = 400, y = 300})
        back = cam:WorldToScreenPoint({x = ray.origin.x + ray.direction.x * 20,
                                       y = ray.origin.y + ray.direction.y * 20,
                                       z = ray.origin.z + ray.direction.z * 20})
        overlay = Orvane.Lua.Util.ScreenPointToRay(nil, {x = 5, y = 6})
    )");
    EXPECT_EQ(Text("ray.direction.z"), "1");
    // The origin is 0.3 in front of the camera: -10 + 0.3 = -9.7.
    EXPECT_EQ(Text("string.format('%.3f', ray.origin.z)"), "-9.700");  // on the near plane
    // Round trip: a point 20 units along the ray must project back to the pixel the ray was made
    // from.
    EXPECT_EQ(Text("string.format('%.2f,%.2f', back.x, back.y)"), "400.00,300.00");
    // Without a camera the UI's overlay ray: 100 before the point, along +z.
    EXPECT_EQ(Text("overlay.origin.x .. ',' .. overlay.origin.y .. ',' .. overlay.origin.z"), "5,6,-100");
    EXPECT_EQ(Text("overlay.direction.z"), "1");
}
