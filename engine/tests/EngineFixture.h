#pragma once
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/objects/Component.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Player.h"

namespace enginetest {

// A fresh player on a manual clock per test; it is the current player while the test runs.
class EngineTest : public ::testing::Test {
protected:
    EngineTest() { OrlaxEngine::Debug::SetEcho(false); }

    // Advances the manual clock and runs one frame of that length.
    void Frame(double seconds = 0.02) {
        clock->Advance(seconds);
        player.Step();
    }

    std::vector<std::string> j;  // journal of Recorder hooks; outlives the player
    std::shared_ptr<OrlaxEngine::ManualClock> clock = std::make_shared<OrlaxEngine::ManualClock>();
    OrlaxEngine::Player player{clock};
};

// Writes "<label>.<Hook>" for every hook into a shared journal.
class Recorder : public OrlaxEngine::Component {
public:
    Recorder(std::vector<std::string>* journal, std::string label)
        : m_journal(journal), m_label(std::move(label)) {}

protected:
    void Note(const char* hook) { m_journal->push_back(m_label + "." + hook); }
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnApplicationPause(bool p) override { Note(p ? "Pause(true)" : "Pause(false)"); }
    void OnApplicationFocus(bool f) override { Note(f ? "Focus(true)" : "Focus(false)"); }
    void OnApplicationQuit() override { Note("Quit"); }

    std::vector<std::string>* m_journal;
    std::string m_label;
};

}  // namespace enginetest
