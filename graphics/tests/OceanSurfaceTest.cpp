/*
 * Checks the water surface and its helpers: the projected grid, the planar reflection, the
 * underwater strip, screen size fitting, texture scrolling and procedural meshes. The fixture
 * resets the static engine state, then a test builds objects, advances the clock through Frame so
 * that components start and update, and reads meshes, materials or transforms. The reflection is
 * driven through a render pipeline instead, with the recorder telling which cameras rendered or
 * cleared. Expected counts and sizes are worked out by hand, so a change of a default size or
 * multiplier shows up here.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "engine/events/Input.h"
#include "engine/objects/LayerMask.h"
#include "engine/objects/Zorvid.h"
#include "engine/rendering/Camera.h"
#include "engine/rendering/Recorder.h"
#include "engine/rendering/RenderPipeline.h"
#include "engine/rendering/RenderTexture.h"
#include "engine/rendering/Shader.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Player.h"
#include "engine/runtime/Screen.h"
#include "engine/runtime/Time.h"
#include "graphics/OceanGrid.h"
#include "graphics/OceanReflection.h"
#include "graphics/ProceduralMesh.h"
#include "graphics/ScreenUtility.h"

using namespace OrlaxEngine;
using namespace OrlaxEngine::Rendering;
using namespace OrvaneOcean;
using Orvane::Graphics::Resolution::CameraResolution;
using Orvane::Graphics::Resolution::ScreenUtility;

namespace {

class SurfaceTest : public ::testing::Test {
protected:
    // The recorder, shader globals, temporary textures and screen size are static and would carry
    // over from the test before, so they start from known values. The 1920 × 1080 screen is what
    // the reflection sizes below are computed from.
    SurfaceTest() {
        Debug::SetEcho(false);
        OrlaxEngine::Recorder::Clear();
        Shader::ResetGlobals();
        RenderTexture::ReleaseAllTemporaries();
        Screen::SetResolution(1920, 1080);
    }
    // Tests make a pipeline on their own stack and register its address; it is gone by now, so the
    // static pointer is cleared before the next test.
    ~SurfaceTest() override { RenderPipeline::SetCurrent(nullptr); }
    // The clock has to move before the step, since Step takes no time of its own and the player
    // reads the clock.
    void Frame(double s = 1.0 / 30) {
        clock->Advance(s);
        player.Step();
    }
    // A grid with its renderer and material, set up (Start has run).
    OceanProjectedGrid* MakeGrid() {
        Zorvid* z = Zorvid::Create("Ocean");
        z->AddComponent<MeshRenderer>();
        auto* grid = z->AddComponent<OceanProjectedGrid>();
        // The material is assigned before the first frame because that frame runs the grid's
        // start-up.
        grid->oceanMaterial = std::make_shared<Material>("Ocean");
        Frame();
        return grid;
    }
    // The tag decides whether the reflection treats this as the main camera. A positive x angle
    // pitches the view down, towards the water.
    Camera* MakeCamera(Vector3 pos, Vector3 euler, const char* tag = "MainCamera") {
        Zorvid* z = Zorvid::Create("Cam");
        z->SetTag(tag);
        z->transform()->SetPositionAndRotation(pos, Quaternion::Euler(euler));
        return z->AddComponent<Camera>();
    }
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    Player player{clock};
};

}  // namespace

TEST_F(SurfaceTest, GridMeshCountsAndAlternatingDiagonals) {
    OceanProjectedGrid* grid = MakeGrid();
    auto mesh = grid->GetComponent<MeshFilter>()->sharedMesh;
    ASSERT_TRUE(mesh);
    // The default is 254 cells a side: 255² = 65025 vertices, and 254² × 2 = 129032 triangles.
    EXPECT_EQ(mesh->vertexCount(), 65025);
    const std::vector<int> tris = mesh->triangles();
    EXPECT_EQ(tris.size(), 129032u * 3);
    // Cell (0,0) is even: (0, 255, 1); cell (0,1) is odd: (1, 257, 2).
    EXPECT_EQ(std::vector<int>(tris.begin(), tris.begin() + 3), (std::vector<int>{0, 255, 1}));
    // A cell takes six indices, so the second cell of the row begins at 6. A row holds 255
    // vertices, which makes 257 the vertex diagonally across from 1.
    EXPECT_EQ(std::vector<int>(tris.begin() + 6, tris.begin() + 9), (std::vector<int>{1, 257, 2}));
    EXPECT_FLOAT_EQ(mesh->bounds.size().x, 100000);
    // A new size is picked up in the next frame: 101² = 10201 vertices and 100² × 6 = 60000
    // indices.
    grid->usedGridSize = 100;
    Frame();
    mesh = grid->GetComponent<MeshFilter>()->sharedMesh;
    EXPECT_EQ(mesh->vertexCount(), 10201);
    EXPECT_EQ(mesh->triangles().size(), 60000u);

    // A size whose vertices would not fit 16-bit indices, or no cells: refused, the mesh stays.
    for (int size : {255, 0, -4}) {
        OrlaxEngine::LogCapture log;
        grid->usedGridSize = size;
        Frame();
        Frame();
        EXPECT_EQ(grid->GetComponent<MeshFilter>()->sharedMesh, mesh) << size;
        EXPECT_TRUE(log.Has("OceanProjectedGrid usedGridSize " + std::to_string(size) + " is outside 1..254"))
            << size;
        EXPECT_EQ(log.Count(OrlaxEngine::LogType::Error), 1u) << size;  // once, not every frame
    }
}

TEST_F(SurfaceTest, ProjectorPlacementForCameraPoses) {
    OceanProjectedGrid* grid = MakeGrid();
    // visible is what GetMinMax should return: whether the camera sees any of the water. The
    // projector's height is compared just for visible poses, as there is nothing to project
    // otherwise.
    struct Pose {
        const char* name;
        Vector3 pos, euler;
        float fov;
        bool visible;
        float projectorY;
    };
    for (Pose p : {Pose{"10 up", {5, 10, 3}, {30, 0, 0}, 60, true, 15},
                   Pose{"100 up", {0, 100, 0}, {40, 0, 0}, 60, true, 200},
                   Pose{"under water", {0, -2, 0}, {-20, 0, 0}, 60, true, 15},
                   Pose{"looking up", {0, 10, 0}, {-90, 0, 0}, 30, false, 15}}) {
        SCOPED_TRACE(p.name);
        Camera* cam = MakeCamera(p.pos, p.euler);
        cam->fieldOfView = p.fov;
        cam->farClipPlane = 1000;
        Matrix4x4 range;
        EXPECT_EQ(grid->GetMinMax(range, *cam), p.visible);
        if (p.visible) {
            EXPECT_NEAR(grid->projectorCamera->transform()->position().y, p.projectorY, 1e-3);
        }
        if (std::string(p.name) == "10 up") {
            // The projector's far plane is 0.3 of the camera's, 300 here. In the high pose 200 is
            // added to the camera's 1000 first, giving 360.
            EXPECT_NEAR(grid->projectorCamera->farClipPlane, 1000 * 0.3f, 1e-3);
        }
        if (std::string(p.name) == "100 up") {
            EXPECT_NEAR(grid->projectorCamera->farClipPlane, (1000 + 200) * 0.3f, 1e-2);
        }
        // Each pose has its own camera, removed here so that one main camera at most comes from
        // this loop at a time.
        Object::DestroyImmediate(cam->zorvid());
    }
}

TEST_F(SurfaceTest, HorizonCameraKeepsItsForwardAndCornersMapTheGrid) {
    OceanProjectedGrid* grid = MakeGrid();
    // A level view is the awkward case, because its forward direction never meets the water plane.
    // GetMinMax has to cope with that without turning the camera itself, so the comparison below
    // is exact.
    Camera* cam = MakeCamera({0, 10, 0}, {0, 0, 0});
    const Vector3 before = cam->transform()->forward();
    Matrix4x4 range;
    ASSERT_TRUE(grid->GetMinMax(range, *cam));
    EXPECT_EQ(cam->transform()->forward().y, before.y);  // the rendering camera is left as it was

    Camera* down = MakeCamera({3, 20, -4}, {45, 10, 0});
    ScriptableRenderContext ctx;
    // This one call does the whole update: it places the projector, computes the corners and
    // switches on the renderer and the material keyword. ProjectToWorld reads those corners, so it
    // must come after.
    grid->ExecuteProjectedGrid(ctx, down);
    EXPECT_TRUE(grid->GetComponent<MeshRenderer>()->enabled());
    EXPECT_TRUE(grid->oceanMaterial->IsKeywordEnabled("_PROJECTED_ON"));
    Vector3 v;
    grid->ProjectToWorld(v, 0, 0);
    // The corners are homogeneous, so x, y and z have to be divided by w to give a world position.
    // Grid coordinate (0, 0) lands on corner 0 and (1, 1) on corner 3.
    const Vector4 c0 = grid->foCorners0, c3 = grid->foCorners3;
    EXPECT_NEAR(v.x, c0.x / c0.w, 1e-3);
    EXPECT_NEAR(v.y, 0, 1e-3);  // on the water plane
    grid->ProjectToWorld(v, 1, 1);
    EXPECT_NEAR(v.z, c3.z / c3.w, 1e-3);
    EXPECT_NEAR(v.y, 0, 1e-3);
    // The centre's x is that of the camera, placed at x = 3.
    EXPECT_FLOAT_EQ(grid->oceanMaterial->GetVector("_FoCenter").x, 3);

    // A field of view of 90° or more no longer makes the slab infinite.
    Camera* wide = MakeCamera({0, 50, 0}, {60, 0, 0});
    wide->fieldOfView = 90;
    ASSERT_TRUE(grid->GetMinMax(range, *wide));
    EXPECT_TRUE(std::isfinite(grid->projectorCamera->transform()->position().y));
}

// A grid at the top of its scene is placed by translations; one under a parent, first rotated
// and scaled, goes through the transforms. Both see the same water.
TEST_F(SurfaceTest, GridUnderAParentPlacesTheProjectorAsATopLevelGrid) {
    OceanProjectedGrid* top = MakeGrid();
    OceanProjectedGrid* nested = MakeGrid();
    Zorvid* holder = Zorvid::Create("Holder");
    // Passing true keeps the world placement while the parent changes; the rotation and scale set
    // next are what make the nested grid differ from the top one.
    nested->transform()->SetParent(holder->transform(), true);
    nested->transform()->SetRotation(Quaternion::Euler(0, 35, 10));
    nested->transform()->SetLocalScale({2, 2, 2});
    ScriptableRenderContext ctx;
    // The poses cover a low camera, a high one, one under water and a level view, so the different
    // placements of the projector are compared as well.
    for (auto [pos, euler] : {std::pair{Vector3{5, 10, 3}, Vector3{30, 0, 0}},
                              {Vector3{-40, 120, 7}, Vector3{55, 20, 0}},
                              {Vector3{2, -3, 1}, Vector3{-20, 45, 0}},
                              {Vector3{0, 10, 0}, Vector3{0, 0, 0}}}) {
        Camera* cam = MakeCamera(pos, euler);
        // Twice: the first move also carries the projector from where the grid stood before.
        for (int k = 0; k < 2; ++k) {
            top->ExecuteProjectedGrid(ctx, cam);
            nested->ExecuteProjectedGrid(ctx, cam);
        }
        const Vector3 a = top->projectorCamera->transform()->position();
        const Vector3 b = nested->projectorCamera->transform()->position();
        EXPECT_NEAR(a.x, b.x, 1e-3) << pos.y;
        EXPECT_NEAR(a.y, b.y, 1e-3) << pos.y;
        EXPECT_NEAR(a.z, b.z, 1e-3) << pos.y;
        // The angle between the rotations is compared rather than their components, since q and −q
        // are the same rotation.
        EXPECT_NEAR(Quaternion::Angle(top->projectorCamera->transform()->rotation(),
                                      nested->projectorCamera->transform()->rotation()),
                    0, 1e-2)
            << pos.y;
        for (auto [u, v] : {std::pair{0.0f, 0.0f}, {1.0f, 0.0f}, {0.5f, 0.5f}, {1.0f, 1.0f}}) {
            Vector3 p, q;
            top->ProjectToWorld(p, u, v);
            nested->ProjectToWorld(q, u, v);
            // The tolerance grows with distance, because points towards the horizon lie far away
            // and floats are coarser there: a point 5000 units out may differ by 0.5, one within a
            // unit by 0.0001.
            const float tol = 1e-4f * std::max(1.0f, p.magnitude());
            EXPECT_NEAR(p.x, q.x, tol) << pos.y << " " << u << " " << v;
            EXPECT_NEAR(p.z, q.z, tol) << pos.y << " " << u << " " << v;
        }
        Object::DestroyImmediate(cam->zorvid());
    }
}

TEST_F(SurfaceTest, LodKeywordFollowsTheKeysWithEWinningInOneFrame) {
    Zorvid* z = Zorvid::Create("Lod");
    z->AddComponent<OceanLodTest>();
    InputFrame f;
    f.keysHeld = {KeyCode::W};
    Input::Feed(f);
    Frame();
    EXPECT_TRUE(Shader::IsKeywordEnabled("_OCEAN_LOW"));
    // An empty input frame releases W, so that in the next one both keys go down together.
    Input::Feed(InputFrame{});
    Frame();
    InputFrame both;
    both.keysHeld = {KeyCode::W, KeyCode::E};
    Input::Feed(both);
    Frame();
    EXPECT_FALSE(Shader::IsKeywordEnabled("_OCEAN_LOW"));
}

TEST_F(SurfaceTest, ReflectionMatrixClipPlaneAndTextureSize) {
    Zorvid* z = Zorvid::Create("Reflection");
    auto* r = z->AddComponent<OceanPlanarReflection>();
    Matrix4x4 m;
    // The plane is given as normal and distance, so (0, 1, 0, −0.07) is the level y = 0.07. A
    // point at y = 1 goes to 2 × 0.07 − 1 = −0.86, and x is left alone.
    OceanPlanarReflection::CalculateReflectionMatrix(m, {0, 1, 0, -0.07f});
    const Vector3 mirrored = m.MultiplyPoint({1, 1, 2});
    EXPECT_NEAR(mirrored.y, -1 + 0.14f, 1e-5);  // about height 0.07
    EXPECT_FLOAT_EQ(mirrored.x, 1);

    Camera* cam = MakeCamera({0, 5, 0}, {0, 0, 0});
    const Vector4 clip = r->CameraSpacePlane(*cam, Vector3{0, -0.1f, 0}, Vector3::up(), 1);
    // Camera space keeps y; the plane passes 0.03 below height 0: camera-space y of −5.03.
    EXPECT_NEAR(clip.y, 1, 1e-5);
    // On the plane n·p + w = 0, so its height is −w / n.y. The point at −0.1 is shifted by 0.07
    // along the normal to −0.03, which is 5.03 below a camera at height 5.
    EXPECT_NEAR(-clip.w / clip.y, -5.03f, 1e-4);

    Application::SetPlatform(RuntimePlatform::Android);
    // The default multiplier works out at 0.33 with the fraction cut off: 1920 × 0.33 = 633.6
    // gives 633 and 1080 × 0.33 = 356.4 gives 356.
    EXPECT_EQ(r->ReflectionResolution(*cam, 1), (std::pair<int, int>{633, 356}));
    r->m_settings.m_ResolutionMultiplier = ResolutionMulltiplier::Full;
    EXPECT_EQ(r->ReflectionResolution(*cam, 1),
              (std::pair<int, int>{960, 540}));  // capped at half on devices
    Application::SetPlatform(RuntimePlatform::WindowsEditor);
    EXPECT_EQ(r->ReflectionResolution(*cam, 1), (std::pair<int, int>{1920, 1080}));
    // The platform is static and the fixture does not reset it, so the test leaves Android set for
    // those that follow.
    Application::SetPlatform(RuntimePlatform::Android);
}

TEST_F(SurfaceTest, ReflectionRendersForTheMainCameraOnlyAndClearsForEmptyMasks) {
    // Layer masks are looked up by name below, so the names must be registered first.
    LayerMask::SetLayerName(4, "Water");
    LayerMask::SetLayerName(5, "UI");
    Zorvid* oz = Zorvid::Create("Ocean");
    auto* ocean = oz->AddComponent<MeshRenderer>();
    ocean->SetSharedMaterial(std::make_shared<Material>("Ocean"));
    // With the object inactive, the component's enabling waits until SetActive(true), when the
    // renderer and its material are in place. The material flag is then set without a frame.
    oz->SetActive(false);
    auto* r = oz->AddComponent<OceanPlanarReflection>();
    oz->SetActive(true);
    EXPECT_FLOAT_EQ(ocean->sharedMaterial()->GetFloat("_PlanarReflectionsEnabled"), 1);
    Camera* main = MakeCamera({0, 5, -10}, {20, 0, 0});
    MakeCamera({0, 5, -10}, {20, 0, 0}, "Untagged");
    RenderPipeline pipeline;
    RenderPipeline::SetCurrent(&pipeline);
    pipeline.Render();
    ASSERT_NE(OceanPlanarReflection::m_ReflectionCamera, nullptr);
    EXPECT_EQ(ocean->sharedMaterial()->GetTexture("_PlanarReflectionLeft"), r->m_ReflectionTexture);
    EXPECT_EQ(r->m_ReflectionTexture->width, 633);
    int reflections = 0;
    // The count takes the recorded renders whose subject starts with this name; rfind with
    // position 0 is a prefix test.
    for (const auto& rec : OrlaxEngine::Recorder::Of("camera", "Render"))
        reflections += rec.subject.rfind("Planar Refl Camera", 0) == 0;
    EXPECT_EQ(reflections, 1);  // for the main camera, not the second one
    // Water is kept out of the mask so that the ocean does not appear in its own reflection.
    EXPECT_EQ(OceanPlanarReflection::m_ReflectionCamera->cullingMask & LayerMask::GetMask({"Water"}), 0);
    // The camera at height 5 is mirrored to −5.
    EXPECT_NEAR(OceanPlanarReflection::m_ReflectionCamera->transform()->position().y, -5, 1e-4);

    // The pipeline's render scale shrinks the target, replaced in the same frame.
    pipeline.renderScale = 0.5f;
    pipeline.Render();
    // 1920 × 0.33 × 0.5 = 316.8 gives 316, and 1080 × 0.33 × 0.5 = 178.2 gives 178. The material
    // must point at the new texture too, not at the one it replaced.
    EXPECT_EQ(r->m_ReflectionTexture->width, 316);
    EXPECT_EQ(r->m_ReflectionTexture->height, 178);
    EXPECT_EQ(ocean->sharedMaterial()->GetTexture("_PlanarReflectionLeft"), r->m_ReflectionTexture);
    pipeline.renderScale = 1;

    OrlaxEngine::Recorder::Clear();
    // The recorder was emptied just before, so one Clear belongs to this render. A mask of UI
    // alone leaves nothing to reflect, and the texture is cleared instead of keeping the old
    // picture.
    r->m_settings.m_ReflectLayers = LayerMask::GetMask({"UI"});
    main->farClipPlane = 500;
    pipeline.Render();
    EXPECT_EQ(OrlaxEngine::Recorder::Of("camera", "Clear").size(), 1u);

    // The camera's object going with a scene unload: the next render makes another.
    Object::DestroyImmediate(OceanPlanarReflection::m_ReflectionCamera->zorvid());
    EXPECT_EQ(OceanPlanarReflection::m_ReflectionCamera, nullptr);
    Frame();
    pipeline.Render();
    ASSERT_NE(OceanPlanarReflection::m_ReflectionCamera, nullptr);
    EXPECT_EQ(OceanPlanarReflection::m_ReflectionCamera->targetTexture, r->m_ReflectionTexture);
    oz->SetActive(false);
    EXPECT_EQ(OceanPlanarReflection::m_ReflectionCamera, nullptr);

    // The ocean's renderer on another object, destroyed first: the reflection goes on without it.
    Zorvid* sea = Zorvid::Create("Sea");
    auto* seaRenderer = sea->AddComponent<MeshRenderer>();
    seaRenderer->SetSharedMaterial(std::make_shared<Material>("Sea"));
    // The renderer is assigned while the component is disabled, so enabling it below starts with
    // the sea already set.
    r->OceanRenderer = seaRenderer;
    oz->SetActive(true);
    // Destroy takes effect during the frame that follows, so the render after it meets a renderer
    // that has gone.
    Object::Destroy(sea);
    Frame();
    pipeline.Render();
    EXPECT_EQ(r->OceanRenderer, nullptr);
    EXPECT_NE(OceanPlanarReflection::m_ReflectionCamera, nullptr);
    oz->SetActive(false);
}

TEST_F(SurfaceTest, UnderwaterStripFollowsTheCamera) {
    // The first two arguments pick the axes, here x and z. 64 × 1 cells need 65 × 2 = 130 vertices
    // and 128 triangles; vertex 64 ends the first row and 65 begins the second. An axis of 3 does
    // not exist and throws.
    auto strip = UnderwaterEffect::Mesh2DGrid(0, 2, -0.5f, -0.5f, 1, 1, 64, 1);
    EXPECT_EQ(strip->name(), "Grid2D_64x1");
    EXPECT_EQ(strip->vertexCount(), 130);
    EXPECT_EQ(strip->triangles().size(), 128u * 3);
    EXPECT_FLOAT_EQ(strip->vertices()[64].x, 0.5f);
    EXPECT_FLOAT_EQ(strip->vertices()[65].z, 0.5f);
    EXPECT_THROW(UnderwaterEffect::Mesh2DGrid(0, 3, 0, 0, 1, 1, 2, 2), std::out_of_range);

    Zorvid* z = Zorvid::Create("Underwater");
    z->AddComponent<MeshRenderer>()->SetSharedMaterial(std::make_shared<Material>("Under"));
    auto* u = z->AddComponent<UnderwaterEffect>();
    u->oceanHeight = 1.5f;
    MakeCamera({0, 2, 0}, {0, 90, 0});
    RenderPipeline pipeline;
    RenderPipeline::SetCurrent(&pipeline);
    Frame();
    // Turned by 90°, the camera looks along +x, and the strip is placed one unit in front of it.
    EXPECT_NEAR(z->transform()->position().x, 1, 1e-4);
    EXPECT_FLOAT_EQ(z->GetComponent<MeshRenderer>()->sharedMaterial()->GetFloat("_OceanHeight"), 1.5f);
}

TEST_F(SurfaceTest, PresetsAndAspectFitting) {
    struct Fit {
        int w, h, mw, mh, ew, eh;
    };
    // The screen's aspect is kept inside the given limits: 2400 × 1080 in 1280 × 720 gives 1280 ×
    // 1080 / 2400 = 576 high. Halves round to the even number: 512 × 5 / 1024 = 2.5 gives 2, while
    // 512 × 7 / 1024 = 3.5 gives 4.
    for (Fit f :
         {Fit{2400, 1080, 1280, 720, 1280, 576}, Fit{2340, 1080, 960, 540, 960, 443},
          Fit{1080, 2400, 540, 960, 432, 960}, Fit{1920, 1080, 1920, 1080, 1920, 1080},
          Fit{1080, 1080, 720, 720, 720, 720}, Fit{1024, 5, 512, 5, 512, 2}, Fit{1024, 7, 512, 7, 512, 4}})
        EXPECT_EQ(ScreenUtility::FitScreenAspect(f.w, f.h, f.mw, f.mh), (std::pair<int, int>{f.ew, f.eh}))
            << f.w << "x" << f.h;
    // On a portrait screen the presets come with their sides swapped, and RAW is the screen size
    // itself.
    Screen::SetResolution(1080, 1920);
    EXPECT_EQ(ScreenUtility::GetResolutionSize(CameraResolution::FULLHD), (std::pair<int, int>{1080, 1920}));
    EXPECT_EQ(ScreenUtility::GetResolutionSize(CameraResolution::HD), (std::pair<int, int>{720, 1280}));
    EXPECT_EQ(ScreenUtility::GetResolutionSize(CameraResolution::RAW), (std::pair<int, int>{1080, 1920}));
    EXPECT_EQ(ScreenUtility::GetRenderTextureColorDepth(64, 32)->depth, 24);
}

TEST_F(SurfaceTest, TextureScrollsAndWraps) {
    Zorvid* z = Zorvid::Create("River");
    auto* r = z->AddComponent<MeshRenderer>();
    r->SetSharedMaterial(std::make_shared<Material>("Water"));
    auto* uv = z->AddComponent<UVMove>();
    uv->uvSpeed = {0.1f, 0};
    // A frame of zero length starts the component without scrolling, so the 20 steps of 0.25 s
    // count as exactly 5 s.
    Frame(0);
    for (int i = 0; i < 20; ++i) Frame(0.25);  // 5 s
    EXPECT_NEAR(r->material()->GetTextureOffset("_MainTex").x, 0.5f, 1e-3);
    for (int i = 0; i < 20; ++i) Frame(0.25);  // 10 s
    const float x = r->material()->GetTextureOffset("_MainTex").x;
    // After 10 s at 0.1 the offset has gone once round. Rounding may leave it just above 0 or just
    // below 1, and both are the same place on a repeating texture.
    EXPECT_TRUE(x < 1e-3f || x > 1 - 1e-3f) << x;
    EXPECT_FLOAT_EQ(r->sharedMaterial()->GetTextureOffset("_MainTex").x, 0.0f);  // its own copy moved
    Zorvid* bare = Zorvid::Create("Bare");
    bare->AddComponent<UVMove>()->uvSpeed = {1, 1};
    Frame();  // no renderer: nothing happens
}

TEST_F(SurfaceTest, ProceduralMeshesAndTheGridJob) {
    Zorvid* z = Zorvid::Create("Grid");
    auto* pm = z->AddComponent<ProceduralMesh>();
    Frame();
    EXPECT_FALSE(pm->enabled());  // built once per enabling
    // Quads do not share vertices: the default of 50 a side gives 4 × 50² = 10000 vertices and 6 ×
    // 50² = 15000 indices.
    EXPECT_EQ(pm->mesh->vertexCount(), 10000);
    EXPECT_EQ(pm->mesh->triangles().size(), 15000u);
    EXPECT_EQ(z->GetComponent<MeshFilter>()->sharedMesh, pm->mesh);
    pm->resolution = 1;
    // The component switched itself off after building, so a changed resolution has no effect
    // until it is enabled again and a frame runs.
    pm->SetEnabled(true);
    Frame();
    ASSERT_EQ(pm->mesh->vertexCount(), 4);
    EXPECT_FLOAT_EQ(pm->mesh->vertices()[0].x, -0.5f);
    EXPECT_FLOAT_EQ(pm->mesh->vertices()[3].z, 0.5f);
    EXPECT_EQ(pm->mesh->triangles(), (std::vector<int>{0, 2, 1, 1, 2, 3}));
    EXPECT_FLOAT_EQ(pm->mesh->bounds.size().x, 1);
    pm->resolution = 128;
    pm->SetEnabled(true);
    OrlaxEngine::LogCapture log;
    Frame();
    EXPECT_EQ(log.Count(LogType::Error), 1u);  // 4·128² vertices would not fit 16-bit indices
    // The refused size leaves the earlier one-quad mesh in place.
    EXPECT_EQ(pm->mesh->vertexCount(), 4);

    for (int kind = 0; kind < 3; ++kind) {
        Zorvid* q = Zorvid::Create("Quad");
        if (kind == 0) q->AddComponent<SimpleProceduralMesh>();
        if (kind == 1) q->AddComponent<AdvancedMultiStreamProceduralMesh>();
        if (kind == 2) q->AddComponent<AdvancedSingleStreamProceduralMesh>();
        // These three build their mesh and filter as they are added, so no frame is needed before
        // reading them.
        auto mesh = q->GetComponent<MeshFilter>()->sharedMesh;
        ASSERT_TRUE(mesh) << kind;
        EXPECT_EQ(mesh->vertexCount(), 4);
        EXPECT_EQ(mesh->triangles(), (std::vector<int>{0, 2, 1, 1, 2, 3}));
        ASSERT_EQ(mesh->tangents().size(), 4u) << kind;
        EXPECT_FLOAT_EQ(mesh->tangents()[2].w, -1);
        EXPECT_FLOAT_EQ(mesh->uv()[3].y, 1);
    }
}
