#pragma once
// Push and local notifications for the scripts. The push token is fetched once and kept in
// FirebaseToken; an error answer completes its request with the error and keeps no token.
// Notice contents and tokens stay out of the log. Main thread only.
#include <cstdint>
#include <optional>
#include <string>

#include "core/util/Singleton.h"
#include "sdk/publisher/AggregationSDKRequest.h"

namespace QVSDK {

class NotifySDK : public Framework::Utils::NonOrlax::Singleton<NotifySDK> {
public:
    using Text = std::optional<std::string>;

    static inline std::string FirebaseToken;

    NotifySDK() = default;

    // Completes with the SDK's integer answer as the code and an empty text.
    RequestPtr CheckNotifyAuthorization();
    void PushUserIdOnLoginSuccess();
    void ReceiveRemoteNoteInfo();
    // Completes with the SDK's code and answer text.
    RequestPtr RegistLocalNotice(const Text& messageId, const Text& messageTitle, const Text& messageContent,
                                 std::int64_t time, bool isShake, bool showNotificationAlert);
    void RemoveOneLocalNotification(const Text& notificationId);
    void RemoveAllLocalNotification();
    RequestPtr JumpToSystemSetting();
    // Done at once with the kept token when there is one; no call then.
    RequestPtr GetFirebaseToken();
};

}  // namespace QVSDK
