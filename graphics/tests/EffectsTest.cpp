/*
 * Drives the rendering effects and weather components through a simulated player and checks what
 * they leave behind: recorded command-buffer entries, shader globals, material values and
 * component state. A test builds objects and features, then either calls the pipeline directly or
 * registers it as current and steps frames, so the components' updates and the rendering both run.
 * Much of the checked state is static, such as the recorder, the globals, the feature switches and
 * the Instance pointers. The fixture therefore resets part of it before a test, and a test clears
 * the recorder midway when it wants to see only the newest render.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "engine/assets/Resources.h"
#include "engine/objects/Zorvid.h"
#include "engine/rendering/Camera.h"
#include "engine/rendering/Recorder.h"
#include "engine/rendering/RenderSettings.h"
#include "engine/rendering/RenderTexture.h"
#include "engine/rendering/Shader.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Player.h"
#include "engine/runtime/Screen.h"
#include "engine/runtime/Time.h"
#include "graphics/LookAnimation.h"
#include "graphics/PostProcessFeatures.h"
#include "graphics/UIGrabPass.h"
#include "graphics/WaterRippleCamera.h"
#include "graphics/Weather.h"
#include "graphics/Wind.h"

using namespace OrlaxEngine;
using namespace OrlaxEngine::Rendering;
using namespace Orvane::Experimental;
using namespace Orvane::Graphics::WeatherSystem;

namespace {

// Shared harness: a manual clock, a player that reads it and a pipeline that stays unregistered
// until a test makes it current. GoogleTest builds a fresh fixture for every test, so members
// never carry over, while static state does unless the constructor resets it.
class EffectsTest : public ::testing::Test {
protected:
    // The members already exist when this body runs. It puts process-wide state at a known start:
    // empty recorder, no globals, no temporaries left out, a 640x360 screen that the expected
    // texture sizes are derived from, grading on and screen water off.
    EffectsTest() {
        Debug::SetEcho(false);
        OrlaxEngine::Recorder::Clear();
        Shader::ResetGlobals();
        RenderTexture::ReleaseAllTemporaries();
        Screen::SetResolution(640, 360);
        SimpleLutRendererFeature::IsEnable = true;
        SimpleScreenWaterRendererFeature::IsEnable = false;
    }
    // The destructor body runs before the members are destroyed, so the current-pipeline pointer
    // is cleared while the pipeline it may point to still exists.
    ~EffectsTest() override { RenderPipeline::SetCurrent(nullptr); }
    // Time has to move before the step, because the components read the new time during it. A
    // pipeline made current is rendered as part of the step; otherwise a test calls Render itself.
    void Frame(double s = 1.0 / 30) {
        clock->Advance(s);
        player.Step();
    }
    // The tag matters to features that look for the main camera; the default leaves a camera that
    // they do not treat as main.
    Camera* MakeCamera(const char* name, const char* tag = "Untagged") {
        Zorvid* z = Zorvid::Create(name);
        z->SetTag(tag);
        return z->AddComponent<Camera>();
    }
    // Filters the record by command-buffer name and joins action and detail, so a returned string
    // begins with the action again, as in "Blit _RainDropBuffer -> ...". The order of recording is
    // kept, which the sequence checks rely on.
    static std::vector<std::string> Commands(std::string_view buffer, std::string_view action = {}) {
        std::vector<std::string> out;
        for (const auto& r : OrlaxEngine::Recorder::Of("commandbuffer", action))
            if (r.subject == buffer) out.push_back(r.action + " " + r.detail);
        return out;
    }
    // Must stay declared above the player: members are initialised in declaration order and the
    // player's initialiser copies this pointer.
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    Player player{clock};
    RenderPipeline pipeline;
};

}  // namespace

// Calls the pipeline directly, with no frames stepped, and reads the pass's work back from its
// command buffer.
TEST_F(EffectsTest, RainBlursSevenTimesWithTheSpreadSequenceAndDividesItsTarget) {
    MakeCamera("Main Camera", "MainCamera");
    auto rain = std::make_shared<RainDrop>();
    rain->settings.blur = true;
    rain->settings.blurMaterial = std::make_shared<Material>("Blur");
    rain->settings.rainMaterial = std::make_shared<Material>("Rain");
    pipeline.AddFeature(rain);
    pipeline.Render();
    auto blits = Commands("RainDrop", "Blit");
    int blurBlits = 0;
    // The comparison yields a bool that is added as 0 or 1, so this counts the blits that use the
    // blur material.
    for (const auto& b : blits) blurBlits += b.find("material Blur") != std::string::npos;
    EXPECT_EQ(blurBlits, 7);
    EXPECT_EQ(blits.size(), 10u);  // copy, 7 blur, rain image, composite
    EXPECT_EQ(blits.back(), "Blit _RainDropBuffer -> CameraTarget material Rain pass 1");
    // Four spread values serve seven blur blits, so the spread is set per step and not per blit.
    // After the repeated first value it grows by 1 each time.
    EXPECT_THAT(
        Commands("RainDrop", "SetGlobalFloat"),
        testing::ElementsAre("SetGlobalFloat _DownSampleValue=0.75", "SetGlobalFloat _DownSampleValue=0.75",
                             "SetGlobalFloat _DownSampleValue=1.75", "SetGlobalFloat _DownSampleValue=2.75"));
    // A quarter of 640x360 on both axes, from the default down-sample setting.
    EXPECT_THAT(Commands("RainDrop", "GetTemporaryRT"),
                testing::Contains("GetTemporaryRT _BlurBuffer 160x90 depth 0"));
    OrlaxEngine::Recorder::Clear();
    // A negative down-sample number falls back to full size. The spread scales with the divisor:
    // 0.75 at quarter size becomes 0.75 x 4 = 3 here.
    rain->settings.blurDownSampleNum = -1;
    pipeline.Render();
    EXPECT_THAT(Commands("RainDrop", "GetTemporaryRT"),
                testing::Contains("GetTemporaryRT _BlurBuffer 640x360 depth 0"));
    EXPECT_THAT(Commands("RainDrop", "SetGlobalFloat"),
                testing::Contains("SetGlobalFloat _DownSampleValue=3"));

    // The rain image: 640 / (5 − rtQuality); 5 or more renders at full size instead of dividing by 0.
    struct Row {
        int quality;
        const char* size;
    };
    // Quality 3 divides by 2 and gives 320x180, 1 divides by 4 and gives 160x90, 4 divides by 1.
    // For 5 and 9 the divisor would be 0 and -4, so both must land on full size.
    for (Row r :
         {Row{3, "320x180"}, Row{4, "640x360"}, Row{1, "160x90"}, Row{5, "640x360"}, Row{9, "640x360"}}) {
        OrlaxEngine::Recorder::Clear();
        rain->settings.rtQuality = r.quality;
        rain->settings.blur = false;
        pipeline.Render();
        EXPECT_THAT(Commands("RainDrop", "GetTemporaryRT"),
                    testing::Contains(std::string("GetTemporaryRT _RainDropBuffer ") + r.size + " depth 0"))
            << r.quality;
    }
    // Every temporary taken during the renders above has been given back, whichever settings were
    // in force.
    EXPECT_EQ(RenderTexture::TemporaryInUse(), 0);
}

// Three cameras separate the two features: grading picks one by its tag, while the water pass
// takes the game cameras and leaves out the scene view.
TEST_F(EffectsTest, GradingOnTheMainCameraOnlyAndTheSplashOnEveryCameraForTwoSeconds) {
    MakeCamera("Main Camera", "MainCamera");
    MakeCamera("Second");
    MakeCamera("Scene")->cameraType = CameraType::SceneView;
    auto lut = std::make_shared<SimpleLutRendererFeature>();
    lut->_Material = std::make_shared<Material>("Lut");
    auto water = std::make_shared<SimpleScreenWaterRendererFeature>();
    water->_Material = std::make_shared<Material>("Water");
    pipeline.AddFeature(lut);
    pipeline.AddFeature(water);
    RenderPipeline::SetCurrent(&pipeline);

    Zorvid* mz = Zorvid::Create("Splash");
    auto* splash = mz->AddComponent<SimpleScreenWaterManager>();
    // Falls from 1 to 0 over two seconds, the same span after which the splash is expected to end.
    splash->animCurve_disp = AnimationCurve::Linear(0, 1, 2, 0);
    ASSERT_EQ(SimpleScreenWaterManager::Instance, splash);
    Frame();
    // One camera costs two blits, so a second graded camera would show up as four.
    EXPECT_EQ(Commands("SimpleLut Pass", "Blit").size(), 2u);  // the main camera only
    EXPECT_TRUE(Commands("SimpleScreenWater Pass").empty());   // off until a splash
    auto lutParams = OrlaxEngine::Recorder::Of("material", "SetVector");
    ASSERT_FALSE(lutParams.empty());
    // The values are 1/256, 1/16 and 16 - 1, which are exact in binary and so print without
    // rounding.
    EXPECT_EQ(lutParams[0].detail, "_Lut_Params=(0.00390625, 0.0625, 15, 1)");

    // The splash itself turns the water feature on; the fixture left it off and nothing else here
    // enables it. The decay given reaches the material on the next rendered frame.
    splash->ShowSplashDecay(0.5f);
    OrlaxEngine::Recorder::Clear();
    Frame(0.25);
    EXPECT_EQ(Commands("SimpleScreenWater Pass", "Blit").size(), 4u);  // main and second, not the scene view
    EXPECT_FLOAT_EQ(water->_Material->GetFloat("_Decay"), 0.5f);
    // Starting again during a splash restarts the timer and puts the decay back to 1. Without the
    // restart, the eight steps below would run past 2.0 instead of reaching it exactly.
    splash->ShowSplash();
    EXPECT_FLOAT_EQ(SimpleScreenWaterRendererFeature::Decay, 1.0f);
    // 0.25 s steps: at exactly 2.0 still shown, past it off.
    for (int i = 0; i < 8; ++i) Frame(0.25);
    EXPECT_FLOAT_EQ(splash->ScreenWaterTimer, 2.0f);
    EXPECT_TRUE(SimpleScreenWaterRendererFeature::IsEnable);
    // The end test is strictly greater than the length: 2.0 still shows and 2.25 switches off both
    // the feature and the manager's own flag.
    Frame(0.25);
    EXPECT_FALSE(SimpleScreenWaterRendererFeature::IsEnable);
    EXPECT_FALSE(splash->Show);
}

// Walks the pass through its three states in order: no shader, shader with an active volume
// component, then the same component made inactive.
TEST_F(EffectsTest, VolumePassSendsTheStackValuesOrNothingWhenInactive) {
    MakeCamera("Main Camera", "MainCamera");
    auto feature = std::make_shared<Universal::AdditionPostProcessRendererFeature>();
    pipeline.AddFeature(feature);
    pipeline.Render();
    EXPECT_TRUE(Commands("AdditionalPostProcessing Pass").empty());  // no shader: no pass
    // The feature builds its material from this shader, which is why the material is only checked
    // after the next render.
    feature->shader = Shader::Find("Orvane/BSC");
    Zorvid* vz = Zorvid::Create("Volume");
    auto* volume = vz->AddComponent<Volume>();
    volume->sharedProfile = std::make_shared<VolumeProfile>();
    volume->sharedProfile->Add<Universal::BrightnessSaturationContrast>();
    pipeline.Render();
    ASSERT_TRUE(feature->_Material);
    EXPECT_EQ(feature->_Material->shader, "Orvane/BSC");
    EXPECT_EQ(feature->_Material->GetFloat("_Brightness"), 0.0f);
    EXPECT_EQ(feature->_Material->GetFloat("_Contrast"), 0.0f);
    EXPECT_EQ(Commands("AdditionalPostProcessing Pass", "Blit").size(), 2u);
    // Needed because the two blits of the previous render would otherwise still be in the record
    // and hide that the inactive component adds none.
    OrlaxEngine::Recorder::Clear();
    volume->sharedProfile->TryGet<Universal::BrightnessSaturationContrast>()->active = false;
    pipeline.Render();
    EXPECT_TRUE(Commands("AdditionalPostProcessing Pass", "Blit").empty());
}

TEST_F(EffectsTest, RippleCameraLooksDownAndPublishesItsGlobals) {
    Camera* cam = MakeCamera("Ripple");
    cam->orthographic = true;
    cam->orthographicSize = 12;
    auto rt = std::make_shared<RenderTexture>(256, 256, 0);
    cam->targetTexture = rt;
    cam->transform()->SetPosition({3, 20, -4});
    // A deliberately wrong tilt and heading. The component must replace the whole rotation with
    // straight down, dropping the 45 degree heading as well.
    cam->transform()->SetRotation(Quaternion::Euler(10, 45, 0));
    Zorvid* water = Zorvid::Create("Water");
    auto* wr = water->AddComponent<MeshRenderer>();
    wr->SetSharedMaterial(std::make_shared<Material>("Sea"));
    auto* ripple = cam->zorvid()->AddComponent<WaterRippleCamera>();
    ripple->WaterRenderer = wr;
    // The renderer was assigned after the component had been added, so it is switched off and on
    // to run the enabling step again, this time with a material to set the keyword on.
    ripple->SetEnabled(false);
    ripple->SetEnabled(true);
    EXPECT_TRUE(wr->sharedMaterial()->IsKeywordEnabled("_RIPPLE"));
    Frame();
    EXPECT_EQ(WaterRippleCamera::Instance, ripple);
    EXPECT_LT(Quaternion::Angle(cam->transform()->rotation(), Quaternion::Euler(90, 0, 0)), 0.01f);
    // The globals are published during the frame: the position comes from the camera's transform,
    // the size and texture from the camera itself.
    EXPECT_FLOAT_EQ(Shader::GetGlobalVector("_RippleCamPosition").y, 20);
    EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_RippleOrthographicCamSize"), 12);
    EXPECT_EQ(Shader::GetGlobalTexture("_RippleRenderTexture"), rt);
    ripple->SetEnabled(false);
    EXPECT_FALSE(wr->sharedMaterial()->IsKeywordEnabled("_RIPPLE"));
    ripple->SetEnabled(true);
    Object::Destroy(water);  // the water goes first: the keyword has no material left to reach
    Frame();
    EXPECT_EQ(ripple->WaterRenderer, nullptr);
    // Disabling normally clears the keyword on the water's material; here it has to cope with a
    // renderer reference that has become null.
    ripple->SetEnabled(false);
}

// Samples single zones first, where results can be worked out by hand, then checks the manager's
// sum, and last the receivers that consume it.
TEST_F(EffectsTest, WindZonesPulseAddUpAndReachReceiversAndTheRainRig) {
    auto* manager = WindForceManager::Create();
    ASSERT_EQ(WindForceManager::current, manager);
    EXPECT_EQ(WindForceManager::Create(), nullptr);  // a second manager is refused and its object goes
    EXPECT_EQ(WindForceManager::current, manager);
    Zorvid* sz = Zorvid::Create("Sphere");
    auto* sphere = sz->AddComponent<WindForceZone>();
    sphere->mode = WIND_FORCE_ZONE_MODE::SPHERICAL;
    sphere->windMain = 2;
    // The sample lies along +x from a sphere at the origin, so the force points outward: windMain
    // 2 times falloff 0.75 gives 1.5 on x. The w component carries turbulence, still 0 at this
    // point.
    const Vector4 v = sphere->CalculateWindForce(0, {1.5f, 0, 0});
    EXPECT_FLOAT_EQ(v.x, 1.5f);  // f = 0.75
    EXPECT_FLOAT_EQ(v.w, 0);
    sphere->windTurbulence = 1;
    const Vector4 out = sphere->CalculateWindForce(0, {3, 0, 0});
    EXPECT_EQ(out.x, 0);
    EXPECT_EQ(out.w, 0);  // outside the radius: nothing, turbulence included

    Zorvid* dz = Zorvid::Create("Gust");
    auto* gust = dz->AddComponent<WindForceZone>();
    gust->windMain = 1;
    gust->windPulseMagnitude = 1;
    // An unrotated zone blows along its forward axis, +z. The pulse adds 0.999 to the base of 1,
    // and the height of 7 does not shift the phase.
    EXPECT_FLOAT_EQ(gust->CalculateWindForce(0, {0, 7, 0}).z, 1.999f);  // φ = 0, y ignored

    Frame();  // zones register themselves
    EXPECT_EQ(manager->zones().size(), 2u);
    const Vector4 sum = manager->CalculateWindForce({1.5f, 0, 0});
    // Uses the same clock value as the manager, since the gust pulses and a sample taken at
    // another time would not match the sum.
    const Vector4 g = gust->CalculateWindForce(Time::timeSinceLevelLoad(), {1.5f, 0, 0});
    EXPECT_NEAR(sum.x, sphere->CalculateWindForce(Time::timeSinceLevelLoad(), {1.5f, 0, 0}).x + g.x, 1e-5);
    EXPECT_NEAR(sum.z, g.z, 1e-5);

    // A receiver writes the sum into each renderer slot, and keeps the last value without a manager.
    Zorvid* tree = Zorvid::Create("Tree");
    tree->transform()->SetPosition({1.5f, 0, 0});
    auto* r = tree->AddComponent<MeshRenderer>();
    r->sharedMaterials = {std::make_shared<Material>("Bark"), std::make_shared<Material>("Leaves")};
    auto* receiver = tree->AddComponent<WindForceReceiver>();
    Frame();
    Zorvid* leaf = Zorvid::Create("Leaf");
    leaf->transform()->SetParent(tree->transform(), false);
    leaf->AddComponent<MeshRenderer>()->sharedMaterials = {std::make_shared<Material>("Leaf")};
    // The leaf was added after the receiver had cached its renderers. Emptying the cache and
    // collecting again with the receiver disabled brings the child in as entry 1, behind the
    // tree's own renderer.
    receiver->cachedRenderers.clear();
    receiver->SetEnabled(false);
    ASSERT_TRUE(receiver->GetAllInChildRender());
    receiver->CacheMaterials();
    receiver->SetEnabled(true);
    Object::Destroy(leaf);  // a child renderer goes; the others still get the wind
    Frame();
    Frame();
    // The slot of the destroyed child stays in the list and reads as null, so indexes of the other
    // renderers do not shift and the loop over them has to skip it.
    EXPECT_EQ(receiver->cachedRenderers[1], nullptr);
    MaterialPropertyBlock b;
    // Reads slot 1, the leaves, to show that the wind goes to the later material slots and not
    // just the first.
    r->GetPropertyBlock(b, 1);
    EXPECT_NE(b.GetVector(WindForceReceiver::ORVANE_WIND_FORCE()).x, 0.0f);
    const Vector4 last = receiver->windForce;
    // Immediate destruction clears the static current pointer at once, without waiting for a
    // frame. The receiver then has no source and holds its last force.
    Object::DestroyImmediate(manager->zorvid());
    EXPECT_EQ(WindForceManager::current, nullptr);
    Frame();
    EXPECT_EQ(receiver->windForce.x, last.x);
    // A receiver with nothing to draw removes itself.
    Zorvid* bare = Zorvid::Create("Bare");
    bare->AddComponent<WindForceReceiver>();
    Frame();
    EXPECT_EQ(bare->GetComponent<WindForceReceiver>(), nullptr);
}

TEST_F(EffectsTest, RainDropsFallSwapAndFollowTheIntensityAndTheWind) {
    Zorvid* rig = Zorvid::Create("RainRig");
    Zorvid* parent = Zorvid::Create("Rain");
    parent->transform()->SetParent(rig->transform(), false);
    std::vector<Zorvid*> drops;
    for (int i = 0; i < 3; ++i) {
        Zorvid* d = Zorvid::Create("Raindrop");
        d->AddComponent<MeshFilter>();
        d->transform()->SetParent(parent->transform(), false);
        drops.push_back(d);
    }
    // Placed just above the lower limit so that one step carries it across and shows the wrap.
    drops[0]->transform()->SetLocalPosition({0, -14.9f, 0});
    auto* rain = rig->AddComponent<Rain>();
    ASSERT_EQ(rain->rainDrops().size(), 3u);
    rain->rainMeshes = {std::make_shared<Mesh>("light"), std::make_shared<Mesh>("moderate")};
    // The intensity selects the mesh by index: LIGHT uses entry 0 and MODERATE entry 1. A level
    // beyond the list has no mesh, so the drops are deactivated, yet the rig goes on moving them.
    rain->intensity = RAIN_INTENSITY::HEAVY;  // only two meshes: every drop hides
    Frame(0.2);
    for (Zorvid* d : drops) EXPECT_FALSE(d->activeSelf());
    const Vector3 p = drops[0]->transform()->localPosition();
    EXPECT_FLOAT_EQ(p.y, 4.9f);  // −14.9 − 0.2 = −15.1, restarted at 5 with its overshoot
    // A restarted drop gets a new horizontal place, so only the range of 2 units either way can be
    // checked.
    EXPECT_LE(std::fabs(p.x), 2.0f);
    EXPECT_LE(std::fabs(p.z), 2.0f);
    rain->intensity = RAIN_INTENSITY::LIGHT;
    Frame(0.01);
    for (Zorvid* d : drops) {
        EXPECT_TRUE(d->activeSelf());
        EXPECT_EQ(d->GetComponent<MeshFilter>()->sharedMesh, rain->rainMeshes[0]);
    }

    WindForceManager::Create();
    Frame(0.01);
    EXPECT_LT(Vector3::Angle(parent->transform()->up(), Vector3::up()), 0.01f);  // no zones: upright
    Zorvid* wz = Zorvid::Create("Wind");
    // Turns the zone's forward axis to +x, the direction its wind blows in.
    wz->transform()->SetRotation(Quaternion::LookRotation({1, 0, 0}));
    wz->AddComponent<WindForceZone>()->windMain = 1;
    // The first frame lets the new zone register with the manager; the second gives the rig a sum
    // that includes it.
    Frame(0.01);
    Frame(0.01);
    const Vector3 up = parent->transform()->up();
    // Up minus wind is (0, 1, 0) - (1, 0, 0) = (-1, 1, 0), whose length is the square root of 2,
    // hence the two components of about 0.707.
    EXPECT_NEAR(up.x, -std::sqrt(0.5f), 1e-4);  // tilted against the wind, toward −x
    EXPECT_NEAR(up.y, std::sqrt(0.5f), 1e-4);

    // Content removing a drop, then the whole "Rain" child, while the rig runs.
    Object::Destroy(drops[1]);
    Frame(0.01);
    EXPECT_EQ(rain->rainDrops()[1], nullptr);
    // Changing the intensity makes the rig visit its drops again, which must pass over the null
    // entry and still give the remaining ones their new mesh.
    rain->intensity = RAIN_INTENSITY::MODERATE;
    Frame(0.01);
    EXPECT_EQ(drops[0]->GetComponent<MeshFilter>()->sharedMesh, rain->rainMeshes[1]);
    Object::Destroy(parent);
    Frame(0.01);
    Frame(0.01);
    EXPECT_EQ(rain->rainDrops()[0], nullptr);
}

TEST_F(EffectsTest, SnowCollisionForceAndWetness) {
    // Teaches the loader to turn the record name "ParticleSystem" into a real component. It has to
    // be in place before the snow is created from the resources below.
    Moldel::RegisterComponent("ParticleSystem",
                              [](Zorvid& z, const ComponentRecord&) { z.AddComponent<ParticleSystem>(); });
    auto withPs = std::make_shared<Moldel>("Snow_moderate", [] {
        MoldelNode n;
        n.name = "Snow";
        n.components.push_back(ComponentRecord{"ParticleSystem", {}});
        return n;
    }());
    Resources::Add("Snow/Snow_moderate", withPs);
    auto blizzard = std::make_shared<Moldel>("Snow_blizzard", [] {
        MoldelNode n;
        n.name = "Blizzard";
        n.components.push_back(ComponentRecord{"ParticleSystem", {}});
        return n;
    }());
    Resources::Add("Snow/Snow_blizzard", blizzard);

    Zorvid* z = Zorvid::Create("Weather");
    // Kept inactive while the settings are filled in, because activation creates the snow from
    // whatever intensity, collision and force are set then.
    z->SetActive(false);
    auto* snow = z->AddComponent<Snow>();
    snow->intensity = SNOW_INTENSITY::MODERATE;
    snow->EnableCollision = true;
    snow->EnableForce = true;
    snow->WorldForce_XZ = {0.2f, 0, 0.1f};
    z->SetActive(true);  // created now
    ASSERT_NE(snow->snowParticleSystem, nullptr);
    EXPECT_TRUE(snow->snowParticleSystem->collision.enabled);
    EXPECT_EQ(snow->snowParticleSystem->collision.GetPlane(0), snow->collisionPlane());
    // The moderate level scales the world force by 3, so 0.2 becomes 0.6. The blizzard further
    // down scales it by 10, giving 2.0 on x and 1.0 on z.
    EXPECT_NEAR(snow->snowParticleSystem->forceOverLifetime.xMultiplier, 0.6f, 1e-6);

    snow->intensity = SNOW_INTENSITY::BLIZZARD;
    // Setting the intensity alone does not rebuild anything here; this call fetches the resource
    // for the new level and applies collision and force to its particle system.
    snow->CreateSnow();
    ASSERT_NE(snow->snowParticleSystem, nullptr);
    EXPECT_FALSE(snow->snowParticleSystem->collision.enabled);  // no plane for a blizzard
    EXPECT_NEAR(snow->snowParticleSystem->forceOverLifetime.xMultiplier, 2.0f, 1e-6);
    EXPECT_NEAR(snow->snowParticleSystem->forceOverLifetime.zMultiplier, 1.0f, 1e-6);
    // The component registry and the resource table are static and the fixture does not reset
    // them, so these entries are taken out again for later tests.
    Moldel::UnregisterComponent("ParticleSystem");
    Resources::Remove("Snow/Snow_moderate");
    Resources::Remove("Snow/Snow_blizzard");

    auto* wet = z->AddComponent<WetnessController>();
    wet->wetness = 0.8f;
    Frame();
    EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_OrvaneWetness"), 0.8f);
    // Disabling writes 0 to the global within the call, with no frame in between, so surfaces do
    // not stay wet.
    wet->SetEnabled(false);
    EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_OrvaneWetness"), 0.0f);
}

TEST_F(EffectsTest, BloomFlashEndsOnTheFrameItPassesItsLengthAndFogResets) {
    Zorvid* vz = Zorvid::Create("PostFX");
    auto* volume = vz->AddComponent<Volume>();
    volume->sharedProfile = std::make_shared<VolumeProfile>();
    auto* bloom = volume->sharedProfile->Add<Bloom>();
    bloom->intensity.SetValue(0.4f);
    // Inactive so that the volume and curve are set before the animator wakes; on activation it
    // stores the bloom's own 0.4 as the value to restore.
    vz->SetActive(false);
    auto* flash = vz->AddComponent<BloomAnimator>();
    flash->Volume = volume;
    flash->animationCurve = AnimationCurve::Linear(0, 0, 1, 3);
    vz->SetActive(true);
    EXPECT_FLOAT_EQ(flash->initBloomIntensity, 0.4f);
    flash->PlayCurve();
    std::vector<float> seen;
    // The curve runs for one second at 30 steps a second. Rounding decides whether step 30 or 31
    // is the first past the end, so the loop allows 31. A restart at step 3 would leave the
    // animator still playing there.
    for (int i = 0; i < 31 && flash->currentState == BloomAnimator::STATE::PLAYING; ++i) {
        Frame(1.0 / 30);
        seen.push_back(bloom->intensity.value());
        if (i == 3) flash->PlayCurve();  // no restart while playing
    }
    ASSERT_GE(seen.size(), 30u);
    // The curve is sampled after time has advanced: 1/30 s on a rise from 0 to 3 gives 0.1.
    EXPECT_NEAR(seen[0], 0.1f, 1e-4);
    EXPECT_FLOAT_EQ(seen.back(), 0.4f);  // the frame past 1 s restores the volume's own value
    EXPECT_EQ(flash->currentState, BloomAnimator::STATE::IDLE);
    // Any ordered comparison with NaN is false, so a plain "time past length" test would never end
    // the flash. It must finish on the first frame and restore 0.4.
    flash->AnimationLength = std::nanf("");
    flash->PlayCurve();
    Frame(1.0 / 30);
    EXPECT_EQ(flash->currentState, BloomAnimator::STATE::IDLE);
    EXPECT_FLOAT_EQ(bloom->intensity.value(), 0.4f);

    auto* fog = vz->AddComponent<FogAnimProxy>();
    fog->AnimFogColor = Color{1, 0, 0, 1};
    fog->AnimStartDistance = 3;
    Frame();
    EXPECT_EQ(RenderSettings::current().fogStartDistance, 3.0f);
    // The reset happens in the disabling call itself and writes fixed values, white, 10 and 100,
    // whatever the proxy had animated before.
    fog->SetEnabled(false);
    EXPECT_EQ(RenderSettings::current().fogColor, (Color{1, 1, 1, 1}));
    EXPECT_EQ(RenderSettings::current().fogStartDistance, 10.0f);
    EXPECT_EQ(RenderSettings::current().fogEndDistance, 100.0f);
}

TEST_F(EffectsTest, BloomComponentsOutliveTheirVolume) {
    Zorvid* vz = Zorvid::Create("PostFX");
    auto* volume = vz->AddComponent<Volume>();
    volume->sharedProfile = std::make_shared<VolumeProfile>();
    volume->sharedProfile->Add<Bloom>()->intensity.SetValue(0.4f);
    // The drivers sit on a separate object from the volume, so destroying the volume leaves them
    // running with references that turn null.
    Zorvid* driver = Zorvid::Create("Driver");
    driver->SetActive(false);
    auto* flash = driver->AddComponent<BloomAnimator>();
    flash->Volume = volume;
    flash->animationCurve = AnimationCurve::Linear(0, 0, 1, 3);
    auto* proxy = driver->AddComponent<BloomAnimProxy>();
    proxy->Volume = volume;
    driver->SetActive(true);
    flash->PlayCurve();
    Frame(1.0 / 30);
    Object::Destroy(vz);  // a scene unload takes the volume while the flash plays
    // Forty steps cover about 1.33 s, longer than the one-second flash, so the animator must reach
    // idle even though it has no bloom left to restore.
    for (int i = 0; i < 40; ++i) Frame(1.0 / 30);
    EXPECT_EQ(flash->Volume, nullptr);
    EXPECT_EQ(proxy->Volume, nullptr);
    EXPECT_EQ(flash->currentState, BloomAnimator::STATE::IDLE);
    // Runs the disabling path of both components with the volume already gone.
    driver->SetActive(false);
}

TEST_F(EffectsTest, GrabPassPanelsClaimTheFeatureAndCopyTheSnapshotOnce) {
    Screen::SetResolution(1920, 1080);
    MakeCamera("Main Camera", "MainCamera");
    MakeCamera("UICamera_Front");
    auto grab = std::make_shared<UIGrabPassFeature>();
    grab->settings.uiCameraName = "UICamera_Front";
    grab->settings.blurredMaterial = std::make_shared<Material>("UIBlur");
    pipeline.AddFeature(grab);
    RenderPipeline::SetCurrent(&pipeline);
    Frame();
    ASSERT_EQ(UIGrabPassFeature::Instance(), grab.get());
    ASSERT_NE(grab->UICamera, nullptr);
    EXPECT_EQ(grab->UICamera->name(), "UICamera_Front");
    EXPECT_EQ(Commands("UI Grab Pass", "Blit").size(), 3u);  // the UI camera only

    // Sets up the state before any panel is open: feature off, no claims. The count is static and
    // the fixture does not reset it.
    grab->SetActive(false);
    UIGrabPass::s_GrabPassObjectCount = 0;
    Zorvid* a = Zorvid::Create("PanelA");
    a->SetActive(false);
    auto* imageA = a->AddComponent<UI::RawImage>();
    auto* panelA = a->AddComponent<UIGrabPass>();
    Zorvid* b = Zorvid::Create("PanelB");
    b->SetActive(false);
    auto* panelB = b->AddComponent<UIGrabPass>();
    a->SetActive(true);
    b->SetActive(true);
    // Activation claims the feature at once: each panel adds one to the count and the feature is
    // switched on. The image stays hidden until there is a snapshot to show.
    EXPECT_EQ(UIGrabPass::s_GrabPassObjectCount, 2);
    EXPECT_TRUE(grab->isActive);
    EXPECT_FALSE(imageA->enabled());
    // 0.3 of the 1920x1080 screen on each axis.
    EXPECT_EQ(panelA->grabPassRenderTexture->width, 576);
    EXPECT_EQ(panelA->grabPassRenderTexture->height, 324);
    b->SetActive(false);  // closes at once, never shows
    // Closing gives back only this panel's claim and its texture. The feature stays on because
    // panel A still holds one.
    EXPECT_EQ(UIGrabPass::s_GrabPassObjectCount, 1);
    EXPECT_TRUE(grab->isActive);
    EXPECT_EQ(panelB->grabPassRenderTexture, nullptr);
    Frame();  // panel A's first frame
    Frame();  // second: copies and shows the snapshot
    EXPECT_TRUE(imageA->enabled());
    EXPECT_EQ(imageA->texture, panelA->grabPassRenderTexture);
    Frame();  // third: lets the feature go
    EXPECT_EQ(UIGrabPass::s_GrabPassObjectCount, 0);
    EXPECT_FALSE(grab->isActive);
    // Panel A already gave up its claim on its third frame, so closing it must not count down a
    // second time.
    a->SetActive(false);
    EXPECT_EQ(UIGrabPass::s_GrabPassObjectCount, 0);  // never below 0
}

TEST_F(EffectsTest, PipelineUtilitiesListRenderersAndToggleFeatures) {
    // Created first, since the messages checked below are logged while the calls run.
    OrlaxEngine::LogCapture log;
    OrvaneOcean::PipelineUtilities::RefreshRendererList();
    EXPECT_TRUE(log.Has(LogType::Error,
                        "No pipeline is active, do not display UI that uses this function if it isn't!"));
    auto lut = std::make_shared<SimpleLutRendererFeature>();
    pipeline.AddFeature(lut);
    RenderPipeline::SetCurrent(&pipeline);
    auto second = std::make_shared<ScriptableRendererData>();
    second->name = "Reflection";
    OrvaneOcean::PipelineUtilities::AddRendererToPipeline(second);
    // The list opens with an entry for the default renderer and then names the renderers by index,
    // so a display position is one higher than the renderer index.
    EXPECT_EQ(OrvaneOcean::PipelineUtilities::rendererDisplayList(),
              (std::vector<std::string>{"Default (Default)", "0: Default", "1: Reflection"}));
    // Only indexes 0 and 1 exist, so 5 is reported as missing.
    EXPECT_FALSE(OrvaneOcean::PipelineUtilities::ValidateRenderer(5));
    EXPECT_TRUE(
        log.Has(LogType::Warning,
                "Renderer at <b>index 5</b> is missing, falling back to Default Renderer. <b>Default</b>"));
    Camera* cam = MakeCamera("Main Camera", "MainCamera");
    OrvaneOcean::PipelineUtilities::AssignRendererToCamera(*cam, second);
    EXPECT_EQ(cam->rendererIndex, 1);
    EXPECT_TRUE(OrvaneOcean::PipelineUtilities::RenderFeatureAdded<SimpleLutRendererFeature>());
    OrvaneOcean::PipelineUtilities::ToggleRenderFeature<SimpleLutRendererFeature>();
    EXPECT_FALSE(OrvaneOcean::PipelineUtilities::IsRenderFeatureEnabled<SimpleLutRendererFeature>());
    // The feature goes to the default renderer, index 0, not to the one the camera was just
    // assigned.
    OrvaneOcean::PipelineUtilities::AddRenderFeature<RainDrop>("RainDrop");
    EXPECT_TRUE(log.Has("<b>RainDrop</b> was added to the Default renderer"));
    // The camera now renders with the second renderer, which has no features.
    pipeline.Render();
    EXPECT_TRUE(Commands("RainDrop").empty());
}
