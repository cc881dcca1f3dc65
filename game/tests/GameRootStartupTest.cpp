// The whole start-up in the test's player, on the embedded content that the build generates:
// the update from its content server into a fresh data folder, the data tables, the Lua start,
// CGame::Init, INITIALIZE and GAME.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <set>
#include <thread>

#include "GameFixture.h"
#include "core/events/GP_Notis.h"
#include "core/events/Notification.h"
#include "core/settings/CGameSetting.h"
#include "core/settings/GP_Prefs.h"
#include "core/util/CoroutineProxy.h"
#include "core/xml/CDataHelper.h"
#include "engine/objects/Zorvid.h"
#include "engine/rendering/Camera.h"
#include "engine/rendering/Recorder.h"
#include "engine/rendering/RenderPipeline.h"
#include "engine/rendering/Shader.h"
#include "engine/runtime/PlayerPrefs.h"
#include "engine/runtime/Screen.h"
#include "game/EntryScene.h"
#include "game/GameRoot.h"
#include "game/GameUpdater.h"
#include "graphics/OutlineUtil.h"
#include "graphics/PipelineInstall.h"
#include "graphics/PostProcessFeatures.h"
#include "net/LuaThriftSession.h"
#include "platform/Md5.h"
#include "presentation/audio/AudioManager.h"
#include "resources/FileVersion.h"
#include "resources/VersionMap.h"
#include "script/binding/LuaState.h"
#include "script/binding/LuaTable.h"
#include "scriptapi/Util.h"

namespace gametest {
namespace {

using Framework::Utils::OrlaxEx::ResolutionFitter;

class GameRootStartupTest : public GameTest {
public:
    GameRootStartupTest() {
        const fs::path content = fs::path(ORVANE_BINARY_DIR) / "content";
        Framework::FileSys::PackagedTexts::SetRoot((content / "res").string());
        OrlaxEngine::Application::SetStreamingAssetsPath(content.string());
        root = Gameplay::EntryScene::Build({});
    }
    // The game object's listeners refer to members of this class.
    ~GameRootStartupTest() override { player.reset(); }

    std::string StateName() {
        Gameplay::CGame* game = Gameplay::CGame::Instance();
        return game && game->m_machine ? std::string(game->m_machine->currStateName()) : std::string();
    }

    OrlaxEngine::Ref<GameRoot> root;
    std::vector<std::string> transitions;  // outlives the game object's listeners
};

TEST_F(GameRootStartupTest, StepsRunFrameByFrameAndTicksWaitForTheInitialisedFlag) {
    // Events sent before and during the start-up wait in the queue.
    std::vector<int> probeFrames;
    static char tag = 0;
    GameEventManager::Instance().RegisterEvent(
        "PROBE",
        GameEventHandler(Framework::DelegateKey{&probeFrames, &tag}, [&](const Framework::ValueArray&) {
            probeFrames.push_back(OrlaxEngine::Time::frameCount());
        }));
    GameEventManager::Instance().SendEvent("PROBE");

    Frame();  // the first frame: the start routine's first step
    const int first = ConsoleFrame("CurrentVersion:Global");
    ASSERT_GT(first, 0);
    EXPECT_EQ(ConsoleFrame("SubVersion:embedded"), first);

    int initedFrame = -1;
    ASSERT_TRUE(RunUntil([&] {
        if (OrlaxEngine::Time::frameCount() == first + 5) GameEventManager::Instance().SendEvent("PROBE");
        if (!root->inited()) {
            EXPECT_EQ(Framework::Audio::AudioManager::Current(), nullptr);
            return false;
        }
        initedFrame = OrlaxEngine::Time::frameCount();
        return true;
    }));
    EXPECT_TRUE(probeFrames.empty());
    EXPECT_EQ(AnalyticsFrame("Internal_BeforeUpdate"), first + 3) << "the updater starts in the third frame";
    EXPECT_EQ(AnalyticsFrame("Internal_before_res_check"), first + 3 + 30) << "after the updater's 1.5 s";
    EXPECT_EQ(AnalyticsFrame("Internal_after_lua_init"), initedFrame);

    // The late phase of the initialised frame ran; the first update of the next frame dispatches
    // both queued events.
    // The manager loaded the embedded mixer and took the settings' volumes.
    Framework::Audio::AudioManager* audio = Framework::Audio::AudioManager::Current();
    ASSERT_NE(audio, nullptr);
    ASSERT_NE(audio->GetMixer(), nullptr);
    EXPECT_TRUE(audio->GetMixer()->HasSnapshot("Battle_Ult"));
    EXPECT_FLOAT_EQ(audio->GetVolumeScale("BGM"),
                    Gameplay::CGameSetting::Volume_BGM_Fix * Gameplay::CGameSetting::Volume_BGM);
    Frame();
    EXPECT_EQ(probeFrames, (std::vector<int>{initedFrame + 1, initedFrame + 1}));
}

TEST_F(GameRootStartupTest, InitializeLoadsThenGameEntersTheScriptsWithThePreviousStateName) {
    Frame();
    ASSERT_TRUE(RunUntil([] { return Gameplay::CGame::Instance() != nullptr; }));
    static char tag = 0;
    auto& centre = Gameplay::CGame::Instance()->notiCenter;
    for (std::string_view name : {GP_Notis::GAME_ENTER_STATE, GP_Notis::GAME_EXIT_STATE})
        centre.AddListener(
            name, Framework::Noti::NotiListener(
                      Framework::DelegateKey{&transitions, &tag}, [&](Framework::Noti::INotification& n) {
                          std::string state;
                          if (auto* e = dynamic_cast<Framework::Noti::Notification<
                                  std::string, Framework::Utils::NonOrlax::TupleRef>*>(&n))
                              state = e->data1;
                          if (auto* x = dynamic_cast<Framework::Noti::Notification<std::string>*>(&n))
                              state = x->data;
                          transitions.push_back(n.name() + " " + state);
                      }));

    ASSERT_TRUE(RunUntil([&] { return StateName() == "GAME"; })) << "still in '" << StateName() << "'";
    EXPECT_THAT(transitions, testing::ElementsAre("GAME_ENTER_STATE INITIALIZE", "GAME_EXIT_STATE INITIALIZE",
                                                  "GAME_ENTER_STATE GAME"));
    EXPECT_GE(ConsoleFrame("GameRoot.CSCALL_Enter INITIALIZE"), ConsoleFrame("Enter Game"));
    EXPECT_GT(AnalyticsFrame("Internal_gameinit_completed"), AnalyticsFrame("Internal_after_shader_warmup"));

    // Leaving INITIALIZE hid the updater screen, at the end of a full loading bar.
    GameUpdater* updater = GameUpdater::instance();
    ASSERT_NE(updater, nullptr);
    EXPECT_FALSE(updater->canvas->enabled());
    EXPECT_FALSE(updater->bgm->enabled());
    EXPECT_FLOAT_EQ(updater->loading_progress_bar->localScale().x, 1.0f);
    EXPECT_EQ(updater->label_loading_progress->text, "Loading effects");

    // The GAME state ticks the scripts.
    Frame();
    EXPECT_TRUE(Logged("GameRoot.CSCALL_Tick 1 dt=0.0500"));

    // The installed files: the server's version list and build number.
    EXPECT_EQ(ReadText(data / "BuildNo.txt"), "2");
    EXPECT_TRUE(fs::is_regular_file(data / "bundles" / "b_lua.bundle"));
}

// Counts the engine's late phases and physics steps beside the root's.
class PhaseProbe : public OrlaxEngine::Component {
public:
    int late = 0;
    int fixed = 0;

protected:
    void LateUpdate() override { ++late; }
    void FixedUpdate() override { ++fixed; }
};

TEST_F(GameRootStartupTest, InitializeBarNeverFallsAnnouncesItsPanelsAndGameGetsEveryPhase) {
    std::vector<std::string> panels;  // "state: arguments" of every LOAD_STATE_PANELS
    static char tag = 0;
    GameEventManager::Instance().RegisterEvent(
        "LOAD_STATE_PANELS",
        GameEventHandler(Framework::DelegateKey{&panels, &tag}, [&](const Framework::ValueArray& args) {
            std::string line = StateName() + ":";
            for (const Framework::Value& v : args) line.append(" ").append(v.ToString());
            panels.push_back(line);
        }));
    float last = -1;
    int initializeFrames = 0;
    bool wrapped = false;
    ASSERT_TRUE(RunUntil([&] {
        if (StateName() != "INITIALIZE") return StateName() == "GAME";
        ++initializeFrames;
        if (!wrapped) {
            // Before GAME takes the scripts' functions: keep the fixed step each call is given.
            Orvane::Lua::LuaScriptMgr::Instance().luaState()->DoString(
                "local f = GameRoot.CSCALL_FixedTick\n"
                "GameRoot.CSCALL_FixedTick = function(self, dt) _fixedStep = dt; return f(self, dt) end");
            wrapped = true;
        }
        // The first frame still shows the end of the Lua start's bar; INITIALIZE's own begins after.
        if (initializeFrames == 1) return false;
        const float bar = GameUpdater::instance()->loading_progress_bar->localScale().x;
        EXPECT_GE(bar, last) << "frame " << initializeFrames;
        last = bar;
        return false;
    }));
    EXPECT_GT(initializeFrames, 3);
    EXPECT_THAT(panels, testing::ElementsAre("INITIALIZE: INITIALIZE False"));

    auto* probe = OrlaxEngine::Zorvid::Create("PhaseProbe")->AddComponent<PhaseProbe>();
    auto script = Orvane::Lua::LuaScriptMgr::Instance().luaState()->GetTable("GameRoot");
    ASSERT_NE(script, nullptr);
    Frame();  // the probe's first frame
    const auto count = [&](const char* field) { return script->GetValue(field).AsInt(); };
    const int64_t late0 = count("lateTicks"), fixed0 = count("fixedTicks");
    const int probeLate0 = probe->late, probeFixed0 = probe->fixed;
    for (int i = 0; i < 10; ++i) Frame(0.05);
    EXPECT_EQ(count("lateTicks") - late0, probe->late - probeLate0);
    EXPECT_EQ(count("fixedTicks") - fixed0, probe->fixed - probeFixed0);
    EXPECT_GE(probe->fixed - probeFixed0, 20) << "0.5 s in steps of 0.02 s";
    auto globals = Orvane::Lua::LuaScriptMgr::Instance().luaState()->GetTable("_G");
    EXPECT_FLOAT_EQ(static_cast<float>(globals->GetValue("_fixedStep").AsDouble()),
                    OrlaxEngine::Time::fixedDeltaTime());
}

// A loopback port that nothing listens on.
int ClosedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof a;
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length);
    ::close(fd);
    return ntohs(a.sin_port);
}

// A failure the network tick raises ends that frame's update before the game tick and the event
// tick; the next frame runs both again. Confirming the catch-up message quits.
TEST_F(GameRootStartupTest, ANetworkFailureSkipsTheRestOfItsFrameOnly) {
    ASSERT_TRUE(RunUntil([&] { return StateName() == "GAME"; }));
    auto script = Orvane::Lua::LuaScriptMgr::Instance().luaState()->GetTable("GameRoot");
    ASSERT_NE(script, nullptr);
    std::vector<int> probes;  // frame of every dispatch of "PROBE"
    static char tag = 0;
    GameEventManager::Instance().RegisterEvent(
        "PROBE", GameEventHandler(Framework::DelegateKey{&probes, &tag}, [&](const Framework::ValueArray&) {
            probes.push_back(OrlaxEngine::Time::frameCount());
        }));

    Orvane::Network::LuaThriftSession session;
    std::vector<int64_t> ticks;  // the scripts' tick count after each frame
    int failed = -1;
    // The refusal arrives from a network thread: frames go on (with a short real pause each while
    // it is awaited, so a loaded machine gets seconds, not a fixed number of frames).
    for (int i = 0; i < 5000 && (failed < 0 || ticks.size() < static_cast<std::size_t>(failed) + 2); ++i) {
        // Frame 0 runs before the connection exists, so a failing frame always has one before it.
        if (i == 1) session.Connect("127.0.0.1", ClosedPort(), nullptr);
        if (failed < 0 && i > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        GameEventManager::Instance().SendEvent("PROBE");
        Frame();
        ticks.push_back(script->GetValue("ticks").AsInt());
        if (failed < 0 && AnalyticsFrame("Internal_LogError") >= 0)
            failed = static_cast<int>(ticks.size()) - 1;
    }
    ASSERT_GE(failed, 1) << "the refused connection was never raised";
    ASSERT_EQ(ticks.size(), static_cast<std::size_t>(failed) + 2);
    EXPECT_THAT(AnalyticsMessages("Internal_LogError").front(), testing::HasSubstr("ConnectionRefused"));
    EXPECT_EQ(ticks[failed], ticks[failed - 1]) << "no game tick in the failing frame";
    EXPECT_EQ(ticks[failed + 1], ticks[failed] + 1) << "the next frame ticks again";
    const int failedFrame = AnalyticsFrame("Internal_LogError");
    EXPECT_EQ(std::count(probes.begin(), probes.end(), failedFrame), 0)
        << "no event dispatch in the failing frame";
    EXPECT_EQ(std::count(probes.begin(), probes.end(), failedFrame + 1), 2)
        << "both queued events go next frame";
    EXPECT_EQ(std::count(probes.begin(), probes.end(), failedFrame - 1), 1);
    session.Disconnect();

    EXPECT_FALSE(OrlaxEngine::Application::quitRequested());
    GameEventManager::Instance().SendEventImmediately("OnCatchUpDLCConfirmed");
    EXPECT_TRUE(OrlaxEngine::Application::quitRequested());
}

TEST_F(GameRootStartupTest, ResolutionScaleIsWidthBasedBelowSixteenToNine) {
    ASSERT_TRUE(RunUntil([&] { return root->inited(); }));
    struct Case {
        int width, height;
        float scale;
    };
    for (const Case c : {Case{1600, 1200, 1.2f}, Case{2560, 1440, 0.75f}}) {
        OrlaxEngine::Screen::SetResolution(c.width, c.height);
        ResolutionFitter::Init();
        Frame();
        EXPECT_FLOAT_EQ(Gameplay::CGame::resolutionScale, c.scale) << c.width << " x " << c.height;
    }
}

TEST_F(GameRootStartupTest, CoreReadersGoThroughTheTextLoaderAndTheScriptsCharacter) {
    ASSERT_TRUE(RunUntil([&] { return StateName() == "GAME"; }));

    // The XML reader finds the texts of the installed bundles through the text loader: this one
    // is read, and only its parse fails.
    const std::string text = "Assets/OrvaneUrpGraphics/ShaderVariantsCollection/OrvaneShadersSVCNumber.txt";
    try {
        CDataHelper::GetXmlDocument(text);
        ADD_FAILURE() << "a number is no XML document";
    } catch (const XmlException& e) {
        EXPECT_THAT(e.what(), testing::StartsWith(text + ": "));
    }
    EXPECT_THROW(CDataHelper::GetXmlDocument("Assets/none.xml"), XmlException);

    // The host never caches the script globals during a run, so the character is "none" until
    // something does; then it is the scripts' "game_character_id".
    EXPECT_EQ(Gameplay::GP_Prefs::CharId(), "none");
    Orvane::Lua::LuaScriptMgr::GetMainState()->DoString("game_character_id = 42");
    Orvane::Lua::LuaScriptMgr::Instance().InitFunc();
    OrlaxEngine::PlayerPrefs::SetInt("gold_42", 7);
    EXPECT_EQ(Gameplay::GP_Prefs::Instance().GetCustomInt("gold", true), 7);
    OrlaxEngine::PlayerPrefs::DeleteKey("gold_42");

    // The root takes its readers with it.
    OrlaxEngine::Object::DestroyImmediate(root->zorvid());
    EXPECT_EQ(Gameplay::GP_Prefs::CharId(), "none");
    EXPECT_THROW(CDataHelper::GetXmlDocument(text), XmlException);
}

// The start-up renders with the game's pipeline: the screen effects run in a frame, the scripts'
// splash and outline calls reach their owners, and the root takes it all with it.
TEST_F(GameRootStartupTest, StartUpInstallsTheGraphicsAndTheRootRemovesThem) {
    ASSERT_TRUE(RunUntil([&] { return StateName() == "GAME"; }));
    ASSERT_NE(Orvane::Graphics::InstalledPipeline(), nullptr);
    EXPECT_EQ(OrlaxEngine::Rendering::RenderPipeline::current(), Orvane::Graphics::InstalledPipeline());
    for (const char* name : {"Main Camera", "UICamera_Front"}) {
        OrlaxEngine::Zorvid* z = OrlaxEngine::Zorvid::Create(name);
        z->SetTag(std::string_view(name) == "Main Camera" ? "MainCamera" : "Untagged");
        z->AddComponent<OrlaxEngine::Camera>();
    }
    const auto buffers = [] {
        std::set<std::string> out;
        for (const auto& r : OrlaxEngine::Recorder::Of("commandbuffer", "Blit")) out.insert(r.subject);
        OrlaxEngine::Recorder::Clear();
        return out;
    };
    Orvane::Lua::LuaScriptMgr::GetMainState()->DoString(R"(
        local Util = Orvane.Lua.Util
        Util.ShowSplashDecay(0.5)
        Util.SetOceanKeywordEnable(true)
    )");
    EXPECT_TRUE(OrlaxEngine::Shader::IsKeywordEnabled("_OCEAN_LOW"));
    Orvane::Lua::LuaScriptMgr::GetMainState()->DoString("Orvane.Lua.Util.SetOceanKeywordEnable(false)");
    EXPECT_FALSE(OrlaxEngine::Shader::IsKeywordEnabled("_OCEAN_LOW"));
    buffers();
    Frame();
    EXPECT_EQ(buffers(), (std::set<std::string>{"RainDrop", "SimpleLut Pass", "SimpleScreenWater Pass",
                                                "UI Grab Pass"}));
    EXPECT_FLOAT_EQ(Orvane::Experimental::SimpleScreenWaterRendererFeature::Decay, 0.5f);
    EXPECT_NE(Orvane::Graphics::OutlineUtil::LayerCollectionAddLayer(), nullptr);

    OrlaxEngine::Object::DestroyImmediate(root->zorvid());
    EXPECT_EQ(Orvane::Graphics::InstalledPipeline(), nullptr);
    EXPECT_EQ(OrlaxEngine::Rendering::RenderPipeline::current(), nullptr);
    EXPECT_EQ(Orvane::Experimental::SimpleScreenWaterManager::Instance, nullptr);
    EXPECT_EQ(Orvane::Graphics::OutlineUtil::GetOutlineLayerCollection(), nullptr);
    Frame();
    EXPECT_TRUE(buffers().empty());
}

// The game object's bridge from the file system's DLC notifications to the script table
// "LuaDLC", fed by real downloads from a file:// server so that the notifications have the
// producer's own types.
TEST_F(GameRootStartupTest, DlcNotificationsReachTheScriptTableLuaDLC) {
    ASSERT_TRUE(RunUntil([&] { return StateName() == "GAME"; }));
    Orvane::Lua::LuaState& lua = *Orvane::Lua::LuaScriptMgr::GetMainState();
    auto global = [&](const char* expression) {
        lua.DoString(std::string("__probe = ") + expression);
        return lua.GetTable("_G")->GetValue("__probe");
    };
    lua.DoString(R"(
        dlcCalls, progress = {}, {}
        LuaDLC = {
            CheckAndDownloadDLC = function() dlcCalls[#dlcCalls + 1] = 'check' end,
            OnDLCFailed = function(...) dlcCalls[#dlcCalls + 1] = 'failed ' .. select('#', ...) end,
            OnDLCComplete = function(...) dlcCalls[#dlcCalls + 1] = 'complete ' .. select('#', ...) end,
            OnDLCProgress = function(...)
                progress[#progress + 1] = table.concat({_downloading_dlc_name, _downloading_dlc_count,
                    _downloading_dlc_idx, tostring(_downloading_dlc_total_progress > 0 and _downloading_dlc_total_progress <= 1),
                    tostring(_downloading_dlc_single_progress >= 0 and _downloading_dlc_single_progress <= 1),
                    _downloading_dlc_network_reachability, select('#', ...)}, ' ')
            end,
        }
    )");
    Gameplay::CGame& game = *Gameplay::CGame::Instance();
    game.InitDLC();  // one function missing: an error, the others are taken
    EXPECT_TRUE(Logged("GameDLC Function Error"));
    game.CheckAndDownloadDLC();
    EXPECT_EQ(global("table.concat(dlcCalls, ',')"), Framework::Value("check"));

    lua.DoString(
        "LuaDLC.OnDLCInterrupted = function(...) dlcCalls[#dlcCalls + 1] = 'interrupted ' .. select('#', "
        "...) end "
        "dlcCalls = {}");
    game.InitDLC();

    // Two DLCs on the server (large enough that the throttled transfer reports progress), one
    // whose file is missing there.
    auto md5 = [](const std::string& bytes) {
        return Orvane::Platform::Md5::ToHex(Orvane::Platform::Md5::Of(bytes), true);
    };
    Framework::FileSys::VersionMap versions;
    std::string pattern(300000, '\0');
    for (std::size_t i = 0; i < pattern.size(); ++i) pattern[i] = static_cast<char>(i * 7 % 251);
    for (const char* name : {"dlc/sea1.bytes", "dlc/sea2.bytes"}) {
        WriteText(server / name, pattern);
        versions.Set(Framework::FileSys::FileVersion::Make(name, md5(pattern),
                                                           static_cast<std::int64_t>(pattern.size()), "sea"));
    }
    versions.Set(Framework::FileSys::FileVersion::Make("dlc/reef1.bytes", md5("x"), 1, "reef"));
    WriteText(server / "dlc/deep1.bytes", pattern);
    versions.Set(Framework::FileSys::FileVersion::Make("dlc/deep1.bytes", md5(pattern),
                                                       static_cast<std::int64_t>(pattern.size()), "deep"));
    Framework::FileSys::FileSystem& fsys = *Framework::FileSys::CFileSystem::GetFileSystem();
    bool built = false;
    const auto building = Framework::Utils::OrlaxEx::CoroutineProxy::Instance()->StartCoroutine(
        fsys.BuildLookupMaps(versions, nullptr, nullptr, &built));
    ASSERT_TRUE(RunUntil([&] { return !building.IsRunning(); }));
    ASSERT_TRUE(built);
    Framework::FileSys::FileSystem::SetRemote("file://" + server.string() + "/",
                                              "file://" + server.string() + "/");
    OrlaxEngine::Application::SetInternetReachability(
        OrlaxEngine::NetworkReachability::ReachableViaLocalAreaNetwork);

    auto called = [&](const std::string& call) {
        return global(("(function() for _, c in ipairs(dlcCalls) do if c == '" + call +
                       "' then return true end end return false end)()")
                          .c_str())
            .AsBool();
    };
    // Frames until done() holds, giving the download worker real time between them.
    auto waitFor = [&](const std::function<bool()>& done) {
        return RunUntil(
            [&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                return done();
            },
            20000);
    };
    fsys.DownloadDLC("sea");
    ASSERT_TRUE(waitFor([&] { return called("complete 0"); }));
    ASSERT_GE(global("#progress").AsInt(), 1);
    EXPECT_THAT(global("progress[#progress]").AsString(), testing::MatchesRegex("sea 2 [12] true true 2 0"));

    fsys.DownloadDLC("reef");
    ASSERT_TRUE(waitFor([&] { return called("failed 0"); }));

    // The network goes away during a download: interrupted at the next frame.
    lua.DoString("progress = {}");
    fsys.DownloadDLC("deep");
    ASSERT_TRUE(waitFor([&] { return global("#progress").AsInt() > 0; }));
    OrlaxEngine::Application::SetInternetReachability(OrlaxEngine::NetworkReachability::NotReachable);
    Frame();
    Frame();
    EXPECT_TRUE(called("interrupted 0"));
    EXPECT_EQ(global("#dlcCalls"), Framework::Value(3));
}

// The scripts' screen size goes through the graphics layer's presets and aspect fit, and the
// full-screen flag reaches the screen.
TEST_F(GameRootStartupTest, ScriptScreenSizeUsesThePresetsAndTheFullScreenFlag) {
    ASSERT_TRUE(RunUntil([&] { return root->inited(); }));
    auto* lua = Orvane::Lua::LuaScriptMgr::Instance().luaState();
    ASSERT_NE(lua, nullptr);
    OrlaxEngine::Screen::SetResolution(2400, 1080);
    Orvane::Lua::Util::ScreenRawSizeInit = false;
    lua->DoString(R"(
        local Util = Orvane.Lua.Util
        _screen = {}
        local w, h = Util.GetScreenSize(1)
        _screen.hd = tostring(w) .. "x" .. tostring(h)
        w, h = Util.GetScreenSize(0)
        _screen.sd = tostring(w) .. "x" .. tostring(h)
        w, h = Util.GetScreenSize(7)
        _screen.raw = tostring(w) .. "x" .. tostring(h)
        Util.ResolutionFullScreen = false
        Util.SetScreenSize(1)
    )");
    auto screen = lua->GetTable("_screen");
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->GetValue("hd").AsString(), "1280x576");
    EXPECT_EQ(screen->GetValue("sd").AsString(), "960x432");
    EXPECT_EQ(screen->GetValue("raw").AsString(), "2400x1080");
    EXPECT_EQ(OrlaxEngine::Screen::width(), 1280);
    EXPECT_EQ(OrlaxEngine::Screen::height(), 576);
    EXPECT_FALSE(OrlaxEngine::Screen::fullScreen());
    Orvane::Lua::Util::ResolutionFullScreen = true;
}

}  // namespace
}  // namespace gametest
