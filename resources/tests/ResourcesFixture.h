/*
 * Gives a test its own folder tree, points the process-wide paths and file-system state at it, and
 * supplies a player whose clock the test controls. Construction resets the shared state before the
 * host component is created, and destruction resets it again before deleting the folder. Tests
 * place files with Write, then either call code directly or hand a routine to RunToEnd, which
 * steps the player until it finishes.
 */
#pragma once
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "core/logging/CLogger.h"
#include "engine/objects/Component.h"
#include "engine/objects/Zorvid.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Player.h"
#include "resources/CFileSystem.h"
#include "resources/FileHelper.h"
#include "resources/FileSystem.h"
#include "resources/PackagedTexts.h"

namespace restest {

namespace fs = std::filesystem;

// Real time that moves by a fixed step at every reading, so work that looks at the clock
// "costs" time and slices predictably without sleeping.
class TickingClock final : public OrlaxEngine::Clock {
public:
    // Advances before returning: with a step of 0.5 the first reading is 0.5 and the second 1.0.
    // With the default step of 0 time stands still between sleeps.
    double Now() const override { return m_now += step; }
    void SleepUntil(double seconds) override {
        // Jumps forward without waiting, and a target already passed leaves the time alone so it
        // cannot run backwards.
        if (seconds > m_now) m_now = seconds;
    }
    double step = 0.0;

private:
    mutable double m_now = 0.0;
};

// Adds nothing to Component; it exists so that routines have an object to be started on.
class RoutineHost : public OrlaxEngine::Component {};

// A scratch persistent folder, streaming-assets folder and packaged-texts folder per test, a
// player on a ticking clock and a console capture.
class ResourcesTest : public ::testing::Test {
protected:
    ResourcesTest() {
        OrlaxEngine::Debug::SetEcho(false);
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Suite, test name and process id together keep tests that run in parallel processes out
        // of each other's folders.
        root = fs::temp_directory_path() / ("orvane_res_" + std::string(info->test_suite_name()) + "_" +
                                            info->name() + "_" + std::to_string(::getpid()));
        // Clears what an interrupted run with the same process id may have left.
        fs::remove_all(root);
        fs::create_directories(root / "data");
        fs::create_directories(root / "package");
        fs::create_directories(root / "res" / "Config");
        OrlaxEngine::Application::SetPersistentDataPath((root / "data").string());
        OrlaxEngine::Application::SetStreamingAssetsPath((root / "package").string());
        Framework::FileSys::PackagedTexts::SetRoot((root / "res").string());
        Framework::FileSys::FileSystem::ResetRoots();
        Framework::FileSys::FileSystem::currentBuildNo = 0;
        Framework::FileSys::CFileSystem::Reset();
        Framework::Log::CLogger::Reset();
        host = OrlaxEngine::Zorvid::Create("host")->AddComponent<RoutineHost>();
    }
    ~ResourcesTest() override {
        Framework::FileSys::CFileSystem::Reset();
        Framework::FileSys::FileSystem::ResetRoots();
        Framework::FileSys::PackagedTexts::SetRoot("");
        std::error_code ec;
        // The error-code overload keeps a failed deletion from throwing out of a destructor.
        fs::remove_all(root, ec);
    }

    std::string Data(const std::string& rel) const { return (root / "data" / rel).string(); }
    static void Write(const std::string& path, const std::string& text) {
        fs::create_directories(fs::path(path).parent_path());
        // The temporary stream closes at the end of the statement, so the bytes are on file before
        // the caller goes on. Binary mode keeps line endings as given.
        std::ofstream(path, std::ios::binary) << text;
    }
    static std::string Read(const std::string& path) {
        // A file that cannot be opened reads as "", the same as an empty one.
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // Steps frames until the routine ends; returns the frames stepped after the starting call.
    int RunToEnd(OrlaxEngine::Routine routine, int maxFrames = 100000) {
        OrlaxEngine::Coroutine c = host->StartCoroutine(std::move(routine));
        int frames = 0;
        // A routine that finishes inside the starting call gives 0. The frame limit turns an
        // endless routine into a test failure instead of a hang.
        while (c.IsRunning() && frames < maxFrames) {
            player.Step(0.016f);
            ++frames;
        }
        EXPECT_FALSE(c.IsRunning()) << "routine still running after " << maxFrames << " frames";
        return frames;
    }

    fs::path root;
    // Must stay declared before the player, which is initialized from it.
    std::shared_ptr<TickingClock> clock = std::make_shared<TickingClock>();
    OrlaxEngine::Player player{clock};
    OrlaxEngine::LogCapture log;
    RoutineHost* host = nullptr;
};

}  // namespace restest
