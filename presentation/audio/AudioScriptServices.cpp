/*
 * Gives Lua scripts the audio manager's calls as plain functions. BindAll registers them on a
 * state, and each one looks up the current manager when it is called, not when it is bound, so a
 * state may be made before the manager and outlive it. Arguments a script leaves out arrive as
 * empty optionals and get their defaults here.
 */
#include "presentation/audio/AudioScriptServices.h"

#include <optional>
#include <string>

#include "presentation/audio/AudioManager.h"
#include "script/binding/LuaBinder.h"
#include "script/binding/StaticLibBuilder.h"

namespace Framework::Audio {

namespace {

// Shared by Install and Remove, so that the removal refers to the binder that was added.
int s_binder = 0;

using Opt = std::optional<float>;

// Sounds start with no cooldown and no fade-out.
int PlaySound(std::string path, std::string group, std::optional<std::string> tag,
              std::optional<bool> looping, Opt volume, Opt speed, Opt startTime) {
    // Scripts get the player's ID, not the player, and hand it back to StopSound. The answer -1
    // covers both a missing manager and a sound the manager refused.
    AudioManager* m = AudioManager::Current();
    AudioPlayer* player =
        m ? m->PlaySound(path, group, tag.value_or(""), looping.value_or(false), volume.value_or(1.0f),
                         speed.value_or(1.0f), startTime.value_or(0.0f), 0.0f, 0.0f)
          : nullptr;
    return player ? player->ID : -1;
}

// The music and the ambience players take the same calls.
auto Music(void (AudioManager::*play)(const std::string&, float, float, float, double)) {
    // The lambda keeps just the member pointer, so one body serves both PlayBGM and
    // PlayEnvironmental, whose signatures must stay the same for this to compile.
    return [play](std::string path, float transition, Opt volume, Opt speed, Opt start) {
        if (AudioManager* m = AudioManager::Current())
            (m->*play)(path, transition, volume.value_or(1.0f), speed.value_or(1.0f), start.value_or(0.0f));
    };
}
auto StopMusic(void (AudioManager::*stop)(float)) {
    return [stop](float transition) {
        if (AudioManager* m = AudioManager::Current()) (m->*stop)(transition);
    };
}

void BindAll(Orvane::Lua::LuaState& state) {
    Orvane::Lua::StaticLibBuilder(state, "Orvane.Lua.Util")
        .Function("PlaySound", &PlaySound)
        .Function("StopSound",
                  [](int id, Opt fadeOut) {
                      if (AudioManager* m = AudioManager::Current()) m->StopSound(id, fadeOut.value_or(0.0f));
                  })
        .Function("StopSoundByTag",
                  [](std::string tag) {
                      // A stop by tag takes no fade argument from the script and passes 0, which
                      // is also what StopSound uses when its fade is left out.
                      if (AudioManager* m = AudioManager::Current()) m->StopSound(tag, 0.0f);
                  })
        .Function("StopAllSounds",
                  [] {
                      if (AudioManager* m = AudioManager::Current()) m->StopAllSounds();
                  })
        .Function("PlayBGM", Music(&AudioManager::PlayBGM))
        .Function("PlayBGMSync",
                  [](std::string path, float transition, Opt volume, Opt speed,
                     Opt start) -> std::shared_ptr<OrlaxEngine::AudioClip> {
                      // A null clip does not tell the script whether the manager was missing or
                      // gave no clip itself.
                      AudioManager* m = AudioManager::Current();
                      return m ? m->PlayBGMSync(path, transition, volume.value_or(1.0f), speed.value_or(1.0f),
                                                start.value_or(0.0f))
                               : nullptr;
                  })
        .Function("StopBGM", StopMusic(&AudioManager::StopBGM))
        .Function("PlayEnvBGM", Music(&AudioManager::PlayEnvironmental))
        .Function("StopEnvBGM", StopMusic(&AudioManager::StopEnvironmental))
        .Function("AudioSnapshotTransitionTo", [](std::string snapshot, float time) {
            if (AudioManager* m = AudioManager::Current()) m->TransitionTo(snapshot, time);
        });
}

}  // namespace

void InstallAudioScriptServices() {
    Orvane::Lua::LuaBinder::AddOnce(s_binder, &BindAll);
}

void RemoveAudioScriptServices() {
    Orvane::Lua::LuaBinder::RemoveOnce(s_binder);
}

}  // namespace Framework::Audio
