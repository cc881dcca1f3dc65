// The demo scene in the headless player. Nobody can tap here, so the run taps for the player a
// second after the flow starts waiting for a tap (IDLE, HOOK, RESULT). With --frames N the frames
// are 1/60 s of game time each and run as fast as they go; without, they run in real time at the
// target frame rate until interrupted. The random stream starts from --seed, so two runs with
// --frames print the same. Every state change is printed with its frame, and every catch; the
// last line states the outcome.
#include "DemoRun.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <string>

#include "devtools/demo/DemoFishFactory.h"
#include "devtools/demo/DemoGame.h"
#include "devtools/demo/DemoGameEntry.h"
#include "devtools/demo/DemoRodCtrl.h"
#include "devtools/demo/DemoScene.h"
#include "engine/events/Input.h"
#include "engine/maths/Random.h"
#include "engine/objects/SceneManager.h"
#include "engine/objects/Zorvid.h"
#include "engine/rendering/Recorder.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Player.h"
#include "engine/runtime/Time.h"

namespace {

using namespace OrlaxEngine;

constexpr float kFrame = 1.0f / 60;
constexpr float kTapAfter = 1.0f;  // seconds of waiting before the run taps

volatile std::sig_atomic_t g_demoSignal = 0;

extern "C" void OnDemoSignal(int sig) {
    g_demoSignal = sig;
    Application::Quit(0);
}

// The fish hung on the line as FISHING begins; the flow lands every fish it hooks, so only a
// factory without templates lets one get away.
void PrintCatch(long long number, long long frame) {
    const DemoGame::DemoRodCtrl* rod = DemoGame::DemoRodCtrl::Instance();
    const DemoGame::DemoFish* fish = rod ? rod->GetFish() : nullptr;
    if (!fish) {
        std::printf("demo: catch %lld at frame %lld: escaped\n", number, frame);
        return;
    }
    std::printf("demo: catch %lld at frame %lld: %s, size %.2f\n", number, frame,
                fish->zorvid()->name().c_str(), fish->transform()->localScale().x);
}

std::string CurrentState() {
    const DemoGame::DemoGameEntry* entry = DemoGame::DemoGameEntry::Instance();
    const DemoGame::DemoGame* demo = entry ? entry->demo() : nullptr;
    return demo && demo->m_machine ? std::string(demo->m_machine->currStateName()) : std::string();
}

bool WaitsForTap(const std::string& state) {
    using DemoGame::EnumDemoGameState;
    return state == EnumDemoGameState::IDLE || state == EnumDemoGameState::HOOK ||
           state == EnumDemoGameState::RESULT;
}

}  // namespace

int RunDemo(const ClientOptions& options) {
    Debug::SetEchoLevel(options.logLevel);
    std::atomic<long long> errors{0};
    const int listener = Debug::AddListener([&errors](const LogEntry& e) {
        if (e.type == LogType::Error || e.type == LogType::Exception || e.type == LogType::Assert) ++errors;
    });
    // Nothing reads what would have been drawn; a long run must not pile it up.
    Recorder::SetEnabled(false);
    std::signal(SIGINT, OnDemoSignal);
    std::signal(SIGTERM, OnDemoSignal);
    Random::InitState(options.seed);

    long long frames = 0, changes = 0, catches = 0;
    std::string state;
    {
        Player player;
        DemoGame::DemoScene::Register();
        SceneManager::LoadScene(DemoGame::DemoScene::kSceneName);
        float inState = 0;
        bool tapped = false, tapping = false;
        double next = player.clock().Now();
        while (!Application::quitRequested() && (!options.frames || frames < *options.frames)) {
            InputFrame input;
            if (tapping) input.mouseButtonsHeld.insert(0);
            Input::Feed(input);
            if (options.frames) {
                player.Step(kFrame, kFrame);
            } else {
                player.Step();
                next += player.NominalFrameDelta();
                if (player.clock().Now() < next)
                    player.clock().SleepUntil(next);
                else
                    next = player.clock().Now();
            }
            ++frames;
            tapping = false;
            inState += Time::deltaTime();
            if (std::string now = CurrentState(); now != state) {
                std::printf("demo: frame %lld at %.3f s: %s -> %s\n", frames, Time::time(),
                            state.empty() ? "(start)" : state.c_str(), now.c_str());
                if (now == DemoGame::EnumDemoGameState::FISHING) PrintCatch(++catches, frames);
                std::fflush(stdout);
                ++changes;
                state = std::move(now);
                inState = 0;
                tapped = false;
            } else if (!tapped && WaitsForTap(state) && inState >= kTapAfter) {
                tapped = tapping = true;
            }
        }
        player.Shutdown();
    }
    Debug::FlushRepeats();
    Debug::RemoveListener(listener);
    const long long errorCount = errors.load();
    std::printf("orvane-client: demo %s: %lld frames, %lld state changes; state %s; %lld error%s logged\n",
                errorCount ? "failed" : "ok", frames, changes, state.empty() ? "none" : state.c_str(),
                errorCount, errorCount == 1 ? "" : "s");
    std::fflush(stdout);
    if (g_demoSignal) return 128 + g_demoSignal;
    return errorCount ? 3 : 0;
}
