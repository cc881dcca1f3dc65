#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <limits>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "engine/jobs/JobSystem.h"
#include "engine/jobs/NativeArray.h"
#include "engine/runtime/Debug.h"

using namespace OrlaxEngine;

class JobSystemTest : public ::testing::TestWithParam<int> {};

TEST_P(JobSystemTest, ParallelForRunsEveryBatchOnceAndCompletes) {
    JobSystem jobs(GetParam());
    NativeArray<int> runs(1000, Allocator::TempJob);
    std::mutex mutex;
    std::vector<std::pair<int, int>> batches;
    JobHandle h = jobs.ScheduleBatches(1000, 64, [&](int start, int count) {
        for (int i = start; i < start + count; ++i) ++runs[i];
        std::lock_guard lock(mutex);
        batches.emplace_back(start, count);
    });
    h.Complete();
    EXPECT_TRUE(h.IsCompleted());
    for (int i = 0; i < runs.Length(); ++i) ASSERT_EQ(runs[i], 1) << i;
    std::sort(batches.begin(), batches.end());
    ASSERT_EQ(batches.size(), 16u);  // 15 of 64 and the last of 40
    for (std::size_t b = 0; b < batches.size(); ++b) {
        EXPECT_EQ(batches[b].first, static_cast<int>(b) * 64);
        EXPECT_EQ(batches[b].second, b + 1 < batches.size() ? 64 : 40);
    }
    runs.Dispose();
    EXPECT_FALSE(runs.IsCreated());
    EXPECT_THROW(runs[0], std::out_of_range);
}

TEST_P(JobSystemTest, DependenciesOrderJobsAndHandlesCombine) {
    JobSystem jobs(GetParam());
    NativeArray<int> data(256);
    EXPECT_EQ(data[17], 0);  // zero-filled
    JobHandle fill = jobs.ScheduleParallelFor(data.Length(), 16, [data](int i) { data[i] = i; });
    JobHandle square = jobs.ScheduleParallelFor(
        data.Length(), 7, [data](int i) { data[i] *= data[i]; }, fill);
    std::atomic<int> sum{0};
    JobHandle total = jobs.Schedule(
        [&] {
            for (int i = 0; i < data.Length(); ++i) sum += data[i];
        },
        square);
    JobHandle other = jobs.Schedule([] {});
    jobs.ScheduleBatchedJobs();
    JobHandle both = JobHandle::CombineDependencies(total, other);
    both.Complete();
    EXPECT_TRUE(total.IsCompleted());
    EXPECT_TRUE(other.IsCompleted());
    int want = 0;
    for (int i = 0; i < 256; ++i) want += i * i;
    EXPECT_EQ(sum.load(), want);
    EXPECT_TRUE(JobHandle().IsCompleted());
    EXPECT_TRUE(jobs.ScheduleParallelFor(0, 8, [](int) {}).IsCompleted());
}

TEST_P(JobSystemTest, ThrowingJobIsLoggedWorkItemsRun) {
    Debug::SetEcho(false);
    LogCapture log;
    std::atomic<int> items{0};
    {
        JobSystem jobs(GetParam());
        JobHandle h = jobs.Schedule([] { throw std::runtime_error("job failed"); });
        h.Complete();
        EXPECT_TRUE(h.IsCompleted());
        EXPECT_EQ(log.Count(LogType::Exception), 1u);
        for (int i = 0; i < 10; ++i) jobs.QueueWorkItem([&] { ++items; });
    }  // the pool runs what is queued before it stops
    EXPECT_EQ(items.load(), 10);
}

TEST_P(JobSystemTest, LengthsNearTheIntRangeCutIntoWholeBatches) {
    std::mutex mutex;
    std::vector<std::pair<int, int>> batches;
    JobHandle kept;
    {
        JobSystem jobs(GetParam());
        const int half = (std::numeric_limits<int>::max() >> 1) + 1;
        kept = jobs.ScheduleBatches(std::numeric_limits<int>::max(), half, [&](int start, int count) {
            std::lock_guard lock(mutex);
            batches.emplace_back(start, count);
        });
        kept.Complete();
        std::sort(batches.begin(), batches.end());
        EXPECT_EQ(batches, (std::vector<std::pair<int, int>>{{0, half}, {half, half - 1}}));
    }
    EXPECT_TRUE(kept.IsCompleted());  // a handle may outlive its pool
}

namespace {
// Holds each caller until `want` of them are inside at once, or gives up after ten seconds.
struct Rendezvous {
    explicit Rendezvous(int want) : want(want) {}
    void Arrive() {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        if (++inside >= want) met = true;
        while (!met)
            if (std::chrono::steady_clock::now() > until) {
                late = true;
                return;
            } else {
                std::this_thread::yield();
            }
    }
    bool Met() const { return met && !late; }
    const int want;
    std::atomic<int> inside{0};
    std::atomic<bool> met{false}, late{false};
};
}  // namespace

// Sleeping workers are woken one by one as work is found, not all at once: every one of them must
// still join a job wide enough, and each of several work items nobody waits for.
TEST(JobSystemWakeTest, EveryWorkerJoinsWhetherAsleepOrSpinning) {
    JobSystem jobs(3);
    for (const auto pause : {std::chrono::milliseconds(200), std::chrono::milliseconds(0)}) {
        std::this_thread::sleep_for(pause);  // long enough for every worker to fall asleep
        Rendezvous wide(4);                  // three workers and the completing thread
        JobHandle h = jobs.ScheduleBatches(4, 1, [&](int, int) { wide.Arrive(); });
        jobs.ScheduleBatchedJobs();
        h.Complete();
        EXPECT_TRUE(wide.Met()) << "after " << pause.count() << " ms";

        std::this_thread::sleep_for(pause);
        Rendezvous items(3);
        std::atomic<int> done{0};
        for (int i = 0; i < 3; ++i)
            jobs.QueueWorkItem([&] {
                items.Arrive();
                ++done;
            });
        while (done < 3) std::this_thread::yield();
        EXPECT_TRUE(items.Met()) << "after " << pause.count() << " ms";
    }
}

// No workers: the completing thread runs everything itself.
// The completing thread runs its own slice from the front and the others' from the back while
// their workers are busy; released midway, the workers claim from the fronts of their slices
// against it. Every batch still runs exactly once.
TEST(JobSystemStealTest, OwnersAndThievesClaimEveryBatchOnce) {
    JobSystem jobs(3);
    std::atomic<bool> release{false};
    for (int w = 0; w < 3; ++w)
        jobs.QueueWorkItem([&] {
            while (!release) std::this_thread::yield();
        });
    constexpr int kBatches = 3000;
    std::vector<std::atomic<int>> runs(kBatches);
    std::atomic<int> done{0};
    const auto self = std::this_thread::get_id();
    JobHandle h = jobs.ScheduleBatches(kBatches, 1, [&](int start, int) {
        ++runs[static_cast<std::size_t>(start)];
        if (++done == 200 && std::this_thread::get_id() == self) release = true;
    });
    jobs.ScheduleBatchedJobs();
    h.Complete();
    release = true;
    for (int b = 0; b < kBatches; ++b) ASSERT_EQ(runs[static_cast<std::size_t>(b)], 1) << b;
}

INSTANTIATE_TEST_SUITE_P(Workers, JobSystemTest, ::testing::Values(0, 1, 4));
