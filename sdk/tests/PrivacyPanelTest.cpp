// The privacy gate of the start scene against loopback content endpoints.
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "SdkFixture.h"
#include "engine/objects/SceneManager.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/PlayerPrefs.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIText.h"
#include "sdk/device/PanelAgreePrivacy.h"
#include "testing/http/TestHttpServer.h"

namespace {

using OrlaxEngine::Application;
using OrlaxEngine::LogType;
using OrlaxEngine::PlayerPrefs;
using OrlaxEngine::Zorvid;
using Orvane::Testing::HttpFault;

// Fixture that runs the panel against two loopback servers, one for the primary address and one
// for the backup, with empty preferences. A pass through the gate shows up in three places:
// entryLoads, the device's AgreePrivacy calls and the marker file. Tests set up the servers and
// the reachability before MakePanel, because the first check is already made inside it.
class PrivacyPanelTest : public sdktest::SdkTest {
protected:
    PrivacyPanelTest() {
        StartBridge();
        // The directory exists and is set as the persistent path before the preferences are
        // touched, so the panel's marker file lands where Marker() looks for it.
        std::filesystem::create_directories(dataDir);
        Application::SetPersistentDataPath(dataDir.string());
        PlayerPrefs::DeleteAll();
        Application::SetInternetReachability(OrlaxEngine::NetworkReachability::ReachableViaLocalAreaNetwork);
        // The entry scene is replaced by a counter, so a test sees the gate open without loading a
        // real scene.
        OrlaxEngine::SceneManager::RegisterScene(PanelAgreePrivacy::EntryScene,
                                                 [this](OrlaxEngine::Scene) { ++entryLoads; });
        // BackupEndpoint belongs to the class and holds just a base address, while the primary
        // address is a full URL that MakePanel sets on the panel itself.
        PanelAgreePrivacy::BackupEndpoint = backup.BaseUrl();
    }
    ~PrivacyPanelTest() override {
        PlayerPrefs::DeleteAll();
        // The error_code overload keeps a failed clean-up from throwing out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }

    // The start scene's objects, wired as the scene does it.
    PanelAgreePrivacy* MakePanel() {
        // The fields are filled in after AddComponent but before the first Frame, which is when
        // the component starts and uses them.
        auto* panel = Zorvid::Create("PanelAgreePrivacy")->AddComponent<PanelAgreePrivacy>();
        panel->REMOTE_AgreePrivacy = primary.Url(PanelAgreePrivacy::ConfigPath);
        panel->panel_net = Zorvid::Create("panel_net");
        panel->panel_AgreePrivacy = Zorvid::Create("panel_AgreePrivacy");
        panel->AgreePrivacy_tips = Zorvid::Create("tips")->AddComponent<OrlaxEngine::UI::Text>();
        // This text stays in the dialog when the remote text is NONE, so it must differ from the
        // texts the servers send.
        panel->AgreePrivacy_tips->text = "built-in terms";
        panel->btn_netOk = Zorvid::Create("ok")->AddComponent<OrlaxEngine::UI::Button>();
        panel->btn_AgreePrivacy_Yes = Zorvid::Create("yes")->AddComponent<OrlaxEngine::UI::Button>();
        panel->btn_AgreePrivacy_No = Zorvid::Create("no")->AddComponent<OrlaxEngine::UI::Button>();
        Frame();  // started: both dialogs hidden, the first check made
        return panel;
    }
    // Frames (the fetches run on the HTTP layer's threads) until done() holds or the wait gives up.
    template <class F>
    bool RunUntil(F done) {
        // With at least 1 ms of sleep a round, the wait lasts 3 seconds or more before it gives
        // up. done() is asked before each frame, so a condition that already holds runs no frame,
        // and the last call after the loop catches what the final frame brought.
        for (int i = 0; i < 3000; ++i) {
            if (done()) return true;
            Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }
    bool Marker() const { return std::filesystem::exists(dataDir / "is_AgreePrivacy.txt"); }
    std::size_t Agreements() const {
        auto m = device->Methods();
        return static_cast<std::size_t>(std::count(m.begin(), m.end(), "AgreePrivacy"));
    }

    Orvane::Testing::TestHttpServer primary, backup;
    // The process id in the name keeps test processes that run at the same time out of each
    // other's directory.
    std::filesystem::path dataDir =
        std::filesystem::temp_directory_path() / ("orvane_privacy_" + std::to_string(::getpid()));
    int entryLoads = 0;
};

// The gate opens at once only when the marker exists and the stored version matches the remote
// one. Stored 3 with remote 3 passes; stored 3 with remote 4 shows "New terms" and stores 4 once
// Yes is pressed. The configs use both version=/text= and v=/t= for their two lines.
TEST_F(PrivacyPanelTest, StoredAndRemoteVersionsWithTheMarkerDecideBetweenPassingAndTheDialog) {
    struct Case {
        const char* name;
        int stored;  // -1: nothing stored
        bool marker;
        const char* config;
        bool passes;
        const char* tips;  // shown in the dialog
        // For "a version of letters" this stays at the stored 3: abc yields no number to replace
        // it, yet the dialog still appears.
        int storedAfter;
    } cases[] = {
        {"accepted at this version", 3, true, "version=3\r\ntext=Hello", true, "", 3},
        {"newer agreement", 3, true, "version=4\r\ntext=New terms\r\n", false, "New terms", 4},
        {"no marker, older remote: the remote version is stored", 5, false, "v=4\r\nt=Old terms", false,
         "Old terms", 4},
        {"NONE keeps the built-in text", -1, false, "v=1\r\nt=NONE", false, "built-in terms", 1},
        {"the text ends at a second =", -1, false, "v=2\r\nt=a=b", false, "a", 2},
        {"a version of letters", 3, true, "v=abc\r\nt=Remote", false, "Remote", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerPrefs::DeleteAll();
        // For -1 the key stays absent after DeleteAll, which is the state of a first start.
        if (c.stored >= 0) PlayerPrefs::SetInt(PanelAgreePrivacy::VersionPrefKey, c.stored);
        std::filesystem::remove(dataDir / "is_AgreePrivacy.txt");
        // The temporary stream creates an empty file and closes it at the end of the statement;
        // the file's existence is what counts, not its content.
        if (c.marker) std::ofstream(dataDir / "is_AgreePrivacy.txt");
        primary.AddFile(PanelAgreePrivacy::ConfigPath, c.config);
        // The cases share one fixture, so both counters keep growing and are checked as
        // differences from these starting values.
        const int loads = entryLoads;
        const auto agreements = Agreements();

        auto* panel = MakePanel();
        // Waiting for either outcome lets a wrong one fail on the precise expectations below
        // instead of on a time-out.
        ASSERT_TRUE(RunUntil([&] { return entryLoads > loads || panel->panel_AgreePrivacy->activeSelf(); }));
        // While the dialog is open nothing may have been loaded or reported; pressing Yes then has
        // to lead to the same end state as a direct pass.
        if (!c.passes) {
            EXPECT_EQ(panel->AgreePrivacy_tips->text, c.tips);
            EXPECT_EQ(entryLoads, loads);
            EXPECT_EQ(Agreements(), agreements);
            panel->btn_AgreePrivacy_Yes->Press();
            Frame();
        }
        EXPECT_EQ(entryLoads, loads + 1);
        EXPECT_EQ(Agreements(), agreements + 1);
        // The remote version wins even when it is lower: in the "older remote" case a stored 5
        // becomes 4.
        EXPECT_EQ(PlayerPrefs::GetInt(PanelAgreePrivacy::VersionPrefKey), c.storedAfter);
        EXPECT_TRUE(Marker());
    }
    EXPECT_TRUE(log.Has(LogType::Log, "AgreePrivacy number:4 overrideContent:New terms"));
}

// One panel goes through three rounds: no network, a config that can't be used, and a good config.
// The confirm button starts the second and third, and the No button ends the test.
TEST_F(PrivacyPanelTest, NoNetworkOrBadConfigShowsTheNetworkDialogWhoseConfirmRetries) {
    Application::SetInternetReachability(OrlaxEngine::NetworkReachability::NotReachable);
    primary.AddFile(PanelAgreePrivacy::ConfigPath, "version=3");  // one line only
    auto* panel = MakePanel();
    Frame();
    EXPECT_TRUE(panel->panel_net->activeSelf());
    // Without a network the dialog comes up before a request is made, so the server has counted
    // none.
    EXPECT_EQ(primary.RequestCount(PanelAgreePrivacy::ConfigPath), 0u);

    Application::SetInternetReachability(OrlaxEngine::NetworkReachability::ReachableViaCarrierDataNetwork);
    panel->btn_netOk->Press();
    // The network dialog was already open in the round before, so the log line is what proves that
    // the one-line config was fetched and turned down.
    ASSERT_TRUE(RunUntil([&] { return log.Has(LogType::Log, "remoteAgreePrivacy is Null,pls Retry"); }));
    EXPECT_TRUE(log.Has(LogType::Log, "network_ready"));
    EXPECT_TRUE(panel->panel_net->activeSelf());
    EXPECT_FALSE(panel->panel_AgreePrivacy->activeSelf());

    // The new content is in place before the press, because the press starts the next fetch.
    primary.AddFile(PanelAgreePrivacy::ConfigPath, "version=3\r\ntext=Terms");
    panel->btn_netOk->Press();
    ASSERT_TRUE(RunUntil([&] { return panel->panel_AgreePrivacy->activeSelf(); }));
    EXPECT_EQ(panel->AgreePrivacy_tips->text, "Terms");

    // Declining asks the application to quit and hides the dialog, and leaves neither a device
    // report nor a marker, so the next start would ask again.
    panel->btn_AgreePrivacy_No->Press();
    EXPECT_TRUE(Application::quitRequested());
    EXPECT_FALSE(panel->panel_AgreePrivacy->activeSelf());
    EXPECT_EQ(Agreements(), 0u);
    EXPECT_FALSE(Marker());
}

// The primary fails throughout and is tried three times before the panel turns to the backup. The
// backup fails once and then answers, which makes two requests there.
TEST_F(PrivacyPanelTest, ThreePrimaryFailuresFallBackToTheBackupWithoutTheQuery) {
    primary.SetFault(PanelAgreePrivacy::ConfigPath, {HttpFault::NotFound});
    backup.AddFile(PanelAgreePrivacy::ConfigPath, "version=7\r\ntext=From the backup");
    backup.SetFault(PanelAgreePrivacy::ConfigPath, {HttpFault::NotFound, -1, 1});
    auto* panel = MakePanel();
    ASSERT_TRUE(RunUntil([&] { return panel->panel_AgreePrivacy->activeSelf(); }));
    EXPECT_EQ(panel->AgreePrivacy_tips->text, "From the backup");
    const auto tries = primary.Requests(PanelAgreePrivacy::ConfigPath);
    ASSERT_EQ(tries.size(), 3u);
    // The primary's requests carry a random query of 12 characters, while the backup's target
    // below equals the bare path.
    for (const auto& t : tries) EXPECT_EQ(t.Query().size(), 12u);
    const auto backups = backup.Requests(PanelAgreePrivacy::ConfigPath);
    ASSERT_EQ(backups.size(), 2u);
    for (const auto& b : backups) EXPECT_EQ(b.target, PanelAgreePrivacy::ConfigPath);
    // The version is stored within Press itself, so no frame is needed before reading it.
    panel->btn_AgreePrivacy_Yes->Press();
    EXPECT_EQ(PlayerPrefs::GetInt(PanelAgreePrivacy::VersionPrefKey), 7);
}

TEST(PrivacyQueryTest, TheRandomQueryHasTheAskedLengthOfEvenDigitsAndOddLetters) {
    // Five even digits and thirteen letters, which stand at the odd places of the alphabet when A
    // counts as 0: B is 1, Z is 25.
    const std::string allowed = "02468BDFHJLNPRTVXZ";
    for (int num : {0, 1, 12, 200}) {
        const auto q = PanelAgreePrivacy::GenerateRandomURLParam(num);
        // The leading '?' comes on top of the asked length: 12 gives 13 characters, and 0 gives
        // just "?".
        ASSERT_EQ(q.size(), static_cast<std::size_t>(num) + 1);
        EXPECT_EQ(q[0], '?');
        EXPECT_EQ(q.find_first_not_of(allowed, 1), std::string::npos) << q;
    }
}

}  // namespace
