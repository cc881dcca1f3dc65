#pragma once
// The bridge to the device's aggregate SDK: one static operation per device method of the class
// com.SDKAdapter.Interface, each one call with one text argument (a record text, a value, or " ")
// and, where an answer is expected, a callback proxy whose answer a relay hands to the caller
// on the main thread. Operations need the bridge ready (class present and InitSDK run) unless
// noted; one whose guard fails sends nothing and answers its caller with an error.
// Main thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "engine/objects/Ref.h"
#include "sdk/bridge/CallbackHelper.h"
#include "sdk/bridge/Records.h"

namespace SDKFramework {

class SDKCallBackListener;

using Text = std::optional<std::string>;
using TextCallBack = std::function<void(const std::string&)>;
using IntCallBack = std::function<void(int)>;
using ReferrerCallBack = std::function<void(const std::optional<ReferrerDetails>&)>;
using CallBack = std::function<void(const std::string&)>;

// How an answer reaches the caller: both values, or reduced to a text, an integer or a record.
// A reply also knows how to tell its caller that no answer will come.
struct Reply {
    OrlaxCallBack onAnswer;
    std::function<void(const std::string& reason)> onFailure;
    bool keep = false;

    explicit operator bool() const { return static_cast<bool>(onAnswer); }
    static Reply Plain(OrlaxCallBack callback);
    // The text whatever the code; an empty text on failure.
    static Reply AsText(TextCallBack callback);
    // The text read as a decimal integer whatever the code; -1 on failure. A text that is no
    // integer reaches nobody (the handler fails and the frame loop logs it).
    static Reply AsInteger(IntCallBack callback);
    // On code 0 the record read from the text; otherwise, or when unreadable, none.
    static Reply AsReferrer(ReferrerCallBack callback);
};

// A rewarded ad's paid event, as the mobile-ads SDK reports it.
struct AdValue {
    enum class PrecisionType { Unknown, Estimated, PublisherProvided, Precise };
    std::int64_t Value = 0;  // micros
    std::string CurrencyCode;
    PrecisionType Precision = PrecisionType::Unknown;
};
struct AdapterResponseInfo {
    std::string AdSourceName, AdSourceId, AdSourceInstanceName, AdSourceInstanceId;
};
struct RewardedAdInfo {
    std::optional<AdapterResponseInfo> loadedAdapter;
    std::map<std::string, std::string> responseExtras;
};
const char* PrecisionName(AdValue::PrecisionType precision);

class SDKAdapter {
public:
    static constexpr const char* INTERFACE_CLASS = "com.SDKAdapter.Interface";
    static constexpr const char* LISTENER_OBJECT = "CallBackObject";

    static inline bool isRePackage = false;

    static void Init();
    static void TestIsRePackage();
    static void InitSDK();
    static bool Ready() { return isInit && isRePackage; }
    static bool Initialised() { return isInit; }
    static SDKCallBackListener* Listener() { return s_callBackListener.Get(); }
    // Forgets everything, as a new process would start.
    static void Reset();

    // Start-up key requests: no guard.
    static void GetBuglyAppId(OrlaxCallBack callback);
    static void InitAppsFlyer(OrlaxCallBack callback);
    static void InitApplovinMax(OrlaxCallBack callback);
    static void StartAppsFlyerAdRevenue(OrlaxCallBack callback);

    static void SetSDKInfo(const SDKInitInfo& info);  // needs presence only
    static void AgreePrivacy();
    static void SetUserId(const Text& userId);
    static void SetGameId(const Text& gameId);
    static void GATrack(const GATrackInfo& info);
    static void GAProfileTrack(const GAProfileTrackInfo& info);
    static void SetCommonProperties(const Text& commonProperties);
    static void GetPresetProperties(TextCallBack callback);
    static void GetDeviceId(TextCallBack callback);
    static void GetTDDistinctId(TextCallBack callback);
    static void SetTdDistinctId(const Text& distinctId, TextCallBack callback);
    static void CalibrateTime(std::int64_t time);
    static void GetClientId(IntCallBack callback);
    static void GetClientIdString(TextCallBack callback);
    static void IsWxAppInstalled(OrlaxCallBack callback);
    // Needs a type of one character or more and a callback; every later answer reaches it too.
    static void LoginByType(const Text& strType, OrlaxCallBack callback);
    static void LoginByToken(const Text& tokenInfo, OrlaxCallBack callback);
    static void LoginBySns(const Text& snsInfo, OrlaxCallBack callback);
    static void GetSnsInfo(const Text& typeChannelName, OrlaxCallBack callback);
    static void GetLoginData(OrlaxCallBack callback);
    static void GetLoginLastType(OrlaxCallBack callback);
    static void CheckIdentity(const Text& typeChannelName, OrlaxCallBack callback);
    static void UpdateServer(const Text& serverUrl);
    static void GetServer(const Text& text, OrlaxCallBack callback);
    static void BindAccount(const BindAccountInfo& info, OrlaxCallBack callback);
    static void CheckPhoneReg(const Text& phoneId, OrlaxCallBack callback);
    static void GetPhoneLoginVerify(const Text& phoneId, OrlaxCallBack callback);
    static void GetPhoneBindVerify(const PhoneBindLogin& info, OrlaxCallBack callback);
    static void BindAndLoginWithPhone(const PhoneLogin& info, OrlaxCallBack callback);
    static void BindPhone(const PhoneLogin& info, OrlaxCallBack callback);
    static void LoginWithPhone(const PhoneLogin& info, OrlaxCallBack callback);
    static void LoginByPwd(const PwdLogin& info, OrlaxCallBack callback);
    static void LoginOut(bool bClearLoginInfo);
    static void LoginOutThirdAuth(const Text& sdkName);
    static void SetYidunUIPrivacyURLString(const YiDunPrivacyInfo& info);
    static void SurveyUserInfo(const SurveyUser& info);
    static void RefreshSurveyInfo();
    static void Survey(const SurveyInfo& info, OrlaxCallBack callback);
    static void SurveyUpdate(const SurveyInfoUpdate& info, OrlaxCallBack callback);
    static void EasySurvey(OrlaxCallBack callback);
    static void GetSurveyInfo(OrlaxCallBack callback);
    static void GetPayTypes(const ChargeInfo& info, OrlaxCallBack callback);
    static void Pay(const PayInfo& info, OrlaxCallBack callback);
    static void ThirdExtend(const ThirdExtendAction& action, OrlaxCallBack callback);
    static void ThirdExtend(const UploadUser& user, OrlaxCallBack callback);
    static void Exit(const Text& exitType, OrlaxCallBack callback);
    static void CheckNotifyAuthorization(IntCallBack callback);
    static void JumpToSystemSetting(IntCallBack callback);
    static void PushUserIdOnLoginSuccess();
    static void ReceiveRemoteNoteInfo();
    static void ReceiveLocalNoteInfo();
    static void RegistLocalNotice(const RegLocalNotice& notice, TextCallBack callback);
    static void RegistLocalNotice(const RegLocalNotice& notice, OrlaxCallBack callback);  // with the code
    static void RemoveOneLocalNotification(const Text& notificationId);
    static void RemoveAllLocalNotification();
    static void SetAIHelpUserInfo(const AIhelpUserInfo& info);
    static void ResetAIHelpUserInfo(const Text& content);
    static void ShowAIHelp(const Text& content);
    static void GetFirebaseToken(TextCallBack callback);
    static void GetFirebaseToken(OrlaxCallBack callback);  // with the code
    static void GetInstallReferrer(ReferrerCallBack callback);
    // No guard.
    static void CopyFromClipboard(OrlaxCallBack callback);
    static void CopyToClipboard(const Text& content);
    static void GoodleAdsLoadRewarded(const Text& adUnitId, OrlaxCallBack callback);
    static void GoodleAdsShowRewarded(OrlaxCallBack callback);

    static void TrackPaidEvent(const std::string& adUnitId, const AdValue& adValue,
                               const RewardedAdInfo& rewardedAd, const std::string& eventType);

    // Answers the caller with its reply's failure at the next frame; no device call.
    static void Refuse(Reply reply, std::string reason);

private:
    static void CallFunction(const std::string& name, const Text& text);
    static void CallFunction(const std::string& name, const Text& text, Reply reply);
    static void Send(bool allowed, const char* name, const Text& text);
    static void Ask(bool allowed, const char* name, const Text& text, Reply reply);
    static bool CallJava(const std::string& name, std::vector<Device::JavaValue> args);
    static void OnSDKCallBack(const std::string&) {}

    static inline bool isInit = false;
    static inline bool isTestInit = false;
    static inline OrlaxEngine::Ref<SDKCallBackListener> s_callBackListener;
    static inline std::shared_ptr<Device::JavaClass> androidInterface;
};

}  // namespace SDKFramework
