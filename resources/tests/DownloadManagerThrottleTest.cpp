/*
 * Measures the download throttle on a clock that the tests own, first in the stream wrapper alone
 * and then in whole downloads from a local HTTP server. Because waiting is charged to that clock
 * and not to real time, its reading after a run is the time the throttle asked for, and the tests
 * compare it with bytes divided by the limit. Both sides are checked: too fast breaks the limit,
 * too slow wastes bandwidth.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "engine/runtime/Clock.h"
#include "resources/DownloadManagerFileDownloader.h"
#include "resources/detail/ThrottledStream.h"
#include "testing/http/HttpTestUtil.h"

using Framework::FileSys::detail::ThrottledStream;
using Orvane::NetworkDownloader::DownloadEventArgs;
using Orvane::NetworkDownloader::FileDownloader;
using namespace Orvane::Testing;

namespace {

// An endless source; the clock only moves when the throttle sleeps.
std::size_t Endless(void* buffer, std::size_t size) {
    std::memset(buffer, 'x', size);
    return size;
}

}  // namespace

TEST(DownloadManagerThrottleTest, TheAverageRateStaysWithinTheLimit) {
    // The 500 blocks of 8192 bytes should take about 124.75 s, 4.99 s and 0.82 s at these limits.
    for (std::int64_t limit : {32768, 819200, 5000000}) {
        SCOPED_TRACE(limit);
        // A start other than 0 makes the test fail if absolute clock time were taken for elapsed
        // time.
        auto clock = std::make_shared<OrlaxEngine::ManualClock>(100.0);
        ThrottledStream stream(Endless, clock, limit);
        char block[8192];
        std::int64_t total = 0;
        for (int i = 0; i < 500; ++i) {
            total += static_cast<std::int64_t>(stream.Read(block, sizeof block));
            // At every point the bytes handed out are at most one block ahead of the line.
            const double elapsed = clock->Now() - 100.0;
            // At 32768 the second read brings total to 16384, so at least 8192 / 32768 = 0.25 s
            // must have passed.
            EXPECT_LE(static_cast<double>(total - 8192), elapsed * static_cast<double>(limit) + 1e-6);
        }
        const double elapsed = clock->Now() - 100.0;
        EXPECT_NEAR(static_cast<double>(total - 8192) / static_cast<double>(limit), elapsed, 1e-6);
    }
}

TEST(DownloadManagerThrottleTest, NoLimitNeverSleepsAndANewLimitStartsANewWindow) {
    auto clock = std::make_shared<OrlaxEngine::ManualClock>();
    ThrottledStream stream(Endless, clock, 0);
    char block[8192];
    for (int i = 0; i < 100; ++i) stream.Read(block, sizeof block);
    EXPECT_EQ(clock->Now(), 0.0);

    // Bytes read without a limit are not charged to the limit set afterwards.
    stream.SetMaximumBytesPerSecond(8192);
    // The new window starts empty, so this block passes at once; the next one waits for it, 8192 /
    // 8192 = 1 s.
    stream.Read(block, sizeof block);
    EXPECT_EQ(clock->Now(), 0.0);
    stream.Read(block, sizeof block);
    EXPECT_DOUBLE_EQ(clock->Now(), 1.0);
    // A negative limit is stored as 0, which means no limit.
    stream.SetMaximumBytesPerSecond(-5);
    EXPECT_EQ(stream.MaximumBytesPerSecond(), 0);
}

TEST(DownloadManagerThrottleTest, EachTransferKeepsItsOwnLimitFromTheFirstBlock) {
    TestHttpServer server;
    const std::string body = PatternBytes(100000);
    server.AddFile("/f.bin", body);
    const auto dir = ScratchDir("throttle_" + std::to_string(::getpid()));

    struct Case {
        bool autoLimit;
        double minSeconds, maxSeconds;
    };
    // The pause before a transfer is 0.2 s; a limited one then runs at 32768 bytes per second.
    const double limited = 0.2 + (100000.0 - 8192.0) / 32768.0;
    // The limited case comes to 0.2 + 91808 / 32768, about 3.0 s; the other may take only the
    // pause.
    for (const Case& c : {Case{true, limited - 1e-6, limited + 0.3}, Case{false, 0.2, 0.2 + 1e-6}}) {
        SCOPED_TRACE(c.autoLimit);
        auto clock = std::make_shared<OrlaxEngine::ManualClock>();
        FileDownloader d(clock);
        std::vector<DownloadEventArgs> progress;
        int completes = 0;
        d.ProgressChanged.Add([&](FileDownloader&, const DownloadEventArgs& e) { progress.push_back(e); });
        d.DownloadComplete.Add([&] { ++completes; });
        const std::string dest = (dir / (c.autoLimit ? "a" : "b")).string();
        d.Download(server.Url("/f.bin"), dest, c.autoLimit);
        EXPECT_EQ(d.SpeedLimit(), c.autoLimit ? 32768 : 0);
        EXPECT_GE(clock->Now(), c.minSeconds);
        EXPECT_LE(clock->Now(), c.maxSeconds);
        EXPECT_EQ(completes, 1);
        ASSERT_FALSE(progress.empty());
        EXPECT_EQ(progress.front().currentFileSize, 8192);
        // 8192 of 100000 bytes is 8.192 percent, reported as the whole number 8.
        EXPECT_EQ(progress.front().percentDone, 8);
        EXPECT_EQ(progress.back().currentFileSize, 100000);
        EXPECT_EQ(progress.back().percentDone, 100);
        EXPECT_FALSE(FileDownloader::IsFileInProgress(dest));
    }
    std::filesystem::remove_all(dir);
}
