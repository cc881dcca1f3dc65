#pragma once
#include "engine/runtime/Clock.h"

namespace OrlaxEngine::detail {

// Frame timing of one player; Time reads it, the player loop writes it.
struct TimeState {
    Clock* clock = nullptr;
    double startReal = 0;
    long long frameCount = 0;
    double time = 0;  // scaled game time
    double unscaledTime = 0;
    double deltaTime = 0;
    double unscaledDeltaTime = 0;
    double smoothDeltaTime = 0;
    double levelLoadTime = 0;  // game time when the last single-mode load took effect
    double fixedDeltaTime = 0.02;
    double fixedTime = 0;
    double fixedAccumulator = 0;
    double timeScale = 1;
    double maximumDeltaTime = 1.0 / 3.0;
    bool inFixedStep = false;

    double RealtimeSinceStartup() const { return clock ? clock->Now() - startReal : 0.0; }
};

}  // namespace OrlaxEngine::detail
