// Root-state restore and the per-scene light probes and fog, over the engine's scene loads.
#include <gtest/gtest.h>

#include <memory>

#include "core/extensions/SceneEx.h"
#include "engine/objects/SceneManager.h"
#include "engine/objects/Zorvid.h"
#include "engine/rendering/RenderSettings.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/Player.h"

namespace {

using Framework::SceneMgr::SceneEx;
using OrlaxEngine::LoadSceneMode;
using OrlaxEngine::RenderSettings;
using OrlaxEngine::Scene;
using OrlaxEngine::SceneManager;
using OrlaxEngine::Zorvid;

// Registers three small scenes whose callbacks create their root objects. Boat is switched off by
// its own callback, which gives the tests a root that is already inactive at load.
class SceneExTest : public ::testing::Test {
protected:
    SceneExTest() {
        SceneManager::RegisterScene("Base", [](Scene) { Zorvid::Create("Camera"); });
        SceneManager::RegisterScene("Harbour", [](Scene) {
            Zorvid::Create("Sea");
            Zorvid::Create("Boat")->SetActive(false);
        });
        SceneManager::RegisterScene("Reef", [](Scene) { Zorvid::Create("Coral"); });
        SceneManager::LoadScene("Base");
        SceneEx::Initialize();
        player.Step(0.1f);
    }
    // Runs while the player member still exists. A test may have called Release itself, so a
    // second call has to do no harm.
    ~SceneExTest() override { SceneEx::Release(); }

    // A step follows each load and activation, so the tests look at the state after a frame has
    // run.
    Scene Load(const char* name) {
        Scene s = SceneManager::LoadScene(name, LoadSceneMode::Additive);
        player.Step(0.1f);
        return s;
    }
    // A failed ASSERT only returns from this helper; the calling test goes on.
    void Activate(const Scene& s) {
        ASSERT_TRUE(SceneManager::SetActiveScene(s));
        player.Step(0.1f);
    }
    // The density is also written into the red channel, so a single number identifies the whole
    // fog setting.
    static void SetFog(float density, bool on) {
        RenderSettings::current().fog = on;
        RenderSettings::current().fogDensity = density;
        RenderSettings::current().fogColor = {density, 0, 0, 1};
    }

    OrlaxEngine::Player player{std::make_shared<OrlaxEngine::ManualClock>()};
};

// The roots' own active flags are noted when the scene loads. Hiding switches the roots off and
// showing puts the noted flags back, so a root that was off at load is not turned on by showing
// its scene.
TEST_F(SceneExTest, HiddenScenesGetTheirRootFlagsFromLoadBack) {
    Scene harbour = Load("Harbour");
    ASSERT_TRUE(SceneEx::GetSceneStates(harbour).cached);
    Zorvid* sea = SceneEx::FindRootZorvid(harbour, "Sea");
    Zorvid* boat = SceneEx::FindRootZorvid(harbour, "Boat");
    ASSERT_TRUE(sea && boat);
    EXPECT_EQ(SceneEx::FindRootZorvid(harbour, "Coral"), nullptr);

    // New objects go into the active scene, so Harbour has to be active for the buoy to become one
    // of its roots.
    SceneManager::SetActiveScene(harbour);
    Zorvid* late = Zorvid::Create("Buoy");  // added after the states were taken
    SceneEx::SetActive(harbour, false);
    EXPECT_FALSE(sea->activeSelf() || boat->activeSelf() || late->activeSelf());
    SceneEx::SetActive(harbour, true);
    EXPECT_TRUE(sea->activeSelf());
    EXPECT_FALSE(boat->activeSelf()) << "inactive at load, inactive again";
    EXPECT_FALSE(late->activeSelf()) << "never remembered, left off";

    // Without remembered states showing changes nothing.
    SceneEx::ClearStateCache(harbour);
    SceneEx::SetActive(harbour, true);
    EXPECT_FALSE(SceneEx::GetSceneStates(harbour).cached);
    EXPECT_FALSE(boat->activeSelf());
    SceneManager::UnloadScene("Harbour");
    player.Step(0.1f);
    EXPECT_FALSE(SceneEx::HasSceneStates(harbour)) << "dropped with the scene";
}

// What is in force when a scene is first activated is stored under that scene and put back at its
// later activations. Changes made after that are not taken over: the reef's fog comes back as 0.7,
// not as the 0.9 set while it was shown.
TEST_F(SceneExTest, LightProbesAndFogFollowTheActiveScene) {
    auto probesA = std::make_shared<OrlaxEngine::LightProbes>("harbour probes");
    auto probesB = std::make_shared<OrlaxEngine::LightProbes>("reef probes");
    Scene harbour = Load("Harbour");
    Scene reef = Load("Reef");

    RenderSettings::current().lightProbes = probesA;
    SetFog(0.2f, true);
    Activate(harbour);  // first activation: what is in force is stored
    // Harbour is still active here, yet it later returns with probesA and 0.2: leaving a scene
    // does not store anything for it. The new values count for the reef, activated next.
    RenderSettings::current().lightProbes = probesB;
    SetFog(0.7f, false);
    Activate(reef);
    SetFog(0.9f, true);  // changed while the reef is shown, after its fog was taken

    Activate(harbour);
    EXPECT_EQ(RenderSettings::current().lightProbes, probesA);
    EXPECT_TRUE(RenderSettings::current().fog);
    EXPECT_FLOAT_EQ(RenderSettings::current().fogDensity, 0.2f);
    EXPECT_FLOAT_EQ(RenderSettings::current().fogColor.r, 0.2f);
    Activate(reef);
    EXPECT_EQ(RenderSettings::current().lightProbes, probesB);
    EXPECT_FALSE(RenderSettings::current().fog);
    EXPECT_FLOAT_EQ(RenderSettings::current().fogDensity, 0.7f);

    // A scene without probes of its own does not inherit the previous scene's.
    Scene base = SceneManager::GetSceneByName("Base");
    // The probes in force here are still the reef's own. At the reef's first activation, by
    // contrast, new ones had been set beforehand, and those were taken as its own.
    Activate(base);
    EXPECT_EQ(RenderSettings::current().lightProbes, nullptr);
    SetFog(0.1f, true);
    // Applies the reef's stored fog although Base is the active scene, so 0.1 gives way to 0.7.
    SceneEx::FlushSceneFog("Reef");
    EXPECT_FLOAT_EQ(RenderSettings::current().fogDensity, 0.7f);
    SceneEx::FlushSceneFog("Lagoon");  // nothing stored: nothing changes
    EXPECT_FLOAT_EQ(RenderSettings::current().fogDensity, 0.7f);

    // Reloaded: new probes at the next activation, the fog of the first time.
    SceneManager::UnloadScene("Reef");
    player.Step(0.1f);
    // Unloading drops the stored probes but keeps the fog, so the two are not stored for the same
    // length of time.
    EXPECT_FALSE(SceneEx::HasStoredLightProbes("Reef"));
    ASSERT_NE(SceneEx::StoredFog("Reef"), nullptr);
    // The old handle belongs to the unloaded scene; the reload gives a new one.
    reef = Load("Reef");
    auto probesC = std::make_shared<OrlaxEngine::LightProbes>("new reef probes");
    RenderSettings::current().lightProbes = probesC;
    // Has no effect in the end: fog for the name "Reef" is already stored, so the activation
    // replaces 0.5 with 0.7.
    SetFog(0.5f, true);
    Activate(reef);
    EXPECT_EQ(RenderSettings::current().lightProbes, probesC);
    EXPECT_FLOAT_EQ(RenderSettings::current().fogDensity, 0.7f);

    SceneEx::Release();
    EXPECT_FALSE(SceneEx::IsInitialized());
    EXPECT_EQ(SceneEx::StoredFog("Reef"), nullptr);
    Activate(harbour);
    EXPECT_EQ(SceneEx::StoredFog("Harbour"), nullptr) << "no longer listening";
}

}  // namespace
