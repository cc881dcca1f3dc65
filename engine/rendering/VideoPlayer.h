#pragma once
// A video player. Nothing is decoded: play time advances with the game's frames while
// playing, and reaching the clip's length raises loopPointReached (and wraps when looping,
// else stops). Tests may jump to the end with ReachEnd.
#include <string>

#include "engine/events/Event.h"
#include "engine/objects/Component.h"

namespace OrlaxEngine {

class VideoPlayer : public Component {
public:
    std::string url;
    double length = 0;  // seconds; 0: unknown, never ends
    bool isLooping = false;
    bool playOnAwake = true;
    float playbackSpeed = 1.0f;
    Event<VideoPlayer&> loopPointReached;
    Event<VideoPlayer&> started;

    void Play();
    void Pause() {
        m_playing = false;
        m_paused = true;
    }
    void Stop() {
        m_playing = m_paused = false;
        m_time = 0;
    }
    bool isPlaying() const { return m_playing; }
    bool isPaused() const { return m_paused; }
    double time() const { return m_time; }
    void SetTime(double t) { m_time = t < 0 ? 0 : t; }
    void ReachEnd();

protected:
    void Start() override {
        if (playOnAwake) Play();
    }
    void Update() override;

private:
    bool m_playing = false;
    bool m_paused = false;
    double m_time = 0;
};

}  // namespace OrlaxEngine
