// The scene manager over a fake bundle source and the engine's scene loads: node states, refusals,
// the shown scene, clearing and the id forms.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/events/GameEventManager.h"
#include "core/extensions/SceneEx.h"
#include "engine/objects/SceneManager.h"
#include "engine/objects/Zorvid.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Player.h"
#include "presentation/scene/SceneBindings.h"
#include "presentation/scene/SceneBundles.h"
#include "presentation/scene/SceneMan.h"
#include "presentation/scene/SceneManUtility.h"
#include "script/binding/LuaBinder.h"
#include "script/binding/LuaState.h"
#include "script/binding/LuaTable.h"
#include "scriptapi/ScriptApi.h"
#include "testing/audio/FakeAudioAssets.h"

namespace {

using Framework::SceneMgr::SceneMan;
using Framework::SceneMgr::SceneNode;
using OrlaxEngine::SceneManager;
using OrlaxEngine::Zorvid;
using States = Framework::SceneMgr::SCENE_ASSET_LOAD_STATES;

// Scene assets by asset path; asynchronous bundle loads wait for Finish.
class FakeBundles : public Framework::SceneMgr::ISceneBundles {
public:
    // Building the fake installs it as the current bundle source, and destroying it takes it out
    // again, so no pointer to a dead object stays behind.
    FakeBundles() { SetCurrent(this); }
    ~FakeBundles() override { SetCurrent(nullptr); }

    // Notes the path it was asked for, so that a test can check how the manager builds it. An
    // asset that is not in the table gives an empty string.
    std::string BundleOfAsset(std::string_view assetPath) override {
        asked.emplace_back(assetPath);
        auto it = bundles.find(std::string(assetPath));
        return it == bundles.end() ? std::string() : it->second;
    }
    Framework::Asset::AssetRequestPtr LoadBundleAsync(std::string_view path, Callback callback) override {
        // A path listed as unknown is refused with a null request. Its callback is dropped and
        // will never be called, so the caller must go on without a bundle.
        if (std::find(unknown.begin(), unknown.end(), path) != unknown.end()) return nullptr;
        auto r = Make(std::string(path));
        pending.push_back({r, std::move(callback)});
        return r;
    }
    // The request is complete when returned. The unknown list is not consulted here, but a failing
    // path still gives a request without an asset.
    Framework::Asset::AssetRequestPtr LoadBundle(std::string_view path) override {
        auto r = Make(std::string(path));
        r->m_done = true;
        return r;
    }
    // Only counts. A path not seen before starts at zero, so the count is the number of references
    // given back.
    void UnloadBundle(std::string_view path) override { ++unloads[std::string(path)]; }
    // Completes the oldest pending load of this path and runs its callback inside the call.
    void Finish(const std::string& path) {
        auto it =
            std::find_if(pending.begin(), pending.end(), [&](auto& p) { return p.first->path() == path; });
        // On a miss the assertion returns from this function, so the end iterator is never
        // dereferenced.
        ASSERT_NE(it, pending.end()) << path;
        // Moved out and erased before the callback runs: a callback that starts another load would
        // grow the list and make the iterator invalid.
        auto p = std::move(*it);
        pending.erase(it);
        // Marked done first, so that the callback sees a finished request.
        p.first->m_done = true;
        p.second(p.first);
    }

    std::map<std::string, std::string> bundles;
    std::vector<std::string> failing, asked, unknown;  // unknown: listed in the asset map only
    // Bundle path to the number of times it was unloaded.
    std::map<std::string, int> unloads;
    std::vector<std::pair<std::shared_ptr<audiotest::FakeRequest>, Callback>> pending;

private:
    // Whether a request fails is settled here, when the load starts: changing the failing list
    // between the start and Finish has no effect on it. A failed request carries no asset and the
    // error text "failed".
    std::shared_ptr<audiotest::FakeRequest> Make(const std::string& path) {
        const bool fails = std::find(failing.begin(), failing.end(), path) != failing.end();
        return std::make_shared<audiotest::FakeRequest>(
            path, fails ? nullptr : std::make_shared<OrlaxEngine::Object>(path), fails ? "failed" : "");
    }
};

// Sets up two small scenes, their bundle paths and recorders for three separate streams: console
// lines, game events for scripts, and the manager's own events.
class SceneManTest : public ::testing::Test {
protected:
    SceneManTest() {
        OrlaxEngine::Debug::SetEcho(false);
        m_console = OrlaxEngine::Debug::AddListener(
            [this](const OrlaxEngine::LogEntry& e) { console.push_back(e.text); });
        Framework::SceneMgr::SceneEx::Initialize();
        // Harbour: Sea on, Boat off at load. Reef: Coral.
        SceneManager::RegisterScene("Harbour", [](OrlaxEngine::Scene) {
            Zorvid::Create("Sea");
            Zorvid::Create("Boat")->SetActive(false);
        });
        SceneManager::RegisterScene("Reef", [](OrlaxEngine::Scene) { Zorvid::Create("Coral"); });
        // The keys have the full form that the manager builds from a scene name; the values are
        // the paths that tests pass to Finish.
        bundles.bundles["Assets/ArtImport/Art_scene/Harbour.scene"] = "scenes/harbour.bundle";
        bundles.bundles["Assets/ArtImport/Art_scene/Reef.scene"] = "scenes/reef.bundle";
        // One handler for each event, both writing "name scene" into a single list, so the order
        // between loads and unloads can be compared too.
        for (const char* name : {"C_SCENE_LOADED", "C_SCENE_UNLOADED"}) {
            GameEventManager::Instance().RegisterEvent(
                name, GameEventHandler([this, name](const Framework::ValueArray& args) {
                    const std::string scene = args.at(0).ToString();
                    events.push_back(std::string(name) + " " + scene);
                    // Notes whether the scene's main root was on at the moment of the event, which
                    // a check after the frame could not tell. If the root is not found, the
                    // earlier note stays.
                    if (auto* root = Root(scene, scene == "Reef" ? "Coral" : "Sea"))
                        shownAtEvent[scene] = root->activeSelf();
                }));
        }
        // Kept apart from the game events because the two streams differ: asking again for a
        // loaded scene raises only the manager's event.
        man().onSceneNodeLoaded.Add([this](SceneNode& n) { managerLoaded.push_back(n.sceneName()); });
        man().onSceneNodeUnloaded.Add([this](SceneNode& n) { managerUnloaded.push_back(n.sceneName()); });
    }
    ~SceneManTest() override {
        // Releasing comes first and is followed by frames, so that scene operations still under
        // way can end while the engine and the bundle source exist.
        man().Release();
        for (int i = 0; i < 3; ++i) Frame();
        // These tables are static and would outlive the manager, so they are emptied by hand for
        // the next test.
        SceneMan::SceneLoadingDict.clear();
        SceneMan::SceneLoadedDict.clear();
        SceneMan::SceneUnloadingDict.clear();
        SceneMan::SetSceneNameLookup(nullptr);
        man().Dispose();
        Framework::SceneMgr::SceneEx::Release();
        GameEventManager::Dispose();
        // The listener captures this fixture, so it must be removed before the fixture is gone.
        OrlaxEngine::Debug::RemoveListener(m_console);
    }
    static SceneMan& man() { return SceneMan::Instance(); }
    // One engine frame (scene operations and notifications), then the game event tick.
    void Frame() {
        player.Step(0.1f);
        // Game events wait in a queue until this tick; stepping the player alone would not deliver
        // them.
        GameEventManager::Instance().Tick();
    }
    static Zorvid* Root(const std::string& scene, const std::string& name) {
        return Framework::SceneMgr::SceneEx::FindRootZorvid(SceneManager::GetSceneByName(scene), name);
    }
    // Looks for a whole line with exactly this text, not for a part of one.
    bool Logged(const std::string& text) const {
        return std::find(console.begin(), console.end(), text) != console.end();
    }
    // Harbour loads by name alone, while Reef goes through its bundle and needs Finish before its
    // scene can load. Harbour is asked for first and ends up as the shown scene.
    void LoadBoth() {
        ASSERT_TRUE(man().LoadSceneBackground("Harbour", false));
        ASSERT_TRUE(man().LoadSceneBackground("Reef", true));
        bundles.Finish("scenes/reef.bundle");
        Frame();
        Frame();
    }

    // Declared first and so destroyed last among these members, after the bundle source.
    OrlaxEngine::Player player{std::make_shared<OrlaxEngine::ManualClock>()};
    FakeBundles bundles;
    std::vector<std::string> console, events, managerLoaded, managerUnloaded;
    // Scene name to its main root's flag at the latest event that found the root.
    std::map<std::string, bool> shownAtEvent;

private:
    int m_console = 0;
};

TEST_F(SceneManTest, BundleLookupUsesTheFileNameInTheSceneAssetPath) {
    // Only the last part of the name is used: the folders are dropped and "Harbour" goes into the
    // fixed path checked on the next line.
    EXPECT_EQ(SceneMan::GetSceneBundleName("Scenes/Fishing/Harbour.scene"), "scenes/harbour.bundle");
    EXPECT_EQ(bundles.asked.back(), "Assets/ArtImport/Art_scene/Harbour.scene");
    EXPECT_EQ(SceneMan::GetSceneBundleName("Nowhere"), "");
}

// Unload at each point of the node's life: the events the scripts get, whether the engine keeps
// the scene, and the bundle references given back.
TEST_F(SceneManTest, UnloadAtEachNodeState) {
    // The points at which a case unloads, in the order a node passes them, with a failed bundle as
    // a variant of the second.
    enum When { WhileBundleLoads, WhileAssetLoads, WhileAssetLoadsAfterAFailedBundle, AfterLoad };
    struct Case {
        When when;
        std::vector<std::string> events;
        // How many bundle references must have been given back by the end of the case.
        int bundleUnloads;
    } cases[] = {
        // The late bundle answer brings a reference that is given back at once.
        {WhileBundleLoads, {"C_SCENE_UNLOADED Harbour"}, 1},
        {WhileAssetLoads, {"C_SCENE_UNLOADED Harbour"}, 1},
        {WhileAssetLoadsAfterAFailedBundle, {"C_SCENE_UNLOADED Harbour"}, 0},
        {AfterLoad, {"C_SCENE_LOADED Harbour", "C_SCENE_UNLOADED Harbour"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.when));
        // The recorders and the failing list are reset, since all cases share one fixture and load
        // the same scene.
        events.clear();
        bundles.unloads.clear();
        bundles.failing.clear();
        if (c.when == WhileAssetLoadsAfterAFailedBundle) bundles.failing = {"scenes/harbour.bundle"};
        ASSERT_TRUE(man().LoadSceneBackground("Harbour", true));
        // Holding the node keeps it alive after the manager has dropped it from its tables, so its
        // final state can be checked. The entry must exist right after the load call.
        std::shared_ptr<SceneNode> node = SceneMan::SceneLoadingDict.at("Harbour");
        EXPECT_EQ(node->state(), States::LOADING_BUNDLE);
        if (c.when != WhileBundleLoads) bundles.Finish("scenes/harbour.bundle");
        // Without this frame the scene's own load is still running when the unload comes, which is
        // the WhileAssetLoads case.
        if (c.when == AfterLoad) Frame();
        man().UnloadSceneBackground("Harbour");
        if (c.when == WhileBundleLoads) {
            // Only the event tick and no engine step: with no scene operation begun, there is
            // nothing for the unload to wait for.
            GameEventManager::Instance().Tick();
            EXPECT_EQ(events, c.events) << "finished at once, without a frame";
            EXPECT_FALSE(SceneMan::IsSceneUnLoading("Harbour"));
            // The bundle arrives after its node has ended. The node must neither start the scene
            // nor keep the reference.
            bundles.Finish("scenes/harbour.bundle");
        }
        for (int i = 0; i < 3; ++i) Frame();
        EXPECT_EQ(events, c.events);
        EXPECT_FALSE(SceneManager::GetSceneByName("Harbour").IsValid());
        // For the failed bundle the lookup creates an entry of 0: a load that brought no bundle
        // has nothing to give back.
        EXPECT_EQ(bundles.unloads["scenes/harbour.bundle"], c.bundleUnloads);
        EXPECT_FALSE(node->holdsBundle());
        // A node unloaded while its bundle was loading never reached the scene load, so its state
        // stays where it was; the others pass through to UNLOADED_ASSET.
        EXPECT_EQ(node->state(),
                  c.when == WhileBundleLoads ? States::LOADING_BUNDLE : States::UNLOADED_ASSET);
        EXPECT_FALSE(SceneMan::IsSceneLoading("Harbour") || SceneMan::IsSceneLoaded("Harbour") ||
                     SceneMan::IsSceneUnLoading("Harbour"));
        EXPECT_EQ(managerUnloaded.back(), "Harbour");
        node->Unload();  // used once: a second unload does nothing
        Frame();
        EXPECT_EQ(events, c.events);
    }
}

TEST_F(SceneManTest, ASceneWhoseBundleCannotBeHadLoadsByName) {
    bundles.unknown = {"scenes/harbour.bundle"};
    ASSERT_TRUE(man().LoadSceneBackground("Harbour", true));
    // The refused bundle request sends the node straight on to loading the scene, within the same
    // call and without Finish.
    EXPECT_EQ(SceneMan::SceneLoadingDict.at("Harbour")->state(), States::LOADING_ASSET);
    Frame();
    EXPECT_EQ(events, std::vector<std::string>{"C_SCENE_LOADED Harbour"});
    man().UnloadSceneBackground("Harbour");
    Frame();
    EXPECT_TRUE(bundles.unloads.empty()) << "no bundle was held";
}

TEST_F(SceneManTest, DuplicateLoadsAreRefusedWithTheirLogLines) {
    ASSERT_TRUE(man().LoadSceneBackground("Harbour", true));
    EXPECT_FALSE(man().LoadSceneBackground("Harbour", true));
    // The synchronous form is refused as well: one scene has at most one node loading.
    EXPECT_FALSE(man().LoadSceneSync("Harbour", false));
    EXPECT_TRUE(Logged("Scene:Harbour already loading, muti-calling"));
    bundles.Finish("scenes/harbour.bundle");
    Frame();
    // Three calls, one event: the refused ones left nothing behind that could report later.
    EXPECT_EQ(events, std::vector<std::string>{"C_SCENE_LOADED Harbour"});

    // A loaded scene asked again: the manager's event again, no game event.
    EXPECT_TRUE(man().LoadSceneBackground("Harbour", true));
    Frame();
    // Two entries for one scene, the real load and the repeated request, while the game event list
    // still holds one.
    EXPECT_EQ(managerLoaded, (std::vector<std::string>{"Harbour", "Harbour"}));
    EXPECT_EQ(events.size(), 1u);

    man().UnloadSceneBackground("Harbour");
    EXPECT_TRUE(SceneMan::IsSceneUnLoading("Harbour"));
    // Emptied so that the line looked for next must come from the refused call below.
    console.clear();
    EXPECT_FALSE(man().LoadSceneBackground("Harbour", true));
    EXPECT_TRUE(Logged("Scene:Harbour unloading"));
    Frame();
    EXPECT_FALSE(SceneMan::IsSceneUnLoading("Harbour"));
    EXPECT_TRUE(man().LoadSceneBackground("Harbour", false)) << "a new node once the unload ended";
}

TEST_F(SceneManTest, TheFirstLoadedSceneIsShownAndScriptsSeeTheChoiceAtTheirEvent) {
    LoadBoth();
    EXPECT_EQ(man().curActiveSceneName(), "Harbour");
    EXPECT_EQ(man().GetCurActiveSceneName(), "Harbour");
    EXPECT_TRUE(shownAtEvent.at("Harbour"));
    EXPECT_FALSE(shownAtEvent.at("Reef")) << "hidden before its C_SCENE_LOADED";
    // The scene is shown, yet Boat stays off because it was off at load: showing a scene restores
    // flags and does not turn every root on.
    EXPECT_FALSE(Root("Harbour", "Boat")->activeSelf());

    // Switching hides the other and gives each root back the flag it had at load.
    EXPECT_TRUE(man().SetCurActiveScene("Reef"));
    Frame();
    EXPECT_EQ(man().GetCurActiveSceneName(), "Reef");
    EXPECT_TRUE(Root("Reef", "Coral")->activeSelf());
    EXPECT_FALSE(Root("Harbour", "Sea")->activeSelf());
    EXPECT_TRUE(man().SetCurActiveScene("Harbour"));
    Frame();
    EXPECT_TRUE(Root("Harbour", "Sea")->activeSelf());
    // Boat has now been through a hide and a show, and its flag is still the one from load.
    EXPECT_FALSE(Root("Harbour", "Boat")->activeSelf());
    EXPECT_FALSE(Root("Reef", "Coral")->activeSelf());
    EXPECT_TRUE(man().SetCurActiveScene("Harbour")) << "the current one again only puts its fog back";
    EXPECT_EQ(man().GetAllScenes().size(), 2u);

    EXPECT_FALSE(man().SetCurActiveScene("Lagoon"));
    EXPECT_TRUE(Logged("Can't find scene Lagoon, please Load Scene First"));
    // A refused choice changes nothing: the earlier scene stays the current one.
    EXPECT_EQ(man().curActiveSceneName(), "Harbour");
}

TEST_F(SceneManTest, ChoosingALoadingSceneHidesTheShownOneAndShowsItOnArrival) {
    ASSERT_TRUE(man().LoadSceneSync("Harbour", true));
    // Starts at 1 so that the 0 checked below must have been written by the failing call.
    float progress = 1;
    EXPECT_FALSE(SceneMan::TryGetSceneLoadingProgress("Harbour", progress))
        << "a synchronous load has no operation";
    EXPECT_EQ(progress, 0);
    Frame();
    ASSERT_TRUE(man().LoadSceneBackground("Reef", true));
    EXPECT_FALSE(SceneMan::TryGetSceneLoadingProgress("Reef", progress)) << "its bundle is still loading";
    bundles.Finish("scenes/reef.bundle");
    // With the bundle in, the scene load has begun and there is an operation whose progress can be
    // read.
    EXPECT_TRUE(SceneMan::TryGetSceneLoadingProgress("Reef", progress));

    EXPECT_TRUE(man().SetCurActiveScene("Reef"));
    // Checked without a frame in between: the old scene goes dark when the choice is made, not
    // when the new one arrives.
    EXPECT_FALSE(Root("Harbour", "Sea")->activeSelf()) << "hidden at once";
    Frame();
    // The arriving scene was already on when its C_SCENE_LOADED reached the handlers.
    EXPECT_TRUE(shownAtEvent.at("Reef"));
    EXPECT_EQ(man().GetCurActiveSceneName(), "Reef");

    // Unloading the shown scene leaves none chosen: the next load to finish is shown.
    man().UnloadSceneBackground("Reef");
    EXPECT_EQ(man().curActiveSceneName(), "");
    man().UnloadSceneBackground("Lagoon");  // in no table: nothing
    Frame();
    EXPECT_TRUE(man().LoadSceneBackground("Reef", false));
    Frame();
    // With no scene chosen, the finished load becomes the shown one, although Harbour has been
    // loaded all along.
    EXPECT_EQ(man().curActiveSceneName(), "Reef");
    EXPECT_TRUE(Root("Reef", "Coral")->activeSelf());
    EXPECT_FALSE(Root("Harbour", "Sea")->activeSelf());
}

TEST_F(SceneManTest, ClearAllScenesUnloadsAllButTheExceptionsAndRefusesReloadsUntilDone) {
    // The first list names no scene to keep; the second also keeps Reef. Both hold an empty name,
    // which matches neither scene.
    for (const std::vector<std::string>& exceptions :
         {std::vector<std::string>{""}, std::vector<std::string>{"", "Reef"}}) {
        SCOPED_TRACE(exceptions.size());
        events.clear();
        managerUnloaded.clear();
        ASSERT_TRUE(man().LoadSceneBackground("Harbour", false));
        Frame();
        ASSERT_TRUE(man().LoadSceneBackground("Reef", false));  // still loading when cleared
        // Drops Harbour's load event, so that only what the clearing causes is compared.
        events.clear();
        man().ClearAllScenes(exceptions);
        // Two entries mean the list with Reef in it.
        const bool keepReef = exceptions.size() == 2;
        EXPECT_FALSE(SceneMan::IsSceneLoaded("Harbour"));
        // An excepted scene goes on loading undisturbed; otherwise it leaves the loading table at
        // once.
        EXPECT_EQ(SceneMan::IsSceneLoading("Reef"), keepReef);
        EXPECT_EQ(man().curActiveSceneName(), "Harbour") << "left as it was";
        EXPECT_FALSE(man().LoadSceneBackground("Harbour", false)) << "still unloading";
        EXPECT_TRUE(Logged("Scene:Harbour unloading"));
        for (int i = 0; i < 3; ++i) Frame();
        std::vector<std::string> expected{"C_SCENE_UNLOADED Harbour"};
        expected.push_back(keepReef ? "C_SCENE_LOADED Reef" : "C_SCENE_UNLOADED Reef");
        // Which of the two scenes reports first is not part of the check, so both lists are sorted
        // before comparing.
        std::sort(expected.begin(), expected.end());
        std::sort(events.begin(), events.end());
        EXPECT_EQ(events, expected);
        EXPECT_TRUE(managerUnloaded.empty()) << "clearing raises no manager event";
        EXPECT_FALSE(SceneMan::IsSceneUnLoading("Harbour"));
        EXPECT_EQ(SceneManager::GetSceneByName("Reef").IsValid(), keepReef);
    }
}

TEST_F(SceneManTest, IdFormsFailSoftlyForAnUnknownId) {
    EXPECT_FALSE(man().LoadSceneBackgroundByID(7, false)) << "no lookup installed";
    // Knows a single id. An empty optional stands for an unknown id and makes the id forms refuse
    // and log.
    SceneMan::SetSceneNameLookup([](int id) -> std::optional<std::string> {
        if (id == 1) return "Harbour";
        return std::nullopt;
    });
    EXPECT_FALSE(man().LoadSceneBackgroundByID(99, false));
    EXPECT_FALSE(man().SetCurActiveSceneByID(99));
    // Has no result to check, so what counts is that it passes without effect; the loading table
    // is still empty below.
    man().UnloadSceneBackgroundByID(99);
    EXPECT_TRUE(Logged("Can't find scene of id 99"));
    EXPECT_TRUE(SceneMan::SceneLoadingDict.empty());

    EXPECT_TRUE(man().LoadSceneBackgroundByID(1, false));
    // Accepted while the scene is still loading, since no frame has run since the load was asked
    // for.
    EXPECT_TRUE(man().SetCurActiveSceneByID(1));
    Frame();
    EXPECT_TRUE(SceneMan::IsSceneLoaded("Harbour"));
    man().UnloadSceneBackgroundByID(1);
    EXPECT_TRUE(SceneMan::IsSceneUnLoading("Harbour"));
}

TEST_F(SceneManTest, UtilityFindsScenesByTheLastPartOfTheName) {
    LoadBoth();
    ASSERT_TRUE(man().SetCurActiveScene("Reef"));
    Frame();
    // Takes a list of paths; the last part, "Reef", is what is matched against the loaded scenes.
    Framework::SceneMgr::SceneManUtility::SetInactiveScene({"Scenes/Reef"});
    EXPECT_FALSE(Root("Reef", "Coral")->activeSelf());
    EXPECT_TRUE(Framework::SceneMgr::SceneManUtility::SetActiveScene("Art/Scenes/Harbour"));
    Frame();
    // Asks the engine and not the manager: the utility also changes which scene the engine itself
    // treats as active.
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Harbour");
    EXPECT_TRUE(Root("Harbour", "Sea")->activeSelf());
    EXPECT_FALSE(Framework::SceneMgr::SceneManUtility::SetActiveScene("Lagoon"));
}

TEST_F(SceneManTest, ScriptsDriveTheManagerAndHearItsNodes) {
    // Both registrations come before a Lua state is bound, so that the bound state includes the
    // scene types.
    Orvane::Lua::ScriptApi::Register();
    Framework::SceneMgr::RegisterSceneScriptBindings();
    {
        // The state lives in an inner block and so is closed before the bindings are taken away
        // again.
        Orvane::Lua::LuaState lua;
        Orvane::Lua::LuaBinder::Bind(lua);
        // Evaluates an expression through a global variable and returns it as text. The added
        // parentheses cut several results down to the first.
        auto text = [&](const std::string& expression) {
            lua.DoString("__result = (" + expression + ")");
            return lua.GetTable("_G")->GetValue("__result").ToString();
        };
        // Scripts receive the out parameter as a second result: the call returns the success flag
        // and then the progress. The scene name is 'Harbour' and the second argument asks for its
        // bundle.
        lua.DoString(R"(
            local M = Framework.SceneMgr.SceneMan
            heard = {}
            M.Instance:add_onSceneNodeLoaded(function(node) heard[#heard + 1] = node.sceneName .. ':' .. node.sceneBundlePath end)
            started = M.Instance:LoadSceneBackground('Harbour', true)
            okBundle, pBundle = M.TryGetSceneLoadingProgress('Harbour')
        )");
        // The load started (true), there was no progress to report while the bundle was loading
        // (false), and the progress came back as 0.
        EXPECT_EQ(text("tostring(started) .. tostring(okBundle) .. pBundle"), "truefalse0");
        EXPECT_EQ(text("Framework.SceneMgr.SceneMan.SceneAssetPathFormat"),
                  "Assets/ArtImport/Art_scene/{0}.scene");
        bundles.Finish("scenes/harbour.bundle");
        EXPECT_EQ(
            text("tostring(select(1, Framework.SceneMgr.SceneMan.TryGetSceneLoadingProgress('Harbour')))"),
            "true");
        Frame();
        // Everything here runs in one go with no frame between, so the unloading flag is read
        // while the clearing is still under way.
        lua.DoString(R"(
            local M = Framework.SceneMgr.SceneMan
            scenes = M.Instance:GetAllScenes()
            active = M.Instance:GetCurActiveScene()
            Framework.SceneMgr.SceneManUtility.SetInactiveScene({'Harbour'})
            M.Instance:ClearAllScenes({''})
            unloading = M.IsSceneUnLoading('Harbour')
        )");
        EXPECT_EQ(text("table.concat(heard, ',')"), "Harbour:scenes/harbour.bundle");
        // One scene, named Harbour, with 2 roots: Boat is counted although it is switched off.
        EXPECT_EQ(text("#scenes .. active.name .. active.rootCount"), "1Harbour2");
        EXPECT_EQ(text("tostring(unloading)"), "true");
        // One frame is enough to end the unload and deliver its event while the Lua state is still
        // open.
        Frame();
        EXPECT_EQ(events.back(), "C_SCENE_UNLOADED Harbour");
    }
    Framework::SceneMgr::UnregisterSceneScriptBindings();
    Orvane::Lua::ScriptApi::Unregister();
}

}  // namespace
