#pragma once
// One pooled sound of the audio manager: an audio source of the manager's root object driven by
// its own playable graph. It asks for a clip by path, starts it where it would be had it started
// when asked, follows its group's volume scale every tick, pauses, changes speed and fades out.
// Main thread only.
#include <memory>
#include <string>

#include "engine/animation/Playables.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/events/Event.h"
#include "resources/IAssetRequest.h"

namespace Framework::Audio {

class AudioPlayer {
public:
    // When set, every clip start is logged.
    static inline bool DebugLog = false;

    struct AudioCtrlQuest {
        bool isValid = false;  // the request is open
        float volume = 1;
        bool looping = false;
        float speed = 1;
        double time = 0;         // start position, seconds
        float loadingTimer = 0;  // seconds spent waiting for the clip
    };

    // Raised with ID when the player stops, then emptied.
    OrlaxEngine::Event<int> OnStop;
    int ID = 0;
    std::string soundTag;

    // Throws std::invalid_argument without a source.
    explicit AudioPlayer(OrlaxEngine::AudioSource* audioSource);
    AudioPlayer(const AudioPlayer&) = delete;
    AudioPlayer& operator=(const AudioPlayer&) = delete;
    ~AudioPlayer();

    void PushAnimQuestAsync(const std::string& audioPath, bool looping, float volume, float speed,
                            double startTime);
    void PushAudioQuest(const std::string& audioPath, bool looping, float volume, float speed,
                        double startTime);
    void OnClipRequestCallback(const Framework::Asset::AssetRequestPtr& request);
    void OnClipRequestCallback(const std::string& audioPath, std::shared_ptr<OrlaxEngine::AudioClip> clip);
    void PlayAudio(std::shared_ptr<OrlaxEngine::AudioClip> clip, bool looping, float volume, float speed,
                   double time);

    // False once the sound has ended (a one-shot ran out, a fade-out ended, the clip failed).
    bool Tick(float deltaTime);
    // Fades to silence over transTime seconds of clip time. Asked while the clip is still
    // loading (or with no time), it ends the sound at once, unheard.
    void FadeOut(float transTime);
    void Stop();
    void SetPlayerSpeed(float speed);
    void SetPlayerPaused(bool paused);
    void SetAudioMixer(std::shared_ptr<OrlaxEngine::AudioMixerGroup> group);

    std::string groupName() const;
    float volume_scale() const;
    const std::string& audioPath() const { return m_currAudioPath; }
    // The path is requested or playing on this player.
    bool Uses(const std::string& path) const;
    const AudioCtrlQuest& ctrlQuest() const { return m_ctrlQuest; }
    OrlaxEngine::AudioSource* audioSource() const { return m_audioSource.Get(); }
    bool fadingOut() const { return m_fadingOut; }
    float fadingVolumeScale() const { return m_fadingVolumeScale; }
    double playingTimer() const { return m_playingTimer; }
    OrlaxEngine::AudioClipPlayable clipPlayable() const;

    void Dispose();

private:
    void StartRequest(const std::string& audioPath, bool looping, float volume, float speed,
                      double startTime);

    OrlaxEngine::Ref<OrlaxEngine::AudioSource> m_audioSource;
    OrlaxEngine::PlayableGraph m_playableGraph;
    OrlaxEngine::AudioPlayableOutput m_playableOutput;
    std::string m_currAudioPath;
    AudioCtrlQuest m_ctrlQuest;
    double m_playingTime = 0;
    double m_playingTimer = 0;
    float m_playerSpeed = 1;
    float m_clipSpeed = 1;
    bool m_looping = false;
    bool m_paused = false;
    float m_volume = 1;
    bool m_fadingOut = false;
    float m_fadingVolumeScale = 1;

    // Which request a completion answers: a late clip of an earlier request is not taken.
    unsigned m_questSerial = 0;
    // The last request ended without a clip (failed load, or given up by a fade-out).
    bool m_ended = false;
    // Completions that arrive after the player is gone find this expired.
    std::shared_ptr<char> m_life = std::make_shared<char>();
};

}  // namespace Framework::Audio
