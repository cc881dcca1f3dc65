/*
 * Steps objects through frames and checks which component hooks run and in what order. Recorder
 * components append lines such as "A.Awake" to the fixture's journal j; a test builds objects,
 * advances time with Frame and compares the journal, often clearing it first so that a check
 * covers one stage. An ElementsAre check fails on one extra, missing or swapped hook. Ref handles
 * show when an object counts as gone, and LogCapture shows what was logged.
 */
#include <stdexcept>

#include "EngineFixture.h"
#include "engine/objects/Ref.h"
#include "engine/objects/Transform.h"
#include "engine/objects/Zorvid.h"

using namespace OrlaxEngine;
using enginetest::EngineTest;
using enginetest::Recorder;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Adds a third recorder to its own object during its first Update.
class Spawner : public Recorder {
public:
    using Recorder::Recorder;

protected:
    void Update() override {
        Recorder::Update();
        if (!m_spawned) {
            // The flag goes up once, so later Updates skip this block; without it each frame would
            // add another C.
            m_spawned = true;
            zorvid()->AddComponent<Recorder>(m_journal, "C");
        }
    }

private:
    bool m_spawned = false;
};

class Thrower : public Component {
protected:
    void Update() override { throw std::runtime_error("update failed"); }
};

}  // namespace

TEST_F(EngineTest, HookOrderForComponentsAddedInOneFrameAndDuringUpdate) {
    Zorvid* z = Zorvid::Create("obj");
    z->AddComponent<Recorder>(&j, "A");
    z->AddComponent<Spawner>(&j, "B");
    EXPECT_THAT(j, ElementsAre("A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable"));
    j.clear();

    Frame(0.02);  // exactly one fixed step
    // Both Starts come before the first fixed step. C is added inside B's Update, so it wakes and
    // is enabled on the spot, but its Start and its first LateUpdate wait for the next frame.
    EXPECT_THAT(j, ElementsAre("A.Start", "B.Start", "A.FixedUpdate", "B.FixedUpdate", "A.Update", "B.Update",
                               "C.Awake", "C.OnEnable", "A.LateUpdate", "B.LateUpdate"));
    j.clear();

    Frame(0.02);
    EXPECT_THAT(j, ElementsAre("C.Start", "A.FixedUpdate", "B.FixedUpdate", "C.FixedUpdate", "A.Update",
                               "B.Update", "C.Update", "A.LateUpdate", "B.LateUpdate", "C.LateUpdate"));
    j.clear();

    player.SetApplicationPause(true);
    player.SetApplicationFocus(false);
    Object::Destroy(z);
    // A zero delta gives no fixed step, yet Update and LateUpdate still run. The destroy requested
    // above takes effect after them, with every OnDisable ahead of the first OnDestroy.
    Frame(0.0);
    EXPECT_THAT(j, ElementsAre("A.Pause(true)", "B.Pause(true)", "C.Pause(true)", "A.Focus(false)",
                               "B.Focus(false)", "C.Focus(false)", "A.Update", "B.Update", "C.Update",
                               "A.LateUpdate", "B.LateUpdate", "C.LateUpdate", "A.OnDisable", "B.OnDisable",
                               "C.OnDisable", "A.OnDestroy", "B.OnDestroy", "C.OnDestroy"));
}

TEST_F(EngineTest, StartRunsOnceBeforeFirstUpdateAndWaitsWhileDisabled) {
    Zorvid* z = Zorvid::Create("obj");
    auto* a = z->AddComponent<Recorder>(&j, "A");
    a->SetEnabled(false);
    j.clear();
    Frame(0.01);
    EXPECT_THAT(j, IsEmpty());  // disabled: no Start, no Update

    a->SetEnabled(true);
    Frame(0.01);
    Frame(0.01);
    // Fixed time also built up while A was disabled: 0.01 + 0.01 reaches the 0.02 step in the
    // first enabled frame, and the third frame holds only 0.01, so it has no FixedUpdate.
    EXPECT_THAT(j, ElementsAre("A.OnEnable", "A.Start", "A.FixedUpdate", "A.Update", "A.LateUpdate",
                               "A.Update", "A.LateUpdate"));
}

TEST_F(EngineTest, InactiveObjectDefersAwakeAndDeactivationDisablesChildren) {
    Zorvid* parent = Zorvid::Create("parent");
    Zorvid* child = Zorvid::Create("child");
    child->transform()->SetParent(parent->transform());
    parent->SetActive(false);
    // Only the parent's own flag changed. The child is inactive through its hierarchy but keeps
    // activeSelf, so it comes back when the parent does.
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());

    child->AddComponent<Recorder>(&j, "A");
    EXPECT_THAT(j, IsEmpty());
    parent->SetActive(true);
    EXPECT_THAT(j, ElementsAre("A.Awake", "A.OnEnable"));
    j.clear();
    parent->SetActive(false);
    EXPECT_THAT(j, ElementsAre("A.OnDisable"));
}

TEST_F(EngineTest, DeferredDestroyWaitsForFrameEndImmediateDoesNot) {
    Zorvid* deferred = Zorvid::Create("deferred");
    Zorvid* child = Zorvid::Create("child");
    child->transform()->SetParent(deferred->transform());
    child->AddComponent<Recorder>(&j, "D");
    Ref<Zorvid> deferredRef(deferred), childRef(child);

    Object::Destroy(deferred);
    EXPECT_TRUE(deferredRef);  // still there for the rest of the frame
    EXPECT_TRUE(childRef);
    Frame();
    EXPECT_FALSE(deferredRef);
    EXPECT_FALSE(childRef);  // children go with their parent
    EXPECT_TRUE(deferredRef == nullptr);
    EXPECT_THROW(deferredRef->name(), MissingReferenceException);
    // A pending destroy does not silence the object: it still gets Start and a full frame of
    // updates before the teardown hooks.
    EXPECT_THAT(j, ElementsAre("D.Awake", "D.OnEnable", "D.Start", "D.FixedUpdate", "D.Update",
                               "D.LateUpdate", "D.OnDisable", "D.OnDestroy"));

    j.clear();
    Zorvid* now = Zorvid::Create("now");
    auto* rec = now->AddComponent<Recorder>(&j, "N");
    Ref<Recorder> recRef(rec);
    Object::DestroyImmediate(rec);
    EXPECT_FALSE(recRef);
    EXPECT_EQ(now->GetComponent<Recorder>(), nullptr);
    // N never saw a frame, so it has no Start, and its teardown hooks ran inside the
    // DestroyImmediate call.
    EXPECT_THAT(j, ElementsAre("N.Awake", "N.OnEnable", "N.OnDisable", "N.OnDestroy"));
    Ref<Zorvid> nowRef(now);
    Object::DestroyImmediate(now);
    EXPECT_FALSE(nowRef);
    EXPECT_EQ(Zorvid::Find("now"), nullptr);
}

TEST_F(EngineTest, DelayedDestroyUsesGameTime) {
    Ref<Zorvid> z(Zorvid::Create("late"));
    Object::Destroy(z.Get(), 0.05f);
    Frame(0.02);
    Frame(0.02);
    // Game time is 0.04 here, short of the 0.05 delay; the next frame brings it to 0.06.
    EXPECT_TRUE(z);
    Frame(0.02);
    EXPECT_FALSE(z);
}

TEST_F(EngineTest, TransformCannotBeDestroyed) {
    LogCapture log;
    Zorvid* z = Zorvid::Create("keep");
    Object::DestroyImmediate(z->transform());
    EXPECT_TRUE(z->transform()->IsAlive());
    EXPECT_EQ(log.Count(LogType::Error), 1u);
}

TEST_F(EngineTest, ExceptionInHookIsLoggedAndOthersStillRun) {
    LogCapture log;
    Zorvid* z = Zorvid::Create("obj");
    // Added before A, so its throw comes ahead of A's Update in the same frame.
    z->AddComponent<Thrower>();
    z->AddComponent<Recorder>(&j, "A");
    Frame(0.01);
    EXPECT_TRUE(log.Has(LogType::Exception, "update failed"));
    EXPECT_THAT(j, ::testing::Contains("A.Update"));
}

TEST_F(EngineTest, ShutdownSendsQuitThenDestroysEverything) {
    Zorvid::Create("obj")->AddComponent<Recorder>(&j, "A");
    Frame(0.01);
    j.clear();
    player.Shutdown();
    EXPECT_THAT(j, ElementsAre("A.Quit", "A.OnDisable", "A.OnDestroy"));
}
