#pragma once
// The root component of the entry scene. It prepares the process at creation, runs the start-up
// as a routine stepped once per frame (version branch, game object, resource update, data
// tables, resolution fit, Lua host, cameras, event handlers, CGame::Init), and once that has
// finished drives the client from the frame callbacks: network sessions, the game object and the
// game event queue every frame, the late phase of the game object and the Lua asset helper, the
// fixed phase of the state machine. Pause, focus and quit become game events.
//
// Frame callbacks before the start-up has finished do nothing; events sent meanwhile stay queued
// until the first initialised frame. Main thread only.
#include <string>
#include <string_view>

#include "core/reflection/Value.h"
#include "core/util/ModuleInstaller.h"
#include "engine/objects/Component.h"
#include "engine/objects/Ref.h"
#include "engine/runtime/Coroutine.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Routine.h"
#include "game/Install.h"

class GameUpdater;

class GameRoot : public OrlaxEngine::Component {
public:
    // Set by the entry scene before the component wakes.
    bool useTavrin = false;  // UI-automation server on
    bool LogAudio = false;   // debug lines of the audio players

    bool inited() const { return m_inited; }
    // The start routine ended without finishing (an exception stopped it).
    bool startupFailed() const { return m_started && !m_inited && !m_startRoutine.IsRunning(); }
    // The step the start routine is in: "version", "update", "tables", "scripts", "game", "done".
    std::string_view startupStep() const { return m_step; }
    // The root of the running entry scene, if any.
    static GameRoot* instance() { return s_instance.Get(); }

    OrlaxEngine::Routine DoStart();
    void InitVersion();
    // "CHECK_DLC_MARKS_BY_STAGE_ID" (stage id, flag): marks the DLCs of the stages below the id
    // (and of the first row with the flag); answers "DLC_STATES_READY" when nothing is new,
    // else queues "UI_MESSAGEBOX" whose confirmation quits so that the next start downloads them.
    void OnCheckDLCMarksByStageID(const Framework::ValueArray& param);
    // "REPAIR_RES_CONFIRMED": writes the marker "forceclear" for the next start and quits.
    void OnRepairResConfirmed(const Framework::ValueArray& param);
    // Errors and exceptions of the console go to analytics as "Internal_LogError".
    static void GA_LogCallback(const std::string& condition, const std::string& stackTrace,
                               OrlaxEngine::LogType type);
    void OnLowMemory();
    void DelayRequestTrackingAuthorization();
    void PrepareDesktop();

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void FixedUpdate() override;
    void OnApplicationPause(bool pauseStatus) override;
    void OnApplicationFocus(bool focusStatus) override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

private:
    void OnCatchUpDLCConfirmed(const Framework::ValueArray& param);

    bool m_inited = false;
    bool m_started = false;
    std::string_view m_step = "version";
    OrlaxEngine::Coroutine m_startRoutine;
    static inline OrlaxEngine::Ref<GameRoot> s_instance;
    int m_lowMemoryListener = 0;
    int m_logListener = 0;
    bool m_eventsRegistered = false;
    OrlaxEngine::Ref<GameUpdater> m_updater;
    // Every module's wiring: BeforeScripts at creation, ScriptBindings before the Lua host
    // starts, all undone at destruction.
    Framework::ModuleInstaller m_modules{Game::StartupModules()};
};
