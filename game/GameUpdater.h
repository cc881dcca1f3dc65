#pragma once
// The first screen: logo and music, the update panel (two bars and a label), the loading panel
// (one bar and a label), a one-button dialog and a tap-to-retry hint. DoUpdate waits for the
// network, takes the remote addresses from the update configuration, checks the application
// number against the server's, then runs the file system's pre-update and update, retrying after
// every failure once the player has answered the dialog and tapped the screen. Afterwards the
// screen stays up as the loading screen of the Lua start and of the INITIALIZE state.
//
// The screen elements are records set by the entry scene; a bar's fill is its horizontal scale.
// Main thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/objects/Component.h"
#include "engine/objects/Ref.h"
#include "engine/objects/Transform.h"
#include "engine/objects/Zorvid.h"
#include "engine/runtime/Coroutine.h"
#include "engine/runtime/Routine.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UICanvas.h"
#include "engine/ui/UIText.h"

namespace Framework::Noti {
class INotification;
}

class GameUpdater : public OrlaxEngine::Component {
public:
    template <class T>
    using Ref = OrlaxEngine::Ref<T>;

    // Screen elements, set by the entry scene.
    Ref<OrlaxEngine::UI::Canvas> canvas;
    Ref<OrlaxEngine::Zorvid> logo;
    Ref<OrlaxEngine::AudioSource> bgm;
    Ref<OrlaxEngine::Zorvid> panel_go;
    Ref<OrlaxEngine::Zorvid> panel_update;
    Ref<OrlaxEngine::UI::Text> label_update_progress;
    Ref<OrlaxEngine::UI::Text> tips_update;
    Ref<OrlaxEngine::Transform> update_progress_bar_total;
    Ref<OrlaxEngine::Transform> update_progress_bar_single;
    Ref<OrlaxEngine::Zorvid> panel_loading;
    Ref<OrlaxEngine::UI::Text> label_loading_progress;
    Ref<OrlaxEngine::UI::Text> tips_loading;
    Ref<OrlaxEngine::Transform> loading_progress_bar;
    Ref<OrlaxEngine::Zorvid> dialogRoot;
    Ref<OrlaxEngine::Zorvid> dialogStyleOk;
    Ref<OrlaxEngine::Zorvid> dialogStyleYesNo;
    Ref<OrlaxEngine::UI::Button> dialogBtnOk;
    Ref<OrlaxEngine::UI::Text> dialogContent;
    Ref<OrlaxEngine::UI::Text> touchScreen;

    // The first updater created; cleared when it is destroyed.
    static GameUpdater* instance() { return s_instance.Get(); }

    // Bytes the update has to download, from the last pre-update; 0 when nothing.
    std::int64_t UpdateDataBytes = 0;

    // The whole update; run once, to its end, by the root's start routine.
    OrlaxEngine::Routine DoUpdate();
    // The overall bar: at once to end when duration is not above 0, else from begin to end
    // over duration seconds (linear). A running animation stops where it stands.
    void FakeProgress(float begin, float end, float duration);
    // Switches to the loading panel and shows progress and label.
    void OnLoadingProgress(float progress, const std::string& label);
    // The screen text of key, "missing text" when the key is unknown.
    std::string GetText(std::string_view key) const;

    // File-system callbacks.
    void OnUpdateProgress(const std::string& phase, const std::string& fileName, float totalProgress,
                          float singleProgress, int totalCount, int currIndex, std::int64_t totalSize,
                          std::int64_t loadedSize);
    void OnUpdateError(const std::string& phase, const std::string& message);

    bool interruptedByDialog() const { return _interrupt_by_dialog; }
    bool waitingForRetry() const { return _waiting_for_retry; }

    // With no input device nobody can answer a dialog: from SetNoInputDevice on, each dialog is
    // answered after `delay` seconds as its button and the tap would be, at most `retries` times
    // in the process; the next dialog logs an error and quits with exit code 1.
    static void SetNoInputDevice(int retries, float delay = 1.0f);
    static void SetInputDevice();
    // The text of the dialog that stayed unanswered, empty while none has.
    static const std::string& unansweredDialog() { return s_unanswered; }
    // The message of the last update error reported in this process, as a line for a user (an MD5
    // check names the expected and the found digest and size); empty after a pass that succeeded.
    static const std::string& lastUpdateError() { return s_lastError; }
    static std::string DescribeUpdateError(const std::string& message);

    // The content server for this process instead of the update configuration's address (remote
    // address and root alike); empty: the configuration's.
    static void SetServer(std::string address) { s_server = std::move(address); }

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void LoadLanguage();
    void LoadLanguageElement(const std::string& text, const std::string& tag);
    // Every dialog is echoed as "Dialog: <message> [<button>]".
    void ShowDialog(const std::string& message, std::function<void()> action, std::string_view button = "OK");
    void CloseDialog();
    void BeginWaiting();
    void OnTap(Framework::Noti::INotification& noti);
    void EndWaiting();
    OrlaxEngine::Routine AnswerForThePlayer();
    // The files the update pass installs, taken from the pre-update; logged once it succeeds.
    void NoteFilesToInstall();
    void LogInstalledFiles();
    void SetLabels(float total, float single, const std::string& label, bool waiting);
    void OnNetworkAction();
    void OnErrorAction();
    void OnUpdateAppAction();
    OrlaxEngine::Routine WaitForPlayer();
    OrlaxEngine::Routine NetworkCheck();
    OrlaxEngine::Routine VersionStep();
    OrlaxEngine::Routine ResourceStep();
    OrlaxEngine::Routine Tween(float begin, float end, float duration);

    static inline Ref<GameUpdater> s_instance;
    static inline int s_noInputRetries = -1;  // below 0: a player answers
    static inline float s_noInputDelay = 1.0f;
    static inline int s_noInputAnswers = 0;
    static inline std::string s_unanswered;
    static inline std::string s_lastError;
    static inline std::string s_server;

    bool _network_ready = false;
    bool _download_failed = false;
    bool _step_done = false;
    bool _interrupt_by_dialog = false;
    bool _waiting_for_retry = false;
    bool m_tapListener = false;
    std::map<std::string, std::string, std::less<>> _language;
    OrlaxEngine::Coroutine _tween;
    std::vector<std::string> m_toInstall;
};
