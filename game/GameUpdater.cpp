/*
 * Runs the start-up update as a chain of coroutines and draws its state on the screen. DoUpdate
 * loads the texts, then awaits the version step, which sets the remote addresses, and after it the
 * resource step, which downloads and installs from them. The file system reports back through
 * callbacks that move the bars or record a failure and open a dialog. The steps never wait on the
 * button directly: they poll two flags, one raised while a dialog is open and one while a tap is
 * awaited, and go on once both are down. The static members outlive a single updater and hold the
 * process-wide choices and the last error.
 */
#include "game/GameUpdater.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <stdexcept>
#include <vector>

#include "core/events/FrameworkNotis.h"
#include "core/events/NotiCenter.h"
#include "core/logging/InternalGA.h"
#include "core/reflection/NumberText.h"
#include "core/reflection/PrintableText.h"
#include "core/settings/CGameSetting.h"
#include "core/settings/GameVersion.h"
#include "core/util/NativeUtil.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Time.h"
#include "platform/XmlDocument.h"
#include "resources/CFileSystem.h"
#include "resources/FileHelper.h"
#include "resources/FileSystem.h"
#include "resources/PlatformUpdateConfig.h"

using Framework::FileSys::CFileSystem;
using Framework::FileSys::FileHelper;
using Framework::FileSys::FileSystem;
using OrlaxEngine::Application;
using OrlaxEngine::Debug;
using OrlaxEngine::Routine;

namespace {

// The screen elements are weak references filled in by the entry scene, so an unset or destroyed
// one is skipped here and in the two helpers below. Callers need no check of their own.
void SetActive(const OrlaxEngine::Ref<OrlaxEngine::Zorvid>& go, bool active) {
    if (auto* z = go.Get()) z->SetActive(active);
}

void SetText(const OrlaxEngine::Ref<OrlaxEngine::UI::Text>& label, std::string text) {
    if (auto* t = label.Get()) t->text = std::move(text);
}

// The fill is written unclamped as the horizontal scale: 0.25 shows a quarter of the bar, 0 an
// empty one.
void SetBar(const OrlaxEngine::Ref<OrlaxEngine::Transform>& bar, float fill) {
    if (auto* t = bar.Get()) t->SetLocalScale({fill, 1.0f, 1.0f});
}

// The error_code overload keeps a missing or unreadable path from throwing; it simply answers
// false, as does a directory.
bool FileExists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

// The first element named tag, the root included, in document order. The override file may nest
// without bound, so the walk keeps its own stack rather than recursing.
Orvane::Platform::XmlElement FindElement(const Orvane::Platform::XmlElement& root, std::string_view tag) {
    std::vector<Orvane::Platform::XmlElement> pending{root};
    while (!pending.empty()) {
        Orvane::Platform::XmlElement e = std::move(pending.back());
        pending.pop_back();
        if (e.Name() == tag) return e;
        auto children = e.Children();
        // Children go onto the stack last to first, so the first child is popped next and its
        // subtree is finished before its siblings. For a root holding A (with child B) and C, the
        // visits are root, A, B, C.
        pending.insert(pending.end(), std::make_move_iterator(children.rbegin()),
                       std::make_move_iterator(children.rend()));
    }
    return {};
}

std::string VersionTag() {
    return GameVersion::CurrentVersion == "China" ? "zh_cn" : "en_us";
}

// An application number read through the file helper on the pool (the frames go on meanwhile);
// 0 and failed when the read fails or its text is not a whole number.
Routine ReadAppNo(std::string path, std::int64_t* number, bool* failed) {
    // The path is taken by value because the routine is suspended during the read and a caller's
    // temporary may be gone by then. The two result pointers are not copied, so what they point to
    // must live until the routine ends; VersionStep keeps both in its own frame while it awaits.
    std::string text, error;
    co_await FileHelper::ReadAllTextRoutine(path, true, &text, &error);
    *number = 0;
    *failed = !error.empty();
    if (*failed) co_return;
    // The parse result is optional, so a number that really is 0 still counts as read and is told
    // apart from text that is no number.
    if (auto parsed = FileSystem::ParseBuildNo(text)) {
        *number = *parsed;
        co_return;
    }
    *failed = true;
    Debug::LogWarning("The application number of " + Framework::PrintableText(path) +
                      " is not a whole number: " + Framework::PrintableText(text, 64));
}

}  // namespace

void GameUpdater::Awake() {
    // The first updater stays the instance while it lives; a later one does not replace it.
    if (!s_instance) s_instance = this;
    OrlaxEngine::Object::DontDestroyOnLoad(zorvid());
    // The file system's gathering moves the overall bar while it works.
    FileSystem::SetFakeProgressHandler([](float begin, float end, float duration) {
        // The handler captures nothing and looks the instance up on each call, so a call that
        // arrives after the updater is gone does nothing.
        if (GameUpdater* u = instance()) u->FakeProgress(begin, end, duration);
    });
}

void GameUpdater::Start() {
    SetActive(logo, true);
    if (auto* source = bgm.Get())
        source->volume =
            Gameplay::CGameSetting::JustSeekBGMVolumeFromIniFile() * Gameplay::CGameSetting::Volume_BGM_Fix;
}

void GameUpdater::OnDestroy() {
    // A listener bound to this object must not outlast it, so one still registered from an
    // unfinished tap wait is removed here.
    if (m_tapListener)
        Framework::Noti::NotiCenter::RemoveStaticListener(
            Framework::Noti::FrameworkNotis::SCREEN_TOUCH_DOWN_IGNORE_UI,
            Framework::Noti::NotiListener::Bind<&GameUpdater::OnTap>(this));
    m_tapListener = false;
    // Only the registered instance takes the progress handler down; the end of another updater
    // leaves it in place.
    if (s_instance == this) {
        s_instance.Reset();
        FileSystem::SetFakeProgressHandler(nullptr);
    }
}

std::string GameUpdater::GetText(std::string_view key) const {
    auto it = _language.find(key);
    return it == _language.end() ? "missing text" : it->second;
}

// Adds the children of the first element named tag to the table, element name as key and inner
// text as value. It throws on malformed XML, a missing element or a key given twice. Entries added
// before the throw remain, so the caller has to clear the table.
void GameUpdater::LoadLanguageElement(const std::string& text, const std::string& tag) {
    Orvane::Platform::XmlDocument doc;
    std::string error;
    if (!doc.Parse(text, &error)) throw std::runtime_error("update_language: " + error);
    Orvane::Platform::XmlElement element = FindElement(doc.Root(), tag);
    if (!element) throw std::runtime_error("update_language: no element " + tag);
    for (const auto& node : element.Children())
        if (!_language.emplace(node.Name(), node.InnerText()).second)
            throw std::runtime_error("update_language: the text " + node.Name() + " is given twice");
}

// Fills the text table from the override file if there is one, else from the packaged file, and
// picks the language element by the selection file or, without one, by the game version. Must run
// before the first GetText of the update.
void GameUpdater::LoadLanguage() {
    _language.clear();
    const std::string builtIn(FileSystem::UPDATE_LANGUAGE_FILEPATH);
    const std::string override = FileSystem::UPDATE_LANGUAGE_FILEPATH_OVERRIDE();
    std::string error;
    std::string text = FileHelper::ReadAllText(FileExists(override) ? override : builtIn, error, true);
    // With the table left empty, GetText answers "missing text" for every key and the update still
    // goes on.
    if (!error.empty()) return;
    try {
        std::string tag = VersionTag();
        const std::string select = FileSystem::UPDATE_LANGUAGE_SELECT();
        if (FileExists(select)) {
            std::string selectError;
            std::string selected = FileHelper::ReadAllText(select, selectError, true);
            // A selection that cannot be read leaves the version's own tag in force.
            if (selectError.empty()) tag = std::move(selected);
        }
        LoadLanguageElement(text, tag);
    } catch (const std::exception&) {
        // A broken override or selection: the packaged texts in the version's language.
        _language.clear();
        // This second attempt is not guarded: if the packaged file cannot be parsed either, the
        // exception leaves LoadLanguage and ends up in DoUpdate.
        text = FileHelper::ReadAllText(builtIn, error, true);
        if (error.empty()) LoadLanguageElement(text, VersionTag());
    }
}

void GameUpdater::SetNoInputDevice(int retries, float delay) {
    // Below zero means that a player answers, so a negative count is raised to 0, which makes the
    // very first dialog quit. The answer count starts afresh with each call.
    s_noInputRetries = std::max(retries, 0);
    s_noInputDelay = delay;
    s_noInputAnswers = 0;
    s_unanswered.clear();
}

// Affects the dialogs shown from now on; an automatic answer that is already waiting out its delay
// still presses the button.
void GameUpdater::SetInputDevice() {
    s_noInputRetries = -1;
}

void GameUpdater::ShowDialog(const std::string& message, std::function<void()> action,
                             std::string_view button) {
    // Raising this flag is what holds the update routines in WaitForPlayer until CloseDialog
    // lowers it.
    _interrupt_by_dialog = true;
    SetActive(dialogRoot, true);
    SetActive(dialogStyleOk, true);
    SetActive(dialogStyleYesNo, false);
    SetText(dialogContent, message);
    // Handlers are added, not replaced, which is why the closing actions clear the button. The
    // button text goes to the log only; nothing here writes it on the screen.
    if (auto* b = dialogBtnOk.Get()) b->onClick.Add(std::move(action));
    Debug::Log("Dialog: " + message + " [" + std::string(button) + "]");
    if (s_noInputRetries >= 0) StartCoroutine(AnswerForThePlayer());
}

Routine GameUpdater::AnswerForThePlayer() {
    // The count runs over all dialogs, not per dialog. With retries at 2, the first two dialogs
    // are answered as 1 and 2, and the third finds 2 >= 2, stores its text and quits with code 1.
    if (s_noInputAnswers >= s_noInputRetries) {
        s_unanswered = dialogContent ? dialogContent->text : std::string();
        Debug::LogError("No input device: the dialog stays unanswered after " +
                        std::to_string(s_noInputAnswers) + " retries; quitting");
        Application::Quit(1);
        co_return;
    }
    const int answer = ++s_noInputAnswers;
    co_yield OrlaxEngine::WaitForSeconds{s_noInputDelay};
    Debug::Log("No input device: pressing [OK] (" + std::to_string(answer) + " of " +
               std::to_string(s_noInputRetries) + ")");
    // Runs the same handlers a real press would, so the dialog's own action decides what comes
    // next.
    if (auto* b = dialogBtnOk.Get()) b->onClick.Invoke();
    co_yield nullptr;
    // The network and error actions have begun a tap wait by now, and ending it stands in for the
    // tap. The action of the application update begins none, so nothing is ended then.
    if (_waiting_for_retry) EndWaiting();
}

void GameUpdater::CloseDialog() {
    _interrupt_by_dialog = false;
    // Without this the finished dialog's action would run again together with that of the next
    // dialog.
    if (auto* button = dialogBtnOk.Get()) button->onClick.Clear();
    SetActive(dialogRoot, false);
}

void GameUpdater::BeginWaiting() {
    _waiting_for_retry = true;
    // The flag keeps a repeated call from registering the listener twice, so one removal is enough
    // to end the wait.
    if (!m_tapListener)
        Framework::Noti::NotiCenter::AddStaticListener(
            Framework::Noti::FrameworkNotis::SCREEN_TOUCH_DOWN_IGNORE_UI,
            Framework::Noti::NotiListener::Bind<&GameUpdater::OnTap>(this));
    m_tapListener = true;
    SetLabels(0, 0, "", true);
}

void GameUpdater::OnTap(Framework::Noti::INotification&) {
    EndWaiting();
}

// Lowers the flag WaitForPlayer polls and removes the listener, bound to the same method and
// object as in BeginWaiting. Reached from a tap or from the automatic answer.
void GameUpdater::EndWaiting() {
    _waiting_for_retry = false;
    Framework::Noti::NotiCenter::RemoveStaticListener(
        Framework::Noti::FrameworkNotis::SCREEN_TOUCH_DOWN_IGNORE_UI,
        Framework::Noti::NotiListener::Bind<&GameUpdater::OnTap>(this));
    m_tapListener = false;
    SetLabels(0, 0, "", false);
}

void GameUpdater::SetLabels(float total, float single, const std::string& label, bool waiting) {
    SetBar(update_progress_bar_total, total);
    SetBar(update_progress_bar_single, single);
    SetText(label_update_progress, label);
    // An empty label clears the text on the screen but sends no status line.
    if (!label.empty()) Debug::Status(label);
    if (auto* hint = touchScreen.Get()) hint->zorvid()->SetActive(waiting);
}

// Closing the dialog and beginning the tap wait happen within one call, so a polling routine never
// sees both flags down in between and the retry starts only after the tap.
void GameUpdater::OnNetworkAction() {
    CloseDialog();
    BeginWaiting();
}

void GameUpdater::OnErrorAction() {
    CloseDialog();
    _network_ready = false;
    BeginWaiting();
}

void GameUpdater::OnUpdateAppAction() {
    // Removes the handler so that another press cannot open the market again. The dialog flag
    // stays raised, since the application is about to quit.
    if (auto* button = dialogBtnOk.Get()) button->onClick.Clear();
    NativeUtil::openAPPMarket();
    Application::Quit();
}

// Returns at once when neither flag is up, otherwise checks again each frame.
Routine GameUpdater::WaitForPlayer() {
    while (_interrupt_by_dialog || _waiting_for_retry) co_yield nullptr;
}

// Asks afresh on each call, whatever an earlier check found. While there is no connection it shows
// the dialog, and the next round of the loop waits for the answer and the tap before testing
// again.
Routine GameUpdater::NetworkCheck() {
    _network_ready = false;
    while (!_network_ready) {
        co_await WaitForPlayer();
        // Any connection will do; a metered one is not asked about.
        if (Application::internetReachability() != OrlaxEngine::NetworkReachability::NotReachable)
            _network_ready = true;
        else
            ShowDialog(GetText("check_network"), [this] { OnNetworkAction(); });
    }
}

Routine GameUpdater::VersionStep() {
    _step_done = false;
    while (!_step_done) {
        co_await WaitForPlayer();
        co_await NetworkCheck();
        if (auto config = Framework::FileSys::PlatformUpdateConfig::CreateFromConfig(false)) {
            FileSystem::SetRemote(config->Resource_Update_RemoteIP, config->Resource_Update_RemoteRoot);
            FileSystem::SetRemoteBackups(config->Resource_Update_Backups);
        }
        // This has to follow the configuration, because it replaces the address the configuration
        // has just set. Without a configuration or a server here, the remote stays as it was.
        if (!s_server.empty()) {
            // The configuration's backups belong to its own server.
            FileSystem::SetRemote(s_server, s_server);
            FileSystem::SetRemoteBackups({});
        }
        // Tested after both sources of the address have been applied, so it judges the one the
        // update will really use.
        if (FileSystem::IsDevelopmentAddress(FileSystem::REMOTE_IP())) {
            Debug::Log("Development resource address: the application version check is skipped");
            _step_done = true;
            break;
        }
        bool localFailed = false, remoteFailed = false;
        std::int64_t local = 0, remote = 0;
        co_await ReadAppNo(std::string(FileSystem::PACKAGE_APP_NO), &local, &localFailed);
        co_yield nullptr;
        co_await ReadAppNo(FileSystem::REMOTE_APP_NO() + FileHelper::GenerateRandomURLParam(12), &remote,
                           &remoteFailed);
        co_yield nullptr;
        Debug::Log("App Version Local:" + std::to_string(local) + ",Remote:" + std::to_string(remote));
        if (remoteFailed) {
            Debug::Log("RemoteAppNo is Null,Retry");
            ShowDialog(GetText("check_network"), [this] { OnNetworkAction(); });
        }
        // Only a strictly higher remote number demands a new application: local 105 against remote
        // 107 stops here, while 107 against 105 or against 107 goes on.
        if (local < remote) {
            Debug::Log("New App Version founded");
            ShowDialog(GetText("updateapp_tips"), [this] { OnUpdateAppAction(); });
            // The routine must not return, or DoUpdate would go on to the resource step with an
            // outdated application.
            for (;;) co_yield nullptr;  // the dialog's button quits
        }
        Debug::Log("App Version is Latest,next step");
        _step_done = true;
    }
}

// Repeats pre-update and update until a pass ends without an error. Failures arrive through the
// callback, which sets _download_failed and opens the dialog; the flag is therefore lowered before
// each phase and read after it.
Routine GameUpdater::ResourceStep() {
    // The callbacks may outlive this component inside the file system's routines.
    Ref<GameUpdater> self(this);
    auto onError = [self](const std::string& phase, const std::string& message) {
        if (GameUpdater* u = self.Get()) u->OnUpdateError(phase, message);
    };
    auto onProgress = [self](const std::string& phase, const std::string& name, float total, float single,
                             int count, int index, std::int64_t size, std::int64_t loaded) {
        if (GameUpdater* u = self.Get())
            u->OnUpdateProgress(phase, name, total, single, count, index, size, loaded);
    };
    _step_done = false;
    while (!_step_done) {
        co_await WaitForPlayer();
        co_await NetworkCheck();
        _download_failed = false;
        co_await CFileSystem::PreUpdate(onError);
        QVSDK::InternalGA::GATrack("Internal_after_res_check", Application::platformName());
        const int files = CFileSystem::GetNeedDownloadFileCount();
        if (files > 0) UpdateDataBytes = CFileSystem::GetNeedDownloadBytes();
        // The dialog is already open at this point, so the next round halts in WaitForPlayer first
        // and the pre-update is not repeated before the player has answered.
        if (_download_failed) continue;
        co_await NetworkCheck();
        if (files > 0)
            Debug::Log(">>>>>>>>>>>> totalMB:" + std::to_string(UpdateDataBytes / 1048576) +
                       ",freeDiskSpace:" + std::to_string(NativeUtil::GetFreeDiskSpace()));
        // Has to come between the two phases: the pre-update has made the session lists, and the
        // names are copied before the update works through them.
        NoteFilesToInstall();
        _download_failed = false;
        co_await CFileSystem::DoUpdate(onProgress, onError);
        if (!_download_failed) {
            // A success wipes the message of earlier failed passes, so lastUpdateError speaks only
            // of an unresolved failure.
            s_lastError.clear();
            LogInstalledFiles();
            _step_done = true;
        }
    }
}

void GameUpdater::NoteFilesToInstall() {
    // Each pass starts a new list, so the names of a failed pass are not logged along with those
    // of the retry.
    m_toInstall.clear();
    Framework::FileSys::FileSystem* fs = CFileSystem::GetFileSystem();
    if (!fs) return;
    // Either list may be absent, hence the test before it is walked. Downloaded and extracted
    // files go into the same list, downloads first.
    for (auto* sessions : {&fs->DownloadSessions(), &fs->ExtractSessions()})
        if (*sessions)
            for (const auto& s : **sessions) m_toInstall.push_back(s.name);
}

void GameUpdater::LogInstalledFiles() {
    // A development address reads nothing remote, so an empty folder is not "up to date".
    if (FileSystem::IsDevelopmentAddress(FileSystem::REMOTE_IP()))
        Debug::Notice("Development address " + FileSystem::REMOTE_IP() + ": the resource update is skipped" +
                      (m_toInstall.empty() ? "" : "; only packaged files are installed"));
    else if (m_toInstall.empty())
        Debug::Notice("Nothing to update: the installed files match the version list");
    // Returns before the count, so "Updated 0 files" is never written.
    if (m_toInstall.empty()) return;
    for (const std::string& name : m_toInstall) Debug::Log("Updated " + name);
    Debug::Notice("Updated " + std::to_string(m_toInstall.size()) +
                  (m_toInstall.size() == 1 ? " file" : " files"));
    m_toInstall.clear();
}

Routine GameUpdater::DoUpdate() {
    SetActive(panel_go, false);
    SetActive(panel_update, false);
    SetActive(panel_loading, false);
    // The three panels stay hidden for this time and only what else the scene shows, such as the
    // logo from Start, is visible.
    co_yield OrlaxEngine::WaitForSeconds{1.5f};

    LoadLanguage();
    SetActive(panel_update, true);
    SetText(touchScreen, GetText("tap_retry"));
    SetLabels(0, 0, GetText("check_ver"), false);
    UpdateDataBytes = 0;
    QVSDK::InternalGA::GATrack("Internal_before_res_check", Application::platformName());
    co_yield nullptr;

    // The order matters: the version step sets the server address that the resource step reads
    // from.
    co_await VersionStep();
    co_await ResourceStep();
    SetLabels(0.75f, 0, GetText("initializing"), false);
    Debug::EndStatus();
}

// Turns a file-system report into bars, label and tip. The phase name picks the text, and a phase
// not listed here leaves the screen as it was.
void GameUpdater::OnUpdateProgress(const std::string& phase, const std::string& /*fileName*/,
                                   float totalProgress, float singleProgress, int totalCount, int currIndex,
                                   std::int64_t /*totalSize*/, std::int64_t /*loadedSize*/) {
    // Toward zero; a NaN or out-of-range progress must not reach the cast, whose result is undefined.
    const float scaled = totalProgress * 100;
    // The upper bound is 2 to the 31st, since the largest int has no exact float and comparing
    // with it would be rounded. Ordinary values lose their fraction: a progress of 0.456 gives
    // 45.6 and shows 45.
    const int percent = std::isnan(scaled)         ? 0
                        : scaled >= 2147483648.0f  ? std::numeric_limits<int>::max()
                        : scaled <= -2147483648.0f ? std::numeric_limits<int>::min()
                                                   : static_cast<int>(scaled);
    // With progress 0.456, index 3 and count 12, the downloading text is followed by " 45%
    // [3/12]".
    auto counted = [&](std::string_view key) {
        return GetText(key) + " " + std::to_string(percent) + "% [" + std::to_string(currIndex) + "/" +
               std::to_string(totalCount) + "]";
    };
    if (phase == "downloading") {
        SetLabels(totalProgress, singleProgress, counted("downloading"), false);
        SetText(tips_update, GetText("waitting_download"));
    } else if (phase == "extracting") {
        SetLabels(totalProgress, singleProgress, counted("extracting"), false);
        SetText(tips_update, "");
    } else if (phase == "moving") {
        // Moving and the build phases have no progress per file, so the lower bar is emptied and
        // the label carries no count.
        SetLabels(totalProgress, 0, GetText("check_ver"), false);
        SetText(tips_update, "");
    } else if (phase.starts_with("build_asset") || phase.starts_with("build_belong") ||
               phase.starts_with("build_dependency")) {
        SetLabels(totalProgress, 0, GetText("initializing"), false);
        SetText(tips_update, "");
    }
}

void GameUpdater::OnUpdateError(const std::string& /*phase*/, const std::string& message) {
    // ResourceStep reads this flag after the awaited phase returns; setting it does not interrupt
    // the phase.
    _download_failed = true;
    Debug::EndStatus();
    Debug::LogWarning("UPDATE ERROR: " + message);
    s_lastError = DescribeUpdateError(message);
    ShowDialog(GetText("network_error"), [this] { OnErrorAction(); });
}

// Shortens a raw error to one line. An MD5 failure is rewritten with the expected pair first;
// anything that does not fit its pattern comes back as the last line unchanged.
std::string GameUpdater::DescribeUpdateError(const std::string& message) {
    // The error buffer may hold several lines; the last one ended the pass.
    std::string_view line = message;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    // Trailing line breaks are already gone, otherwise this would cut down to an empty line.
    // "a\nb\n" yields "b".
    if (const std::size_t nl = line.rfind('\n'); nl != std::string_view::npos) line.remove_prefix(nl + 1);
    // "Check MD5 failed: <name> [<found>|<length>] [<listed>|<size>]"
    constexpr std::string_view kMd5 = "Check MD5 failed: ";
    if (line.starts_with(kMd5) && line.ends_with(']')) {
        std::string_view rest = line.substr(kMd5.size());
        // The brackets are searched from the end, so a file name that itself contains " [" stays
        // whole. The second search starts one position earlier so that it cannot find the same
        // bracket again.
        const std::size_t listedAt = rest.rfind(" [");
        const std::size_t foundAt =
            listedAt == std::string_view::npos ? listedAt : rest.rfind(" [", listedAt - 1);
        if (foundAt != std::string_view::npos) {
            auto pair = [](std::string_view bracketed) {
                // For " [d41d8cd9|10]" this leaves "d41d8cd9|10", which becomes the first four
                // digits, an ellipsis and "/10". An empty digest, as in " [|20]", becomes
                // "(none)/20", and a missing bar puts "?" in place of the size.
                bracketed = bracketed.substr(2, bracketed.size() - 3);  // " [" ... "]"
                const std::size_t bar = bracketed.find('|');
                std::string md5(bracketed.substr(0, bar));
                if (md5.size() > 4) md5 = md5.substr(0, 4) + "\u2026";
                if (md5.empty()) md5 = "(none)";
                return md5 + "/" +
                       std::string(bar == std::string_view::npos ? "?" : bracketed.substr(bar + 1));
            };
            const std::string found = pair(rest.substr(foundAt, listedAt - foundAt));
            const std::string listed = pair(rest.substr(listedAt));
            return "MD5 check failed for " + std::string(rest.substr(0, foundAt)) + ": expected " + listed +
                   ", got " + found + " (MD5/size)";
        }
    }
    return std::string(line);
}

void GameUpdater::FakeProgress(float begin, float end, float duration) {
    // The old animation must stop first, or two routines would write the same bar in turn.
    StopCoroutine(_tween);
    _tween = {};
    // Written as a negation so that a NaN duration also jumps straight to the end.
    if (!(duration > 0)) {
        SetBar(update_progress_bar_total, end);
        return;
    }
    SetBar(update_progress_bar_total, begin);
    _tween = StartCoroutine(Tween(begin, end, duration));
}

Routine GameUpdater::Tween(float begin, float end, float duration) {
    for (float t = 0; t < duration;) {
        co_yield nullptr;
        t += OrlaxEngine::Time::deltaTime();
        SetBar(update_progress_bar_total, begin + (end - begin) * std::min(t / duration, 1.0f));
    }
}

// Can be called for every report, since switching the panels again changes nothing.
void GameUpdater::OnLoadingProgress(float progress, const std::string& label) {
    SetActive(panel_update, false);
    SetActive(panel_loading, true);
    if (auto* tips = tips_loading.Get()) tips->zorvid()->SetActive(false);
    SetText(label_loading_progress, label);
    SetBar(loading_progress_bar, progress);
}
