/*
 * Lets a test advance the engine by hand and then ask what was logged. The constructor registers a
 * listener that appends the text of log entries to console, Frame steps the player by the same
 * length for both arguments, and Logged searches console by substring. The free helpers compare
 * vectors per component and rotations by angle.
 */
#pragma once
// A fresh player on a manual clock per test, with fixed frame lengths, and the error lines logged.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/maths/Quaternion.h"
#include "engine/maths/Vector3.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Player.h"

namespace gameplaytest {

class GameplayTest : public ::testing::Test {
protected:
    GameplayTest() {
        OrlaxEngine::Debug::SetEcho(false);
        m_console = OrlaxEngine::Debug::AddListener(
            [this](const OrlaxEngine::LogEntry& e) { console.push_back(e.text); });
    }
    // The listener captures this, so it has to go before console is destroyed.
    ~GameplayTest() override { OrlaxEngine::Debug::RemoveListener(m_console); }

    void Frame(float seconds = 0.1f) { player.Step(seconds, seconds); }
    bool Logged(const std::string& part) const {
        return std::any_of(console.begin(), console.end(),
                           [&](const std::string& l) { return l.find(part) != std::string::npos; });
    }

    std::vector<std::string> console;
    std::shared_ptr<OrlaxEngine::ManualClock> clock = std::make_shared<OrlaxEngine::ManualClock>();
    // Built from clock, so it must stay declared after it.
    OrlaxEngine::Player player{clock};

private:
    int m_console = 0;
};

inline void ExpectNear(OrlaxEngine::Vector3 a, OrlaxEngine::Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// Angle between two rotations in degrees.
inline float AngleBetween(OrlaxEngine::Quaternion a, OrlaxEngine::Quaternion b) {
    return OrlaxEngine::Quaternion::Angle(a, b);
}

}  // namespace gameplaytest
