#pragma once
// The music or ambience channel: two audio sources on one playable graph, so that a new track
// fades in on one source while the old one fades out on the other. Main thread only.
#include <memory>
#include <string>

#include "engine/animation/Playables.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/objects/Ref.h"
#include "resources/IAssetRequest.h"

namespace Framework::Audio {

class DoubleAudioPlayer {
public:
    struct AudioCtrlQuest {
        bool isValid = false;
        float volume = 1;
        bool looping = true;
        float speed = 1;
        double time = 0;
        float transitionTime = 0;
        float loadingTimer = 0;
    };

    // Throws std::invalid_argument without either source.
    DoubleAudioPlayer(OrlaxEngine::AudioSource* audioSourceA, OrlaxEngine::AudioSource* audioSourceB,
                      std::shared_ptr<OrlaxEngine::AudioMixerGroup> audioMixer);
    DoubleAudioPlayer(const DoubleAudioPlayer&) = delete;
    DoubleAudioPlayer& operator=(const DoubleAudioPlayer&) = delete;
    ~DoubleAudioPlayer();

    void PushAudioQuestAsync(const std::string& audioPath, float transitionTime, bool looping, float volume,
                             float speed, double startTime);
    // Null when the load failed.
    std::shared_ptr<OrlaxEngine::AudioClip> PushAudioQuest(const std::string& audioPath, float transitionTime,
                                                           bool looping, float volume, float speed,
                                                           double startTime);
    void OnClipRequestCallback(const Framework::Asset::AssetRequestPtr& request);
    void OnClipRequestCallback(const std::string& audioPath, std::shared_ptr<OrlaxEngine::AudioClip> clip);
    void PlayAudio(std::shared_ptr<OrlaxEngine::AudioClip> clip, bool isA, bool looping, float volume,
                   float speed, double time);
    bool Tick(float deltaTime);
    // At 0 or less stops at once. Asked while a track loads, the load is given up.
    void FadeOut(float transitionTime);
    void Stop();

    const std::string& audioPath() const { return m_currAudioPath; }
    float volume_scale() const;
    // The path is loading, or playing on either source.
    bool Uses(const std::string& path) const;
    void Dispose();

    // For tests and tools.
    OrlaxEngine::AudioSource* sourceA() const { return m_audioSourceA.Get(); }
    OrlaxEngine::AudioSource* sourceB() const { return m_audioSourceB.Get(); }
    bool isA() const { return m_isA; }
    float levelA() const { return m_audioSourceA_volume; }
    float levelB() const { return m_audioSourceB_volume; }
    float transitionTime() const { return m_transitionTime; }
    const AudioCtrlQuest& ctrlQuest() const { return m_ctrlQuest; }
    OrlaxEngine::AudioClipPlayable clipPlayable(bool isA) const;

private:
    void StartRequest(const std::string& audioPath, float transitionTime, bool looping, float volume,
                      float speed, double startTime);
    float& Level(bool isA) { return isA ? m_audioSourceA_volume : m_audioSourceB_volume; }
    OrlaxEngine::AudioSource* Source(bool isA) const {
        return isA ? m_audioSourceA.Get() : m_audioSourceB.Get();
    }

    float m_audioSourceA_volume = 0;
    float m_audioSourceB_volume = 0;
    OrlaxEngine::Ref<OrlaxEngine::AudioSource> m_audioSourceA;
    OrlaxEngine::Ref<OrlaxEngine::AudioSource> m_audioSourceB;
    OrlaxEngine::PlayableGraph m_playableGraph;
    OrlaxEngine::AudioPlayableOutput m_playableOutputA;
    OrlaxEngine::AudioPlayableOutput m_playableOutputB;
    std::string m_currAudioPath;
    AudioCtrlQuest m_ctrlQuest;
    float m_transitionTime = -1;
    float m_transitionTimer = 0;
    float m_fadeInVolume = 0;
    float m_fadeOutVolume = 0;
    float m_playingTime = 0;
    double m_playingTimer = 0;
    float m_speed = 1;
    bool m_looping = true;
    bool m_isA = true;

    std::string m_pathA, m_pathB;  // what each source plays
    unsigned m_questSerial = 0;
    std::shared_ptr<char> m_life = std::make_shared<char>();
};

}  // namespace Framework::Audio
