/*
 * Checks the saved game settings and the per-character preferences. Settings are static values,
 * stored as one tab-separated line; loading or setting a volume clamps it and passes it, scaled
 * per group, to the current audio mixer. The fixture points the path at an empty folder and
 * installs a mixer that records what it is told. Preferences go to the current player's store
 * under keys that can contain the character id, which is asked for through a replaceable source.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>

#include "core/events/GameEventManager.h"
#include "core/settings/CGameSetting.h"
#include "core/settings/GP_Prefs.h"
#include "core/settings/IAudioMixer.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Player.h"
#include "engine/runtime/PlayerPrefs.h"

using Gameplay::CGameSetting;
using Gameplay::GP_Prefs;
using OrlaxEngine::Application;
using OrlaxEngine::LogCapture;
using OrlaxEngine::LogType;
using OrlaxEngine::PlayerPrefs;
namespace fs = std::filesystem;

namespace {

// Keeps the last scale given per group, so tests can see both which groups were touched and with
// what value.
class RecordingMixer : public Framework::Audio::IAudioMixer {
public:
    bool SetVolumeScale(std::string_view group, float scale) override {
        scales[std::string(group)] = scale;
        return true;
    }
    std::map<std::string, float> scales;
};

// A fresh player, persistent folder and mixer per test; the settings file lives in the folder.
class GameSettingTest : public ::testing::Test {
protected:
    GameSettingTest() {
        OrlaxEngine::Debug::SetEcho(false);
        dir = fs::path(ORVANE_BINARY_DIR) / "core_tests_tmp" /
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(dir);
        fs::create_directories(dir);
        Application::SetPersistentDataPath(dir.string());
        // The accessor returns a reference, so assigning to it moves the settings file.
        CGameSetting::IniFilePath() = (dir / "settings.ini").string();
        Framework::Audio::IAudioMixer::SetCurrent(&mixer);
        // Static values survive from test to test. They start at 0.25, away from the default 1, so
        // a load that fails to set them is noticed.
        CGameSetting::Volume_Effect = CGameSetting::Volume_BGM = CGameSetting::Volume_Voice = 0.25f;
    }
    // The mixer is a member and is about to be destroyed, so the global pointer to it must go
    // first.
    ~GameSettingTest() override { Framework::Audio::IAudioMixer::SetCurrent(nullptr); }

    void WriteFile(const std::string& text) {
        // Binary mode keeps line ends from being translated, so tests can compare the exact bytes.
        std::ofstream(CGameSetting::IniFilePath(), std::ios::binary) << text;
    }
    std::string ReadFile() {
        std::ifstream in(CGameSetting::IniFilePath(), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    OrlaxEngine::Player player{std::make_shared<OrlaxEngine::ManualClock>()};
    fs::path dir;
    RecordingMixer mixer;
};

// The fields are effect volume, music volume, touch effects, power saving, voice volume, an empty
// field and the word "end".
const std::string kDefaultLine = "1\t1\tTrue\tFalse\t1\t\tend";

TEST_F(GameSettingTest, MissingFileIsCreatedWithTheDefaultLineAndApplied) {
    LogCapture log;
    EXPECT_TRUE(CGameSetting::LoadSettingData());
    EXPECT_TRUE(log.Has(LogType::Log, "Creating default settings.ini."));
    EXPECT_EQ(ReadFile(), kDefaultLine);
    // Shows the fixed factor per group at volume 1: 0.7 for the three groups driven by the effect
    // volume, 1.5 for music and 1 for voice. The matcher also rejects further groups.
    EXPECT_THAT(mixer.scales, ::testing::UnorderedElementsAre(
                                  ::testing::Pair("Effect", 0.7f), ::testing::Pair("UI", 0.7f),
                                  ::testing::Pair("Environmental", 0.7f), ::testing::Pair("BGM", 1.5f),
                                  ::testing::Pair("Voice", 1.0f)));
}

// A line may stop after four fields; the voice volume then copies the effect volume, here 0.5.
// Booleans are read regardless of case, as "False" and "true" both work.
TEST_F(GameSettingTest, FourFieldsTakeTheVoiceVolumeFromTheEffectVolume) {
    Application::SetTargetFrameRate(60);
    WriteFile("0.5\t0.2\tFalse\ttrue");
    EXPECT_TRUE(CGameSetting::LoadSettingData());
    EXPECT_FLOAT_EQ(CGameSetting::Volume_Effect, 0.5f);
    EXPECT_FLOAT_EQ(CGameSetting::Volume_BGM, 0.2f);
    EXPECT_FLOAT_EQ(CGameSetting::Volume_Voice, 0.5f);
    EXPECT_FALSE(CGameSetting::ShowTouchSfx);
    EXPECT_TRUE(CGameSetting::PowerSaveMode);
    EXPECT_EQ(Application::targetFrameRate(), 60);  // untouched until SetPowerSaveMode
    EXPECT_FLOAT_EQ(mixer.scales["BGM"], 1.5f * 0.2f);
    EXPECT_FLOAT_EQ(mixer.scales["Voice"], 0.5f);
    EXPECT_EQ(ReadFile(), "0.5\t0.2\tFalse\ttrue");  // reading never rewrites a good file
}

// One unreadable field discards the whole line, even when the others are good. The peek looks at
// the music field alone, so it still finds 0.6 in a line with a bad boolean or too few fields, and
// answers 1 only when that field is itself missing or not a number.
TEST_F(GameSettingTest, BadFieldRestoresAndWritesDefaults) {
    // The file, and what the music-volume peek reads from it.
    const std::pair<std::string, float> cases[] = {
        {"1\tabc\tTrue\tFalse\t1\t\tend", 1.0f},
        {"1\t0.6\tyes\tFalse", 0.6f},
        {"1\t0.6\tTrue", 0.6f},
        {"0.3\t0.4\tTrue\tFalse\t\t\tend", 0.4f},  // a fifth field that is there must read
        {"", 1.0f},
    };
    for (const auto& [bad, peek] : cases) {
        SCOPED_TRACE(bad);
        WriteFile(bad);
        EXPECT_FLOAT_EQ(CGameSetting::JustSeekBGMVolumeFromIniFile(), peek);
        EXPECT_EQ(ReadFile(), bad);  // peeking never rewrites
        LogCapture log;
        // True even though the file was bad, since the defaults were put in its place.
        EXPECT_TRUE(CGameSetting::LoadSettingData());
        EXPECT_TRUE(log.Has(LogType::Warning,
                            "An exception occured when loading setting data. Old file will be overrided."));
        EXPECT_EQ(ReadFile(), kDefaultLine);
        EXPECT_FLOAT_EQ(CGameSetting::Volume_Effect, 1.0f);
        EXPECT_FLOAT_EQ(CGameSetting::Volume_Voice, 1.0f);
    }
}

// A folder where the file belongs cannot be read: it is replaced by the defaults, as a damaged
// file is; the peek answers 1. Outside the data folder nothing is removed.
TEST_F(GameSettingTest, AFolderInPlaceOfTheFileIsReplacedByTheDefaults) {
    // The inner folder makes it non-empty, so removing a single entry would not be enough.
    fs::create_directories(dir / "settings.ini" / "inner");
    EXPECT_FLOAT_EQ(CGameSetting::JustSeekBGMVolumeFromIniFile(), 1.0f);
    EXPECT_TRUE(fs::is_directory(dir / "settings.ini"));  // peeking never rewrites
    LogCapture log;
    EXPECT_TRUE(CGameSetting::LoadSettingData());
    EXPECT_TRUE(log.Has(LogType::Warning,
                        "An exception occured when loading setting data. Old file will be overrided."));
    EXPECT_EQ(ReadFile(), kDefaultLine);

    // The path now lies one level below the data folder. Loading still answers true, but the
    // folder there is kept.
    CGameSetting::IniFilePath() = (dir / "elsewhere" / "settings.ini").string();
    fs::create_directories(dir / "elsewhere" / "settings.ini");
    EXPECT_TRUE(CGameSetting::LoadSettingData());
    EXPECT_TRUE(fs::is_directory(dir / "elsewhere" / "settings.ini"));
}

TEST_F(GameSettingTest, PeekReadsTheStoredMusicVolume) {
    WriteFile("1\t0.35\tTrue\tFalse\t1\t\tend");
    EXPECT_FLOAT_EQ(CGameSetting::JustSeekBGMVolumeFromIniFile(), 0.35f);
    fs::remove(CGameSetting::IniFilePath());
    EXPECT_FLOAT_EQ(CGameSetting::JustSeekBGMVolumeFromIniFile(), 1.0f);
}

TEST_F(GameSettingTest, SavedValuesReadBackExactly) {
    CGameSetting::SetVolume_Effect(0.1f);
    CGameSetting::SetVolume_BGM(1.0f / 3.0f);
    CGameSetting::SetVolume_Voice(0.0f);
    CGameSetting::SetTouchSfxActive(false);
    ASSERT_TRUE(CGameSetting::SaveSettingData());
    EXPECT_EQ(ReadFile(), "0.1\t0.33333334\tFalse\tFalse\t0\t\tend");
    // Overwrites the values in memory, so the checks below can pass only with what the file holds.
    CGameSetting::SetDefaultSettings();
    CGameSetting::LoadSettingData();
    EXPECT_EQ(CGameSetting::Volume_BGM, 1.0f / 3.0f);
    EXPECT_FALSE(CGameSetting::ShowTouchSfx);
}

// 1.7 becomes 1 before the factor is applied, so the mixer gets 1.5 and not 2.55. A negative
// effect volume becomes 0 and silences its three groups together.
TEST_F(GameSettingTest, VolumesAreClampedBeforeScaling) {
    CGameSetting::SetVolume_BGM(1.7f);
    EXPECT_EQ(CGameSetting::Volume_BGM, 1.0f);
    EXPECT_FLOAT_EQ(mixer.scales["BGM"], 1.5f);
    CGameSetting::SetVolume_Effect(-0.3f);
    EXPECT_EQ(CGameSetting::Volume_Effect, 0.0f);
    EXPECT_EQ(mixer.scales["Effect"], 0.0f);
    EXPECT_EQ(mixer.scales["UI"], 0.0f);
    EXPECT_EQ(mixer.scales["Environmental"], 0.0f);
    CGameSetting::SetVolume_Voice(0.5f);
    EXPECT_FLOAT_EQ(mixer.scales["Voice"], 0.5f);
}

// Comparisons with NaN are false, so clamping by comparison alone could let it through; it has to
// end as 0, while infinity ends as 1. In a file "NaN" counts as a number: the line is accepted
// without restoring defaults, and the next save writes 0.
TEST_F(GameSettingTest, NaNVolumeFromScriptOrFileBecomesSilence) {
    CGameSetting::SetVolume_Voice(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(CGameSetting::Volume_Voice, 0.0f);
    EXPECT_EQ(mixer.scales["Voice"], 0.0f);
    CGameSetting::SetVolume_BGM(std::numeric_limits<float>::infinity());
    EXPECT_EQ(CGameSetting::Volume_BGM, 1.0f);

    WriteFile("NaN\t0.5\tTrue\tFalse\tNaN\t\tend");
    EXPECT_TRUE(CGameSetting::LoadSettingData());
    EXPECT_EQ(CGameSetting::Volume_Effect, 0.0f);
    EXPECT_EQ(CGameSetting::Volume_Voice, 0.0f);
    EXPECT_EQ(mixer.scales["Effect"], 0.0f);
    ASSERT_TRUE(CGameSetting::SaveSettingData());
    EXPECT_EQ(ReadFile(), "0\t0.5\tTrue\tFalse\t0\t\tend");
}

// With the mode off the rate is 30 frames per second; with it on the platform decides: 15 on
// iPhone, 20 on the other two tried here.
TEST_F(GameSettingTest, PowerSaveModeSetsTheFrameRate) {
    Application::SetTargetFrameRate(60);
    CGameSetting::SetPowerSaveMode(false);
    EXPECT_EQ(Application::targetFrameRate(), 30);
    for (auto [platform, fps] : {std::pair{OrlaxEngine::RuntimePlatform::Android, 20},
                                 std::pair{OrlaxEngine::RuntimePlatform::IPhonePlayer, 15},
                                 std::pair{OrlaxEngine::RuntimePlatform::LinuxPlayer, 20}}) {
        Application::SetPlatform(platform);
        CGameSetting::SetPowerSaveMode(true);
        EXPECT_EQ(Application::targetFrameRate(), fps);
    }
    EXPECT_TRUE(CGameSetting::PowerSaveMode);
}

TEST_F(GameSettingTest, DeleteRemovesTheFile) {
    CGameSetting::SaveSettingData();
    CGameSetting::DeleteSettingData();
    EXPECT_FALSE(fs::exists(CGameSetting::IniFilePath()));
    CGameSetting::DeleteSettingData();  // no file: nothing
}

TEST_F(GameSettingTest, UnwritableFileReportsFalse) {
    // The parent folder does not exist, so the file can't be opened; the failure is logged once,
    // as a plain message.
    CGameSetting::IniFilePath() = (dir / "missing" / "settings.ini").string();
    LogCapture log;
    EXPECT_FALSE(CGameSetting::SaveSettingData());
    EXPECT_EQ(log.Count(LogType::Log), 1u);
}

TEST_F(GameSettingTest, LanguageChangeReloadsTablesAndQueuesTheEvent) {
    std::vector<std::string> loaded;
    CGameSetting::SetLanguageTableLoader([&](std::string_view code) {
        loaded.emplace_back(code);
        // The loader reports failure, yet the language still changes and the event is still
        // queued.
        return false;
    });
    int events = 0;
    GameEventHandler handler([&](const Framework::ValueArray&) { ++events; });
    GameEventManager::Instance().RegisterEvent("UI_COMMOM_CHANGE_LANGUAGE", handler);
    CGameSetting::SetCurrentLanguage("fr");
    EXPECT_EQ(loaded, std::vector<std::string>{"fr"});
    EXPECT_EQ(CGameSetting::CurLanguage, "fr");
    EXPECT_EQ(events, 0);  // queued
    GameEventManager::Instance().Tick();
    EXPECT_EQ(events, 1);
    // The handler and the loader refer to local variables, while their registrations would outlast
    // the test.
    GameEventManager::Instance().RemoveEvent("UI_COMMOM_CHANGE_LANGUAGE", handler);
    CGameSetting::SetLanguageTableLoader(nullptr);
}

// GP_Prefs reads the store of the current player; each test has its own player.
class GP_PrefsTest : public GameSettingTest {
protected:
    GP_PrefsTest() {
        // Reads the member at the time of the call, so a test switches character just by assigning
        // charId. The destructor clears the source because it holds `this`.
        GP_Prefs::SetCharIdSource([this] { return charId; });
    }
    ~GP_PrefsTest() override { GP_Prefs::SetCharIdSource(nullptr); }
    std::string charId = "42";
};

// The minimum applies on reading: a stored 500 comes back as 1000, and so does a missing key,
// while 1500 passes unchanged.
TEST_F(GP_PrefsTest, SpeedLevelIsAtLeast1000) {
    auto& prefs = GP_Prefs::Instance();
    PlayerPrefs::SetInt("BATTLE_SPEED_LEVEL_42", 500);
    EXPECT_EQ(prefs.speedLevel(), 1000);
    prefs.SetSpeedLevel(1500);
    EXPECT_EQ(PlayerPrefs::GetInt("BATTLE_SPEED_LEVEL_42"), 1500);
    EXPECT_EQ(prefs.speedLevel(), 1500);
    PlayerPrefs::DeleteKey("BATTLE_SPEED_LEVEL_42");
    EXPECT_EQ(prefs.speedLevel(), 1000);
}

TEST_F(GP_PrefsTest, KeysFollowTheCurrentCharacter) {
    auto& prefs = GP_Prefs::Instance();
    EXPECT_TRUE(prefs.IsActorAutoCastUlt(7, "maze"));  // unset reads on
    prefs.SetActorAutoCastUlt(7, false, "maze");
    // The default of -1 tells a stored 0 from a missing key. The "maze" mode puts "SP_" in front
    // of the key and "pvp" does not, so the two are kept apart.
    EXPECT_EQ(PlayerPrefs::GetInt("SP_SINGLE_AUTO_CAST_ULT42_7", -1), 0);
    prefs.SetActorAutoCastUlt(7, false, "pvp");
    EXPECT_EQ(PlayerPrefs::GetInt("SINGLE_AUTO_CAST_ULT42_7", -1), 0);

    PlayerPrefs::SetInt("gold_42", 9);
    EXPECT_EQ(prefs.GetCustomInt("gold", true), 9);
    EXPECT_EQ(prefs.GetCustomInt("gold", true), 9);  // the key is made afresh each call
    // With false the key is plain "gold", which was not set; with true it becomes "gold_42".
    EXPECT_EQ(prefs.GetCustomInt("gold", false), 0);

    EXPECT_TRUE(prefs.battleUltMode());
    prefs.SetBattleUltMode(false);
    EXPECT_EQ(PlayerPrefs::GetInt("BATTLE_UIL_MODE42", -1), 0);
    // Nothing is reloaded: keys now end in 43 or contain it, where nothing is stored, so the unset
    // defaults show.
    charId = "43";  // another character logs in: its own values
    EXPECT_TRUE(prefs.battleUltMode());
    EXPECT_TRUE(prefs.IsActorAutoCastUlt(7, "maze"));
    prefs.SetCustomString("motto", "hi", true);
    EXPECT_EQ(PlayerPrefs::GetString("motto_43"), "hi");
    EXPECT_EQ(prefs.GetCustomString("motto", true), "hi");
}

TEST_F(GP_PrefsTest, ClearAllEmptiesTheWholeStore) {
    auto& prefs = GP_Prefs::Instance();
    // Written directly to the store, to show that clearing is not limited to the keys of GP_Prefs.
    PlayerPrefs::SetString("OtherPart", "gone too");
    prefs.SetSpeedLevel(2000);
    prefs.SetTotalAutoCastUlt(true);
    prefs.SetFirstTimePushAutoUltBtn(3);
    prefs.SetCustomInt("gold", 5, true);
    // Puts a value under a second character, so clearing must reach beyond the one now logged in
    // and the earlier one alike.
    charId = "43";
    prefs.SetActorAutoCastUlt(1, true, "maze");
    prefs.ClearAll();
    for (const char* key :
         {"BATTLE_SPEED_LEVEL_42", "TOTAL_AUTO_CAST_ULT", "FIRST_TIME_PUSH_AUTO_ULT_BTN_IN_STAGE_42",
          "gold_42", "SP_SINGLE_AUTO_CAST_ULT43_1", "OtherPart"})
        EXPECT_FALSE(PlayerPrefs::HasKey(key)) << key;
    EXPECT_FALSE(prefs.totalAutoCastUlt());
    EXPECT_EQ(prefs.speedLevel(), 1000);
}

}  // namespace
