// orvane-client: the native host in the headless player. Creates the player, loads the entry
// scene, whose root component runs the whole start-up (update from the content server into the
// data folder, data tables, Lua host, game object), and runs it. The SDK layer runs against the
// in-process device stand-in, which shows each analytics record the SDK sends it as a
// "GATrack <type> <key> <json>" trace line. The last line on standard output states the
// outcome: the state reached, the errors logged and the frames run. One client runs per data
// folder; an interrupt exits with 128 + the signal. --demo runs the offline demo instead
// (DemoRun.cpp).
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <system_error>

#include "ClientOptions.h"
#include "DemoRun.h"
#include "core/events/GameEventManager.h"
#include "core/reflection/NumberText.h"
#include "core/statemachine/E_Game_State.h"
#include "engine/objects/SceneManager.h"
#include "engine/rendering/Recorder.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Player.h"
#include "engine/runtime/Time.h"
#include "game/CGame.h"
#include "game/EntryScene.h"
#include "game/GP_Consts.h"
#include "game/GameRoot.h"
#include "game/GameUpdater.h"
#include "resources/AssetManager.h"
#include "resources/PackagedTexts.h"
#include "script/LuaScriptMgr.h"
#include "sdk/bridge/DeviceStandIn.h"
#include "sdk/bridge/JsonTool.h"
#include "tools/Tools.h"

namespace {

namespace fs = std::filesystem;
using namespace OrlaxEngine;

volatile std::sig_atomic_t g_signal = 0;

// The stand-in device with the defaults, showing what reaches its "GATrack".
void InstallDevice() {
    using SDKFramework::Device::StandInBridge;
    auto device = StandInBridge::WithDefaults();
    device->On("GATrack", [](const StandInBridge::CallRecord& call) {
        try {
            const auto info = SDKFramework::JsonTool::Json2Object<GATrackInfo>(call.ArgText(0));
            // Errors echo again here with their whole trace; the log line already showed them.
            Debug::Trace("GATrack " + info.eventType + " " + info.logEventKey + " " + info.jsonInfo);
        } catch (const std::exception&) {
            Debug::LogWarning("GATrack: the record is unreadable");
        }
    });
    SDKFramework::Device::InstallBridge(std::move(device));
}

// Only lock-free atomics are touched, so this is safe in a signal handler.
extern "C" void OnSignal(int sig) {
    g_signal = sig;
    Application::Quit(0);
}

// Creates the folder and proves it writable; empty result on success.
std::string PrepareDataDir(const fs::path& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) return "cannot create the data folder '" + dir.string() + "': " + ec.message();
    if (!fs::is_directory(dir, ec))
        return "cannot create the data folder '" + dir.string() + "': not a folder";
    const fs::path probe = dir / ".write-test";
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    int error = fd < 0 ? errno : 0;
    if (fd >= 0) {
        if (::write(fd, "ok", 2) != 2 || ::fsync(fd) != 0) error = errno ? errno : EIO;
        ::close(fd);
    }
    // Also after a failed write (a full disk): the probe must not stay behind.
    fs::remove(probe, ec);
    if (error) return "cannot write to the data folder '" + dir.string() + "': " + std::strerror(error);
    return {};
}

// One client per data folder: two would install over each other. The lock lasts as long as the
// process (the descriptor is never closed), so a crashed client leaves no stale lock.
std::string LockDataDir(const fs::path& dir) {
    const fs::path file = dir / ".lock";
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return "cannot open the lock file '" + file.string() + "': " + std::strerror(errno);
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK) return "another client is using this folder: '" + dir.string() + "'";
        return "cannot lock the data folder '" + dir.string() + "': " + std::strerror(error);
    }
    return {};
}

// The content's source folder has the packaged texts but no built server list.
bool IsSourceContent(const fs::path& dir) {
    std::error_code ec;
    return fs::is_directory(dir / "res", ec) && !fs::exists(dir / "server" / "FilesMD5.txt", ec);
}

// --automation: the root component installs the server with these settings.
void ConfigureAutomation(const ClientOptions& options) {
    Tools::Automation::ServerSettings settings;
    if (options.automationPort) {
        settings.firstPort = *options.automationPort;
        settings.portCount = 1;
    }
    settings.allowLua = options.automationAllowLua;
    Tools::ConfigureAutomation(std::move(settings));
}

// Exit codes, as the usage text and the README give them.
constexpr int kExitOk = 0;
constexpr int kExitStartupFailed = 1;
constexpr int kExitBadCommandLine = 2;
constexpr int kExitErrorsInGame = 3;
// As shells report a process ended by a signal.
// Tabs and line ends inside a field would break the one-record-a-line form.
std::string DumpField(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    return out;
}

void DumpRecords(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f) {
        Debug::LogError("cannot write the call records to '" + path + "': " + std::strerror(errno));
        return;
    }
    for (const Record& r : Recorder::All())
        std::fprintf(f, "%d\t%s\t%s\t%s\t%s\n", r.frame, DumpField(r.channel).c_str(),
                     DumpField(r.subject).c_str(), DumpField(r.action).c_str(), DumpField(r.detail).c_str());
    if (std::fclose(f) != 0)
        Debug::LogError("cannot write the call records to '" + path + "': " + std::strerror(errno));
}

int ExitForSignal(int sig) {
    return 128 + sig;
}

// What the run reached; printed as the last line.
struct Outcome {
    bool ok = false;
    std::string reason;
    std::string state = "none";
    long long gameFrames = 0;
    int frames = 0;
    double seconds = 0;
};

std::atomic<long long> g_errors{0};

void PrintOutcome(const Outcome& o, const fs::path& dataDir) {
    const long long errors = g_errors.load();
    std::printf(
        "orvane-client: %s: %s; state %s; %lld error%s logged; %lld game frames (%d in all) in %.3f s; data "
        "%s\n",
        o.ok ? "ok" : "failed", o.reason.c_str(), o.state.c_str(), errors, errors == 1 ? "" : "s",
        o.gameFrames, o.frames, o.seconds, dataDir.string().c_str());
    std::fflush(stdout);
}

// The game's state, else the step of the start-up.
std::string StateReached() {
    if (Gameplay::CGame* game = Gameplay::CGame::Instance(); game && game->m_machine) {
        std::string_view name = game->m_machine->currStateName();
        if (!name.empty()) return std::string(name);
    }
    if (GameRoot* root = GameRoot::instance()) return "START-UP/" + std::string(root->startupStep());
    return "none";
}

bool InGame() {
    Gameplay::CGame* game = Gameplay::CGame::Instance();
    return game && game->m_machine && game->m_machine->currStateName() == Gameplay::E_Game_State::GAME;
}

// Frames at the target frame rate, as a device runs them: downloads and other work on worker
// threads get the real time between frames that they would get there. Runs until done() or a
// quit; done() is asked after every frame.
template <class Done>
void RunPacedFrames(Player& player, Done&& done) {
    Clock& clock = player.clock();
    double next = clock.Now();
    while (!Application::quitRequested()) {
        player.Step();
        if (done()) return;
        next += player.NominalFrameDelta();
        const double now = clock.Now();
        if (now < next)
            clock.SleepUntil(next);
        else
            next = now;  // running late: no burst of frames to catch up
    }
}

// The start-up runs until the game state, a failure or the time limit; then the game runs for
// the frames asked (or until quit). Fills in how far it got.
Outcome Run(Player& player, const ClientOptions& options) {
    Outcome o;
    const auto began = std::chrono::steady_clock::now();
    auto elapsed = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    };
    bool failed = false;
    RunPacedFrames(player, [&] {
        if (InGame()) return true;
        if (GameRoot* root = GameRoot::instance(); root && root->startupFailed()) {
            o.reason = "the start-up stopped with an exception in its step '" +
                       std::string(root->startupStep()) + "'";
            failed = true;
        } else if (elapsed() > options.startupLimit) {
            o.reason = "the start-up did not reach the game within " +
                       Framework::NumberToString(options.startupLimit, true) + " s";
            failed = true;
        }
        return failed;
    });
    o.state = StateReached();
    if (!failed && !InGame()) {
        failed = true;
        if (g_signal)
            o.reason = "interrupted during the start-up";
        else if (!GameUpdater::unansweredDialog().empty() && !GameUpdater::lastUpdateError().empty())
            o.reason = "update: " + GameUpdater::lastUpdateError();
        else if (!GameUpdater::unansweredDialog().empty())
            o.reason = "no answer to the updater's dialog '" + GameUpdater::unansweredDialog() + "'";
        else
            o.reason = "quit during the start-up (exit code " + std::to_string(Application::exitCode()) + ")";
    }
    if (!failed) {
        const int startFrame = Time::frameCount();
        if (!options.frames || *options.frames > 0)
            RunPacedFrames(
                player, [&] { return options.frames && Time::frameCount() - startFrame >= *options.frames; });
        o.gameFrames = Time::frameCount() - startFrame;
        o.ok = true;
        o.reason = g_signal ? "reached the game, then interrupted" : "reached the game";
        o.state = StateReached();
    }
    o.frames = Time::frameCount();
    o.seconds = elapsed();
    return o;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = ParseClientOptions(args, error);
    if (!options) {
        std::cerr << "orvane-client: " << error << "\nTry 'orvane-client --help' for the options.\n";
        return kExitBadCommandLine;
    }
    if (options->help) {
        std::cout << ClientUsage();
        return kExitOk;
    }
    if (options->version) {
        std::cout << "orvane-client " ORVANE_VERSION "\n";
        return kExitOk;
    }
    if (options->demo) return RunDemo(*options);
    Debug::SetEchoLevel(options->logLevel);
    Debug::AddListener([](const LogEntry& e) {
        if (e.type == LogType::Error || e.type == LogType::Exception || e.type == LogType::Assert) ++g_errors;
    });
    const fs::path dataDir = fs::absolute(options->dataDir);
    const fs::path contentDir = fs::absolute(options->contentDir);
    std::string problem = PrepareDataDir(dataDir);
    if (problem.empty()) problem = LockDataDir(dataDir);
    std::error_code ec;
    if (problem.empty() && !fs::is_directory(contentDir / "res", ec))
        problem = "content folder '" + contentDir.string() + "' not found (it has no folder res/)";
    else if (problem.empty() && options->server.empty() && IsSourceContent(contentDir))
        problem = "'" + contentDir.string() +
                  "' has no server/FilesMD5.txt: it is the content's source folder; the built content is "
                  "build/content (" ORVANE_CONTENT_DIR ")";
    if (!problem.empty()) {
        // Counted, not logged: the outcome line says it once.
        ++g_errors;
        PrintOutcome({false, problem, "none"}, dataDir);
        return kExitStartupFailed;
    }
    GameUpdater::SetServer(options->server);

    Player player;
    Application::SetPersistentDataPath(dataDir.string());
    Application::SetStreamingAssetsPath(contentDir.string());
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);

    Framework::FileSys::PackagedTexts::SetRoot((contentDir / "res").string());
    InstallDevice();
    // Nobody can answer the updater's dialogs here: retry as their button does, then give up.
    GameUpdater::SetNoInputDevice(3);

    if (options->automation) ConfigureAutomation(*options);
    // Nothing in the game reads the call records; kept, they would grow with every frame run.
    Recorder::SetEnabled(options->recordFrames.has_value());
    Recorder::SetWindow(options->recordFrames.value_or(0));
    Gameplay::EntryScene::Register({.useTavrin = options->automation});
    Outcome outcome;
    if (!SceneManager::LoadScene(Gameplay::GP_Consts::ENTRY_SCENE_NAME).IsValid()) {
        outcome.reason = "the entry scene did not load";
    } else {
        outcome = Run(player, *options);
    }
    if (!options->recordDump.empty()) DumpRecords(options->recordDump);
    player.Shutdown();
    // What outlives the scene: the interpreter, the asset requests, queued events.
    Orvane::Lua::LuaScriptMgr::DestroyInstance();
    Framework::Asset::AssetManager::Instance().Dispose();
    GameEventManager::Dispose();

    Debug::EndStatus();
    Debug::FlushRepeats();
    const bool errorsInGame = outcome.ok && g_errors > 0;
    if (errorsInGame) {
        outcome.ok = false;
        outcome.reason += ", but errors were logged";
    }
    PrintOutcome(outcome, dataDir);
    // An interrupt wins, as shells and timeout(1) expect.
    if (g_signal) return ExitForSignal(g_signal);
    if (errorsInGame) return kExitErrorsInGame;
    if (!outcome.ok) return kExitStartupFailed;
    return Application::exitCode() != 0 ? Application::exitCode() : kExitOk;
}
