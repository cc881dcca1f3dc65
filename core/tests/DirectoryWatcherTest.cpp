/*
 * Checks that a folder watcher reports script changes with relative names, from a thread of its
 * own, including changes in subfolders made later. The watcher's callback stores events in a
 * shared Events object under its mutex, while the test thread writes files and waits on the
 * condition variable. Because a write can come before the watch is ready, waiting and writing are
 * combined in one retry loop.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

#include "core/util/DirectoryWatcher.h"

namespace fs = std::filesystem;

namespace {

// Collects events from the watch thread.
struct Events {
    std::mutex mutex;
    std::condition_variable cv;
    std::vector<FileSystemEventArgs> seen;
    std::thread::id thread;

    void Add(const FileSystemEventArgs& e) {
        std::lock_guard lock(mutex);
        seen.push_back(e);
        thread = std::this_thread::get_id();
        cv.notify_all();
    }
    // Writes `file` until an event for `name` arrives (a folder made just now may not be watched
    // yet), at most for a few seconds.
    bool WaitFor(const fs::path& file, const std::string& name) {
        // At most 50 tries of 100 ms, about 5 seconds. The file grows on each try, so a write that
        // was missed is followed by another.
        for (int attempt = 0; attempt < 50; ++attempt) {
            std::ofstream(file, std::ios::app) << "x";
            std::unique_lock lock(mutex);
            // The predicate searches the stored events, so one that arrived before the wait began
            // still counts.
            if (cv.wait_for(lock, std::chrono::milliseconds(100), [&] {
                    for (const auto& e : seen)
                        if (e.Name == name) return true;
                    return false;
                }))
                return true;
        }
        return false;
    }
    bool Saw(const std::string& name) {
        std::lock_guard lock(mutex);
        for (const auto& e : seen)
            if (e.Name == name) return true;
        return false;
    }
};

TEST(DirectoryWatcherTest, SeesScriptChangesInSubfoldersOffTheMainThread) {
    const fs::path dir = fs::path(ORVANE_BINARY_DIR) / "core_tests_tmp" / "watcher";
    fs::remove_all(dir);
    fs::create_directories(dir / "ui" / "panels");
    // Created before the watch starts, so the later appends are reported as Changed.
    std::ofstream(dir / "ui" / "panels" / "Main.lua") << "--";
    std::ofstream(dir / "ui" / "notes.txt") << "--";

    // Shared with the callback, so the object lives as long as the watcher keeps that callback.
    auto events = std::make_shared<Events>();
    DirectoryWatcher watcher(dir.string(), [events](const FileSystemEventArgs& e) { events->Add(e); });

    ASSERT_TRUE(events->WaitFor(dir / "ui" / "panels" / "Main.lua", "ui/panels/Main.lua"));
    {
        std::lock_guard lock(events->mutex);
        const FileSystemEventArgs& e = events->seen.front();
        EXPECT_EQ(e.ChangeType, WatcherChangeTypes::Changed);
        EXPECT_EQ(e.FullPath, (dir / "ui" / "panels" / "Main.lua").string());
        EXPECT_NE(events->thread, std::this_thread::get_id());
    }

    // A folder made after the watch started is watched too.
    fs::create_directories(dir / "later");
    EXPECT_TRUE(events->WaitFor(dir / "later" / "New.lua", "later/New.lua"));

    // Only "*.lua" files count.
    std::ofstream(dir / "ui" / "notes.txt", std::ios::app) << "x";
    // Written after notes.txt, so waiting for this one gives an unwanted notes.txt event time to
    // show up.
    std::ofstream(dir / "Last.lua", std::ios::app) << "x";
    EXPECT_TRUE(events->WaitFor(dir / "Last.lua", "Last.lua"));
    EXPECT_FALSE(events->Saw("ui/notes.txt"));

    fs::remove_all(dir);  // the watch ends with its folder
}

TEST(DirectoryWatcherTest, MissingFolderDoesNothing) {
    // The callback fails the test if it is ever run.
    DirectoryWatcher::CreateWatch(
        (fs::path(ORVANE_BINARY_DIR) / "core_tests_tmp" / "no_such_folder").string(),
        [](const FileSystemEventArgs&) { FAIL(); });
}

}  // namespace
