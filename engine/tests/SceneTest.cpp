/*
 * Checks scene loading, unloading and object lookup with two small registered scenes. LoadScene
 * runs the registered builder at once, while the asynchronous calls finish during the next
 * Frame(). Loaded and unloaded events are held back until a frame as well, and reach the fixture's
 * list in the order in which the operations took place.
 */
#include "EngineFixture.h"
#include "engine/objects/Ref.h"
#include "engine/objects/SceneManager.h"
#include "engine/objects/Transform.h"
#include "engine/objects/Zorvid.h"
#include "engine/runtime/AsyncOperation.h"

using namespace OrlaxEngine;
using enginetest::EngineTest;
using ::testing::ElementsAre;

namespace {

class SceneTest : public EngineTest {
protected:
    SceneTest() {
        // Camera is a child and not a root, and Hidden carries the same tag but is inactive, so
        // the tests can tell path rules and the skipping of inactive objects apart.
        SceneManager::RegisterScene("Level", [](Scene) {
            Zorvid* root = Zorvid::Create("Root");
            Zorvid* cam = Zorvid::Create("Camera");
            cam->SetTag("MainCamera");
            cam->transform()->SetParent(root->transform());
            Zorvid* hidden = Zorvid::Create("Hidden");
            hidden->SetTag("MainCamera");
            hidden->SetActive(false);
        });
        SceneManager::RegisterScene("Extra", [](Scene) { Zorvid::Create("ExtraRoot"); });
        SceneManager::sceneLoaded().Add(
            [this](Scene s, LoadSceneMode) { events.push_back("loaded " + s.name()); });
        SceneManager::sceneUnloaded().Add([this](Scene s) { events.push_back("unloaded " + s.name()); });
    }
    std::vector<std::string> events;
};

}  // namespace

TEST_F(SceneTest, FindByNameSkipsInactiveAndFindsByTag) {
    Scene level = SceneManager::LoadScene("Level");
    ASSERT_TRUE(level.IsValid());
    EXPECT_EQ(SceneManager::GetActiveScene(), level);
    EXPECT_NE(Zorvid::Find("Camera"), nullptr);
    EXPECT_EQ(Zorvid::Find("Root/Camera"), Zorvid::Find("Camera"));
    EXPECT_EQ(Zorvid::Find("/Camera"), nullptr);  // not a root
    EXPECT_EQ(Zorvid::Find("Hidden"), nullptr);
    EXPECT_EQ(Zorvid::FindWithTag("MainCamera"), Zorvid::Find("Camera"));
    // Two objects carry the tag, but the inactive one is not counted.
    EXPECT_EQ(Zorvid::FindZorvidsWithTag("MainCamera").size(), 1u);
    // Camera is not switched off itself; lookups skip it because its parent is inactive.
    Zorvid::Find("Root")->SetActive(false);
    EXPECT_EQ(Zorvid::Find("Camera"), nullptr);
    EXPECT_EQ(Zorvid::FindWithTag("MainCamera"), nullptr);
}

TEST_F(SceneTest, KeptAliveObjectsSurviveSceneUnload) {
    SceneManager::LoadScene("Level");
    Zorvid* root = Zorvid::Find("Root");
    // Children move along with their root, so Camera changes its scene too.
    Object::DontDestroyOnLoad(root);
    EXPECT_EQ(root->scene().name(), SceneManager::KeepAliveSceneName);
    EXPECT_EQ(Zorvid::Find("Camera")->scene().name(), SceneManager::KeepAliveSceneName);
    LogCapture log;
    Object::DontDestroyOnLoad(Zorvid::Find("Camera"));  // not a root: refused
    EXPECT_EQ(log.Count(LogType::Warning), 1u);

    // Ordinary is created in the active scene, Level, and is not kept alive, so it shows that the
    // unload really destroys objects.
    Ref<Zorvid> rootRef(root), ordinary(Zorvid::Create("Ordinary"));
    SceneManager::LoadScene("Extra");  // single mode unloads "Level"
    EXPECT_TRUE(rootRef);
    EXPECT_FALSE(ordinary);
    EXPECT_NE(Zorvid::Find("Camera"), nullptr);
    // The scene that holds the kept objects is not counted; Extra alone is.
    EXPECT_EQ(SceneManager::sceneCount(), 1);
    EXPECT_TRUE(events.empty());  // events arrive at the next frame
    Frame();
    EXPECT_THAT(events, ElementsAre("loaded Level", "unloaded Level", "loaded Extra"));
}

TEST_F(SceneTest, AdditiveAndAsynchronousLoadsAndUnloads) {
    SceneManager::LoadScene("Level");
    auto op = SceneManager::LoadSceneAsync("Extra", LoadSceneMode::Additive);
    ASSERT_NE(op, nullptr);
    // The builder has not run yet, so ExtraRoot cannot be found before the next frame.
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(Zorvid::Find("ExtraRoot"), nullptr);
    Frame();
    EXPECT_TRUE(op->isDone());
    EXPECT_NE(Zorvid::Find("ExtraRoot"), nullptr);
    EXPECT_NE(Zorvid::Find("Root"), nullptr);
    EXPECT_EQ(SceneManager::sceneCount(), 2);
    // An additive load leaves the active scene alone. That role passes to Extra once Level is
    // unloaded below.
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Level");
    EXPECT_EQ(Zorvid::Find("ExtraRoot")->scene(), SceneManager::GetSceneByName("Extra"));

    auto unload = SceneManager::UnloadSceneAsync("Level");
    ASSERT_NE(unload, nullptr);
    Frame();
    EXPECT_TRUE(unload->isDone());
    EXPECT_EQ(Zorvid::Find("Root"), nullptr);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Extra");
    EXPECT_THAT(events, ElementsAre("loaded Level", "loaded Extra", "unloaded Level"));
    // Level is no longer loaded, so no operation is returned.
    EXPECT_EQ(SceneManager::UnloadSceneAsync("Level"), nullptr);

    LogCapture log;
    // A name that was not registered gives an invalid Scene or a null operation, with an error in
    // the log and no exception.
    EXPECT_FALSE(SceneManager::LoadScene("Nowhere").IsValid());
    EXPECT_EQ(SceneManager::LoadSceneAsync("Nowhere"), nullptr);
    EXPECT_EQ(log.Count(LogType::Error), 2u);
}

TEST_F(SceneTest, ReparentingUnderAnotherSceneMovesTheObject) {
    SceneManager::LoadScene("Level");
    SceneManager::LoadScene("Extra", LoadSceneMode::Additive);
    Zorvid* extra = Zorvid::Find("ExtraRoot");
    extra->transform()->SetParent(Zorvid::Find("Root")->transform());
    EXPECT_EQ(extra->scene().name(), "Level");
    // ExtraRoot came from Extra's builder, but a child belongs to the scene of its parent, so
    // unloading Level takes it along.
    SceneManager::UnloadScene("Level");
    EXPECT_EQ(Zorvid::Find("ExtraRoot"), nullptr);
}
