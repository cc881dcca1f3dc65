/*
 * Checks the frame loop around the objects: how frame deltas turn into fixed steps, how the clock
 * and time scale feed Time, and how quitting, posted tasks, log callbacks and low-memory notices
 * are delivered. Time comes from a manual clock or from an explicit Step, so results do not depend
 * on the speed of the machine. Work posted from other threads is run by the main thread during a
 * frame.
 */
#include <thread>

#include "EngineFixture.h"
#include "engine/jobs/MainThreadQueue.h"
#include "engine/objects/Zorvid.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Time.h"

using namespace OrlaxEngine;
using enginetest::EngineTest;

namespace {

class FixedCounter : public Component {
public:
    int steps = 0;
    float seenDelta = 0;

protected:
    void FixedUpdate() override {
        ++steps;
        // Inside a fixed step deltaTime reads as the step length, not the frame delta; the test
        // expects 0.02 for each frame length.
        seenDelta = Time::deltaTime();
    }
};

}  // namespace

TEST_F(EngineTest, FixedStepsAccumulateFromFrameDelta) {
    struct Case {
        float delta;
        std::vector<int> perFrame;  // fixed steps in each of the first frames
        int after50;                // total after 50 frames
    };
    // Time short of a whole 0.02 step carries over. At 0.016 the first frame has too little, the
    // second holds 0.032 and runs one step with 0.012 left, and the sixth starts from zero again.
    // Over 50 frames, 0.8 s makes 40 steps.
    const Case cases[] = {
        {0.016f, {0, 1, 1, 1, 1, 0}, 40},
        {0.05f, {2, 3, 2, 3, 2}, 125},
        {0.2f, {10, 10, 10, 10, 10}, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.delta);
        // A new player for each case starts with no carried-over time.
        Player p(clock);
        auto* counter = Zorvid::Create("fixed")->AddComponent<FixedCounter>();
        std::vector<int> perFrame;
        for (std::size_t i = 0; i < c.perFrame.size(); ++i) {
            int before = counter->steps;
            p.Step(c.delta);
            perFrame.push_back(counter->steps - before);
        }
        EXPECT_EQ(perFrame, c.perFrame);
        for (int i = static_cast<int>(c.perFrame.size()); i < 50; ++i) p.Step(c.delta);
        EXPECT_EQ(counter->steps, c.after50);
        EXPECT_FLOAT_EQ(counter->seenDelta, 0.02f);
    }
}

TEST_F(EngineTest, ClockDrivesDeltasAndTimeScaleOnlyScaledTime) {
    Frame(0.25);
    EXPECT_EQ(Time::frameCount(), 1);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.25f);
    Time::SetTimeScale(0.5f);
    Frame(0.25);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.125f);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.25f);
    // The first frame counts in full and the second at half: 0.25 + 0.125. Unscaled time adds 0.25
    // twice.
    EXPECT_FLOAT_EQ(Time::time(), 0.375f);
    EXPECT_FLOAT_EQ(Time::unscaledTime(), 0.5f);
    clock->Advance(1.0);
    EXPECT_FLOAT_EQ(Time::realtimeSinceStartup(), 1.5f);  // real time needs no frame
    Time::SetTimeScale(1.0f);
    Frame(2.0);  // a long hitch is capped for game time
    EXPECT_FLOAT_EQ(Time::deltaTime(), Time::maximumDeltaTime());
}

TEST_F(EngineTest, RunRealTimePacesFramesAndEndsOnQuit) {
    Application::SetTargetFrameRate(50);
    struct Quitter : Component {
        int frames = 0;
        void Update() override {
            if (++frames == 5) Application::Quit(3);
        }
    };
    auto* q = Zorvid::Create("q")->AddComponent<Quitter>();
    player.RunRealTime();  // the manual clock "sleeps" by jumping ahead
    EXPECT_EQ(q->frames, 5);
    EXPECT_EQ(Application::exitCode(), 3);
    // Five frames at 50 per second take 5 * 0.02 = 0.1 s on the manual clock.
    EXPECT_NEAR(clock->Now(), 0.1, 1e-6);
}

TEST_F(EngineTest, PostsFromEightThreadsAreDrainedInOrderPerThread) {
    constexpr int kThreads = 8, kPerThread = 500;
    std::vector<std::vector<int>> seen(kThreads);  // touched only on the main thread
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t, &seen] {
            for (int i = 0; i < kPerThread; ++i)
                MainThreadQueue::Post([t, i, &seen] { seen[t].push_back(i); });
        });
    for (auto& th : threads) th.join();
    // Posting only queues: nothing has run yet, even though all the threads have finished.
    EXPECT_EQ(player.mainThreadQueue().Pending(), static_cast<std::size_t>(kThreads * kPerThread));
    Frame();
    EXPECT_EQ(player.mainThreadQueue().Pending(), 0u);
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(seen[t].size(), static_cast<std::size_t>(kPerThread));
        // Order is promised within one thread only; how the threads interleave is left open.
        for (int i = 0; i < kPerThread; ++i) ASSERT_EQ(seen[t][i], i);
    }
}

TEST_F(EngineTest, TaskPostedWhileDrainingWaitsForNextFrame) {
    int ran = 0;
    MainThreadQueue::Post([&] {
        ++ran;
        MainThreadQueue::Post([&] { ++ran; });
    });
    Frame();
    // The inner task was queued during the drain and is held back, so a task that keeps posting
    // itself cannot stall a frame.
    EXPECT_EQ(ran, 1);
    Frame();
    EXPECT_EQ(ran, 2);
}

TEST_F(EngineTest, LogCallbackGetsEveryLineAndLowMemoryReachesListeners) {
    std::vector<std::pair<std::string, LogType>> lines;
    Application::logMessageReceived().Add(
        [&](const std::string& text, const std::string&, LogType type) { lines.emplace_back(text, type); });
    Debug::LogError("bad");
    Debug::LogWarning("odd");
    // Stops the test here if the count is wrong, before the elements are read.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], std::make_pair(std::string("bad"), LogType::Error));
    EXPECT_EQ(lines[1], std::make_pair(std::string("odd"), LogType::Warning));

    int low = 0;
    Application::lowMemory().Add([&] { ++low; });
    player.NotifyLowMemory();
    EXPECT_EQ(low, 1);
}
