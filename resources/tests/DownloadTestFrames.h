#pragma once
#include <chrono>
#include <functional>
#include <thread>

#include "engine/runtime/Player.h"

namespace restest {

// Steps frames until pred holds or 10 s of real time have passed; download workers run in real
// time meanwhile. afterFrame runs after each frame (an event tick, say).
inline bool StepUntil(OrlaxEngine::Player& player, const std::function<bool()>& pred,
                      const std::function<void()>& afterFrame = {}) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end) return false;
        player.Step(0.016f);
        if (afterFrame) afterFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace restest
