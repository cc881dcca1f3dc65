#pragma once
// The start scene's privacy gate: waits for a network connection, fetches the versioned
// agreement configuration (primary endpoint with a cache-busting query, then the backup), and
// lets the player on at once when the current version was accepted before, else shows the
// agreement dialog. Accepting records the version, reports the consent to the SDK and replaces
// the start scene with "Scenes/Entry"; declining quits. Main thread.
#include <optional>
#include <string>

#include "engine/objects/Component.h"
#include "engine/runtime/Routine.h"
#include "sdk/bridge/JavaBridge.h"

namespace OrlaxEngine {
class Zorvid;
namespace UI {
class Button;
class Text;
}  // namespace UI
}  // namespace OrlaxEngine

class PanelAgreePrivacy : public OrlaxEngine::Component {
public:
    static constexpr int DEFAULT_REQUEST_TIME_OUT = 30;  // seconds, one try
    static constexpr int REQUEST_MAX_RETRY_TIMES = 2;    // after the first try, per endpoint
    static constexpr const char* ConfigPath = "/158-qendo/privacy/privacyconfig.txt";
    static constexpr const char* VersionPrefKey = "APP_AgreePrivacyVersion";
    static constexpr const char* EntryScene = "Scenes/Entry";
    // Scheme and host of the two content-delivery endpoints; an empty backup is not tried.
    static inline std::string PrimaryEndpoint = "https://privacy-cdn.orvane.net";
    static inline std::string BackupEndpoint = "https://privacy-cdn-backup.orvane.net";

    std::string REMOTE_AgreePrivacy = PrimaryEndpoint + ConfigPath;
    int newVersion = 0;
    OrlaxEngine::Zorvid* panel_net = nullptr;
    OrlaxEngine::UI::Button* btn_netOk = nullptr;
    OrlaxEngine::Zorvid* panel_AgreePrivacy = nullptr;
    OrlaxEngine::UI::Text* AgreePrivacy_tips = nullptr;
    OrlaxEngine::UI::Button* btn_AgreePrivacy_Yes = nullptr;
    OrlaxEngine::UI::Button* btn_AgreePrivacy_No = nullptr;

    void Start() override;
    void OnDestroy() override;

    void OnDialogNet_YES();
    void OnAgreePrivacy_Yes();
    void OnAgreePrivacy_No();
    void ShowDialogNet();
    void ShowDialogAgreePrivacy(const std::string& OverrideContent);

    // The configuration's first two lines ("\r\n"-separated): each value between its first '='
    // and the next one; none when either is missing. number is the version as a whole decimal.
    struct RemoteConfig {
        std::string version;
        std::string content;
        std::optional<int> number;
    };
    static std::optional<RemoteConfig> ParseConfig(const std::string& text);

    // "?" and num characters from the even digits and the letters B, D, F, ..., Z.
    static std::string GenerateRandomURLParam(int num);
    // Up to three tries on path, then (with tryBackups) three on the backup without a query.
    // Ends with the body in result, or with the last request's error text in error.
    static OrlaxEngine::Routine ReadAllText(std::string path, std::string& error, bool tryBackups,
                                            std::string& result);

private:
    OrlaxEngine::Routine DoAgreePrivacy();

    std::string FileAgreePrivacyPath;
    bool _network_ready = false;
    bool _step_done = false;
    int m_handlers[3] = {0, 0, 0};
};

// One distribution channel's gate: its SDK invokes OnSDKCallback by name on this object.
class Channel_BaiduCallback : public OrlaxEngine::Component, public SDKFramework::Device::IHostMessageTarget {
public:
    void OnSDKCallback();
    bool ReceiveHostMessage(const std::string& method, const std::optional<std::string>& text) override;
};
