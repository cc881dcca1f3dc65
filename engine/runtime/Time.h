#pragma once

namespace OrlaxEngine {

// Frame timing of the current player. Inside FixedUpdate, deltaTime is the fixed delta and
// time is the fixed-step time.
class Time {
public:
    static float deltaTime();
    static float unscaledDeltaTime();
    // deltaTime smoothed over recent frames.
    static float smoothDeltaTime();
    // Game time since the last single-mode scene load (since start before any).
    static float timeSinceLevelLoad();
    static float time();
    static float unscaledTime();
    static float fixedDeltaTime();
    static void SetFixedDeltaTime(float seconds);
    static float fixedTime();
    static float timeScale();
    static void SetTimeScale(float scale);  // negative counts as 0
    static float maximumDeltaTime();
    static void SetMaximumDeltaTime(float seconds);
    static int frameCount();
    static float realtimeSinceStartup();
    static double realtimeSinceStartupAsDouble();
    static bool inFixedTimeStep();
};

}  // namespace OrlaxEngine
