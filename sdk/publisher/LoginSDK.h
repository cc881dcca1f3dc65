#pragma once
// The scripts' side of the SDK's login and identity operations. Results come back as game
// events ("CALLBACK_SDK_*", "PLAYER_EVENT_INSTALL_REFERRER") or through a returned request.
// Login answers, tokens, distinct ids and referrers are never written to the log in the clear.
// Main thread only.
#include <optional>
#include <string>

#include "core/util/Singleton.h"
#include "sdk/bridge/Records.h"
#include "sdk/publisher/AggregationSDKRequest.h"

namespace QVSDK {

class LoginSDK : public Framework::Utils::NonOrlax::Singleton<LoginSDK> {
public:
    using Text = std::optional<std::string>;

    static constexpr const char* PLAYER_SOURCE_PREF = "PLAYER_SOURCE_PREF";
    static inline std::string DistinctId;
    static inline std::string PlayerSourceContent;

    LoginSDK() = default;

    // Every answer to this call, however many the SDK gives, becomes a login event.
    void LoginByType(const Text& typeStr);
    void LoginByToken(const Text& token);
    void LogOut(bool bClearLoginInfo);
    void UpdateServerUrl(const Text& serverUrl);
    RequestPtr GetLoginLastType();
    RequestPtr BindAccount(const Text& typeStr, const Text& uid);
    RequestPtr CheckIdentity(const Text& typeChannelName);
    void GetTDDistinctId();
    // Once per installation: a stored referrer is taken from the preferences without a call.
    void GetInstallReferrer();
    void SetYiDunLoginUIConfig(bool hideGuest, bool hideWx);

    // (code, text) of a login answer.
    static void LoginCallBack(int code, const std::string& text);
    static void InstallReferrerCallBack(const std::optional<ReferrerDetails>& details);
};

}  // namespace QVSDK
