#pragma once
// What Util reaches in subsystems that sit above the script host (audio, effects, graphics,
// SDKs, developer tools, the game object): each owning module installs its part at start-up.
// A part that is not installed makes its Util members do nothing and answer their neutral value
// (false, 0, -1, none). Main thread only.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "engine/assets/Assets.h"
#include "engine/maths/Vector2.h"
#include "engine/maths/Vector3.h"
#include "engine/objects/Component.h"

namespace Framework::Noti {
class NotiCenter;
}

namespace Orvane::Lua {

struct UtilServices {
    // The one set of services of the process.
    static UtilServices& Instance();

    // The audio manager (Framework::Audio::AudioManager).
    struct Audio {
        // The player's ID, or nothing when no player was returned.
        std::function<std::optional<int>(const std::string& path, const std::string& group,
                                         const std::string& tag, bool looping, float volume, float speed,
                                         float startTime, float cooldown, float fadeOut)>
            PlaySound;
        std::function<void(int playerID, float fadeOut)> StopSound;
        std::function<void(const std::string& tag, float fadeOut)> StopSoundByTag;
        std::function<void()> StopAllSounds;
        std::function<void(const std::string& path, float transitionTime, float volume, float speed,
                           float startTime)>
            PlayBGM;
        std::function<std::shared_ptr<OrlaxEngine::AudioClip>(const std::string& path, float transitionTime,
                                                              float volume, float speed, float startTime)>
            PlayBGMSync;
        std::function<void(float transitionTime)> StopBGM;
        std::function<void(const std::string& path, float transitionTime, float volume, float speed,
                           float startTime)>
            PlayEnvironmental;
        std::function<void(float transitionTime)> StopEnvironmental;
        std::function<void(const std::string& snapshot, float time)> TransitionTo;
    } audio;

    // The analytics and platform SDKs and native device helpers.
    struct Sdk {
        std::function<void(const std::string&)> GASetUserId;
        std::function<void(const std::string&)> SetGameId;
        std::function<void(const std::string& eventType, const std::string& logEventKey,
                           const std::string& jsonInfo)>
            GATrack;
        std::function<void(const std::string& profileType, const std::string& jsonInfo)> GAProfileTrack;
        // The answer arrives later on the main thread.
        std::function<void(std::function<void(const std::string&)> callback)> GetPresetProperties;
        std::function<void(std::function<void(const std::string&)> callback)> GetDeviceId;
        std::function<void(const std::string& commonProperties)> SetCommonProperties;
        // May throw when the SDK is not there.
        std::function<void(const std::string& eventName)> FirebaseLogEvent;
        std::function<void(const std::string& eventName, float valueToSum,
                           const std::map<std::string, std::string>& parameters)>
            FacebookLogAppEvent;
        // The device's thermal status, -1 when it cannot be read.
        std::function<int()> CurrentThermalStatus;
        std::function<void(const std::string& text)> SetClipboard;
    } sdk;

    // Screen, cameras and rendering (graphics, presentation, the game object).
    struct Display {
        // ScreenUtility.GetResolutionSize: 0 SD, 1 HD, 2 full HD, any other the current screen.
        std::function<OrlaxEngine::Vector2(int resolution)> GetResolutionSize;
        // ScreenUtility.FitScreenAspect.
        std::function<OrlaxEngine::Vector2(int width, int height, int maxWidth, int maxHeight)>
            FitScreenAspect;
        // ResolutionFitter.m_fitType.
        std::function<int()> ResolutionFitType;
        // The game object's resolutionScale.
        std::function<float()> ResolutionScale;
        std::function<void(bool active)> ShowFPS;
        std::function<void(bool isShow, const std::string& content)> DrawOn;
        std::function<void()> ShowSplash;
        std::function<void(float decay)> ShowSplashDecay;
        std::function<void(OrlaxEngine::Component& camera, bool enable)> SetPostProcessing;
        std::function<void(const std::string& keyword, bool enable)> SetGlobalShaderKeyword;
        std::function<bool()> SupportsTexturePVRTC;
        std::function<bool()> SupportsTextureASTC;
    } display;

    // Components of the presentation layer reached through a transform.
    struct Effects {
        // AutoDisable.delayTime of the object, none when it has no such component.
        std::function<std::optional<float>(OrlaxEngine::Transform& transform)> AutoDisableTime;
        // Gets or adds the object's ParticleHelper and calls SetEmit(count).
        std::function<void(OrlaxEngine::Transform& transform, int count)> SetParticleEmit;
        // The sorting order of every renderer on and below an object with a particle system.
        std::function<void(OrlaxEngine::Transform& transform, int layer)> SetParticleLayer;
        std::function<void(OrlaxEngine::Transform& transform, OrlaxEngine::Sprite* sprite)>
            ReplaceParticleTexture;
        // Gets or adds the object's LanguageHelper and calls SetLanguageInfo.
        std::function<void(OrlaxEngine::Transform& transform, const std::string& tab,
                           const std::string& param, int id)>
            AddLanguageHelper;
        // CustomAnimationCurve.Rotate of the object's component; false when it has none.
        std::function<bool(OrlaxEngine::Transform& transform, OrlaxEngine::Vector3 angle, float duration,
                           int mode, std::function<void()> callback)>
            RotateWithCustomCurve;
    } effects;

    // The game object and the developer tools.
    struct Game {
        // The game object's notification centre; null while there is no game object.
        std::function<Framework::Noti::NotiCenter*()> NotiCenter;
        // Appends to the UI-automation manager's message queue; called while "tavrinMgr" exists.
        std::function<void(const std::string& text)> TavrinLog;
    } game;
};

}  // namespace Orvane::Lua
