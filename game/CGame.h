#pragma once
// The game object: one per process, created by the root's start routine and initialised at its
// end. Owns the game's state machine (INITIALIZE, then GAME, whose ticks go to the scripts), its
// own notification centre, the effects' time scale, the cameras taken at start-up, and the bridge
// from the file system's DLC notifications to the script table "LuaDLC". Main thread only.
#include <memory>
#include <string_view>

#include "core/events/NotiCenter.h"
#include "core/reflection/ITuple.h"
#include "core/statemachine/StateMachine.h"
#include "core/util/LazySingleton.h"
#include "engine/objects/Ref.h"
#include "engine/rendering/Camera.h"
#include "fixedmath/FFactor.h"

namespace Framework::Audio {
class AudioManager;
}
namespace Framework::Sfx {
class SfxManager;
}
namespace Orvane::Lua {
class LuaTable;
class LuaFunction;
}  // namespace Orvane::Lua

namespace Gameplay {

class CGame : public Framework::Utils::NonOrlax::LazySingleton<CGame> {
public:
    Framework::Sfx::SfxManager* SfxMgr = nullptr;
    Framework::Audio::AudioManager* AudioMgr = nullptr;
    // Set by the root: the cameras of "UICamera_Front" and of the object tagged "MainCamera", and
    // every frame the factor from screen pixels to the UI's reference resolution.
    static inline OrlaxEngine::Ref<OrlaxEngine::Camera> uiCamera_front;
    static inline OrlaxEngine::Ref<OrlaxEngine::Camera> mainCamera;
    static inline float resolutionScale = 0.0f;

    std::unique_ptr<Framework::SM::StateMachine> m_machine;
    // The game's own notifications; scripts dispatch on it too.
    Framework::Noti::NotiCenter notiCenter;
    // While set, effects run with time scale 0.
    bool paused = false;
    float deltaTimeScale = 1.0f;
    FIXEDMATH::FFactor deltaTimeScaleFixed{1, 1};

    // Once, after the Lua host has started: the DLC bridge, the managers, the state machine
    // (entering INITIALIZE at once), the DLC listeners and the settings file.
    void Init();
    void Tick(float deltaTime);
    void LateTick(float deltaTime);
    void FixedTick();
    // Re-entering the current state is allowed.
    void ChangeState(std::string_view stateName,
                     const Framework::Utils::NonOrlax::TupleRef& enterParam = nullptr);

    // Effects' time scale in thousandths: 1500 makes deltaTimeScale 1.5.
    int scaleLevel() const { return m_scaleLevel; }
    void scaleLevel(int value);
    float totalTimeScaleWithPaused() const { return paused ? 0.0f : deltaTimeScale; }

    void CheckAndDownloadDLC();
    // Undoes whatever Init set up; safe before Init. The instance is gone when it returns.
    void Dispose() override;

    void InitDLC();
    void DisposeDLC();
    void OnDLCComplete(Framework::Noti::INotification& noti);
    void OnDLCFailed(Framework::Noti::INotification& noti);
    void OnDLCInterrupted(Framework::Noti::INotification& noti);
    void OnDLCProgress(Framework::Noti::INotification& noti);

    ~CGame() override;

private:
    friend class Framework::Utils::NonOrlax::LazySingleton<CGame>;
    CGame();

    int m_scaleLevel = 1000;
    std::shared_ptr<Orvane::Lua::LuaTable> m_GameDLC;
    std::shared_ptr<Orvane::Lua::LuaFunction> m_LuaFunc_CheckAndDownloadDLC;
    std::shared_ptr<Orvane::Lua::LuaFunction> m_LuaFunc_OnDLCFailed;
    std::shared_ptr<Orvane::Lua::LuaFunction> m_LuaFunc_OnDLCInterrupted;
    std::shared_ptr<Orvane::Lua::LuaFunction> m_LuaFunc_OnDLCComplete;
    std::shared_ptr<Orvane::Lua::LuaFunction> m_LuaFunc_OnDLCProgress;
};

}  // namespace Gameplay
