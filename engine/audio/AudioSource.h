#pragma once
// A sound emitter on a scene object. Nothing is heard: the source keeps its play state and
// position (advanced in real time each frame), and the presentation phase records every change
// of what it would play (enabled, playing, clip, volume, pitch, loop, mute, output group) with
// its frame on the "audio" channel. Disabling the component silences it.
#include <memory>
#include <string>

#include "engine/assets/Assets.h"
#include "engine/audio/AudioMixer.h"
#include "engine/objects/Component.h"

namespace OrlaxEngine {

void AudioFrame();

class AudioSource : public Component {
public:
    AudioSource();
    ~AudioSource() override;

    std::shared_ptr<AudioClip> clip;
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    bool mute = false;
    bool playOnAwake = false;
    std::shared_ptr<AudioMixerGroup> outputAudioMixerGroup;

    void Play();
    void Stop();
    void Pause();
    void UnPause();
    void PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale = 1.0f);
    bool isPlaying() const { return m_playing && !m_paused && isActiveAndEnabled(); }
    float time() const { return m_time; }
    void SetTime(float seconds) { m_time = seconds < 0 ? 0 : seconds; }

    // Frame step: position advances by dt × pitch; a clip that does not loop stops at its end.
    void Advance(float dt);
    // The record text of what it plays now, compared frame to frame.
    std::string StateText() const;

    // Playable outputs drive the source: the clip and position come from the graph.
    void DriveFromGraph(std::shared_ptr<AudioClip> c, double localTime, bool playing);

protected:
    void Awake() override;

private:
    bool m_playing = false;
    bool m_paused = false;
    float m_time = 0;
    int m_drivenFrame = -1;  // a graph set the position this frame
    std::string m_lastState;
    friend void AudioFrame();
};

namespace detail {
void TrackAudioMixer(AudioMixer* mixer, bool alive);
}

}  // namespace OrlaxEngine
