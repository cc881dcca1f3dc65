#pragma once
// A player on a clock that stands still, for the routines the parsers run in: time slices never
// run out, and a routine ends within a frame budget or the harness reports a hang.
#include <chrono>
#include <memory>
#include <thread>

#include "FuzzSupport.h"
#include "engine/objects/Component.h"
#include "engine/objects/Zorvid.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/Coroutine.h"
#include "engine/runtime/Player.h"
#include "engine/runtime/Routine.h"

namespace fuzz {

inline OrlaxEngine::ManualClock& TheClock() {
    static auto* clock =
        new std::shared_ptr<OrlaxEngine::ManualClock>(std::make_shared<OrlaxEngine::ManualClock>());
    return **clock;
}

inline OrlaxEngine::Player& ThePlayer() {
    static auto* player = new OrlaxEngine::Player(
        std::shared_ptr<OrlaxEngine::Clock>(std::shared_ptr<OrlaxEngine::Clock>{}, &TheClock()));
    return *player;
}

// The persistent data folder in the scratch folder, as the file system sees it.
inline fs::path UseScratchDataFolder() {
    const fs::path data = Scratch() / "data";
    OrlaxEngine::Application::SetPersistentDataPath(data.string());
    return data;
}

class RoutineHost final : public OrlaxEngine::Component {};

inline RoutineHost& TheHost() {
    static RoutineHost* host = [] {
        (void)ThePlayer();
        return OrlaxEngine::Zorvid::Create("fuzz_host")->AddComponent<RoutineHost>();
    }();
    return *host;
}

// Steps frames until the routine ends.
inline void RunToEnd(OrlaxEngine::Routine routine, int maxFrames = 10000) {
    OrlaxEngine::Player& player = ThePlayer();
    OrlaxEngine::Coroutine c = TheHost().StartCoroutine(std::move(routine));
    for (int frames = 0; c.IsRunning(); ++frames) {
        Check(frames < maxFrames, "a routine did not end");
        player.Step(0.016f);
    }
}

// Steps frames in real time (for work on other threads: HTTP transfers, job workers) until the
// condition holds; false once the seconds have passed.
template <class Condition>
bool StepUntil(Condition condition, int seconds = 2) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        ThePlayer().Step(0.016f);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

}  // namespace fuzz
