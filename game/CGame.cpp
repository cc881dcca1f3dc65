/*
 * Runs the game's state machine and per-frame ticks, and hands DLC download notifications on to
 * functions of a Lua table. Init looks up those functions, takes the effect and audio managers,
 * starts the machine in INITIALIZE and then registers the listeners; Dispose takes this down
 * again. Lua functions are called without arguments, so progress details travel through Lua
 * globals set just before the call.
 */
#include "game/CGame.h"

#include "core/events/FrameworkNotis.h"
#include "core/events/Notification.h"
#include "core/settings/CGameSetting.h"
#include "core/statemachine/E_Game_State.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Time.h"
#include "game/CGameStateGame.h"
#include "game/CGameStateInitialize.h"
#include "presentation/audio/AudioManager.h"
#include "presentation/effects/SfxManager.h"
#include "script/LuaScriptMgr.h"
#include "script/binding/LuaFunction.h"
#include "script/binding/LuaTable.h"

namespace Gameplay {

using Framework::Noti::FrameworkNotis;
using Framework::Noti::NotiCenter;
using Framework::Noti::NotiListener;

namespace {

// An empty pointer, from a failed lookup or after DisposeDLC, makes the call a no-op, so the
// handlers need no test of their own.
void CallIfSet(const std::shared_ptr<Orvane::Lua::LuaFunction>& f) {
    if (f) f->Call({});
}

}  // namespace

CGame::CGame() = default;
CGame::~CGame() = default;

// The order matters: both states are added before the change to INITIALIZE, and the Lua functions
// are looked up before a notification can reach a handler. Settings load last, so code run by that
// state change still sees the values from before the load.
void CGame::Init() {
    InitDLC();
    SfxMgr = &Framework::Sfx::SfxManager::Instance();
    AudioMgr = &Framework::Audio::AudioManager::Instance();
    m_machine = std::make_unique<Framework::SM::StateMachine>(this);
    m_machine->AddState<CGameStateInitialize>();
    m_machine->AddState<CGameStateGame>();
    m_machine->ChangeState(E_Game_State::INITIALIZE, nullptr, true);
    NotiCenter::AddStaticListener(FrameworkNotis::FILE_SYS_DLC_DOWNLOAD_COMPLETE,
                                  NotiListener::Bind<&CGame::OnDLCComplete>(this));
    NotiCenter::AddStaticListener(FrameworkNotis::FILE_SYS_DLC_DOWNLOAD_FAILED,
                                  NotiListener::Bind<&CGame::OnDLCFailed>(this));
    NotiCenter::AddStaticListener(FrameworkNotis::FILE_SYS_DLC_DOWNLOAD_INTERRUPTED,
                                  NotiListener::Bind<&CGame::OnDLCInterrupted>(this));
    NotiCenter::AddStaticListener(FrameworkNotis::FILE_SYS_DLC_DOWNLOAD_PROGRESS,
                                  NotiListener::Bind<&CGame::OnDLCProgress>(this));
    CGameSetting::LoadSettingData();
}

// A missing Lua state and a missing table end the same way: one logged error and no function
// lookups.
void CGame::InitDLC() {
    Orvane::Lua::LuaState* state = Orvane::Lua::LuaScriptMgr::GetMainState();
    m_GameDLC = state ? state->GetTable("LuaDLC", false) : nullptr;
    if (!m_GameDLC) {
        OrlaxEngine::Debug::LogError("LuaDLC Table Error");
        return;
    }
    m_LuaFunc_CheckAndDownloadDLC = m_GameDLC->GetLuaFunction("CheckAndDownloadDLC");
    m_LuaFunc_OnDLCFailed = m_GameDLC->GetLuaFunction("OnDLCFailed");
    m_LuaFunc_OnDLCInterrupted = m_GameDLC->GetLuaFunction("OnDLCInterrupted");
    m_LuaFunc_OnDLCComplete = m_GameDLC->GetLuaFunction("OnDLCComplete");
    m_LuaFunc_OnDLCProgress = m_GameDLC->GetLuaFunction("OnDLCProgress");
    // One missing function is only logged; the others stay usable and the missing one is skipped
    // when its turn comes.
    if (!m_LuaFunc_CheckAndDownloadDLC || !m_LuaFunc_OnDLCFailed || !m_LuaFunc_OnDLCInterrupted ||
        !m_LuaFunc_OnDLCComplete || !m_LuaFunc_OnDLCProgress)
        OrlaxEngine::Debug::LogError("GameDLC Function Error");
}

void CGame::DisposeDLC() {
    m_GameDLC.reset();
    m_LuaFunc_CheckAndDownloadDLC.reset();
    m_LuaFunc_OnDLCFailed.reset();
    m_LuaFunc_OnDLCInterrupted.reset();
    m_LuaFunc_OnDLCComplete.reset();
    m_LuaFunc_OnDLCProgress.reset();
}

void CGame::Tick(float deltaTime) {
    if (m_machine) m_machine->Update(deltaTime);
}

// Pausing sets the scale passed to the effects to 0, whatever deltaTimeScale holds. Audio and the
// state machine still get the unscaled deltaTime, so they keep running during a pause.
void CGame::LateTick(float deltaTime) {
    const float timeScale = paused ? 0.0f : deltaTimeScale;
    if (SfxMgr) SfxMgr->Tick(deltaTime, timeScale);
    if (AudioMgr) AudioMgr->Tick(deltaTime);
    if (m_machine) m_machine->LateUpdate(deltaTime);
}

void CGame::FixedTick() {
    if (m_machine) m_machine->FixedTick(OrlaxEngine::Time::fixedDeltaTime());
}

// Before Init there is no machine and the request is dropped without a message.
void CGame::ChangeState(std::string_view stateName, const Framework::Utils::NonOrlax::TupleRef& enterParam) {
    if (m_machine) m_machine->ChangeState(stateName, enterParam, true);
}

// The value is in thousandths: 1500 gives 1500/1000, a scale of 1.5. The float is derived from the
// fixed-point factor so that both describe the same speed; LateTick reads the float.
void CGame::scaleLevel(int value) {
    m_scaleLevel = value;
    deltaTimeScaleFixed = FIXEDMATH::FFactor(value, 1000);
    deltaTimeScale = deltaTimeScaleFixed.single();
}

void CGame::CheckAndDownloadDLC() {
    Orvane::Lua::LuaState* state = Orvane::Lua::LuaScriptMgr::GetMainState();
    // The globals table is fetched only to see that it is there; the function itself comes from
    // the LuaDLC table.
    if (state && state->GetTable("_G", false)) CallIfSet(m_LuaFunc_CheckAndDownloadDLC);
}

void CGame::OnDLCComplete(Framework::Noti::INotification&) {
    CallIfSet(m_LuaFunc_OnDLCComplete);
}
void CGame::OnDLCFailed(Framework::Noti::INotification&) {
    CallIfSet(m_LuaFunc_OnDLCFailed);
}
void CGame::OnDLCInterrupted(Framework::Noti::INotification&) {
    CallIfSet(m_LuaFunc_OnDLCInterrupted);
}

void CGame::OnDLCProgress(Framework::Noti::INotification& noti) {
    using Progress = Framework::Noti::Notification<std::string, float, std::string, float, int, int>;
    // A notification with another payload type gives null here. The globals then keep their
    // earlier values, but the Lua function is still called.
    auto* progress = dynamic_cast<Progress*>(&noti);
    Orvane::Lua::LuaState* state = Orvane::Lua::LuaScriptMgr::GetMainState();
    if (progress && state) {
        if (auto globals = state->GetTable("_G", false)) {
            // The globals must be written before the call at the end, which passes nothing itself.
            // data3 is not handed to Lua.
            globals->SetValue("_downloading_dlc_name", progress->data1);
            globals->SetValue("_downloading_dlc_count", progress->data5);
            globals->SetValue("_downloading_dlc_idx", progress->data6);
            globals->SetValue("_downloading_dlc_total_progress", progress->data2);
            globals->SetValue("_downloading_dlc_single_progress", progress->data4);
            globals->SetValue("_downloading_dlc_network_reachability",
                              static_cast<int>(OrlaxEngine::Application::internetReachability()));
        }
    }
    CallIfSet(m_LuaFunc_OnDLCProgress);
}

// The Lua functions go first, so a notification arriving before its listener is removed calls
// nothing in Lua.
void CGame::Dispose() {
    DisposeDLC();
    // Each removal has to bind the same method and object as the registration in Init, because the
    // listener is built anew here rather than kept.
    NotiCenter::RemoveStaticListener(FrameworkNotis::FILE_SYS_DLC_DOWNLOAD_COMPLETE,
                                     NotiListener::Bind<&CGame::OnDLCComplete>(this));
    NotiCenter::RemoveStaticListener(FrameworkNotis::FILE_SYS_DLC_DOWNLOAD_FAILED,
                                     NotiListener::Bind<&CGame::OnDLCFailed>(this));
    NotiCenter::RemoveStaticListener(FrameworkNotis::FILE_SYS_DLC_DOWNLOAD_INTERRUPTED,
                                     NotiListener::Bind<&CGame::OnDLCInterrupted>(this));
    NotiCenter::RemoveStaticListener(FrameworkNotis::FILE_SYS_DLC_DOWNLOAD_PROGRESS,
                                     NotiListener::Bind<&CGame::OnDLCProgress>(this));
    // The pointer is cleared before the manager's Dispose runs, so a LateTick during or after it
    // skips the manager and a second Dispose does not reach it again.
    if (SfxMgr) std::exchange(SfxMgr, nullptr)->Dispose();
    if (AudioMgr) std::exchange(AudioMgr, nullptr)->Dispose();
    // States torn down here find SfxMgr and AudioMgr already null.
    if (m_machine) m_machine->Dispose();
    // Kept last, so that no member is touched once the singleton base has been disposed.
    LazySingleton::Dispose();
}

}  // namespace Gameplay
