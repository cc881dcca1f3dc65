/*
 * Passes the scripts' login, account and referrer calls to SDKInterface and turns the answers into
 * game events, completed requests or stored texts. LoginByType and LoginByToken answer through
 * events alone, while GetLoginLastType, BindAccount and CheckIdentity also return a request that
 * the answer completes. The distinct id goes into a static text and sends no event. An answer
 * handler holds its request by shared pointer, so the request stays alive even if the caller drops
 * its own.
 */
#include "sdk/publisher/LoginSDK.h"

#include "engine/runtime/PlayerPrefs.h"
#include "sdk/bridge/SDKInterface.h"
#include "sdk/publisher/detail/Wrapper.h"

namespace QVSDK {

using SDKFramework::SDKInterface;
using namespace detail;

namespace {

constexpr const char* kErrorType = "Error Type";

// False for an absent text and for an empty one, so a caller may dereference the text once this
// has returned true.
bool Given(const LoginSDK::Text& text) {
    return text && !text->empty();
}

// Completes the request, logs the answer's code and tells the scripts.
SDKFramework::OrlaxCallBack AnswerEvent(RequestPtr request, std::string logLine, const char* eventKey,
                                        bool logText) {
    // eventKey is kept as a bare pointer and read when the answer arrives, so it must be a string
    // literal or other static text. The request is completed before the event goes out, so a
    // script that handles the event can already read the result from the request.
    return [request = std::move(request), logLine = std::move(logLine), eventKey, logText](
               int code, const std::string& text) {
        request->SetResult(code, text);
        std::string line = logLine + std::to_string(code);
        if (logText) line += " str:" + Masked(text);
        Log(line);
        SendEvent(eventKey, {code == 0, text});
    };
}

// Answers a call with missing arguments without reaching the SDK: the event carries false and the
// error text, and the returned request already holds code -1 and the same text.
RequestPtr Refused(const char* eventKey) {
    auto request = std::make_shared<AggregationSDKRequest>();
    SendEvent(eventKey, {false, kErrorType});
    request->SetResult(-1, std::string(kErrorType));
    return request;
}

}  // namespace

void LoginSDK::LoginByType(const Text& typeStr) {
    // An absent or empty type ends here with a failed login event, so scripts waiting for an
    // answer still get one.
    if (!Given(typeStr)) return SendEvent("CALLBACK_SDK_LOGIN_CALLBACK", {false, kErrorType});
    Log("LoginByType loginType: " + *typeStr);
    SDKInterface::LoginByType(typeStr, &LoginSDK::LoginCallBack);
}

void LoginSDK::LoginByToken(const Text& token) {
    Log("LoginByToken");
    SDKInterface::LoginByToken(token, &LoginSDK::LoginCallBack);
}

void LoginSDK::LoginCallBack(int code, const std::string& text) {
    Log("LoginCallBack code: " + std::to_string(code));
    SendEvent("CALLBACK_SDK_LOGIN_CALLBACK", {code == 0, text});
}

void LoginSDK::LogOut(bool bClearLoginInfo) {
    Log("Logout");
    SDKInterface::LoginOut(bClearLoginInfo);
}

void LoginSDK::UpdateServerUrl(const Text& serverUrl) {
    Log("UpdateServerUrl: " + serverUrl.value_or(""));
    SDKInterface::UpdateServer(serverUrl);
}

RequestPtr LoginSDK::GetLoginLastType() {
    Log("GetLoginLastType");
    auto request = std::make_shared<AggregationSDKRequest>();
    SDKInterface::GetLoginLastType([request](int code, const std::string& text) {
        Log("GetLoginLastTypeCallBack code: " + std::to_string(code) + " str:" + Masked(text));
        SendEvent("CALLBACK_SDK_GET_LAST_LOGIN_TYPE_CALLBACK", {code == 0, text});
        request->SetResult(code, text);
    });
    return request;
}

RequestPtr LoginSDK::BindAccount(const Text& typeStr, const Text& uid) {
    if (!Given(typeStr) || !Given(uid)) return Refused("CALLBACK_SDK_BIND_ACCOUNT_CALLBACK");
    auto request = std::make_shared<AggregationSDKRequest>();
    Log("BindAccount Type: " + *typeStr);
    SDKInterface::BindAccount(
        BindAccountInfo{*typeStr, *uid},
        AnswerEvent(request, "BindAccountCallBack code: ", "CALLBACK_SDK_BIND_ACCOUNT_CALLBACK", false));
    return request;
}

RequestPtr LoginSDK::CheckIdentity(const Text& typeChannelName) {
    if (!Given(typeChannelName)) return Refused("CALLBACK_SDK_CHECK_IDENTITY_CALLBACK");
    auto request = std::make_shared<AggregationSDKRequest>();
    Log("CheckIdentity Type: " + *typeChannelName);
    SDKInterface::CheckIdentity(
        typeChannelName,
        AnswerEvent(request, "CheckIdentityCallBack code: ", "CALLBACK_SDK_CHECK_IDENTITY_CALLBACK", true));
    return request;
}

void LoginSDK::GetTDDistinctId() {
    Log("Call GetTDDistinctId");
    // DistinctId keeps its former value until this answer arrives, so a script that reads it early
    // may find it empty.
    SDKInterface::GetTDDistinctId([](const std::string& id) {
        Log("GetTDDistinctIdCallBack ID: " + Masked(id));
        DistinctId = id;
    });
}

void LoginSDK::GetInstallReferrer() {
    // The test is on the key, not on the text, so a referrer stored as empty also counts as
    // fetched. This path sends no event; scripts read PlayerSourceContent instead.
    if (OrlaxEngine::PlayerPrefs::HasKey(PLAYER_SOURCE_PREF)) {
        PlayerSourceContent = OrlaxEngine::PlayerPrefs::GetString(PLAYER_SOURCE_PREF);
        return;
    }
    Log(" GetInstallReferrer");
    static const SDKFramework::ReferrerCallBack handler = &LoginSDK::InstallReferrerCallBack;
    SDKInterface::GetInstallReferrer(handler);
}

// A failed answer stores nothing, so the next GetInstallReferrer asks the SDK again.
void LoginSDK::InstallReferrerCallBack(const std::optional<ReferrerDetails>& details) {
    if (!details) {
        Log("GetInstallReferrerCB : False");
        return SendEvent("PLAYER_EVENT_INSTALL_REFERRER", {false});
    }
    Log("GetInstallReferrerCB : " + Masked(details->installReferrer));
    SendEvent("PLAYER_EVENT_INSTALL_REFERRER",
              {true, details->installReferrer, details->referrerClickTimestampSeconds,
               details->installBeginTimestampSeconds, details->referrerClickTimestampServerSeconds,
               details->installBeginTimestampServerSeconds, details->installVersion,
               details->googlePlayInstantParam});
    OrlaxEngine::PlayerPrefs::SetString(PLAYER_SOURCE_PREF, details->installReferrer);
    OrlaxEngine::PlayerPrefs::Save();
    PlayerSourceContent = details->installReferrer;
}

void LoginSDK::SetYiDunLoginUIConfig(bool, bool) {}

}  // namespace QVSDK
