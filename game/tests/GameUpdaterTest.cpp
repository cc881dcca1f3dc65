// The updater screen's routine against a content server folder of the test.
#include <algorithm>
#include <chrono>
#include <limits>
#include <thread>

#include "GameFixture.h"
#include "core/events/FrameworkNotis.h"
#include "core/events/NotiCenter.h"
#include "core/util/NativeUtil.h"
#include "engine/maths/Vector2.h"
#include "game/EntryScene.h"
#include "game/GameUpdater.h"
#include "resources/FileSystem.h"
#include "testing/http/TestHttpServer.h"

namespace gametest {
namespace {

using OrlaxEngine::Application;
using OrlaxEngine::NetworkReachability;

const char* const kKeys[] = {"tap_retry",         "check_ver",     "check_network",
                             "updateapp_tips",    "network_error", "downloading",
                             "waitting_download", "extracting",    "initializing"};

// Each text reads "[<lang>] <key>".
std::string LanguageXml() {
    std::string xml = "<update_language>";
    for (const char* lang : {"en_us", "zh_cn"}) {
        xml += std::string("<") + lang + ">";
        for (const char* key : kKeys)
            xml += std::string("<") + key + ">[" + std::string(lang, 2) + "] " + key + "</" + key + ">";
        xml += std::string("</") + lang + ">";
    }
    return xml + "</update_language>";
}

class Driver : public OrlaxEngine::Component {
public:
    bool done = false;
    OrlaxEngine::Routine Run(GameUpdater* updater) {
        co_await updater->DoUpdate();
        done = true;
    }
};

class GameUpdaterTest : public GameTest {
public:
    GameUpdaterTest() {
        ConfigureServer();
        Packaged("update_language.xml", LanguageXml());
        Packaged("AppNo.txt", "5");
        WriteText(server / "AppNo.txt", "5");
        WriteText(server / "BuildNo.txt", "0");  // no remote version list: nothing to download
        updater = Gameplay::EntryScene::CreateUpdater();
    }

    Driver* Start(GameUpdater* u = nullptr) {
        auto* d = OrlaxEngine::Zorvid::Create("driver")->AddComponent<Driver>();
        d->StartCoroutine(d->Run(u ? u : updater));
        return d;
    }
    void Tap() {
        Framework::Noti::NotiCenter::DispatchStatic<int, OrlaxEngine::Vector2>(
            Framework::Noti::FrameworkNotis::SCREEN_TOUCH_DOWN_IGNORE_UI, 0, OrlaxEngine::Vector2(), true);
    }
    bool DialogShown() { return updater->dialogRoot->activeSelf(); }
    bool TapHintShown() { return updater->touchScreen->zorvid()->activeSelf(); }

    GameUpdater* updater;
};

TEST_F(GameUpdaterTest, OfflineShowsTheNetworkDialogAndRetriesAfterTheTap) {
    Application::SetInternetReachability(NetworkReachability::NotReachable);
    Driver* d = Start();
    ASSERT_TRUE(RunUntil([&] { return DialogShown(); }, 100));
    EXPECT_GE(OrlaxEngine::Time::time(), 1.5f);
    EXPECT_EQ(updater->dialogContent->text, "[en] check_network");
    EXPECT_TRUE(updater->dialogStyleOk->activeSelf());
    EXPECT_FALSE(updater->dialogStyleYesNo->activeSelf());

    ASSERT_TRUE(updater->dialogBtnOk->Press());
    EXPECT_FALSE(DialogShown());
    EXPECT_TRUE(TapHintShown());
    EXPECT_EQ(updater->touchScreen->text, "[en] tap_retry");
    for (int i = 0; i < 20; ++i) Frame();
    EXPECT_TRUE(updater->waitingForRetry()) << "nothing goes on before the tap";

    // Still offline: the tap brings the dialog back.
    Tap();
    EXPECT_FALSE(TapHintShown());
    Frame();
    EXPECT_TRUE(DialogShown());

    Application::SetInternetReachability(NetworkReachability::ReachableViaCarrierDataNetwork);
    ASSERT_TRUE(updater->dialogBtnOk->Press());
    Tap();
    ASSERT_TRUE(RunUntil([&] { return d->done; }));
    EXPECT_TRUE(Logged("App Version Local:5,Remote:5"));
    EXPECT_EQ(updater->label_update_progress->text, "[en] initializing");
    EXPECT_FLOAT_EQ(updater->update_progress_bar_total->localScale().x, 0.75f);
}

TEST_F(GameUpdaterTest, AnOlderApplicationGoesToTheStoreAndNeverEnds) {
    Packaged("AppNo.txt", "12");
    WriteText(server / "AppNo.txt", "13");
    Driver* d = Start();
    ASSERT_TRUE(RunUntil([&] { return DialogShown(); }));  // the reads run on the pool
    EXPECT_EQ(updater->dialogContent->text, "[en] updateapp_tips");
    EXPECT_TRUE(Logged("New App Version founded"));
    for (int i = 0; i < 100; ++i) Frame();
    EXPECT_FALSE(d->done);

    const int opened = NativeUtil::OpenAppMarketCount();
    ASSERT_TRUE(updater->dialogBtnOk->Press());
    EXPECT_EQ(NativeUtil::OpenAppMarketCount(), opened + 1);
    EXPECT_TRUE(Application::quitRequested());
}

TEST_F(GameUpdaterTest, ANewerApplicationProceeds) {
    Packaged("AppNo.txt", "13");
    WriteText(server / "AppNo.txt", "12");
    Driver* d = Start();
    ASSERT_TRUE(RunUntil([&] { return d->done; }));
    EXPECT_TRUE(Logged("App Version is Latest,next step"));
    EXPECT_FALSE(DialogShown());
}

TEST_F(GameUpdaterTest, TheDevelopmentAddressReadsNoApplicationNumber) {
    ConfigureServer("http://127.0.0.1:8090/");
    Driver* d = Start();
    ASSERT_TRUE(RunUntil([&] { return d->done; }));
    EXPECT_FALSE(Logged("App Version Local:"));
    EXPECT_FALSE(Logged("UPDATE ERROR"));
}

TEST_F(GameUpdaterTest, AnUpdateErrorShowsTheErrorDialogAndTheNextPassSucceeds) {
    fs::remove(server / "BuildNo.txt");
    Driver* d = Start();
    ASSERT_TRUE(RunUntil([&] { return DialogShown(); }));  // the reads run on the pool
    EXPECT_EQ(updater->dialogContent->text, "[en] network_error");
    EXPECT_TRUE(Logged("UPDATE ERROR: "));

    WriteText(server / "BuildNo.txt", "0");
    ASSERT_TRUE(updater->dialogBtnOk->Press());
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_FALSE(d->done) << "the retry waits for the tap";
    Tap();
    ASSERT_TRUE(RunUntil([&] { return d->done; }));
    EXPECT_EQ(updater->UpdateDataBytes, 0);
}

// With no input device every dialog is echoed and answered as its button and the tap would be;
// an update that keeps failing ends the process with an error instead of waiting for good.
TEST_F(GameUpdaterTest, WithNoInputDeviceAFailingUpdateRetriesThenQuitsWithAnError) {
    fs::remove(server / "BuildNo.txt");
    GameUpdater::SetNoInputDevice(2, 0.1f);
    OrlaxEngine::LogCapture capture;
    Driver* d = Start();
    const bool quit = RunUntil([] { return Application::quitRequested(); });  // the reads run on the pool
    GameUpdater::SetInputDevice();
    ASSERT_TRUE(quit);
    EXPECT_FALSE(d->done);
    EXPECT_EQ(Application::exitCode(), 1);
    const auto lines = capture.Texts(OrlaxEngine::LogType::Log);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Dialog: [en] network_error [OK]"), 3);
    EXPECT_TRUE(Logged("No input device: pressing [OK] (2 of 2)"));
    EXPECT_TRUE(Logged("No input device: the dialog stays unanswered after 2 retries; quitting"));
    EXPECT_EQ(GameUpdater::unansweredDialog(), "[en] network_error");
}

// Once the server is healthy again, an answered dialog lets the update finish.
TEST_F(GameUpdaterTest, WithNoInputDeviceARetryThatSucceedsEndsTheUpdate) {
    fs::remove(server / "BuildNo.txt");
    GameUpdater::SetNoInputDevice(3, 0.1f);
    Driver* d = Start();
    ASSERT_TRUE(RunUntil([&] { return DialogShown(); }));  // the reads run on the pool
    WriteText(server / "BuildNo.txt", "0");
    const bool done = RunUntil([&] { return d->done; });
    GameUpdater::SetInputDevice();
    ASSERT_TRUE(done);
    EXPECT_FALSE(Application::quitRequested());
    EXPECT_TRUE(Logged("Nothing to update: the installed files match the version list"));
}

TEST_F(GameUpdaterTest, ProgressShowsPhaseTextPercentAndCount) {
    Start();
    ASSERT_TRUE(RunUntil([&] { return updater->GetText("check_ver") != "missing text"; }, 100));
    struct Case {
        const char* phase;
        const char* label;
        const char* tips;
        float single;
    };
    const Case cases[] = {
        {"downloading", "[en] downloading 45% [3/10]", "[en] waitting_download", 0.5f},
        {"extracting", "[en] extracting 45% [3/10]", "", 0.5f},
        {"moving", "[en] check_ver", "", 0.0f},
        {"build_dependency_late", "[en] initializing", "", 0.0f},
        {"unpacking", "[en] initializing", "", 0.0f},  // unknown phase: the screen stays as it was
    };
    for (const Case& c : cases) {
        updater->OnUpdateProgress(c.phase, "bundles/a.bundle", 0.456f, 0.5f, 10, 3, 100, 50);
        EXPECT_EQ(updater->label_update_progress->text, c.label) << c.phase;
        EXPECT_EQ(updater->tips_update->text, c.tips) << c.phase;
        EXPECT_FLOAT_EQ(updater->update_progress_bar_total->localScale().x, 0.456f) << c.phase;
        EXPECT_FLOAT_EQ(updater->update_progress_bar_single->localScale().x, c.single) << c.phase;
    }
    const std::pair<float, const char*> odd[] = {
        {std::numeric_limits<float>::quiet_NaN(), "[en] downloading 0% [3/10]"},
        {1e30f, "[en] downloading 2147483647% [3/10]"},
        {-0.009f, "[en] downloading 0% [3/10]"},
    };
    for (const auto& [progress, label] : odd) {
        updater->OnUpdateProgress("downloading", "bundles/a.bundle", progress, 0.5f, 10, 3, 0, 0);
        EXPECT_EQ(updater->label_update_progress->text, label) << progress;
    }
}

TEST_F(GameUpdaterTest, TheLanguageSelectionFallsBackToTheVersionsLanguage) {
    GameVersion::CurrentVersion = "China";
    struct Case {
        const char* selection;
        const char* text;
    };
    for (const Case c : {Case{"en_us", "[en] check_ver"}, Case{"fr_fr", "[zh] check_ver"}}) {
        WriteText(data / "update_language_select.txt", c.selection);
        GameUpdater* u = Gameplay::EntryScene::CreateUpdater();
        Start(u);
        ASSERT_TRUE(RunUntil([&] { return u->GetText("check_ver") != "missing text"; }, 100)) << c.selection;
        EXPECT_EQ(u->GetText("check_ver"), c.text) << c.selection;
    }
}

// An unreadable or non-numeric server number: the network dialog, and after it and the tap
// the update goes on; the number's text reaches the console escaped.
TEST_F(GameUpdaterTest, AnUnreadableOrNonNumericServerNumberShowsTheNetworkDialog) {
    for (const char* remote : {static_cast<const char*>(nullptr), "5x\x1b[2J", ""}) {
        SCOPED_TRACE(remote ? remote : "(missing)");
        if (remote)
            WriteText(server / "AppNo.txt", remote);
        else
            fs::remove(server / "AppNo.txt");
        GameUpdater* u = Gameplay::EntryScene::CreateUpdater();
        Driver* d = Start(u);
        ASSERT_TRUE(RunUntil([&] { return u->dialogRoot->activeSelf(); }));
        EXPECT_EQ(u->dialogContent->text, "[en] check_network");
        EXPECT_TRUE(Logged("App Version Local:5,Remote:0"));
        EXPECT_TRUE(Logged("RemoteAppNo is Null,Retry"));
        EXPECT_FALSE(Logged("\x1b"));
        ASSERT_TRUE(u->dialogBtnOk->Press());
        Tap();
        ASSERT_TRUE(RunUntil([&] { return d->done; }));
    }
}

// The override text file is read instead of the packaged one, however deep its texts sit; a
// text is all the text inside its element, nested elements included; a broken override
// (malformed, or a key given twice) falls back to the packaged texts.
TEST_F(GameUpdaterTest, TheOverrideTextFileAndItsFallback) {
    struct Case {
        std::string xml;
        const char* text;
    };
    std::string deep = "<t>";
    for (int i = 0; i < 200000; ++i) deep += "<a>";
    deep += "<en_us><check_ver>deep</check_ver></en_us>";
    for (int i = 0; i < 200000; ++i) deep += "</a>";
    deep += "<en_us><check_ver>later</check_ver></en_us></t>";
    const std::vector<Case> cases = {
        {"<t><en_us><check_ver>override</check_ver></en_us></t>", "override"},
        {deep, "deep"},
        {"<t><en_us><check_ver>in<b>n<i>e</i></b>r</check_ver></en_us></t>", "inner"},
        {"<t><en_us><check_ver>unclosed</en_us></t>", "[en] check_ver"},
        {"<t><en_us><check_ver>a</check_ver><check_ver>b</check_ver></en_us></t>", "[en] check_ver"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        WriteText(data / "update_language.xml", c.xml);
        GameUpdater* u = Gameplay::EntryScene::CreateUpdater();
        Start(u);
        ASSERT_TRUE(RunUntil([&] { return u->GetText("check_ver") != "missing text"; }, 100));
        EXPECT_EQ(u->GetText("check_ver"), c.text);
    }
}

// The version check waits for the server's number on the pool: while the server holds its
// answer the frames go on, a quit asked for meanwhile ends the player's loop in that frame, and
// shutting down drops the pending read.
TEST_F(GameUpdaterTest, AQuitIsAnsweredWhileTheServersNumberIsPending) {
    using Orvane::Testing::HttpFault;
    Orvane::Testing::TestHttpServer http;
    http.AddFile("/res/AppNo.txt", "5");
    http.SetFault("/res/AppNo.txt", Orvane::Testing::HttpFaultRule{HttpFault::StallBeforeHead});
    ConfigureServer(http.Url("/res/"));
    Framework::FileSys::FileSystem::SetLoopbackIsRemote(true);
    Driver* d = Start();
    // The request has to reach the server, which takes real time on the pool's thread.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (http.ActiveStalls() == 0 && std::chrono::steady_clock::now() < deadline) {
        Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(http.ActiveStalls(), 1u);
    const int frame = OrlaxEngine::Time::frameCount();
    for (int i = 0; i < 20; ++i) Frame();  // a second of frames while the read waits
    EXPECT_EQ(OrlaxEngine::Time::frameCount(), frame + 20);
    EXPECT_FALSE(d->done);
    Application::Quit(0);
    player->RunFrames(1000);  // ends at once
    EXPECT_EQ(OrlaxEngine::Time::frameCount(), frame + 20);
    player->Shutdown();
    EXPECT_EQ(http.ActiveStalls(), 1u);  // never answered, and nobody waited for it
    Framework::FileSys::FileSystem::SetLoopbackIsRemote(false);
    http.ReleaseStalls();
}

TEST_F(GameUpdaterTest, FakeProgressSetsOrAnimatesTheOverallBar) {
    updater->FakeProgress(0.2f, 0.6f, 0);
    EXPECT_FLOAT_EQ(updater->update_progress_bar_total->localScale().x, 0.6f);
    updater->FakeProgress(0.0f, 1.0f, 0.5f);
    EXPECT_FLOAT_EQ(updater->update_progress_bar_total->localScale().x, 0.0f);
    Frame(0.25);
    EXPECT_FLOAT_EQ(updater->update_progress_bar_total->localScale().x, 0.5f);
    updater->FakeProgress(0.75f, 0.75f, 0);  // stops the animation
    Frame(0.25);
    EXPECT_FLOAT_EQ(updater->update_progress_bar_total->localScale().x, 0.75f);
}

// The address given for the run wins over the configuration's: here a second server folder whose
// application number is newer, so only a read from it opens the store dialog.
TEST_F(GameUpdaterTest, TheRunsServerReplacesTheConfiguredOne) {
    const fs::path other = root / "other-server";
    WriteText(other / "AppNo.txt", "6");
    WriteText(other / "BuildNo.txt", "0");
    GameUpdater::SetServer("file://" + other.string() + "/");
    Start();
    const bool shown = RunUntil([&] { return DialogShown(); });
    GameUpdater::SetServer("");
    ASSERT_TRUE(shown);
    EXPECT_EQ(updater->dialogContent->text, "[en] updateapp_tips");
    EXPECT_EQ(Framework::FileSys::FileSystem::REMOTE_IP(), "file://" + other.string() + "/");
    EXPECT_TRUE(Logged("App Version Local:5,Remote:6"));
}

// The last update error stays for the outcome line, at warning level on the console, and goes once
// a pass succeeds.
TEST_F(GameUpdaterTest, TheLastUpdateErrorIsKeptUntilAPassSucceeds) {
    fs::remove(server / "BuildNo.txt");
    OrlaxEngine::LogCapture capture;
    Driver* d = Start();
    ASSERT_TRUE(RunUntil([&] { return DialogShown(); }));
    const auto warnings = capture.Texts(OrlaxEngine::LogType::Warning);
    ASSERT_EQ(std::count_if(warnings.begin(), warnings.end(),
                            [](const std::string& w) { return w.starts_with("UPDATE ERROR: "); }),
              1);
    EXPECT_EQ(GameUpdater::lastUpdateError(), warnings.back().substr(14));
    EXPECT_FALSE(GameUpdater::lastUpdateError().empty());

    WriteText(server / "BuildNo.txt", "0");
    ASSERT_TRUE(updater->dialogBtnOk->Press());
    Tap();
    ASSERT_TRUE(RunUntil([&] { return d->done; }));
    EXPECT_EQ(GameUpdater::lastUpdateError(), "");
}

TEST(GameUpdaterErrors, AnMd5FailureNamesTheExpectedAndTheFoundPair) {
    struct Case {
        const char* message;
        const char* described;
    };
    const Case cases[] = {
        {"Check MD5 failed: bundles/b_lua.bundle [C73A5E0A11D2C5B1E6B93B1C9A20E3A1|3632] "
         "[2FAB00000000000000000000000000FF|3632]",
         "MD5 check failed for bundles/b_lua.bundle: expected 2FAB\u2026/3632, got C73A\u2026/3632 "
         "(MD5/size)"},
        // A file that could not be read has no MD5.
        {"Check MD5 failed: a b.txt [|0] [2FAB00000000000000000000000000FF|12]",
         "MD5 check failed for a b.txt: expected 2FAB\u2026/12, got (none)/0 (MD5/size)"},
        // Several lines: the last one ended the pass.
        {"first\nPermission denied moving x.txt from /t/ into /d/\n",
         "Permission denied moving x.txt from /t/ into /d/"},
        {"Connection refused", "Connection refused"},
        {"Check MD5 failed: broken", "Check MD5 failed: broken"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GameUpdater::DescribeUpdateError(c.message), c.described) << c.message;
}

}  // namespace
}  // namespace gametest
