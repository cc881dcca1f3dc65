/*
 * Turns typed SDK requests into static calls on one device class, passing a method name, one text
 * and, where an answer is wanted, a callback proxy. Requests without an answer go through Send and
 * those with one through Ask; both check a condition first and end in CallJava, which loads the
 * class on demand and logs failures. Reply adapts the different callback shapes to one answer and
 * one failure function. Init must come first because it finds out whether the device class exists,
 * then InitSDK; Reset clears the flags and the cached class these steps share.
 */
#include "sdk/bridge/SDKAdapter.h"

#include <cctype>
#include <charconv>
#include <stdexcept>

#include "engine/objects/Zorvid.h"
#include "engine/runtime/Debug.h"
#include "sdk/bridge/JsonTool.h"
#include "sdk/bridge/SDKCallBackListener.h"

namespace SDKFramework {
namespace {

using OrlaxEngine::Debug;

// Stands for "no argument": the device method receives a one-space text rather than null.
constexpr const char* kBlank = " ";

// Used where a text is required. Other requests pass an absent text on as a device null and an
// empty one as it is.
bool Given(const Text& text) {
    return text && !text->empty();
}

// A decimal integer with optional sign and surrounding blanks.
int ParseInteger(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    // from_chars takes a leading minus but no plus, so the plus is dropped here: " +42 " parses as
    // 42.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text has to be used up, so "12a" is rejected, as are an empty text and a number
    // too large for int.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
        throw std::invalid_argument("SDKAdapter: the answer is not a decimal integer");
    return value;
}

}  // namespace

// Without a callback the result is an empty Reply, which Refuse ignores. A failure reaches the
// same callback as an answer, with code -1 and the reason as its text.
Reply Reply::Plain(OrlaxCallBack callback) {
    if (!callback) return {};
    Reply r;
    // This copy has to be made before the move below, or the failure function would hold an empty
    // callback.
    r.onFailure = [callback](const std::string& reason) { callback(-1, reason); };
    r.onAnswer = std::move(callback);
    return r;
}

// The answer's code is dropped and a failure becomes an empty text, so the callback cannot tell a
// failure from an empty answer.
Reply Reply::AsText(TextCallBack callback) {
    if (!callback) return {};
    return {[callback](int, const std::string& text) { callback(text); },
            [callback](const std::string&) { callback(std::string()); }};
}

// A failure is reported as -1, which looks the same as an answer of "-1". A text that is no
// integer makes ParseInteger throw before the callback is reached.
Reply Reply::AsInteger(IntCallBack callback) {
    if (!callback) return {};
    return {[callback](int, const std::string& text) { callback(ParseInteger(text)); },
            [callback](const std::string&) { callback(-1); }};
}

Reply Reply::AsReferrer(ReferrerCallBack callback) {
    if (!callback) return {};
    return {[callback](int code, const std::string& text) {
                // With a nonzero code the text is not parsed at all; the caller gets nullopt, as
                // it does for a failure or an unreadable record.
                if (code != 0) return callback(std::nullopt);
                std::optional<ReferrerDetails> details;
                try {
                    details = JsonTool::Json2Object<ReferrerDetails>(text);
                } catch (const std::exception&) {
                    Debug::LogWarning("GetInstallReferrer: the answer is no referrer record");
                }
                // Called outside the try block, so an exception from the callback itself is not
                // taken for a bad record.
                callback(details);
            },
            [callback](const std::string&) { callback(std::nullopt); }};
}

// The returned names become the precision text of the paid event. With no default label, a value
// outside the enumeration also leaves the switch and gives "Unknown".
const char* PrecisionName(AdValue::PrecisionType precision) {
    switch (precision) {
        case AdValue::PrecisionType::Estimated:
            return "Estimated";
        case AdValue::PrecisionType::PublisherProvided:
            return "PublisherProvided";
        case AdValue::PrecisionType::Precise:
            return "Precise";
        case AdValue::PrecisionType::Unknown:
            break;
    }
    return "Unknown";
}

void SDKAdapter::Init() {
    // Nothing happens on a platform that is neither Android nor iOS, and a repeated call returns
    // here until Reset clears isTestInit, so a second listener object is not created.
    if (Device::Bridge().Platform() == Device::DevicePlatform::Other || isTestInit) return;
    Debug::Log("SDKAdapter Init");
    TestIsRePackage();
    isTestInit = true;
    // The device addresses pushed messages by object name, so the listener sits on an object named
    // LISTENER_OBJECT; its messages are then handed to OnSDKCallBack.
    OrlaxEngine::Zorvid* holder = OrlaxEngine::Zorvid::Create(LISTENER_OBJECT);
    auto* listener = holder->AddComponent<SDKCallBackListener>();
    listener->sdkCallBack = &SDKAdapter::OnSDKCallBack;
    s_callBackListener = listener;
}

// Being able to load the interface class is the whole test. It is tried on Android only, so
// isRePackage stays false on iOS and InitSDK does nothing there.
void SDKAdapter::TestIsRePackage() {
    isRePackage = false;
    if (Device::Bridge().Platform() == Device::DevicePlatform::Android) {
        try {
            isRePackage = Device::Bridge().LoadClass(INTERFACE_CLASS) != nullptr;
        } catch (const std::exception& e) {
            // A class that cannot be loaded is an expected result, so it is logged as plain
            // information and the flag keeps the false set above.
            Debug::Log(std::string("TestIsRePackage") + e.what());
        }
    }
    Debug::Log(std::string("isRePackage:") + (isRePackage ? "True" : "False"));
}

// Depends on the flag Init has set; called earlier, it returns without effect. isInit is set
// before the device call and keeps its value whatever the outcome of that call.
void SDKAdapter::InitSDK() {
    if (!isRePackage) return;
    isInit = true;
    CallFunction("InitWithOrlax", kBlank);
}

// After this Init runs in full again, and the next device call loads the interface class anew.
void SDKAdapter::Reset() {
    isInit = false;
    isTestInit = false;
    isRePackage = false;
    s_callBackListener.Reset();
    androidInterface.reset();
}

// True means only that the static call returned without an exception. Its return value is not
// used; answers come through the proxy among the arguments. Exceptions derived from std::exception
// are logged here and reported as false.
bool SDKAdapter::CallJava(const std::string& name, std::vector<Device::JavaValue> args) {
    try {
        // The class is loaded at the first call and kept. A failed load leaves the pointer empty,
        // so the next call tries again.
        if (!androidInterface) {
            androidInterface = Device::Bridge().LoadClass(INTERFACE_CLASS);
            if (!androidInterface) {
                Debug::LogError("com.SDKAdapter.Interface can not find Error ");
                return false;
            }
        }
        Device::Bridge().CallStatic(*androidInterface, name, args);
        return true;
    } catch (const std::exception& e) {
        Debug::LogError(std::string("SDKAdapter CallFunction Error ") + e.what());
        return false;
    }
}

// For calls without an answer: the caller is not told of a failure, which shows up only in the
// log.
void SDKAdapter::CallFunction(const std::string& name, const Text& text) {
    CallJava(name, {Device::JavaValue(text)});
}

void SDKAdapter::CallFunction(const std::string& name, const Text& text, Reply reply) {
    // The relay and its proxy must exist before the call, since the device may answer on a thread
    // of its own before CallStatic returns.
    ZRSDK::CallbackHelper* relay = ZRSDK::CallbackHelper::Create(reply.onAnswer, reply.keep, reply.onFailure);
    auto proxy = std::make_shared<AndroidCallBack>(*relay);
    if (!CallJava(name,
                  {Device::JavaValue(text), Device::JavaValue(std::shared_ptr<Device::JavaProxy>(proxy))}))
        relay->Fail("the SDK call failed");
}

// Makes a relay just to fail it, so a refused request takes the same route to its callback as a
// failed device call. Keep is false because nothing more will follow.
void SDKAdapter::Refuse(Reply reply, std::string reason) {
    if (!reply) return;
    ZRSDK::CallbackHelper::Create(reply.onAnswer, false, reply.onFailure)->Fail(std::move(reason));
}

// A request that is not allowed is dropped without a log line or any sign to the caller.
void SDKAdapter::Send(bool allowed, const char* name, const Text& text) {
    if (allowed) CallFunction(name, text);
}

// Either refuses or sends, never both. The refusal goes through Refuse, so a caller with a
// callback gets its failure value, for example -1 from Reply::AsInteger.
void SDKAdapter::Ask(bool allowed, const char* name, const Text& text, Reply reply) {
    if (!allowed) return Refuse(std::move(reply), "the SDK is not ready");
    CallFunction(name, text, std::move(reply));
}

// This and the next three share one device method and differ in the text that names the package.
// They pass true instead of Ready(), so they can be sent before InitSDK.
void SDKAdapter::GetBuglyAppId(OrlaxCallBack cb) {
    Ask(true, "InitThirdSDK", "bugly", Reply::Plain(std::move(cb)));
}
void SDKAdapter::InitAppsFlyer(OrlaxCallBack cb) {
    Ask(true, "InitThirdSDK", "appsflyer", Reply::Plain(std::move(cb)));
}
void SDKAdapter::InitApplovinMax(OrlaxCallBack cb) {
    Ask(true, "InitThirdSDK", "applovinMax", Reply::Plain(std::move(cb)));
}
void SDKAdapter::StartAppsFlyerAdRevenue(OrlaxCallBack cb) {
    Ask(true, "InitThirdSDK", "appsflyer-adrevenue", Reply::Plain(std::move(cb)));
}

// Checks isRePackage rather than Ready(), so the settings can be sent once Init has found the
// class, ahead of InitSDK.
void SDKAdapter::SetSDKInfo(const SDKInitInfo& info) {
    Send(isRePackage, "SetSDKInfo", JsonTool::Object2Json(info));
}
void SDKAdapter::AgreePrivacy() {
    Send(Ready(), "AgreePrivacy", kBlank);
}
void SDKAdapter::SetUserId(const Text& userId) {
    Send(Ready(), "SetUserId", userId);
}
void SDKAdapter::SetGameId(const Text& gameId) {
    Send(Ready(), "SetGameId", gameId);
}
void SDKAdapter::GATrack(const GATrackInfo& info) {
    Send(Ready(), "GATrack", JsonTool::Object2Json(info));
}
void SDKAdapter::GAProfileTrack(const GAProfileTrackInfo& info) {
    Send(Ready(), "GAProfileTrack", JsonTool::Object2Json(info));
}
void SDKAdapter::SetCommonProperties(const Text& p) {
    Send(Ready(), "SetCommonProperties", p);
}
void SDKAdapter::GetPresetProperties(TextCallBack cb) {
    Ask(Ready(), "GetPresetProperties", kBlank, Reply::AsText(std::move(cb)));
}
void SDKAdapter::GetDeviceId(TextCallBack cb) {
    Ask(Ready(), "GetDeviceId", kBlank, Reply::AsText(std::move(cb)));
}
void SDKAdapter::GetTDDistinctId(TextCallBack cb) {
    Ask(Ready(), "GetTDDistinctId", kBlank, Reply::AsText(std::move(cb)));
}
void SDKAdapter::SetTdDistinctId(const Text& id, TextCallBack cb) {
    Ask(Ready(), "SetTDDistinctId", id, Reply::AsText(std::move(cb)));
}
// The number travels as decimal text, since CallFunction carries no other kind of argument.
void SDKAdapter::CalibrateTime(std::int64_t time) {
    Send(Ready(), "CalibrateTime", std::to_string(time));
}
void SDKAdapter::GetClientId(IntCallBack cb) {
    Ask(Ready(), "GetClientIdInt", kBlank, Reply::AsInteger(std::move(cb)));
}
void SDKAdapter::GetClientIdString(TextCallBack cb) {
    Ask(Ready(), "GetClientIdString", kBlank, Reply::AsText(std::move(cb)));
}
void SDKAdapter::IsWxAppInstalled(OrlaxCallBack cb) {
    Ask(Ready(), "IsWxAppInstalled", kBlank, Reply::Plain(std::move(cb)));
}

// Stricter than the other logins: the type must be non-empty and a callback must be given,
// otherwise nothing is sent. If only the callback is missing, Refuse has nobody to tell and the
// call ends silently.
void SDKAdapter::LoginByType(const Text& strType, OrlaxCallBack cb) {
    Reply reply = Reply::Plain(std::move(cb));
    if (!Ready() || !Given(strType) || !reply) return Refuse(std::move(reply), "LoginByType: not sent");
    // Has to be set before the reply is handed over, as CallFunction passes it to the relay when
    // creating it. No other request here sets it.
    reply.keep = true;
    CallFunction("LoginByType", strType, std::move(reply));
}

// The device method carries a Get prefix that this name lacks; the string is what has to match the
// device side.
void SDKAdapter::LoginByToken(const Text& t, OrlaxCallBack cb) {
    Ask(Ready(), "GetLoginByToken", t, Reply::Plain(std::move(cb)));
}
void SDKAdapter::LoginBySns(const Text& t, OrlaxCallBack cb) {
    Ask(Ready(), "LoginBySns", t, Reply::Plain(std::move(cb)));
}
void SDKAdapter::GetSnsInfo(const Text& t, OrlaxCallBack cb) {
    Ask(Ready(), "GetSnsInfo", t, Reply::Plain(std::move(cb)));
}
void SDKAdapter::GetLoginData(OrlaxCallBack cb) {
    Ask(Ready(), "GetLoginData", kBlank, Reply::Plain(std::move(cb)));
}
void SDKAdapter::GetLoginLastType(OrlaxCallBack cb) {
    Ask(Ready(), "GetLoginLastType", kBlank, Reply::Plain(std::move(cb)));
}
void SDKAdapter::CheckIdentity(const Text& t, OrlaxCallBack cb) {
    Ask(Ready(), "CheckIdentity", t, Reply::Plain(std::move(cb)));
}
void SDKAdapter::UpdateServer(const Text& url) {
    Send(Ready(), "UpdateServer", url);
}
void SDKAdapter::GetServer(const Text& t, OrlaxCallBack cb) {
    Ask(Ready(), "GetServer", t, Reply::Plain(std::move(cb)));
}
void SDKAdapter::BindAccount(const BindAccountInfo& info, OrlaxCallBack cb) {
    Ask(Ready(), "BindAccount", JsonTool::Object2Json(info), Reply::Plain(std::move(cb)));
}
void SDKAdapter::CheckPhoneReg(const Text& phone, OrlaxCallBack cb) {
    Ask(Ready(), "CheckPhoneReg", phone, Reply::Plain(std::move(cb)));
}
void SDKAdapter::GetPhoneLoginVerify(const Text& phone, OrlaxCallBack cb) {
    Ask(Ready(), "GetPhoneLoginVerify", phone, Reply::Plain(std::move(cb)));
}
void SDKAdapter::GetPhoneBindVerify(const PhoneBindLogin& info, OrlaxCallBack cb) {
    Ask(Ready(), "GetPhoneBindVerify", JsonTool::Object2Json(info), Reply::Plain(std::move(cb)));
}
void SDKAdapter::BindAndLoginWithPhone(const PhoneLogin& info, OrlaxCallBack cb) {
    Ask(Ready(), "BindAndLoginWithPhone", JsonTool::Object2Json(info), Reply::Plain(std::move(cb)));
}
void SDKAdapter::BindPhone(const PhoneLogin& info, OrlaxCallBack cb) {
    Ask(Ready(), "BindPhone", JsonTool::Object2Json(info), Reply::Plain(std::move(cb)));
}
void SDKAdapter::LoginWithPhone(const PhoneLogin& info, OrlaxCallBack cb) {
    Ask(Ready(), "LoginWithPhone", JsonTool::Object2Json(info), Reply::Plain(std::move(cb)));
}
void SDKAdapter::LoginByPwd(const PwdLogin& info, OrlaxCallBack cb) {
    Ask(Ready(), "LoginByPwd", JsonTool::Object2Json(info), Reply::Plain(std::move(cb)));
}
// Shares the device method "LoginOut" with LoginOutThirdAuth; the key in the map tells them apart.
// Here the text is {"cleanSdk":true} or {"cleanSdk":false}.
void SDKAdapter::LoginOut(bool clear) {
    Send(Ready(), "LoginOut", Serializer::Serialize({{"cleanSdk", clear}}));
}
void SDKAdapter::LoginOutThirdAuth(const Text& sdkName) {
    // An absent name is sent as {"sdkName":null}, while an empty one is sent as an empty JSON
    // string.
    Serializer::Value name = nullptr;
    if (sdkName) name = *sdkName;
    Send(Ready(), "LoginOut", Serializer::Serialize({{"sdkName", name}}));
}
void SDKAdapter::SetYidunUIPrivacyURLString(const YiDunPrivacyInfo& info) {
    Send(Ready(), "SetYidunUIPrivacyURLString", JsonTool::Object2Json(info));
}
void SDKAdapter::SurveyUserInfo(const SurveyUser& info) {
    Send(Ready(), "SurveyUserInfo", JsonTool::Object2Json(info));
}
void SDKAdapter::RefreshSurveyInfo() {
    Send(Ready(), "RefreshSurveyInfo", kBlank);
}
void SDKAdapter::Survey(const SurveyInfo& info, OrlaxCallBack cb) {
    Ask(Ready(), "Survey", JsonTool::Object2Json(info), Reply::Plain(std::move(cb)));
}
void SDKAdapter::SurveyUpdate(const SurveyInfoUpdate& info, OrlaxCallBack cb) {
    Ask(Ready(), "SurveyUpdate", JsonTool::Object2Json(info), Reply::Plain(std::move(cb)));
}
void SDKAdapter::EasySurvey(OrlaxCallBack cb) {
    Ask(Ready(), "EasySurvey", kBlank, Reply::Plain(std::move(cb)));
}
void SDKAdapter::GetSurveyInfo(OrlaxCallBack cb) {
    Ask(Ready(), "GetSurveyInfo", kBlank, Reply::Plain(std::move(cb)));
}
void SDKAdapter::GetPayTypes(const ChargeInfo& info, OrlaxCallBack cb) {
    Ask(Ready(), "GetPayTypes", JsonTool::Object2Json(info), Reply::Plain(std::move(cb)));
}
void SDKAdapter::Pay(const PayInfo& info, OrlaxCallBack cb) {
    Ask(Ready(), "Pay", JsonTool::Object2Json(info), Reply::Plain(std::move(cb)));
}
void SDKAdapter::ThirdExtend(const ThirdExtendAction& action, OrlaxCallBack cb) {
    Ask(Ready(), "thirdExtend", JsonTool::Object2Json(action), Reply::Plain(std::move(cb)));
}
// Goes to the same device method as the overload above, whose text holds just the action; this one
// adds pointValue and combatValue.
void SDKAdapter::ThirdExtend(const UploadUser& user, OrlaxCallBack cb) {
    Ask(Ready(), "thirdExtend", JsonTool::Object2Json(user), Reply::Plain(std::move(cb)));
}
void SDKAdapter::Exit(const Text& exitType, OrlaxCallBack cb) {
    Ask(Ready(), "ExitGame", exitType, Reply::Plain(std::move(cb)));
}
void SDKAdapter::CheckNotifyAuthorization(IntCallBack cb) {
    Ask(Ready(), "CheckNotifyAuthorization", kBlank, Reply::AsInteger(std::move(cb)));
}
void SDKAdapter::JumpToSystemSetting(IntCallBack cb) {
    Ask(Ready(), "JumpToSystemSetting", kBlank, Reply::AsInteger(std::move(cb)));
}
void SDKAdapter::PushUserIdOnLoginSuccess() {
    Send(Ready(), "PushUserIdOnLoginSuccess", kBlank);
}
void SDKAdapter::ReceiveRemoteNoteInfo() {
    Send(Ready(), "ReceiveRemoteNoteInfo", kBlank);
}
void SDKAdapter::ReceiveLocalNoteInfo() {
    Send(Ready(), "ReceiveLocalNoteInfo", kBlank);
}
// The callback type selects the overload: this one gets the text alone, the next one the code as
// well, so only that one can report a failure reason.
void SDKAdapter::RegistLocalNotice(const RegLocalNotice& notice, TextCallBack cb) {
    Ask(Ready(), "RegistLocalNotice", JsonTool::Object2Json(notice), Reply::AsText(std::move(cb)));
}
void SDKAdapter::RegistLocalNotice(const RegLocalNotice& notice, OrlaxCallBack cb) {
    Ask(Ready(), "RegistLocalNotice", JsonTool::Object2Json(notice), Reply::Plain(std::move(cb)));
}
void SDKAdapter::RemoveOneLocalNotification(const Text& id) {
    Send(Ready(), "RemoveOneLocalNotification", id);
}
void SDKAdapter::RemoveAllLocalNotification() {
    Send(Ready(), "RemoveAllLocalNotification", kBlank);
}
void SDKAdapter::SetAIHelpUserInfo(const AIhelpUserInfo& info) {
    Send(Ready(), "SetAIHelpUserInfo", JsonTool::Object2Json(info));
}
void SDKAdapter::ResetAIHelpUserInfo(const Text& content) {
    Send(Ready(), "ResetAIHelpUserInfo", content);
}
void SDKAdapter::ShowAIHelp(const Text& content) {
    Send(Ready(), "ShowAIHelp", content);
}
void SDKAdapter::GetFirebaseToken(TextCallBack cb) {
    Ask(Ready(), "GetFirebaseToken", kBlank, Reply::AsText(std::move(cb)));
}
void SDKAdapter::GetFirebaseToken(OrlaxCallBack cb) {
    Ask(Ready(), "GetFirebaseToken", kBlank, Reply::Plain(std::move(cb)));
}
void SDKAdapter::GetInstallReferrer(ReferrerCallBack cb) {
    Ask(Ready(), "GetInstallReferrer", kBlank, Reply::AsReferrer(std::move(cb)));
}
// The clipboard calls do not wait for Ready(), so they are attempted even before InitSDK.
void SDKAdapter::CopyFromClipboard(OrlaxCallBack cb) {
    Ask(true, "CopyFromClipboard", kBlank, Reply::Plain(std::move(cb)));
}
void SDKAdapter::CopyToClipboard(const Text& content) {
    Send(true, "CopyToClipboard", content);
}
void SDKAdapter::GoodleAdsLoadRewarded(const Text& adUnitId, OrlaxCallBack cb) {
    Ask(Ready(), "GoodleAdsLoadRewarded", adUnitId, Reply::Plain(std::move(cb)));
}
void SDKAdapter::GoodleAdsShowRewarded(OrlaxCallBack cb) {
    Ask(Ready(), "GoodleAdsShowRewarded", kBlank, Reply::Plain(std::move(cb)));
}

// Combines the ad value, the adapter that served the ad and the response extras into one record
// and sends it through GATrack. Exceptions derived from std::exception end in the log, so a
// tracking problem does not interrupt the caller.
void SDKAdapter::TrackPaidEvent(const std::string& adUnitId, const AdValue& adValue,
                                const RewardedAdInfo& rewardedAd, const std::string& eventType) {
    try {
        // Checked before the dereference below; the throw goes to this function's own handler, so
        // no event is sent for such an ad.
        if (!rewardedAd.loadedAdapter) throw std::runtime_error("the ad's response has no loaded adapter");
        const AdapterResponseInfo& adapter = *rewardedAd.loadedAdapter;
        // A missing entry gives an empty text, so an ad without mediation data is still tracked.
        auto extra = [&](const char* key) {
            auto it = rewardedAd.responseExtras.find(key);
            return it == rewardedAd.responseExtras.end() ? std::string() : it->second;
        };
        AdmobRewardedTrackInfo paid;
        paid.value_micros = adValue.Value;
        paid.currency_code = adValue.CurrencyCode;
        paid.precision = PrecisionName(adValue.Precision);
        paid.ad_unit_id = adUnitId;
        paid.ad_source_name = adapter.AdSourceName;
        paid.ad_source_id = adapter.AdSourceId;
        paid.ad_source_instance_name = adapter.AdSourceInstanceName;
        paid.ad_source_instance_id = adapter.AdSourceInstanceId;
        paid.mediation_group_name = extra("mediation_group_name");
        paid.mediation_abtest_name = extra("mediation_ab_test_name");
        paid.mediation_abtest_variant = extra("mediation_ab_test_variant");
        // The paid record becomes a text inside the track record, so its quotes are escaped when
        // GATrack serializes the outer one.
        GATrackInfo track{"TRACK", eventType, JsonTool::Object2Json(paid)};
        GATrack(track);
        // Written even when GATrack has dropped the event because Ready() was false, so this line
        // is no proof of sending.
        Debug::Log("track admob paid event info: " + JsonTool::Object2Json(track));
    } catch (const std::exception& e) {
        Debug::LogError(std::string("track admob paid event failed: ") + e.what());
    }
}

}  // namespace SDKFramework
