/*
 * Checks that stored preferences survive on disk from one Player to the next, and how bad files
 * and folders are handled. Each test gets its own folder, named after the test, and a "restart" is
 * one Player going out of scope before MakePlayer builds another over the same folder.
 */
#include <filesystem>
#include <fstream>

#include "EngineFixture.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/PlayerPrefs.h"

using namespace OrlaxEngine;
namespace fs = std::filesystem;

namespace {

class PlayerPrefsTest : public ::testing::Test {
protected:
    PlayerPrefsTest() {
        Debug::SetEcho(false);
        dir = fs::path(ORVANE_BINARY_DIR) / "engine_tests_tmp" /
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Clears what an earlier run left behind, since old preferences would be loaded and change
        // the results.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    // A player whose persistent folder is the test folder.
    std::unique_ptr<Player> MakePlayer() {
        auto p = std::make_unique<Player>(std::make_shared<ManualClock>());
        // Set before a test first touches PlayerPrefs, so that loading and saving use the test
        // folder.
        Application::SetPersistentDataPath(dir.string());
        return p;
    }
    fs::path dir;
};

}  // namespace

TEST_F(PlayerPrefsTest, ValuesSurviveAReloadFromDisk) {
    {
        auto p = MakePlayer();
        PlayerPrefs::SetInt("coins", -42);
        PlayerPrefs::SetFloat("volume", 0.1f);
        PlayerPrefs::SetString("name", "tab\there\nnew line \\ done");
        PlayerPrefs::SetString("gone", "x");
        PlayerPrefs::DeleteKey("gone");
        ASSERT_TRUE(PlayerPrefs::Save());
    }
    auto p = MakePlayer();
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), -42);
    EXPECT_EQ(PlayerPrefs::GetFloat("volume"), 0.1f);  // exact
    EXPECT_EQ(PlayerPrefs::GetString("name"), "tab\there\nnew line \\ done");
    EXPECT_FALSE(PlayerPrefs::HasKey("gone"));
    // The key exists but holds a string, so GetInt falls back to its default instead of
    // converting.
    EXPECT_EQ(PlayerPrefs::GetInt("name", 7), 7);  // wrong type gives the default
    EXPECT_EQ(PlayerPrefs::GetString("missing", "d"), "d");
}

TEST_F(PlayerPrefsTest, ShutdownSavesAndDeleteAllClears) {
    {
        auto p = MakePlayer();
        PlayerPrefs::SetInt("a", 1);
    }  // no Save: the quit sequence writes it
    {
        auto p = MakePlayer();
        EXPECT_EQ(PlayerPrefs::GetInt("a"), 1);
        PlayerPrefs::DeleteAll();
    }
    auto p = MakePlayer();
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
}

TEST_F(PlayerPrefsTest, DamagedLinesAreSkippedAndUnwritableFolderIsReported) {
    {
        std::ofstream f(dir / PlayerPrefs::FileName, std::ios::binary);
        // One good line and three bad ones: "five" is not a number, "zzz" has no fields, and \q is
        // not a known escape. The good line still loads.
        f << "OrvanePrefs 1\ni\tgood\t5\ni\tbad\tfive\nzzz\ns\tesc\tbad\\q\n";
    }
    {
        LogCapture log;
        auto p = MakePlayer();
        EXPECT_EQ(PlayerPrefs::GetInt("good"), 5);
        EXPECT_FALSE(PlayerPrefs::HasKey("bad"));
        EXPECT_TRUE(log.Has(LogType::Warning, "PlayerPrefs: skipped 3 malformed lines"));
    }
    fs::remove_all(dir);
    {
        std::ofstream blocker(dir.string());  // a file where the folder should be
    }
    LogCapture log;
    auto p = MakePlayer();
    PlayerPrefs::SetInt("x", 1);
    EXPECT_FALSE(PlayerPrefs::Save());
    EXPECT_EQ(log.Count(LogType::Error), 1u);
    // The player goes while the blocking file is still there, so its closing save cannot create
    // the folder; then the file is removed.
    p.reset();
    fs::remove(dir);
}
