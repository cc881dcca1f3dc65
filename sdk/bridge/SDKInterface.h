#pragma once
// The facade of the device SDK: what the game calls. Each operation checks its arguments and
// calls the bridge; a failed check sends nothing and answers a given callback with an error.
// As a component on the persistent object "AggregationSDKZorvid" it starts the bridge at its
// creation; the outside packages (crash reporter, attribution, ad mediation, ad revenue) ask for
// their keys and start only once the player has agreed to the privacy terms (AgreePrivacy).
// Also holds the slots the pushed messages go to. Main thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "engine/objects/Component.h"
#include "engine/objects/Ref.h"
#include "engine/objects/Zorvid.h"
#include "engine/runtime/Routine.h"
#include "sdk/bridge/SDKAdapter.h"

namespace SDKFramework {

class SDKInterface : public OrlaxEngine::Component {
public:
    static constexpr const char* OBJECT_NAME = "AggregationSDKZorvid";

    using SDKInitCallback = std::function<void(const std::string&)>;
    using RefreshSurveyCallBack = std::function<void(const std::string&)>;
    using CopyFromClipboardCallBack = std::function<void(const std::string&)>;
    using ReceiveRemoteNoteInfoCallBack = std::function<void(const std::string&)>;
    using ReceiveRemoteNoteInfoClickCallBack = std::function<void(const std::string&)>;
    using SendLocalNoteInfoCallBack = std::function<void(const std::string&)>;
    using ReceiveLocalNoteInfoCallBack = std::function<void(const std::string&)>;
    using ReceiveLocalNoteInfoClickCallBack = std::function<void(const std::string&)>;
    using ReceiveStandAlonePayCallBack = std::function<void(const std::string&)>;

    static inline SDKInitCallback s_SDKInitCallBack;
    static inline RefreshSurveyCallBack s_RefreshSurveyCallBack;
    static inline CopyFromClipboardCallBack s_CopyFromClipboard;
    static inline ReceiveRemoteNoteInfoCallBack s_ReceiveRemoteNoteInfoCallBack;
    static inline ReceiveRemoteNoteInfoClickCallBack s_ReceiveRemoteNoteInfoClickCallBack;
    static inline SendLocalNoteInfoCallBack s_SendLocalNoteInfoCallBack;
    static inline ReceiveLocalNoteInfoCallBack s_ReceiveLocalNoteInfoCallBack;
    static inline ReceiveLocalNoteInfoClickCallBack s_ReceiveLocalNoteInfoClickCallBack;
    static inline ReceiveStandAlonePayCallBack s_ReceiveStandAlonePayCallBack;
    static inline OrlaxEngine::Ref<OrlaxEngine::Zorvid> sZorvid;
    static inline bool DEBUG = false;

    // Creates the persistent facade object, once.
    static void OnBeforeSceneLoadRuntimeMethod();
    // Forgets the slots, the object and the bridge state, as a new process would start.
    static void Reset();

    // No guard.
    static void InitSDK();
    static void LoginOut(bool bClearLoginInfo);
    static void LoginOutThirdAuth(const Text& sdkName);
    static void CopyFromClipboard(OrlaxCallBack callback);
    static void CopyToClipboard(const Text& content);
    // Tells the SDK, and starts the outside packages (once per run).
    static void AgreePrivacy();
    static void CalibrateTime(std::int64_t time);
    static void PushUserIdOnLoginSuccess();
    static void ReceiveRemoteNoteInfo();
    static void ReceiveLocalNoteInfo();
    static void RemoveAllLocalNotification();
    static void RefreshSurveyInfo();
    static void SetAIHelpUserInfo(const AIhelpUserInfo& info);
    static void ResetAIHelpUserInfo(const Text& content);
    static void ShowAIHelp(const Text& content);
    static void SetCommonProperties(const Text& commonProperties);
    static void UploadUser(int pointValue, int combatValue, OrlaxCallBack callback);

    // A callback is required.
    static void GetClientId(IntCallBack callback);
    static void GetClientIdString(TextCallBack callback);
    static void IsWxAppInstalled(OrlaxCallBack callback);
    static void ExitGame(const Text& exitType, OrlaxCallBack callback);
    static void GetTDDistinctId(TextCallBack callback);
    static void SetTdDistinctId(const Text& distinctId, TextCallBack callback);
    static void GetLoginData(OrlaxCallBack callback);
    static void GetLoginLastType(OrlaxCallBack callback);
    static void CheckNotifyAuthorization(IntCallBack callback);
    static void JumpToSystemSetting(IntCallBack callback);
    static void EasySurvey(OrlaxCallBack callback);
    static void GetSurveyInfo(OrlaxCallBack callback);
    static void GetDeviceId(TextCallBack callback);
    static void GetPresetProperties(TextCallBack callback);
    static void GetFirebaseToken(TextCallBack callback);
    static void GetFirebaseToken(OrlaxCallBack callback);  // with the answer's code
    static void GetInstallReferrer(ReferrerCallBack callback);
    static void GoodleAdsLoadRewarded(const Text& adUnitId, OrlaxCallBack callback);
    static void GoodleAdsShowRewarded(OrlaxCallBack callback);
    static void GetServer(OrlaxCallBack callback);  // always sends an empty text
    static void GetSkuDetailsList(OrlaxCallBack callback);

    // A text that is given and not empty (and a callback where there is one).
    static void GASetUserId(const Text& userId);
    static void SetGameId(const Text& gameId);
    static void UpdateServer(const Text& serverUrl);
    static void RemoveOneLocalNotification(const Text& notificationId);
    static void CheckIdentity(const Text& typeChannelName, OrlaxCallBack callback);
    static void LoginByType(const Text& strType, OrlaxCallBack callback);
    static void LoginByToken(const Text& tokenInfo, OrlaxCallBack callback);
    static void LoginBySns(const Text& snsInfo, OrlaxCallBack callback);
    static void CheckPhoneReg(const Text& phoneId, OrlaxCallBack callback);
    static void GetPhoneVerify(const Text& phoneId, OrlaxCallBack callback);
    // A text that is given (it may be empty) and a callback.
    static void GetSnsInfo(const Text& typeChannelName, OrlaxCallBack callback);

    // A record (and a callback where there is one).
    static void SetSDKInfo(const std::optional<SDKInitInfo>& info);
    static void GATrack(const std::optional<GATrackInfo>& info);
    static void GAProfileTrack(const std::optional<GAProfileTrackInfo>& info);
    static void SetYidunUIPrivacyURLString(const std::optional<YiDunPrivacyInfo>& info);
    static void SurveyUserInfo(const std::optional<SurveyUser>& info);
    static void BindPhone(const std::optional<PhoneLogin>& info, OrlaxCallBack callback);
    static void BindAccount(const std::optional<BindAccountInfo>& info, OrlaxCallBack callback);
    static void LoginWithPhone(const std::optional<PhoneLogin>& info, OrlaxCallBack callback);
    static void LoginByPwd(const std::optional<PwdLogin>& info, OrlaxCallBack callback);
    static void GetPhoneBindVerifyCode(const std::optional<PhoneBindLogin>& info, OrlaxCallBack callback);
    static void BindAndLoginWithPhone(const std::optional<PhoneLogin>& info, OrlaxCallBack callback);
    static void GetPayTypes(const std::optional<ChargeInfo>& info, OrlaxCallBack callback);
    static void Pay(const std::optional<PayInfo>& info, OrlaxCallBack callback);
    static void RegistLocalNotice(const std::optional<::RegLocalNotice>& notice, TextCallBack callback);
    static void RegistLocalNotice(const std::optional<::RegLocalNotice>& notice, OrlaxCallBack callback);
    static void Survey(const std::optional<SurveyInfo>& info, OrlaxCallBack callback);
    static void SurveyUpdate(const std::optional<SurveyInfoUpdate>& info, OrlaxCallBack callback);

    static void TrackAdmobPaidEvent(const std::string& adUnitId, const AdValue& adValue,
                                    const RewardedAdInfo& rewardedAd,
                                    const std::string& eventType = "admob_ad_revenue");

    // The store review routine (GoogleInAppReview) for the caller to start.
    static OrlaxEngine::Routine ReviewInApp();

protected:
    void Awake() override;

private:
    static void StartOutsidePackages();
    static inline bool s_packagesRequested = false;
};

// Pass-throughs kept for the device side's naming.
class SDKInterfaceiOSHelper : public OrlaxEngine::Component {
public:
    static std::string getTransformationTrackType(const std::string& text) { return text; }
    static std::string getTransformationLoginType(const std::string& text) { return text; }
};

// Facebook app events through the device's wrapper class. Every operation raises a
// Device::JavaException when the wrapper cannot be reached; nothing is sent then.
class FB {
public:
    static constexpr const char* WRAPPER_CLASS = "com.corrabel.aggregate.api.impl.FacebookAndroidWrapper";
    using Parameters = std::map<std::string, std::string>;
    static void LogAppEvent(const std::string& logEventName, float valueToSum = 0.0f,
                            const Parameters* parameters = nullptr);
    static void LogPurchase(float logPurchase, const Text& currency = std::nullopt,
                            const Parameters* parameters = nullptr);
    static void Reset();

private:
    static Device::JavaClass& Wrapper();
    static std::shared_ptr<Device::JavaObject> JavaMap(const Parameters* parameters);
    static inline std::shared_ptr<Device::JavaClass> s_class;
};

}  // namespace SDKFramework
