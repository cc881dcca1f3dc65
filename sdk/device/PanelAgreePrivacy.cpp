/*
 * Decides at startup whether the player has to see the privacy terms, and loads the entry scene
 * once they are accepted. A coroutine waits for a network, downloads a config holding a version
 * and a text, and compares the version with the one stored at the last acceptance. It then accepts
 * silently or shows the dialog, and starts another round after a failed download. Button handlers
 * steer the coroutine through _step_done and by hiding panels.
 */
#include "sdk/device/PanelAgreePrivacy.h"

#include <charconv>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <vector>

#include "engine/objects/SceneManager.h"
#include "engine/objects/Zorvid.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/PlayerPrefs.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIText.h"
#include "platform/HttpRequest.h"
#include "sdk/bridge/SDKInterface.h"

using OrlaxEngine::Debug;

namespace {

bool Shown(const OrlaxEngine::Zorvid* panel) {
    return panel && panel->activeSelf();
}
void SetShown(OrlaxEngine::Zorvid* panel, bool shown) {
    if (panel) panel->SetActive(shown);
}

// The result has at least one element, since the rest after the last break is added even when
// empty. A bare "\n" does not split, so ParseConfig rejects a text that uses it alone.
std::vector<std::string> SplitCrLf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t at; (at = text.find("\r\n", start)) != std::string::npos; start = at + 2)
        lines.push_back(text.substr(start, at - start));
    lines.push_back(text.substr(start));
    return lines;
}

// Between the first '=' and the next one (or the end); none without a '='.
std::optional<std::string> ValueOf(const std::string& line) {
    const auto first = line.find('=');
    if (first == std::string::npos) return std::nullopt;
    const auto next = line.find('=', first + 1);
    // For "v=3=x" first is 1 and next is 3, so one character is taken: "3".
    return line.substr(first + 1, next == std::string::npos ? std::string::npos : next - first - 1);
}

std::optional<int> ParseVersion(const std::string& text) {
    int v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // The whole text must be a number that fits an int: "12a" stops at the 'a' and gives none, as
    // does an overflow.
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return v;
}

}  // namespace

std::optional<PanelAgreePrivacy::RemoteConfig> PanelAgreePrivacy::ParseConfig(const std::string& text) {
    const auto lines = SplitCrLf(text);
    if (lines.size() < 2) return std::nullopt;
    auto version = ValueOf(lines[0]);
    auto content = ValueOf(lines[1]);
    if (!version || !content) return std::nullopt;
    // Has to come before the next line, which moves the version text away. A version that is not a
    // number still gives a config, just without number.
    const std::optional<int> number = ParseVersion(*version);
    return RemoteConfig{std::move(*version), std::move(*content), number};
}

void PanelAgreePrivacy::Start() {
    // Must be set before the coroutine starts, because its marker test reads this path.
    FileAgreePrivacyPath = OrlaxEngine::Application::persistentDataPath() + "/is_AgreePrivacy.txt";
    // The handlers capture this, so their handles are kept for OnDestroy to remove; a button that
    // outlived the panel would otherwise call a destroyed object.
    if (btn_netOk) m_handlers[0] = btn_netOk->onClick.Add([this] { OnDialogNet_YES(); });
    if (btn_AgreePrivacy_Yes)
        m_handlers[1] = btn_AgreePrivacy_Yes->onClick.Add([this] { OnAgreePrivacy_Yes(); });
    if (btn_AgreePrivacy_No)
        m_handlers[2] = btn_AgreePrivacy_No->onClick.Add([this] { OnAgreePrivacy_No(); });
    StartCoroutine(DoAgreePrivacy());
}

void PanelAgreePrivacy::OnDestroy() {
    StopAllCoroutines();
    OrlaxEngine::UI::Button* buttons[] = {btn_netOk, btn_AgreePrivacy_Yes, btn_AgreePrivacy_No};
    for (int i = 0; i < 3; ++i)
        if (buttons[i] && m_handlers[i]) buttons[i]->onClick.Remove(m_handlers[i]);
}

void PanelAgreePrivacy::OnDialogNet_YES() {
    // Hiding the panel is the signal DoAgreePrivacy waits for before it tests the network again.
    SetShown(panel_net, false);
}

void PanelAgreePrivacy::OnAgreePrivacy_Yes() {
    if (!std::filesystem::exists(FileAgreePrivacyPath)) std::ofstream(FileAgreePrivacyPath, std::ios::binary);
    // By now newVersion holds the remote number if one was parsed, else the value stored before.
    // The next start compares against it.
    OrlaxEngine::PlayerPrefs::SetInt(VersionPrefKey, newVersion);
    _step_done = true;
    SDKFramework::SDKInterface::AgreePrivacy();
    // Replaced at the next frame: this panel and the button being pressed belong to the scene.
    OrlaxEngine::SceneManager::LoadSceneAsync(EntryScene);
}

void PanelAgreePrivacy::OnAgreePrivacy_No() {
    // Ends the coroutine too. Neither marker nor version is written, so a refusal is not
    // remembered.
    _step_done = true;
    SetShown(panel_AgreePrivacy, false);
    OrlaxEngine::Application::Quit();
}

void PanelAgreePrivacy::ShowDialogNet() {
    SetShown(panel_net, true);
}

void PanelAgreePrivacy::ShowDialogAgreePrivacy(const std::string& OverrideContent) {
    SetShown(panel_AgreePrivacy, true);
    if (OverrideContent != "NONE" && AgreePrivacy_tips) AgreePrivacy_tips->text = OverrideContent;
}

std::string PanelAgreePrivacy::GenerateRandomURLParam(int num) {
    std::mt19937 random(
        static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::uniform_int_distribution<int> draw(0, std::numeric_limits<int>::max());
    std::string query = "?";
    for (int i = 0; i < num; ++i) {
        const int n = draw(random);
        // A draw of 27 is odd and 27 % 26 = 1, giving 'B'; 38 is even and 38 % 10 = 8, giving '8'.
        query += n % 2 ? static_cast<char>('A' + n % 26) : static_cast<char>('0' + n % 10);
    }
    return query;
}

// The path is a copy that survives suspension, but error and result are references the caller must
// keep alive until the routine ends.
OrlaxEngine::Routine PanelAgreePrivacy::ReadAllText(std::string path, std::string& error, bool tryBackups,
                                                    std::string& result) {
    error.clear();
    result.clear();
    for (bool backup = false;; backup = true) {
        // The bound is inclusive: a retry limit of 3 would mean 4 attempts per address, and 8 with
        // the backup.
        for (int attempt = 0; attempt <= REQUEST_MAX_RETRY_TIMES; ++attempt) {
            auto options = Orvane::Platform::HttpOptions::Get(path);
            options.timeout = std::chrono::seconds(DEFAULT_REQUEST_TIME_OUT);
            std::unique_ptr<Orvane::Platform::HttpRequest> request;
            try {
                request = Orvane::Platform::HttpRequest::Send(std::move(options));
            } catch (const std::exception& e) {
                error = e.what();
                continue;
            }
            co_yield OrlaxEngine::WaitUntil{[&request] { return request->isDone(); }};
            if (!request->HasError()) {
                // Wipes the message of an earlier failed attempt, since the caller takes any error
                // text as failure.
                error.clear();
                result = request->text();
                co_return;
            }
            error = request->error();
        }
        if (backup || !tryBackups || BackupEndpoint.empty()) co_return;
        path = BackupEndpoint + ConfigPath;
    }
}

OrlaxEngine::Routine PanelAgreePrivacy::DoAgreePrivacy() {
    SetShown(panel_net, false);
    SetShown(panel_AgreePrivacy, false);
    if (_step_done) co_return;
    for (;;) {
        for (;;) {
            while (Shown(panel_net)) co_yield nullptr;
            if (OrlaxEngine::Application::internetReachability() !=
                OrlaxEngine::NetworkReachability::NotReachable) {
                _network_ready = true;
                Debug::Log("network_ready");
                break;
            }
            ShowDialogNet();
        }

        const bool marker = std::filesystem::exists(FileAgreePrivacyPath);
        newVersion = OrlaxEngine::PlayerPrefs::GetInt(VersionPrefKey, 0);
        std::string error, text;
        co_await ReadAllText(REMOTE_AgreePrivacy + GenerateRandomURLParam(12), error, true, text);

        const auto config = error.empty() ? ParseConfig(text) : std::nullopt;
        if (config) {
            Debug::Log("AgreePrivacy number:" + config->version + " overrideContent:" + config->content);
            if (const auto remote = config->number) {
                // Stored 3 against remote 3 accepts without asking. Stored 2 against remote 3
                // shows the dialog, and agreeing then saves 3. Without the marker file the dialog
                // appears whatever the stored version.
                if (marker && newVersion >= *remote) {
                    OnAgreePrivacy_Yes();
                    co_return;
                }
                newVersion = *remote;
            }
            ShowDialogAgreePrivacy(config->content);
        } else {
            Debug::Log("remoteAgreePrivacy is Null,pls Retry");
            ShowDialogNet();
        }
        if (_step_done) co_return;
        while ((Shown(panel_net) || Shown(panel_AgreePrivacy)) && !_step_done) co_yield nullptr;
        if (_step_done) co_return;
        // Reached when a panel was closed without a decision, as after the network dialog's OK;
        // the next round tests the network and downloads again.
        _network_ready = false;
    }
}

void Channel_BaiduCallback::OnSDKCallback() {
    OrlaxEngine::SceneManager::LoadSceneAsync(PanelAgreePrivacy::EntryScene);
}

bool Channel_BaiduCallback::ReceiveHostMessage(const std::string& method, const std::optional<std::string>&) {
    // Other method names return false and have no effect.
    if (method != "OnSDKCallback") return false;
    OnSDKCallback();
    return true;
}
