/*
 * Tests the worker tasks behind the flock: when they take turns, how they are woken and what ends
 * them. ThreadManager::DoTask starts a task that runs two turns at once, then one for each frame
 * or each expiry of its wait limit. The tests poll turns(), running() and finished() through
 * Eventually, since the worker advances on its own thread. EndTask joins the worker, so after it
 * the results are final. Other ways to end a task are tested too: resetting or destroying the
 * manager, quitting the player and unloading the owner's scene.
 */
#include <atomic>
#include <chrono>
#include <thread>

#include "FlockFixture.h"
#include "engine/objects/SceneManager.h"

using namespace flocktest;

namespace {

using FlockThreadTest = FlockTest;
// Longer than any wait in these tests, so a task with this limit takes its later turns only when
// something wakes it.
constexpr std::chrono::hours Never{1};

TEST_F(FlockThreadTest, NewTaskRunsTwoTurnsAtOnceThenOneTurnPerFrame) {
    std::atomic<int> turns{0};
    auto task = ThreadManager::DoTask([&] { ++turns; }, nullptr, Never);
    ASSERT_TRUE(Eventually([&] { return task->turns() == 2; }));
    for (int frame = 1; frame <= 3; ++frame) {
        Frame();
        // Each turn is awaited before the next frame, because two wake-ups ahead of one turn would
        // count as one.
        ASSERT_TRUE(Eventually([&] { return task->turns() == 2 + frame; }));
    }
    ThreadManager::EndTask(task);
    EXPECT_TRUE(task->finished());
    // Two turns at the start and three frames make 5, so ending the task adds no further turn.
    EXPECT_EQ(turns.load(), 5);
}

TEST_F(FlockThreadTest, EventSettingsCollapseAndAWaitWithoutOneTimesOut) {
    AutoResetEvent event(false);
    EXPECT_FALSE(event.WaitOne(std::chrono::milliseconds(1)));
    event.Set();
    // The event holds one setting at most: the first wait below uses it up and the second times
    // out.
    event.Set();
    EXPECT_TRUE(event.WaitOne(std::chrono::milliseconds(0)));
    EXPECT_FALSE(event.WaitOne(std::chrono::milliseconds(1)));
}

// Settings while the waiter spins, as it stops spinning and while it sleeps: none may be lost
// (the waiter's limit is an hour, so a lost one would leave it waiting).
TEST_F(FlockThreadTest, NoEventSettingIsLostAroundTheWaitersSpin) {
    using std::chrono::microseconds;
    const microseconds delays[] = {microseconds(0),    microseconds(5),  microseconds(45),
                                   microseconds(50),   microseconds(55), microseconds(200),
                                   microseconds(2000), microseconds(1),  microseconds(3000)};
    // 20 rounds of 9 delays give 180 settings.
    constexpr int kRepeats = 20;
    AutoResetEvent event(false);
    std::atomic<int> woken{0};
    std::atomic<bool> done{false};
    std::thread waiter([&] {
        while (!done.load()) {
            event.WaitOne(std::chrono::duration_cast<std::chrono::milliseconds>(Never));
            ++woken;
        }
    });
    // Watched without sleeping, so that the next setting falls where its delay puts it.
    auto wokenTimes = [&](int n) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (woken.load() < n)
            if (std::chrono::steady_clock::now() > until) return false;
        return true;
    };
    int expected = 0;
    // The break below leaves only the inner loop; HasFailure() stops the outer one.
    for (int repeat = 0; repeat < kRepeats && !HasFailure(); ++repeat)
        for (microseconds delay : delays) {
            // The delay runs from the moment this thread saw the last wake-up counted. Waiting for
            // that count also keeps two settings from merging, so expected and woken stay in step.
            const auto at = std::chrono::steady_clock::now() + delay;  // a sleep would overshoot
            while (std::chrono::steady_clock::now() < at) {
            }
            event.Set();
            ++expected;
            if (!wokenTimes(expected)) {
                // A fatal assertion would return here with the waiter still joinable, and
                // destroying such a thread terminates the program.
                ADD_FAILURE() << "a setting " << delay.count() << " us after the wake-up was lost";
                break;
            }
        }
    // done is stored before the last setting. In the other order the waiter could wake, still read
    // false and sleep for an hour, with join() blocked behind it.
    done.store(true);
    event.Set();
    waiter.join();
}

TEST_F(FlockThreadTest, StalledMainThreadStillGetsTurnsAtTheWaitLimit) {
    auto task = ThreadManager::DoTask([] {}, nullptr, std::chrono::milliseconds(2));
    // No frame is stepped here, so after the two starting turns at least four must come from the 2
    // ms limit.
    EXPECT_TRUE(Eventually([&] { return task->turns() >= 6; }));
    ThreadManager::EndTask(task);
    EXPECT_TRUE(task->finished());
}

TEST_F(FlockThreadTest, ManagerIsOneHiddenKeepAliveObjectAndResetEndsEveryTask) {
    auto first = ThreadManager::DoTask([] {}, nullptr, Never);
    Zorvid* holder = ThreadManager::instance.Get();
    ThreadManager* manager = ThreadManager::singleton.Get();
    // The second task must reuse the manager and its holder, which the comparisons below check.
    auto second = ThreadManager::DoTask([] {}, nullptr, Never);
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(ThreadManager::instance.Get(), holder);
    EXPECT_EQ(ThreadManager::singleton.Get(), manager);
    EXPECT_EQ(holder->name(), "FishFlockThreadManager");
    EXPECT_EQ(holder->hideFlags, HideFlags::HideAndDontSave);
    EXPECT_EQ(holder->scene().name(), SceneManager::KeepAliveSceneName);
    EXPECT_EQ(manager->processCount(), 2u);

    manager->Reset();
    EXPECT_EQ(manager->processCount(), 0u);
    // Reset tells the tasks to stop and empties the list; finished() is checked only after EndTask
    // has joined the worker.
    EXPECT_FALSE(first->running());
    EXPECT_FALSE(second->running());
    ThreadManager::EndTask(first);  // already off the list: only joins
    EXPECT_TRUE(first->finished());
    EXPECT_EQ(manager->processCount(), 0u);

    auto third = ThreadManager::DoTask([] {}, nullptr, Never);
    // The fixture's destructor calls Shutdown again, so it has to tolerate being repeated.
    player.Shutdown();  // quit ends it too
    EXPECT_FALSE(third->running());
    ThreadManager::EndTask(third);
    EXPECT_TRUE(third->finished());
}

TEST_F(FlockThreadTest, ADestroyedManagerEndsItsTasksAndTheNextTaskMakesANewOne) {
    auto first = ThreadManager::DoTask([] {}, nullptr, Never);
    Object::DestroyImmediate(ThreadManager::instance.Get());
    EXPECT_FALSE(first->running());
    // The reference tests false once its object is destroyed, which is how the next DoTask can
    // tell that a new manager is needed.
    EXPECT_FALSE(ThreadManager::singleton);
    auto second = ThreadManager::DoTask([] {}, nullptr, Never);
    ASSERT_TRUE(ThreadManager::singleton);
    EXPECT_EQ(ThreadManager::instance->name(), "FishFlockThreadManager");
    // Only the second task is listed; the first is not carried over to the new manager.
    EXPECT_EQ(ThreadManager::singleton->processCount(), 1u);
    EXPECT_TRUE(second->running());
    ThreadManager::EndTask(first);
    ThreadManager::EndTask(second);
    EXPECT_TRUE(first->finished());
    EXPECT_TRUE(second->finished());
}

TEST_F(FlockThreadTest, SceneUnloadEndsOnlyThatScenesTasks) {
    FishFlockController* pondFlock = nullptr;
    Zorvid* pondObject = nullptr;
    // The callback fills the scene when it is loaded, so both pointers stay null until then.
    SceneManager::RegisterScene("Pond", [&](Scene) {
        pondObject = Zorvid::Create("Rock");
        pondFlock = MakeController(FlockComputationMode::CPU_AND_ONE_THREAD);
    });
    SceneManager::RegisterScene("Reef", [](Scene) {});
    Scene main = SceneManager::LoadScene("Reef");
    Zorvid* reefFlockObject = MakeController(FlockComputationMode::CPU_AND_ONE_THREAD)->zorvid();
    auto reefTask = reefFlockObject->GetComponent<FishFlockController>()->threadProcess();
    // Additive loading keeps Reef and its flock alive beside Pond.
    SceneManager::LoadScene("Pond", LoadSceneMode::Additive);
    ASSERT_NE(pondFlock, nullptr);
    // The task handles are taken before the unload, because pondFlock and pondObject point to
    // destroyed objects after it.
    auto flockTask = pondFlock->threadProcess();
    auto plainTask = ThreadManager::DoTask([] {}, pondObject, Never);
    ASSERT_TRUE(flockTask && reefTask);
    Frame();

    SceneManager::UnloadScene("Pond");
    // The flock's destruction joined its worker; the plain task ends with the unload event.
    EXPECT_TRUE(flockTask->finished());
    Frame();
    EXPECT_FALSE(plainTask->running());
    // running() turns false when the task is told to stop. Nobody has joined this worker, so its
    // thread may finish a little later.
    EXPECT_TRUE(Eventually([&] { return plainTask->finished(); }));
    EXPECT_TRUE(reefTask->running());
    EXPECT_EQ(ThreadManager::singleton->processCount(), 1u);
    EXPECT_TRUE(main.IsValid());
}

}  // namespace
