/*
 * Gives access to the current player's time state, fetched anew by each call, and keeps the three
 * settable values from falling below a lower bound.
 */
#include "engine/runtime/Time.h"

#include <algorithm>

#include "engine/detail/TimeState.h"
#include "engine/runtime/Player.h"

namespace OrlaxEngine {
namespace {
detail::TimeState& T() {
    return Player::Current().timeState();
}
}  // namespace

float Time::deltaTime() {
    auto& t = T();
    return static_cast<float>(t.inFixedStep ? t.fixedDeltaTime : t.deltaTime);
}
float Time::unscaledDeltaTime() {
    return static_cast<float>(T().unscaledDeltaTime);
}
float Time::smoothDeltaTime() {
    return static_cast<float>(T().smoothDeltaTime);
}
float Time::timeSinceLevelLoad() {
    // Uses the frame time even inside a fixed step, where time() switches to fixedTime, so the two
    // need not differ by exactly the level load time there.
    return static_cast<float>(T().time - T().levelLoadTime);
}
float Time::time() {
    auto& t = T();
    return static_cast<float>(t.inFixedStep ? t.fixedTime : t.time);
}
float Time::unscaledTime() {
    return static_cast<float>(T().unscaledTime);
}
float Time::fixedDeltaTime() {
    return static_cast<float>(T().fixedDeltaTime);
}
void Time::SetFixedDeltaTime(float seconds) {
    // The floor keeps the step above zero: 0 or a negative value is stored as 0.0001.
    T().fixedDeltaTime = std::max(seconds, 0.0001f);
}
float Time::fixedTime() {
    return static_cast<float>(T().fixedTime);
}
float Time::timeScale() {
    return static_cast<float>(T().timeScale);
}
void Time::SetTimeScale(float scale) {
    T().timeScale = std::max(scale, 0.0f);
}
float Time::maximumDeltaTime() {
    return static_cast<float>(T().maximumDeltaTime);
}
void Time::SetMaximumDeltaTime(float seconds) {
    T().maximumDeltaTime = std::max(seconds, 0.0001f);
}
int Time::frameCount() {
    return static_cast<int>(T().frameCount);
}
float Time::realtimeSinceStartup() {
    return static_cast<float>(T().RealtimeSinceStartup());
}
double Time::realtimeSinceStartupAsDouble() {
    // Skips the cast to float, whose neighbouring values are already 1/128 s apart after 65536 s.
    return T().RealtimeSinceStartup();
}
bool Time::inFixedTimeStep() {
    return T().inFixedStep;
}

}  // namespace OrlaxEngine
