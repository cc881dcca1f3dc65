#include "presentation/audio/AudioScriptServices.h"

#include "presentation/audio/AudioManager.h"
#include "scriptapi/UtilServices.h"

namespace Framework::Audio {

void InstallAudioScriptServices() {
    auto& audio = Orvane::Lua::UtilServices::Instance().audio;
    audio.PlaySound = [](const std::string& path, const std::string& group, const std::string& tag,
                         bool looping, float volume, float speed, float startTime, float cooldown,
                         float fadeOut) -> std::optional<int> {
        AudioManager* m = AudioManager::Current();
        AudioPlayer* player =
            m ? m->PlaySound(path, group, tag, looping, volume, speed, startTime, cooldown, fadeOut)
              : nullptr;
        if (!player) return std::nullopt;
        return player->ID;
    };
    audio.StopSound = [](int id, float fadeOut) {
        if (AudioManager* m = AudioManager::Current()) m->StopSound(id, fadeOut);
    };
    audio.StopSoundByTag = [](const std::string& tag, float fadeOut) {
        if (AudioManager* m = AudioManager::Current()) m->StopSound(tag, fadeOut);
    };
    audio.StopAllSounds = [] {
        if (AudioManager* m = AudioManager::Current()) m->StopAllSounds();
    };
    audio.PlayBGM = [](const std::string& path, float transition, float volume, float speed, float start) {
        if (AudioManager* m = AudioManager::Current()) m->PlayBGM(path, transition, volume, speed, start);
    };
    audio.PlayBGMSync = [](const std::string& path, float transition, float volume, float speed,
                           float start) -> std::shared_ptr<OrlaxEngine::AudioClip> {
        AudioManager* m = AudioManager::Current();
        return m ? m->PlayBGMSync(path, transition, volume, speed, start) : nullptr;
    };
    audio.StopBGM = [](float transition) {
        if (AudioManager* m = AudioManager::Current()) m->StopBGM(transition);
    };
    audio.PlayEnvironmental = [](const std::string& path, float transition, float volume, float speed,
                                 float start) {
        if (AudioManager* m = AudioManager::Current())
            m->PlayEnvironmental(path, transition, volume, speed, start);
    };
    audio.StopEnvironmental = [](float transition) {
        if (AudioManager* m = AudioManager::Current()) m->StopEnvironmental(transition);
    };
    audio.TransitionTo = [](const std::string& snapshot, float time) {
        if (AudioManager* m = AudioManager::Current()) m->TransitionTo(snapshot, time);
    };
}

void RemoveAudioScriptServices() {
    Orvane::Lua::UtilServices::Instance().audio = {};
}

}  // namespace Framework::Audio
