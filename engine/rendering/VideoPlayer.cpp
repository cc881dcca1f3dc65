/*
 * Advances a play clock by scaled frame time and raises events at the start and end of the clip.
 */
#include "engine/rendering/VideoPlayer.h"

#include <cmath>

#include "engine/runtime/Time.h"

namespace OrlaxEngine {

void VideoPlayer::Play() {
    const bool fresh = !m_playing && !m_paused;
    m_playing = true;
    m_paused = false;
    if (fresh) started.Invoke(*this);
}

void VideoPlayer::Update() {
    if (!m_playing) return;
    m_time += Time::deltaTime() * playbackSpeed;
    if (length > 0 && m_time >= length) ReachEnd();
}

void VideoPlayer::ReachEnd() {
    loopPointReached.Invoke(*this);
    if (isLooping && length > 0) {
        // Keeps the overshoot: with length 10, a time of 10.5 wraps to 0.5, while an early jump
        // restarts at 0.
        m_time = m_time >= length ? std::fmod(m_time, length) : 0.0;
    } else {
        m_playing = false;
        m_time = length;
    }
}

}  // namespace OrlaxEngine
