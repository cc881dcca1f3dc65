/*
 * Exercises the pump that carries work from other threads to the thread that steps the player.
 * Worker threads queue plain functions or routines, and nothing runs until the main thread calls
 * Step, so each test controls exactly when the work happens. RunAsync returns at once, while
 * RunUntilFinish holds its caller until the work ends or the pump is disabled.
 */
#include <atomic>
#include <thread>

#include "ResourcesFixture.h"
#include "resources/ExpansionPackMainThreadTask.h"
#include "testing/http/HttpTestUtil.h"

using Framework::FileSys::ExpansionPackMainThreadTask;
using Orvane::Testing::Eventually;

namespace {

class ExpansionPackMainThreadTaskTest : public restest::ResourcesTest {
protected:
    ExpansionPackMainThreadTaskTest() { ExpansionPackMainThreadTask::Init(); }
    ExpansionPackMainThreadTask* Pump() {
        auto* z = OrlaxEngine::Zorvid::Find("ExpansionPackMainThreadTask");
        return z ? z->GetComponent<ExpansionPackMainThreadTask>() : nullptr;
    }
    const std::thread::id mainThread = std::this_thread::get_id();
};

// Keeps a reference to steps, so the vector must outlive the routine. The yield ends the first
// frame's share; 2 is added on the following Step.
OrlaxEngine::Routine TwoFrames(std::vector<int>& steps) {
    steps.push_back(1);
    co_yield nullptr;
    steps.push_back(2);
}

}  // namespace

TEST_F(ExpansionPackMainThreadTaskTest, WorkQueuedElsewhereRunsOnTheMainThreadInOrder) {
    std::vector<int> steps;
    std::thread::id ranOn;
    std::thread poster([&] {
        ExpansionPackMainThreadTask::RunAsync([&] {
            ranOn = std::this_thread::get_id();
            steps.push_back(0);
        });
        ExpansionPackMainThreadTask::RunAsync(TwoFrames(steps));
    });
    poster.join();
    // The poster has already ended, so an empty vector shows that queuing alone runs nothing.
    EXPECT_TRUE(steps.empty());
    player.Step(0.016f);
    EXPECT_EQ(ranOn, mainThread);
    EXPECT_EQ(steps, (std::vector<int>{0, 1}));  // first steps within the update
    player.Step(0.016f);
    EXPECT_EQ(steps, (std::vector<int>{0, 1, 2}));
}

TEST_F(ExpansionPackMainThreadTaskTest, RunUntilFinishWaitsForTheEndOrADisabledPump) {
    std::vector<int> steps;
    std::atomic<bool> returned{false};
    // The wait needs its own thread, since the main thread has to keep stepping for the routine to
    // advance.
    std::thread waiter([&] {
        ExpansionPackMainThreadTask::RunUntilFinish(TwoFrames(steps));
        returned = true;
    });
    ASSERT_TRUE(Eventually([&] {
        player.Step(0.016f);
        return returned.load();
    }));
    waiter.join();
    EXPECT_EQ(steps, (std::vector<int>{1, 2}));

    // A failing action ends the wait as well.
    returned = false;
    std::thread failing([&] {
        ExpansionPackMainThreadTask::RunUntilFinish([] { throw std::runtime_error("boom"); });
        returned = true;
    });
    ASSERT_TRUE(Eventually([&] {
        player.Step(0.016f);
        return returned.load();
    }));
    failing.join();

    // With the pump disabled nothing runs, and the waiter is let go.
    Pump()->SetEnabled(false);
    returned = false;
    bool ran = false;
    std::thread stopped([&] {
        ExpansionPackMainThreadTask::RunUntilFinish([&] { ran = true; });
        returned = true;
    });
    // This predicate does not step the player: the waiter must be released by the disabled pump
    // alone.
    ASSERT_TRUE(Eventually([&] { return returned.load(); }));
    stopped.join();
    EXPECT_FALSE(ran);
    // The action stayed in the queue, so it runs once the pump is enabled, long after its caller
    // returned. What it captures by reference must still be alive then.
    Pump()->SetEnabled(true);
    player.Step(0.016f);
    EXPECT_TRUE(ran);
}
