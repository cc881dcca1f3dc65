/*
 * Forwards push and local-notification calls to SDKInterface and hands the scripts a request for
 * those that have an answer. Integer answers and text answers both end in SetResult on a request
 * shared between the caller and the SDK's handler, so neither side can leave the other with a dead
 * object. The push token is kept in a static text, which lets later calls finish without the SDK.
 */
#include "sdk/publisher/NotifySDK.h"

#include "sdk/bridge/SDKInterface.h"
#include "sdk/publisher/detail/Wrapper.h"

namespace QVSDK {

using SDKFramework::SDKInterface;
using namespace detail;

namespace {

// The integer answers: the value is the code, the text stays empty.
SDKFramework::IntCallBack CompleteWithInteger(RequestPtr request, std::string answerLine) {
    // The SDK's value becomes the request's code unchanged: an answer of 1 gives code 1, which
    // need not mean an error as it would for a login answer.
    return [request = std::move(request), answerLine = std::move(answerLine)](int value) {
        Log(answerLine + std::to_string(value));
        request->SetResult(value, std::string());
    };
}

}  // namespace

RequestPtr NotifySDK::CheckNotifyAuthorization() {
    Log("CheckNotifyAuthorization");
    auto request = std::make_shared<AggregationSDKRequest>();
    SDKInterface::CheckNotifyAuthorization(
        CompleteWithInteger(request, "CheckNotifyAuthorizationCallback code: "));
    return request;
}

RequestPtr NotifySDK::JumpToSystemSetting() {
    Log("JumpToSystemSetting");
    auto request = std::make_shared<AggregationSDKRequest>();
    SDKInterface::JumpToSystemSetting(CompleteWithInteger(request, "JumpToSystemSettingCallback code: "));
    return request;
}

void NotifySDK::PushUserIdOnLoginSuccess() {
    Log("PushUserIdOnLoginSuccess");
    SDKInterface::PushUserIdOnLoginSuccess();
}

void NotifySDK::ReceiveRemoteNoteInfo() {
    Log("ReceiveRemoteNoteInfo");
    SDKInterface::ReceiveRemoteNoteInfo();
}

RequestPtr NotifySDK::RegistLocalNotice(const Text& messageId, const Text& messageTitle,
                                        const Text& messageContent, std::int64_t time, bool isShake,
                                        bool showNotificationAlert) {
    // Absent texts are logged and sent as empty ones. The content is shown by its length only, so
    // a content of hello appears as ***(5).
    Log("RegistLocalNotice\n messageId:" + messageId.value_or("") + "\n messageTitle" +
        messageTitle.value_or("") + "\n messageContent" + Masked(messageContent.value_or("")) + "\n time" +
        std::to_string(time) + "\n isShake" + BoolText(isShake) + "\n showNotificationAlert" +
        BoolText(showNotificationAlert) + "\n ");
    ::RegLocalNotice notice{
        messageId.value_or(""), messageTitle.value_or(""), messageContent.value_or(""), time, isShake,
        showNotificationAlert};
    auto request = std::make_shared<AggregationSDKRequest>();
    SDKInterface::RegistLocalNotice(notice, [request](int code, const std::string& text) {
        Log("RegistLocalNoticeCallback result: " + text);
        request->SetResult(code, text);
    });
    return request;
}

void NotifySDK::RemoveOneLocalNotification(const Text& notificationId) {
    Log("RemoveOneLocalNotification notificationId:" + notificationId.value_or(""));
    SDKInterface::RemoveOneLocalNotification(notificationId);
}

void NotifySDK::RemoveAllLocalNotification() {
    Log("RemoveAllLocalNotification");
    SDKInterface::RemoveAllLocalNotification();
}

RequestPtr NotifySDK::GetFirebaseToken() {
    auto request = std::make_shared<AggregationSDKRequest>();
    // A kept token completes the request before the caller receives it. Scripts can change
    // FirebaseToken through the binding: setting it to an empty text makes the next call ask the
    // SDK again, and a non-empty text is returned as the token.
    if (!FirebaseToken.empty()) {
        Log("GetFirebaseToken: the token is known");
        request->SetResult(0, FirebaseToken);
        return request;
    }
    Log("GetFirebaseToken");
    // The token is kept only when an answer arrives, so calls made before the first answer each
    // ask the SDK and each complete their own request.
    SDKInterface::GetFirebaseToken([request](int code, const std::string& text) {
        if (code != 0) {
            Log("GetFirebaseTokenCallback: no token, code " + std::to_string(code));
            return request->SetResult(code, text);
        }
        Log("GetFirebaseTokenCallback: the token arrived");
        FirebaseToken = text;
        request->SetResult(0, text);
    });
    return request;
}

}  // namespace QVSDK
