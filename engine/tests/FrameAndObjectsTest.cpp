/*
 * Checks how the player drives components and how objects are looked up. Components journal their
 * hooks or carry a label, and the tests compare the resulting order after stepping the player or
 * searching the tree. Clock, scene, layer, screen and application values are set and read through
 * static calls, while frames advance through the fixture's player. Several searches take a flag
 * that also admits inactive objects, and the tests run them both ways.
 */
#include "EngineFixture.h"
#include "engine/objects/FindObjects.h"
#include "engine/objects/LayerMask.h"
#include "engine/objects/SceneManager.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/RuntimeInitialize.h"
#include "engine/runtime/Screen.h"
#include "engine/runtime/Time.h"

using namespace OrlaxEngine;
using enginetest::EngineTest;
using enginetest::Recorder;

namespace {

// Adds the hooks that Recorder leaves out. OnValidate and OnDrawGizmos are not part of a normal
// frame; they run when the player is asked for them.
class GuiRecorder : public Recorder {
public:
    using Recorder::Recorder;

protected:
    void OnGUI() override { Note("OnGUI"); }
    void OnValidate() override { Note("OnValidate"); }
    void OnDrawGizmos() override { Note("OnDrawGizmos"); }
};

class Marker : public Component {
public:
    explicit Marker(std::string label = {}) : label(std::move(label)) {}
    std::string label;
};

class Manager : public Component, public InstanceSlot<Manager> {
protected:
    // Claiming in Awake makes the newest component the instance, replacing an earlier one.
    void Awake() override { Claim(this); }
};

// A new child goes after its existing siblings, so the order of calls fixes the order of the
// searches.
Zorvid* Child(const char* name, Zorvid* parent) {
    Zorvid* z = Zorvid::Create(name);
    z->transform()->SetParent(parent->transform(), false);
    return z;
}

}  // namespace

TEST_F(EngineTest, FramePhasesRunInOrderWithOnGuiAndEndOfFrame) {
    Zorvid::Create("g")->AddComponent<GuiRecorder>(&j, "g");
    player.endOfFrame().Add([this] { j.push_back("endOfFrame"); });
    Frame(0.02);
    // The first frame also brings the object to life: Awake, OnEnable and Start come before its
    // first FixedUpdate. The 0.02 second frame is long enough for one fixed step.
    EXPECT_EQ(j, (std::vector<std::string>{"g.Awake", "g.OnEnable", "g.Start", "g.FixedUpdate", "g.Update",
                                           "g.LateUpdate", "g.OnGUI", "endOfFrame"}));
    j.clear();
    // Runs a single phase by itself: no other hook fires and endOfFrame is not raised.
    player.RunPhase(Player::Phase::Update);
    player.Validate();
    player.DrawGizmos();
    EXPECT_EQ(j, (std::vector<std::string>{"g.Update", "g.OnValidate", "g.OnDrawGizmos"}));
}

TEST_F(EngineTest, ClockValuesFollowTheDriver) {
    Time::SetTimeScale(2);
    // The first argument is the unscaled delta, the second the scaled one.
    player.Step(0.1f, 0.05f);  // the scaled delta is given: no time scale
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.05f);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.1f);
    EXPECT_FLOAT_EQ(Time::smoothDeltaTime(), 0.05f);
    player.Step(0.1f);  // 0.2 scaled
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.2f);
    // Smoothing keeps 0.8 of the old value and takes 0.2 of the new: 0.04 + 0.04 = 0.08. The first
    // step had no earlier value and was taken whole.
    EXPECT_NEAR(Time::smoothDeltaTime(), 0.05f * 0.8f + 0.2f * 0.2f, 1e-6f);

    SceneManager::RegisterScene("Level", [](Scene) {});
    SceneManager::LoadScene("Level");
    player.Step(0.1f, 0.3f);
    // The level's time counts the whole step after the load, while the total runs on across it:
    // 0.05 + 0.2 + 0.3 = 0.55.
    EXPECT_NEAR(Time::timeSinceLevelLoad(), 0.3f, 1e-6f);
    EXPECT_NEAR(Time::time(), 0.55f, 1e-6f);
}

TEST_F(EngineTest, BeforeFirstSceneLoadHookRunsOncePerPlayer) {
    int runs = 0;
    int id = RuntimeInitialize::BeforeSceneLoad([&] { ++runs; });
    // Checked inside the scene's own callback, which proves that the hook ran before the scene was
    // built, and that the second load did not run it again.
    SceneManager::RegisterScene("A", [&](Scene) { EXPECT_EQ(runs, 1); });
    SceneManager::LoadScene("A");
    SceneManager::LoadScene("A");
    // The hook refers to a local variable, so it must be gone before the test returns.
    RuntimeInitialize::Remove(id);
    EXPECT_EQ(runs, 1);
}

TEST_F(EngineTest, GetComponentInChildrenIsDepthFirstInChildOrder) {
    Zorvid* root = Zorvid::Create("root");
    Zorvid* a = Child("a", root);
    Zorvid* a1 = Child("a1", a);
    Zorvid* b = Child("b", root);
    // Created after b but placed under a, so a depth-first walk meets it before b. The markers are
    // added in reverse, which keeps creation order from passing for tree order.
    Zorvid* a2 = Child("a2", a);
    b->AddComponent<Marker>("b");
    a2->AddComponent<Marker>("a2");
    a1->AddComponent<Marker>("a1");
    EXPECT_EQ(root->GetComponentInChildren<Marker>()->label, "a1");
    std::vector<std::string> order;
    for (Marker* m : root->GetComponentsInChildren<Marker>()) order.push_back(m->label);
    EXPECT_EQ(order, (std::vector<std::string>{"a1", "a2", "b"}));
    // Hides a1 and a2 as well, although their own active flags are untouched.
    a->SetActive(false);
    EXPECT_EQ(root->GetComponentInChildren<Marker>()->label, "b");
    EXPECT_EQ(root->GetComponentInChildren<Marker>(true)->label, "a1");
    EXPECT_EQ(a2->GetComponentInParent<Marker>(), nullptr);  // under the inactive a
    EXPECT_EQ(a2->GetComponentInParent<Marker>(true)->label, "a2");
    root->AddComponent<Marker>("root");
    EXPECT_EQ(b->GetComponentsInParent<Marker>().size(), 2u);  // b's own, then the root's
    // Parents are listed from the nearest outwards, so the root comes last.
    EXPECT_EQ(a1->GetComponentsInParent<Marker>(true).back()->label, "root");
}

TEST_F(EngineTest, FindObjectsByTypeInstanceIdAndClassInstance) {
    Zorvid* first = Zorvid::Create("first");
    Zorvid* second = Zorvid::Create("second");
    Marker* m1 = first->AddComponent<Marker>("1");
    Marker* m2 = second->AddComponent<Marker>("2");
    EXPECT_EQ(FindObjectOfType<Marker>(), m1);
    first->SetActive(false);
    EXPECT_EQ(FindObjectOfType<Marker>(), m2);
    EXPECT_EQ(FindObjectOfType<Marker>(true), m1);
    EXPECT_EQ(FindObjectsOfType<Marker>(true).size(), 2u);
    EXPECT_EQ(FindObjectFromInstanceID(m2->GetInstanceID()), m2);
    EXPECT_EQ(FindObjectFromInstanceID(second->GetInstanceID()), second);
    // The id is read beforehand because destroying the object takes its components along and
    // leaves m2 dangling.
    const int gone = m2->GetInstanceID();
    Object::DestroyImmediate(second);
    EXPECT_EQ(FindObjectFromInstanceID(gone), nullptr);

    Zorvid::Create("m1")->AddComponent<Manager>();
    Manager* newer = Zorvid::Create("m2")->AddComponent<Manager>();
    EXPECT_EQ(Manager::Instance(), newer);  // the last awake wins
    // The slot becomes empty; it does not fall back to the older manager, which is still alive.
    Object::DestroyImmediate(newer->zorvid());
    EXPECT_EQ(Manager::Instance(), nullptr);

    first->hideFlags = HideFlags::HideInHierarchy | HideFlags::DontSave;
    // DontSave is a combination of flags that includes DontSaveInBuild.
    EXPECT_TRUE(HasFlag(first->hideFlags, HideFlags::DontSaveInBuild));
}

TEST_F(EngineTest, LayersDeviceAndApplicationFacts) {
    EXPECT_EQ(LayerMask::NameToLayer("UI"), 5);
    EXPECT_EQ(LayerMask::NameToLayer("Nope"), -1);
    LayerMask::SetLayerName(9, "Fish");
    // An unknown name adds no bit: 512 + 16 = 528. Turning the -1 of NameToLayer into a shift
    // would not give that.
    EXPECT_EQ(LayerMask::GetMask({"Fish", "Water", "Nope"}), (1 << 9) | (1 << 4));
    EXPECT_EQ(LayerMask::LayerToName(9), "Fish");
    LayerMask::SetLayerName(9, "");

    Screen::SetResolution(1000, 500);
    // Until a safe area is set, it is the full screen.
    EXPECT_EQ(Screen::safeArea(), Rect(0, 0, 1000, 500));
    Screen::SetSafeArea({40, 0, 920, 500});
    EXPECT_EQ(Screen::safeArea().x, 40);
    Application::SetPlatform(RuntimePlatform::Android);
    EXPECT_TRUE(Application::isMobilePlatform());
    Application::OpenURL("https://example.invalid/page");
    EXPECT_EQ(Application::openedURLs(), std::vector<std::string>{"https://example.invalid/page"});
}
