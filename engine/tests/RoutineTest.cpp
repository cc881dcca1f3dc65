/*
 * Checks how routines started on a component are stepped, timed, nested and stopped. Host writes
 * "frame:text" lines to the fixture's journal, so a test can compare the exact order of Update
 * calls and routine steps. StartCoroutine runs a routine at once up to its first suspension, and
 * later Frame() calls resume it after Update. The argument of Frame() moves time forward, which
 * drives the waits and delayed calls.
 */
#include "EngineFixture.h"
#include "engine/objects/Ref.h"
#include "engine/objects/Zorvid.h"
#include "engine/runtime/Routine.h"
#include "engine/runtime/Time.h"

using namespace OrlaxEngine;
using enginetest::EngineTest;
using ::testing::ElementsAre;

namespace {

class Host : public Component {
public:
    // The journal is borrowed and must outlive the component.
    explicit Host(std::vector<std::string>* journal) : m_journal(journal) {}
    void Note(std::string s) {
        m_journal->push_back(std::to_string(Time::frameCount()) + ":" + std::move(s));
    }

    Routine Child(int waits) {
        Note("child begins");
        // With waits = 0 nothing suspends, so the child ends inside the call that started it.
        for (int i = 0; i < waits; ++i) co_yield nullptr;
        Note("child ends");
    }
    Routine Parent(int childWaits) {
        Note("parent begins");
        // The parent goes on in the frame in which the child ends; the co_await adds no frame of
        // its own.
        co_await Child(childWaits);
        Note("parent goes on");
        co_yield nullptr;
        Note("parent ends");
    }
    Routine Forever() {
        for (;;) {
            Note("tick");
            co_yield nullptr;
        }
    }
    Routine Throws() {
        // The yield moves the throw into a later frame, outside StartCoroutine.
        co_yield nullptr;
        throw std::runtime_error("routine failed");
    }
    Routine AwaitsThrowing() {
        try {
            co_await Throws();
        } catch (const std::exception& e) {
            Note(std::string("caught ") + e.what());
        }
    }

protected:
    void Update() override { Note("Update"); }

private:
    std::vector<std::string>* m_journal;
};

}  // namespace

TEST_F(EngineTest, FirstStepRunsInsideStartCoroutine) {
    auto* host = Zorvid::Create("host")->AddComponent<Host>(&j);
    host->StartCoroutine(host->Parent(1));
    EXPECT_THAT(j, ElementsAre("0:parent begins", "0:child begins"));
}

TEST_F(EngineTest, ChildRunToItsEndLetsParentGoOnInThatFrame) {
    auto* host = Zorvid::Create("host")->AddComponent<Host>(&j);
    Frame();
    j.clear();
    host->StartCoroutine(host->Parent(2));
    Frame();
    Frame();
    Frame();
    // The child yields in frames 1 and 2 and ends in frame 3. The parent's own co_yield then puts
    // "parent ends" into frame 4.
    EXPECT_THAT(j, ElementsAre("1:parent begins", "1:child begins", "2:Update", "3:Update", "3:child ends",
                               "3:parent goes on", "4:Update", "4:parent ends"));
}

TEST_F(EngineTest, ChildThatEndsAtOnceDoesNotCostAFrame) {
    auto* host = Zorvid::Create("host")->AddComponent<Host>(&j);
    host->StartCoroutine(host->Parent(0));
    EXPECT_THAT(j, ElementsAre("0:parent begins", "0:child begins", "0:child ends", "0:parent goes on"));
}

TEST_F(EngineTest, ChildFailureReachesParentAndTopLevelFailureIsLogged) {
    LogCapture log;
    auto* host = Zorvid::Create("host")->AddComponent<Host>(&j);
    host->StartCoroutine(host->AwaitsThrowing());
    host->StartCoroutine(host->Throws());
    Frame();
    EXPECT_THAT(j, ::testing::Contains("1:caught routine failed"));
    // One text is expected, so the exception caught in AwaitsThrowing must not be logged as well.
    EXPECT_EQ(log.Texts(LogType::Exception), std::vector<std::string>{"routine failed"});
}

TEST_F(EngineTest, WaitSecondsFollowsTimeScaleAndRealtimeDoesNot) {
    auto* host = Zorvid::Create("host")->AddComponent<Host>(&j);
    bool scaledDone = false, realDone = false;
    // A coroutine lambda reaches its captures through the closure object, so the closure needs a
    // named variable that outlives the frames below. A temporary would be gone when the routine
    // resumes.
    auto scaled = [&]() -> Routine {
        co_yield WaitForSeconds{0.5f};
        scaledDone = true;
    };
    auto real = [&]() -> Routine {
        co_yield WaitForSecondsRealtime{0.5f};
        realDone = true;
    };
    host->StartCoroutine(scaled());
    host->StartCoroutine(real());
    Time::SetTimeScale(0.0f);
    // Three steps give 0.375 s and the fourth reaches 0.5. Scaled time gains nothing at scale 0,
    // so the other routine needs four more frames at scale 1.
    for (int i = 0; i < 3; ++i) Frame(0.125);  // binary fractions keep the sums exact
    EXPECT_FALSE(realDone);
    Frame(0.125);
    EXPECT_TRUE(realDone);
    EXPECT_FALSE(scaledDone);
    Time::SetTimeScale(1.0f);
    for (int i = 0; i < 3; ++i) Frame(0.125);
    EXPECT_FALSE(scaledDone);
    Frame(0.125);
    EXPECT_TRUE(scaledDone);
}

TEST_F(EngineTest, WaitUntilAndDelayedInvoke) {
    auto* host = Zorvid::Create("host")->AddComponent<Host>(&j);
    bool flag = false, resumed = false;
    int invoked = 0;
    auto waiter = [&]() -> Routine {
        co_yield WaitUntil{[&] { return flag; }};
        resumed = true;
    };
    host->StartCoroutine(waiter());
    host->Invoke([&] { ++invoked; }, 0.25f);
    // Two frames give 0.2 s, short of the 0.25 s delay; the third passes it with 0.3 s.
    Frame(0.1);
    Frame(0.1);
    EXPECT_FALSE(resumed);
    EXPECT_EQ(invoked, 0);
    flag = true;
    Frame(0.1);
    EXPECT_TRUE(resumed);
    EXPECT_EQ(invoked, 1);
    host->Invoke([&] { ++invoked; }, 0.1f);
    host->CancelInvoke();
    // This is well past the 0.1 s delay, so a call that was not cancelled would raise the count to
    // 2.
    Frame(0.5);
    EXPECT_EQ(invoked, 1);
}

TEST_F(EngineTest, StopByHandleAndRoutinesDieWithTheirObject) {
    auto* host = Zorvid::Create("host")->AddComponent<Host>(&j);
    Coroutine first = host->StartCoroutine(host->Forever());
    EXPECT_TRUE(first.IsRunning());
    host->StopCoroutine(first);
    EXPECT_FALSE(first.IsRunning());
    Frame();

    Coroutine second = host->StartCoroutine(host->Forever());
    Ref<Host> ref(host);
    Object::Destroy(host->zorvid());
    // After this frame the object is gone, yet the routine's handle can still be asked whether it
    // runs.
    Frame();
    EXPECT_FALSE(ref);
    EXPECT_FALSE(second.IsRunning());
    j.clear();
    Frame();
    EXPECT_TRUE(j.empty());
}

TEST_F(EngineTest, DeactivationStopsRoutinesAndInactiveObjectsCannotStartThem) {
    LogCapture log;
    auto* host = Zorvid::Create("host")->AddComponent<Host>(&j);
    Coroutine c = host->StartCoroutine(host->Forever());
    host->zorvid()->SetActive(false);
    EXPECT_FALSE(c.IsRunning());
    // A refused start still returns a handle, one that is not running.
    Coroutine refused = host->StartCoroutine(host->Forever());
    EXPECT_FALSE(refused.IsRunning());
    EXPECT_TRUE(
        log.Has(LogType::Error, "Coroutine couldn't be started because the Zorvid 'host' is inactive!"));
}

TEST_F(EngineTest, RoutineMayDestroyItsOwnObject) {
    auto* host = Zorvid::Create("host")->AddComponent<Host>(&j);
    Ref<Host> ref(host);
    bool after = false;
    auto suicide = [&]() -> Routine {
        co_yield nullptr;
        // The call returns into the routine it has just doomed, so the routine's state must stay
        // usable up to the next co_yield. The second Frame() shows that it is not resumed after
        // that.
        Object::DestroyImmediate(host->zorvid());
        co_yield nullptr;
        after = true;
    };
    host->StartCoroutine(suicide());
    Frame();
    Frame();
    EXPECT_FALSE(ref);
    EXPECT_FALSE(after);
}
