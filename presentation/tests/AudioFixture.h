#pragma once
// The audio manager over a fake loader with the game's mixer, and the console lines it wrote.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/runtime/Debug.h"
#include "presentation/audio/AudioManager.h"
#include "testing/audio/FakeAudioAssets.h"

namespace audiotest {

class AudioTest : public ::testing::Test {
protected:
    AudioTest() {
        OrlaxEngine::Debug::SetEcho(false);
        m_console = OrlaxEngine::Debug::AddListener(
            [this](const OrlaxEngine::LogEntry& e) { console.push_back(e.text); });
    }
    ~AudioTest() override {
        if (auto* m = Framework::Audio::AudioManager::Current()) m->Dispose();
        OrlaxEngine::Debug::RemoveListener(m_console);
    }

    Framework::Audio::AudioManager& mgr() { return Framework::Audio::AudioManager::Instance(); }
    bool Logged(const std::string& text) const {
        return std::find(console.begin(), console.end(), text) != console.end();
    }
    // A one-shot sound in the Effect group with the given cool-down and fade-out.
    Framework::Audio::AudioPlayer* Play(const std::string& path, const std::string& tag = "",
                                        bool looping = false, float cooldown = 0, float fadeOut = 0,
                                        float speed = 1) {
        return mgr().PlaySound(path, "Effect", tag, looping, 1.0f, speed, 0.0, cooldown, fadeOut);
    }
    static std::string Clip(int i) { return "Assets/Sound/s" + std::to_string(i) + ".wav"; }

    FakeAudioAssets assets;
    std::vector<std::string> console;

private:
    int m_console = 0;
};

}  // namespace audiotest
