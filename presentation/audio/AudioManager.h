#pragma once
// The one place through which the game plays sound: the mixer asset with its six groups and
// snapshots, a volume scale per group (driven by the settings), a pool of sound players with
// tags and per-path cooldowns, a cross-fading music player and ambience player, and three
// most-recently-used path lists that bound the clips it keeps loaded. Main thread only.
#include <deque>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/settings/IAudioMixer.h"
#include "core/util/Singleton.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/objects/Ref.h"
#include "engine/objects/Transform.h"
#include "engine/objects/Zorvid.h"
#include "presentation/audio/AudioPlayer.h"
#include "presentation/audio/DoubleAudioPlayer.h"

namespace Framework::Audio {

class AudioManager : public Framework::Utils::NonOrlax::Singleton<AudioManager>, public IAudioMixer {
public:
    static constexpr int BGM_LRU_CAPACITY = 4;
    static constexpr int ENV_LRU_CAPACITY = 4;
    static constexpr int SOUND_LRU_CAPACITY = 50;
    static constexpr const char* MixerPath = "Assets/InBundle/AudioMixer/OrvaneAudioMixer.mixer";
    // When false no path list is kept and nothing is released through them.
    static inline bool ENABLE_LRU = true;

    // The manager when one exists; never makes one.
    static AudioManager* Current() noexcept { return s_current; }
    // The effective scale of a source's output group (Master's without a group); 1 without a manager.
    static float SourceVolumeScale(const OrlaxEngine::AudioSource& source);

    OrlaxEngine::Transform* rootTrans = nullptr;

    // Null when refused: the group is nearly silent (effective scale below 0.05) or the path is
    // cooling down.
    AudioPlayer* PlaySound(const std::string& resPath, const std::string& groupName,
                           const std::string& soundTag, bool looping, float volume, float speed,
                           double startTime, float cooldown, float fadeOut);
    void StopSound(int playerID, float fadeOut);
    void StopSound(const std::string& soundTag, float fadeOut);
    void StopAllSounds();
    void StopGroupSounds(const std::string& groupName);
    AudioPlayer* GetSound(int playerID) const;
    AudioPlayer* GetSound(const std::string& soundTag) const;

    void PlayBGM(const std::string& resPath, float transitionTime, float volume, float speed,
                 double startTime);
    // The clip loaded; null for the current path or a failed load.
    std::shared_ptr<OrlaxEngine::AudioClip> PlayBGMSync(const std::string& resPath, float transitionTime,
                                                        float volume, float speed, double startTime);
    void StopBGM(float transitionTime);
    void PlayEnvironmental(const std::string& resPath, float transitionTime, float volume, float speed,
                           double startTime);
    void StopEnvironmental(float transitionTime);

    void Tick(float deltaTime);

    bool SetVolumeScale(std::string_view groupName, float scale) override;
    float GetVolumeScale(std::string_view groupName) const;
    float GetVolumeScale(const OrlaxEngine::AudioMixerGroup* group) const;

    void TransitionTo(const std::string& SnapShotName, float timeToReach);
    void TransitionToSnapshots(const std::vector<std::string>& snapShotNames,
                               const std::vector<float>& weights, float timeToReach);
    std::shared_ptr<OrlaxEngine::AudioMixer> GetMixer() const { return m_audioMixer; }
    std::shared_ptr<OrlaxEngine::AudioMixerGroup> GetMixerGroup(std::string_view groupName) const;
    // Every group of the mixer; none without a mixer.
    std::optional<std::vector<std::shared_ptr<OrlaxEngine::AudioMixerGroup>>> AllMixerGroups() const;
    bool GetFloat(std::string_view name, float& value) const;
    bool SetFloat(std::string_view name, float value);

    // Counted clip loads, per path; the players count each load they issue and take back failed ones.
    void AddResRef(const std::string& path);
    void ReduceResRef(const std::string& path);

    void Dispose() override;

    std::shared_ptr<OrlaxEngine::AudioMixerGroup> MixerGroup_Master, MixerGroup_BGM, MixerGroup_Effect,
        MixerGroup_Environmental, MixerGroup_UI, MixerGroup_Voice;

    // For tests and tools.
    int loadedCount(const std::string& path) const;
    const std::list<std::string>& soundLRU() const { return m_soundLRU; }
    const std::list<std::string>& bgmLRU() const { return m_bgmLRU; }
    const std::list<std::string>& envLRU() const { return m_envLRU; }
    const std::vector<AudioPlayer*>& playingSounds() const { return m_playingSounds; }
    std::size_t idleSoundCount() const { return m_idleSounds.size(); }
    DoubleAudioPlayer* bgmPlayer() const { return m_bgmPlayer.get(); }
    DoubleAudioPlayer* envPlayer() const { return m_envPlayer.get(); }
    // Seconds left, or none when the path was never played or the map was cleared.
    std::optional<float> cooldown(const std::string& path) const;
    static int lastSoundId() noexcept { return _AUTO_INC_ID; }

private:
    friend class Framework::Utils::NonOrlax::Singleton<AudioManager>;
    // Throws std::runtime_error when the mixer cannot be loaded.
    AudioManager();
    ~AudioManager() override;

    void InitMixer();
    void ReleaseMixer();
    void _DisposeSounds();
    void _TickSounds(float deltaTime);
    AudioPlayer* _GetIdleSoundPlayer();
    void ToIdle(AudioPlayer* player);
    void DropTag(AudioPlayer* player);
    void UpdateLRU(std::list<std::string>& lru, int capacity, const std::string& path);
    void ReleaseColdestRes(std::list<std::string>& lru);
    void ReleaseRes(const std::string& path);
    bool InUse(const std::string& path) const;
    DoubleAudioPlayer& TrackPlayer(std::unique_ptr<DoubleAudioPlayer>& player,
                                   const std::shared_ptr<OrlaxEngine::AudioMixerGroup>& group);
    float TrackTransition(const OrlaxEngine::AudioMixerGroup* group, float transitionTime) const;
    OrlaxEngine::AudioSource* NewSource();

    static inline int _AUTO_INC_ID = 0;
    static inline AudioManager* s_current = nullptr;

    OrlaxEngine::Ref<OrlaxEngine::Zorvid> m_root;
    std::unique_ptr<DoubleAudioPlayer> m_bgmPlayer;
    std::unique_ptr<DoubleAudioPlayer> m_envPlayer;
    std::list<std::string> m_bgmLRU, m_envLRU, m_soundLRU;
    std::map<std::string, int, std::less<>> m_loadedCounter;
    std::shared_ptr<OrlaxEngine::AudioMixer> m_audioMixer;
    std::map<std::string, std::shared_ptr<OrlaxEngine::AudioMixerGroup>, std::less<>> _MixerGroupMap;
    std::map<const OrlaxEngine::AudioMixerGroup*, float> _MixerGroupVolumeScaleMap;
    std::vector<std::unique_ptr<AudioPlayer>> m_pool;  // owns every pooled player
    std::deque<AudioPlayer*> m_idleSounds;
    std::vector<AudioPlayer*> m_playingSounds;
    std::map<std::string, AudioPlayer*, std::less<>> m_soundTagDict;
    std::map<std::string, float, std::less<>> m_cooldownDict;
    std::vector<std::string> _tempList;
};

}  // namespace Framework::Audio
