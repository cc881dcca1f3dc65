/*
 * Drives the process from one component that survives scene changes. Awake sets up process-wide
 * services, and Start launches DoStart, which runs over many frames: version, update, data tables,
 * scripts, cameras, events and finally CGame::Init. Until that ends, m_inited keeps the frame
 * callbacks idle; afterwards they pass each tick to the game and its neighbours. Event handlers
 * deal with DLC marking and restarts, and OnDestroy takes back what was registered.
 */
#include "game/GameRoot.h"

#include <filesystem>
#include <fstream>
#include <locale>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "core/events/GameEventManager.h"
#include "core/extensions/ResolutionFitter.h"
#include "core/extensions/SceneEx.h"
#include "core/logging/InternalGA.h"
#include "core/reflection/NumberText.h"
#include "core/settings/GameVersion.h"
#include "core/util/NativeUtil.h"
#include "core/util/TavrinUtil.h"
#include "datapool/DataPoolProxy.h"
#include "engine/objects/Zorvid.h"
#include "engine/rendering/Camera.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Screen.h"
#include "engine/runtime/Time.h"
#include "game/CGame.h"
#include "game/GP_Consts.h"
#include "game/GameUpdater.h"
#include "game/Install.h"
#include "game/detail/ValueConvert.h"
#include "net/NetworkManager.h"
#include "presentation/audio/AudioPlayer.h"
#include "resources/CFileSystem.h"
#include "resources/FileHelper.h"
#include "resources/FileSystem.h"
#include "script/LuaAssetHelper.h"
#include "script/LuaScriptMgr.h"
#include "tools/Tools.h"

using Framework::FileSys::FileSystem;
using Framework::Utils::OrlaxEx::ResolutionFitter;
using Framework::Utils::OrlaxEx::ResolutionFitType;
using Gameplay::CGame;
using OrlaxEngine::Application;
using OrlaxEngine::Debug;
using OrlaxEngine::Routine;
using OrlaxEngine::Zorvid;

namespace {

constexpr std::string_view CHECK_DLC_MARKS = "CHECK_DLC_MARKS_BY_STAGE_ID";
constexpr std::string_view REPAIR_RES = "REPAIR_RES_CONFIRMED";
constexpr std::string_view CATCH_UP_DLC = "OnCatchUpDLCConfirmed";

std::string Now() {
    return Framework::NumberToString(OrlaxEngine::Time::realtimeSinceStartup(), true);
}

void Track(std::string_view key, std::string_view message) {
    QVSDK::InternalGA::GATrack(key, message);
}

const char* BoolText(bool v) {
    return Framework::BooleanToString(v);
}

Zorvid* FindRequired(std::string_view name) {
    Zorvid* go = Zorvid::Find(name);
    if (!go) throw std::runtime_error("the entry scene has no object " + std::string(name));
    return go;
}

// Returns one field more than there are separators, so the result is never empty: "1=abc" gives
// "1" and "abc", "1=" gives "1" and "", and an empty text gives one empty field.
std::vector<std::string> SplitKeepEmpty(std::string_view text, char separator) {
    std::vector<std::string> fields;
    for (std::size_t start = 0;;) {
        const std::size_t at = text.find(separator, start);
        fields.emplace_back(
            text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) return fields;
        start = at + 1;
    }
}

}  // namespace

void GameRoot::Awake() {
    // The first instance keeps the slot; OnDestroy clears it only if it is the one held.
    if (!s_instance) s_instance = this;
    // Number texts everywhere use "." as the decimal point, whatever the machine's locale.
    std::locale::global(std::locale::classic());
    Framework::Audio::AudioPlayer::DebugLog = LogAudio;
    Framework::SceneMgr::SceneEx::Initialize();
    Debug::Trace(Application::persistentDataPath());
    Object::DontDestroyOnLoad(zorvid());
    Application::SetTargetFrameRate(60);
    OrlaxEngine::Screen::SetSleepTimeout(OrlaxEngine::SleepTimeout::NeverSleep);
    // The handle is kept because the callback captures this and has to be removed in OnDestroy.
    m_lowMemoryListener = Application::lowMemory().Add([this] { OnLowMemory(); });
    m_logListener = Application::logMessageReceived().Add(&GameRoot::GA_LogCallback);
    if (useTavrin) {
        Tools::InstallAutomation();
        ThirdSDK::TavrinUtil::Init();
    }
    m_modules.Install(Framework::InstallPhase::BeforeScripts);
}

void GameRoot::Start() {
    Invoke([this] { DelayRequestTrackingAuthorization(); }, 1.0f);
    m_startRoutine = StartCoroutine(DoStart());
    m_started = true;
}

Routine GameRoot::DoStart() {
    InitVersion();
    co_yield nullptr;

    // The game object exists from here on but is initialised only at the end, so the frame
    // callbacks test m_inited and not the instance.
    Framework::Utils::NonOrlax::LazySingleton<CGame>::CreateInstance();
    m_updater = FindRequired("GameUpdater")->GetComponent<GameUpdater>();
    if (!m_updater) throw std::runtime_error("the object GameUpdater has no updater component");
    // Remembers the setting in force, keeps the screen on during the update, and puts it back
    // afterwards. Awake has already chosen NeverSleep, so that is what returns unless something
    // changed it in between.
    const int sleepTimeout = OrlaxEngine::Screen::sleepTimeout();
    OrlaxEngine::Screen::SetSleepTimeout(OrlaxEngine::SleepTimeout::NeverSleep);
    co_yield nullptr;

    co_yield nullptr;

    m_step = "update";
    const float updateBegan = OrlaxEngine::Time::realtimeSinceStartup();
    Track("Internal_BeforeUpdate", Now());
    co_await m_updater->DoUpdate();

    OrlaxEngine::Screen::SetSleepTimeout(sleepTimeout);
    Track("Internal_AfterUpdate", Now());
    // Nothing downloaded means no speed to report. Otherwise it is in KiB per second: 10485760
    // bytes in 5 seconds give 10240 / 5 = 2048.
    if (m_updater->UpdateDataBytes > 0) {
        const float seconds = OrlaxEngine::Time::realtimeSinceStartup() - updateBegan;
        const float speed = static_cast<float>(m_updater->UpdateDataBytes) / 1024.0f / seconds;
        Track("Internal_UpdateSpeed", Framework::NumberToString(speed, true));
    }
    co_yield nullptr;

    m_step = "tables";
    // The tables must be ready before CGame::Init, because the loading state takes its label texts
    // from them.
    DataPoolProxy::Instance().Init();
    m_updater->FakeProgress(0.75f, 0.75f, 0.0f);
    ResolutionFitter::Init();
    Track("Internal_before_lua_init", Now());
    Orvane::Lua::LuaScriptMgr& lua = Orvane::Lua::LuaScriptMgr::Instance();
    lua.SetFakeProgress([updater = m_updater](float begin, float end, float duration) {
        // The updater is checked at each call, so a report that comes after it has gone is
        // dropped.
        if (GameUpdater* u = updater.Get()) u->FakeProgress(begin, end, duration);
    });
    // Placed before CoInit, so the bindings are installed by the time the scripts start.
    m_modules.Install(Framework::InstallPhase::ScriptBindings);
    m_step = "scripts";
    co_await lua.CoInit();

    Track("Internal_after_lua_init", Now());
    m_step = "game";
    Zorvid* uiCamera = FindRequired("UICamera_Front");
    CGame::uiCamera_front = uiCamera->GetComponent<OrlaxEngine::Camera>();
    // The cameras and the event system are built in the entry scene and must outlive it, as CGame
    // holds references to the cameras.
    Object::DontDestroyOnLoad(uiCamera);
    Zorvid* mainCamera = Zorvid::FindWithTag("MainCamera");
    if (!mainCamera) throw std::runtime_error("the entry scene has no object tagged MainCamera");
    CGame::mainCamera = mainCamera->GetComponent<OrlaxEngine::Camera>();
    Object::DontDestroyOnLoad(mainCamera);
    Object::DontDestroyOnLoad(FindRequired("EventSystem"));

    GameEventManager& events = GameEventManager::Instance();
    events.RegisterEvent(CHECK_DLC_MARKS, GameEventHandler::Bind<&GameRoot::OnCheckDLCMarksByStageID>(this));
    events.RegisterEvent(REPAIR_RES, GameEventHandler::Bind<&GameRoot::OnRepairResConfirmed>(this));
    events.RegisterEvent(CATCH_UP_DLC, GameEventHandler::Bind<&GameRoot::OnCatchUpDLCConfirmed>(this));
    // Lets OnDestroy skip the removal when the start never got this far.
    m_eventsRegistered = true;
    CGame::Instance()->Init();
    // Opens the gate for Update, LateUpdate and FixedUpdate. If a step above throws, it stays shut
    // and m_step still names the stage that failed.
    m_inited = true;
    m_step = "done";
}

void GameRoot::InitVersion() {
    try {
        std::string error;
        const std::string text = Framework::FileSys::FileHelper::ReadAllText(
            std::string(FileSystem::APP_BRANCH_FILEPATH), error, true);
        if (!error.empty()) {
            GameVersion::CurrentVersion = "Global";
            GameVersion::SubVersion = "UNKNOWN";
        } else {
            // Not trimmed: "1 =abc" is not the China branch.
            const std::vector<std::string> fields = SplitKeepEmpty(text, '=');
            // "1=abc" gives China and "abc"; "2" gives Global and UNKNOWN. Field 0 exists even for
            // an empty file.
            GameVersion::CurrentVersion = fields[0] == "1" ? "China" : "Global";
            GameVersion::SubVersion = fields.size() > 1 ? fields[1] : "UNKNOWN";
        }
    } catch (const std::exception&) {
        // A standard exception ends in the same defaults as a read error, so the start goes on.
        GameVersion::CurrentVersion = "Global";
        GameVersion::SubVersion = "UNKNOWN";
    }
    Debug::Log("CurrentVersion:" + GameVersion::CurrentVersion);
    Debug::Log("SubVersion:" + GameVersion::SubVersion);
}

void GameRoot::OnCheckDLCMarksByStageID(const Framework::ValueArray& param) {
    const int32_t stageId = Gameplay::detail::ToInt32(param.at(0));
    const bool markFirst = Gameplay::detail::ToBoolean(param.at(1));
    GameEventManager& events = GameEventManager::Instance();
    // With a development address no DLC is marked, and the ready event goes out at once.
    if (FileSystem::IsDevelopmentAddress(FileSystem::REMOTE_IP())) {
        events.SendEventImmediately("DLC_STATES_READY");
        return;
    }
    bool marked = false;
    if (auto table = DataPoolProxy::Instance().GetTable(E_DATA_POOL::MAIN, "dlc_nodes")) {
        const int32_t rows = table->GetLength();
        for (int32_t i = 0; i < rows; ++i) {
            DataPoolVariable row = table->IndexOf(i);
            // Strictly below: with stageId 30, rows for 10 and 20 are marked but not the one for
            // 30. The |= still calls MarkDLC for each matching row after one has returned true.
            if (row.MemberOf("stage_id").ToInterger() < stageId)
                marked |= Framework::FileSys::CFileSystem::MarkDLC(row.MemberOf("dlc_name").ToString());
        }
        // Row 0 is marked here whatever its stage_id.
        if (markFirst && rows > 0)
            marked |=
                Framework::FileSys::CFileSystem::MarkDLC(table->IndexOf(0).MemberOf("dlc_name").ToString());
    }
    // If no MarkDLC call returned true there is nothing to wait for. Otherwise a message box
    // request goes out instead of the ready event, carrying the name of the event whose handler
    // restarts the app.
    if (!marked) {
        events.SendEventImmediately("DLC_STATES_READY");
        return;
    }
    std::string message;
    if (auto text = DataPoolProxy::Instance().FindByKey(E_DATA_POOL::MAIN, "common_language", 147))
        message = text->MemberOf("t_panellanguage").ToString();
    events.SendEvent("UI_MESSAGEBOX",
                     {Framework::Value(message), Framework::Value(1), Framework::Value(CATCH_UP_DLC)});
}

void GameRoot::OnRepairResConfirmed(const Framework::ValueArray&) {
    const std::filesystem::path marker = FileSystem::LOCAL_ROOT() + std::string(FileSystem::FORCE_CLEAR);
    std::error_code ec;
    // An existing marker is left alone. When the check itself fails, exists returns false and the
    // write is tried.
    if (!std::filesystem::exists(marker, ec)) {
        std::ofstream out(marker, std::ios::binary | std::ios::trunc);
        out << "true";
        // Flushing here brings a failed write to light before the restart; the restart is
        // requested either way.
        if (!out.flush()) Debug::LogError("cannot write " + marker.string());
    }
    NativeUtil::RestartApp(0);
}

void GameRoot::OnCatchUpDLCConfirmed(const Framework::ValueArray&) {
    NativeUtil::RestartApp(0);
}

void GameRoot::GA_LogCallback(const std::string& condition, const std::string& stackTrace,
                              OrlaxEngine::LogType type) {
    QVSDK::InternalGA::LogCallback(condition, stackTrace, type);
}

void GameRoot::OnLowMemory() {
    Debug::Log("GameRoot OnLowMemory: unloading unused assets");
    // The headless engine frees an asset as soon as its last holder lets go, so nothing unused
    // is left to unload here.
}

void GameRoot::DelayRequestTrackingAuthorization() {
    NativeUtil::RequestTrackingAuthorizationWithCompletionHandler_IOS();
}

void GameRoot::PrepareDesktop() {
    Framework::Audio::AudioPlayer::DebugLog = LogAudio;
}

void GameRoot::Update() {
    if (!m_inited) return;
    // Recomputed each frame, so a changed window size is picked up. Fit types below Approach_16_9
    // scale by width, the others by height: width 2400 gives 0.8, height 1440 gives 0.75.
    CGame::resolutionScale = ResolutionFitter::m_fitType < ResolutionFitType::Approach_16_9
                                 ? 1920.0f / static_cast<float>(OrlaxEngine::Screen::width())
                                 : 1080.0f / static_cast<float>(OrlaxEngine::Screen::height());
    // Network first, then the game, then the event manager, whose tick thus follows whatever the
    // other two did this frame.
    Orvane::Network::NetworkManager::Tick();
    CGame::Instance()->Tick(OrlaxEngine::Time::deltaTime());
    GameEventManager::Instance().Tick();
}

void GameRoot::LateUpdate() {
    if (!m_inited) return;
    const float deltaTime = OrlaxEngine::Time::deltaTime();
    CGame::Instance()->LateTick(deltaTime);
    Orvane::Lua::LuaAssetHelper::Instance().LateTick(deltaTime);
}

void GameRoot::FixedUpdate() {
    if (!m_inited) return;
    CGame::Instance()->FixedTick();
}

void GameRoot::OnApplicationPause(bool pauseStatus) {
    Debug::Log(std::string("Game Root OnApplicationPause:") + BoolText(pauseStatus));
    // Sent without testing m_inited, so listeners can be called while the start is still running.
    GameEventManager::Instance().SendEventImmediately("ON_APPLICATION_PAUSE",
                                                      {Framework::Value(pauseStatus)});
}

void GameRoot::OnApplicationFocus(bool focusStatus) {
    Debug::Log(std::string("Game Root OnApplicationFocus:") + BoolText(focusStatus));
    GameEventManager::Instance().SendEventImmediately("ON_APPLICATION_FOCUS",
                                                      {Framework::Value(focusStatus)});
}

void GameRoot::OnApplicationQuit() {
    Debug::Log("Game Root OnApplicationQuit");
    // Goes out before the tables are disposed, so listeners called here can still read them.
    GameEventManager::Instance().SendEventImmediately("ON_APPLICATION_QUIT");
    DataPoolProxy::Instance().Dispose();
}

void GameRoot::OnDestroy() {
    if (s_instance == this) s_instance.Reset();
    // The process-wide callbacks and handlers point at this component: none may outlive it.
    Application::lowMemory().Remove(m_lowMemoryListener);
    Application::logMessageReceived().Remove(m_logListener);
    if (m_eventsRegistered) {
        GameEventManager& events = GameEventManager::Instance();
        // Removal builds the handler from the same method and object as at registration.
        events.RemoveEvent(CHECK_DLC_MARKS,
                           GameEventHandler::Bind<&GameRoot::OnCheckDLCMarksByStageID>(this));
        events.RemoveEvent(REPAIR_RES, GameEventHandler::Bind<&GameRoot::OnRepairResConfirmed>(this));
        events.RemoveEvent(CATCH_UP_DLC, GameEventHandler::Bind<&GameRoot::OnCatchUpDLCConfirmed>(this));
    }
    // The instance is missing if the component dies before DoStart creates it.
    if (CGame* game = CGame::Instance()) game->Dispose();
    Orvane::Network::NetworkManager::OnApplicationQuit();
    Framework::SceneMgr::SceneEx::Release();
    if (useTavrin) ThirdSDK::TavrinUtil::Release();
    // Comes last, so the installed modules are still in place while the game is disposed.
    m_modules.UninstallAll();
}
