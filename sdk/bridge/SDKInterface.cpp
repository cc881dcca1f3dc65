/*
 * Checks the arguments of calls meant for the device SDK, forwards them to SDKAdapter, and routes
 * texts pushed by the device to static callback slots. Start-up creates one persistent object
 * whose Awake initialises the adapter; AgreePrivacy later requests the keys that start the outside
 * packages. Calls lacking an argument end in one of two ways: some are dropped without a word,
 * others go through Guarded and are answered with an error. The listener shares the slots with
 * SDKInterface, so a push reaches whichever callback is set when it arrives. FB keeps its own
 * cached Java class and bypasses the adapter.
 */
#include "sdk/bridge/SDKInterface.h"

#include "engine/objects/Zorvid.h"
#include "engine/runtime/Debug.h"
#include "sdk/bridge/GoogleInAppReview.h"
#include "sdk/bridge/OutsidePackages.h"
#include "sdk/bridge/SDKCallBackListener.h"

namespace SDKFramework {
namespace {

using OrlaxEngine::Debug;

// Absent and empty texts both count as missing, but content is not judged: a text of one space
// passes.
bool Given(const Text& text) {
    return text && !text->empty();
}

// Callers see this wording only where the Reply carries a reason. AsText turns the refusal into an
// empty text and AsInteger into -1.
constexpr const char* kMissing = "a required argument is missing";

// Built on first use with a recorder inside. It returns the pointer itself by reference so that
// InstallOutsidePackages can replace it, and it is never null because that function swaps null for
// a new recorder.
std::shared_ptr<IOutsidePackages>& Packages() {
    static std::shared_ptr<IOutsidePackages> packages = std::make_shared<RecordingPackages>();
    return packages;
}

// Runs the bridge call when the check holds; otherwise answers the callback, if any, with an error.
template <class Callback, class Call>
void Guarded(bool ok, Callback callback, Reply (*wrap)(Callback), Call call) {
    // The wrapper is used only on this refusal path; on success the bare callback goes to the
    // adapter. For operations that need nothing but a callback, a failed check means the callback
    // is empty, so the refusal has nobody to reach.
    if (!ok) return SDKAdapter::Refuse(wrap(std::move(callback)), kMissing);
    // Must run before Guarded returns: the lambdas built by the macros below hold the caller's
    // text or record by reference, and storing one for later would leave that reference dangling.
    call(std::move(callback));
}

}  // namespace

// The reference stays valid only while the installed object lives, so fetch it anew for each use
// instead of keeping it across an install.
IOutsidePackages& OutsidePackages() {
    return *Packages();
}
// Replacing the object starts nothing on the new one. Key answers look the object up when they
// arrive, so a swap between request and answer sends the start call to the new object.
void InstallOutsidePackages(std::shared_ptr<IOutsidePackages> packages) {
    Packages() = packages ? std::move(packages) : std::make_shared<RecordingPackages>();
}

void SDKInterface::OnBeforeSceneLoadRuntimeMethod() {
    // Keeps repeated calls from creating a second holder and initialising the adapter again.
    if (sZorvid) return;
    OrlaxEngine::Zorvid* holder = OrlaxEngine::Zorvid::Create(OBJECT_NAME);
    // Stored before the component is added, so anything that runs while adding it already finds
    // the guard above closed.
    sZorvid = holder;
    OrlaxEngine::Object::DontDestroyOnLoad(holder);
    holder->AddComponent<SDKInterface>();
}

// Returns the static state to its start, so the holder can be created and the packages requested
// again. The object given to InstallOutsidePackages is not touched and stays in place.
void SDKInterface::Reset() {
    s_SDKInitCallBack = nullptr;
    s_RefreshSurveyCallBack = nullptr;
    s_CopyFromClipboard = nullptr;
    s_ReceiveRemoteNoteInfoCallBack = nullptr;
    s_ReceiveRemoteNoteInfoClickCallBack = nullptr;
    s_SendLocalNoteInfoCallBack = nullptr;
    s_ReceiveLocalNoteInfoCallBack = nullptr;
    s_ReceiveLocalNoteInfoClickCallBack = nullptr;
    s_ReceiveStandAlonePayCallBack = nullptr;
    sZorvid.Reset();
    DEBUG = false;
    s_packagesRequested = false;
    SDKAdapter::Reset();
    FB::Reset();
}

void SDKInterface::Awake() {
    SDKAdapter::Init();
    SDKAdapter::InitSDK();
}

// Four independent requests, each answered with a code and a text. Code 0 starts the package
// concerned; any other code logs the text and leaves that package off without holding back the
// others. DEBUG is read when the answer arrives, not when the request is sent, so a change in
// between takes effect.
void SDKInterface::StartOutsidePackages() {
    if (s_packagesRequested) return;
    // Set before the requests go out and not cleared on failure: a key that could not be fetched
    // is not asked for again until Reset.
    s_packagesRequested = true;
    SDKAdapter::GetBuglyAppId([](int code, const std::string& text) {
        if (code != 0) return Debug::Log("Bugly init err: " + text);
        OutsidePackages().StartCrashReporter(text, DEBUG);
    });
    SDKAdapter::InitAppsFlyer([](int code, const std::string& text) {
        if (code != 0) return Debug::Log("AppsFlyer init err: " + text);
        OutsidePackages().StartAttribution(text, DEBUG);
        Debug::Log("AppsFlyer initSDK finish! ");
    });
    SDKAdapter::InitApplovinMax([](int code, const std::string& text) {
        if (code != 0) return Debug::Log("Applovin init err: " + text);
        OutsidePackages().StartAdMediation(text);
        Debug::Log("Applovin initSDK finish! ");
    });
    // Only the code matters here: on success the text is not passed on, unlike the three requests
    // above.
    SDKAdapter::StartAppsFlyerAdRevenue([](int code, const std::string& text) {
        if (code != 0) return Debug::Log("AppsFlyerAdRevenue start err: " + text);
        OutsidePackages().StartAdRevenue(DEBUG);
        Debug::Log("AppsFlyerAdRevenue start finish! ");
    });
}

void SDKInterface::InitSDK() {
    SDKAdapter::InitSDK();
}
void SDKInterface::LoginOut(bool clear) {
    SDKAdapter::LoginOut(clear);
}
void SDKInterface::LoginOutThirdAuth(const Text& sdkName) {
    SDKAdapter::LoginOutThirdAuth(sdkName);
}
void SDKInterface::CopyFromClipboard(OrlaxCallBack cb) {
    SDKAdapter::CopyFromClipboard(std::move(cb));
}
void SDKInterface::CopyToClipboard(const Text& content) {
    SDKAdapter::CopyToClipboard(content);
}
// Consent is forwarded on every call and ahead of the key requests, while the packages are
// requested only on the first call.
void SDKInterface::AgreePrivacy() {
    SDKAdapter::AgreePrivacy();
    StartOutsidePackages();
}
void SDKInterface::CalibrateTime(std::int64_t time) {
    SDKAdapter::CalibrateTime(time);
}
void SDKInterface::PushUserIdOnLoginSuccess() {
    SDKAdapter::PushUserIdOnLoginSuccess();
}
void SDKInterface::ReceiveRemoteNoteInfo() {
    SDKAdapter::ReceiveRemoteNoteInfo();
}
void SDKInterface::ReceiveLocalNoteInfo() {
    SDKAdapter::ReceiveLocalNoteInfo();
}
void SDKInterface::RemoveAllLocalNotification() {
    SDKAdapter::RemoveAllLocalNotification();
}
void SDKInterface::RefreshSurveyInfo() {
    SDKAdapter::RefreshSurveyInfo();
}
void SDKInterface::SetAIHelpUserInfo(const AIhelpUserInfo& info) {
    SDKAdapter::SetAIHelpUserInfo(info);
}
void SDKInterface::ResetAIHelpUserInfo(const Text& content) {
    SDKAdapter::ResetAIHelpUserInfo(content);
}
void SDKInterface::ShowAIHelp(const Text& content) {
    SDKAdapter::ShowAIHelp(content);
}
void SDKInterface::SetCommonProperties(const Text& p) {
    SDKAdapter::SetCommonProperties(p);
}
// The record type needs its leading :: because inside this class the plain name means this method.
// That type also selects the ThirdExtend overload. The callback is passed on unchecked.
void SDKInterface::UploadUser(int pointValue, int combatValue, OrlaxCallBack cb) {
    ::UploadUser user;
    user.action = "oppoInfo";
    user.pointValue = pointValue;
    user.combatValue = combatValue;
    SDKAdapter::ThirdExtend(user, std::move(cb));
}

// The check is stored in ok before the callback is moved. Written inside the Guarded call, it
// could be evaluated after the move and see an empty callback, since argument order is not fixed.
// Wrap must name the Reply maker that takes the same CallbackType.
#define SDK_NEEDS_CALLBACK(Op, CallbackType, Wrap)                                                      \
    void SDKInterface::Op(CallbackType cb) {                                                            \
        const bool ok = static_cast<bool>(cb);                                                          \
        Guarded(ok, std::move(cb), &Reply::Wrap, [](CallbackType c) { SDKAdapter::Op(std::move(c)); }); \
    }
// GetFirebaseToken is generated twice; the lambda's parameter type picks the matching adapter
// overload, text alone or code with text.
SDK_NEEDS_CALLBACK(GetClientId, IntCallBack, AsInteger)
SDK_NEEDS_CALLBACK(GetClientIdString, TextCallBack, AsText)
SDK_NEEDS_CALLBACK(IsWxAppInstalled, OrlaxCallBack, Plain)
SDK_NEEDS_CALLBACK(GetTDDistinctId, TextCallBack, AsText)
SDK_NEEDS_CALLBACK(GetLoginData, OrlaxCallBack, Plain)
SDK_NEEDS_CALLBACK(GetLoginLastType, OrlaxCallBack, Plain)
SDK_NEEDS_CALLBACK(CheckNotifyAuthorization, IntCallBack, AsInteger)
SDK_NEEDS_CALLBACK(JumpToSystemSetting, IntCallBack, AsInteger)
SDK_NEEDS_CALLBACK(EasySurvey, OrlaxCallBack, Plain)
SDK_NEEDS_CALLBACK(GetSurveyInfo, OrlaxCallBack, Plain)
SDK_NEEDS_CALLBACK(GetDeviceId, TextCallBack, AsText)
SDK_NEEDS_CALLBACK(GetPresetProperties, TextCallBack, AsText)
SDK_NEEDS_CALLBACK(GetFirebaseToken, TextCallBack, AsText)
SDK_NEEDS_CALLBACK(GetFirebaseToken, OrlaxCallBack, Plain)
SDK_NEEDS_CALLBACK(GetInstallReferrer, ReferrerCallBack, AsReferrer)
SDK_NEEDS_CALLBACK(GoodleAdsShowRewarded, OrlaxCallBack, Plain)
#undef SDK_NEEDS_CALLBACK

void SDKInterface::ExitGame(const Text& exitType, OrlaxCallBack cb) {
    // A missing callback drops the whole request, so the game does not exit through this call
    // without one. The exit type is passed on unchecked, even when absent. The four methods that
    // follow drop calls in the same way.
    if (cb) SDKAdapter::Exit(exitType, std::move(cb));
}
void SDKInterface::SetTdDistinctId(const Text& distinctId, TextCallBack cb) {
    if (cb) SDKAdapter::SetTdDistinctId(distinctId, std::move(cb));
}
void SDKInterface::GoodleAdsLoadRewarded(const Text& adUnitId, OrlaxCallBack cb) {
    if (cb) SDKAdapter::GoodleAdsLoadRewarded(adUnitId, std::move(cb));
}
void SDKInterface::GetServer(OrlaxCallBack cb) {
    if (cb) SDKAdapter::GetServer(std::string(), std::move(cb));
}
void SDKInterface::GetSkuDetailsList(OrlaxCallBack cb) {
    // Shares ThirdExtend with UploadUser; the action string inside the record tells the requests
    // apart.
    if (cb) SDKAdapter::ThirdExtend(ThirdExtendAction{"ACTION_GET_SKU_DETAILS_LIST"}, std::move(cb));
}

void SDKInterface::GASetUserId(const Text& userId) {
    // There is no callback to tell, so a missing text is ignored silently here and in the next
    // three methods. An empty id therefore cannot be used to clear an earlier one.
    if (Given(userId)) SDKAdapter::SetUserId(userId);
}
void SDKInterface::SetGameId(const Text& gameId) {
    if (Given(gameId)) SDKAdapter::SetGameId(gameId);
}
void SDKInterface::UpdateServer(const Text& serverUrl) {
    if (Given(serverUrl)) SDKAdapter::UpdateServer(serverUrl);
}
void SDKInterface::RemoveOneLocalNotification(const Text& id) {
    if (Given(id)) SDKAdapter::RemoveOneLocalNotification(id);
}

// Unlike the silent drops above, a bad text with a callback present is answered: LoginByType with
// an empty text makes ok false, and the callback gets the refusal through Reply::Plain. BridgeOp
// is separate because the adapter's name can differ, as with GetPhoneVerify.
#define SDK_NEEDS_TEXT_AND_CALLBACK(Op, BridgeOp, Check)                                 \
    void SDKInterface::Op(const Text& text, OrlaxCallBack cb) {                          \
        const bool ok = Check(text) && static_cast<bool>(cb);                            \
        Guarded(ok, std::move(cb), &Reply::Plain,                                        \
                [&text](OrlaxCallBack c) { SDKAdapter::BridgeOp(text, std::move(c)); }); \
    }
// GetSnsInfo alone accepts an empty text and refuses only an absent one. Its check is a lambda
// passed as a macro argument, so it must hold no comma outside parentheses, or the preprocessor
// would split it.
SDK_NEEDS_TEXT_AND_CALLBACK(CheckIdentity, CheckIdentity, Given)
SDK_NEEDS_TEXT_AND_CALLBACK(LoginByType, LoginByType, Given)
SDK_NEEDS_TEXT_AND_CALLBACK(LoginByToken, LoginByToken, Given)
SDK_NEEDS_TEXT_AND_CALLBACK(LoginBySns, LoginBySns, Given)
SDK_NEEDS_TEXT_AND_CALLBACK(CheckPhoneReg, CheckPhoneReg, Given)
SDK_NEEDS_TEXT_AND_CALLBACK(GetPhoneVerify, GetPhoneLoginVerify, Given)
SDK_NEEDS_TEXT_AND_CALLBACK(GetSnsInfo, GetSnsInfo, [](const Text& t) { return t.has_value(); })
#undef SDK_NEEDS_TEXT_AND_CALLBACK

void SDKInterface::SetSDKInfo(const std::optional<SDKInitInfo>& info) {
    // An absent record is ignored without notice, here and in the next four methods; the test must
    // come before the dereference.
    if (info) SDKAdapter::SetSDKInfo(*info);
}
void SDKInterface::GATrack(const std::optional<GATrackInfo>& info) {
    if (info) SDKAdapter::GATrack(*info);
}
void SDKInterface::GAProfileTrack(const std::optional<GAProfileTrackInfo>& info) {
    if (info) SDKAdapter::GAProfileTrack(*info);
}
void SDKInterface::SetYidunUIPrivacyURLString(const std::optional<YiDunPrivacyInfo>& info) {
    if (info) SDKAdapter::SetYidunUIPrivacyURLString(*info);
}
void SDKInterface::SurveyUserInfo(const std::optional<SurveyUser>& info) {
    if (info) SDKAdapter::SurveyUserInfo(*info);
}

// Only the presence of the record is checked, not its fields, so a record with blank fields still
// reaches the adapter. Dereferencing info inside the lambda relies on Guarded running it only when
// ok holds.
#define SDK_NEEDS_RECORD_AND_CALLBACK(Op, BridgeOp, Record, CallbackType, Wrap)          \
    void SDKInterface::Op(const std::optional<Record>& info, CallbackType cb) {          \
        const bool ok = info.has_value() && static_cast<bool>(cb);                       \
        Guarded(ok, std::move(cb), &Reply::Wrap,                                         \
                [&info](CallbackType c) { SDKAdapter::BridgeOp(*info, std::move(c)); }); \
    }
// RegistLocalNotice is generated for two callback types, so callers choose between the text alone
// and the text with its code by the callback they pass.
SDK_NEEDS_RECORD_AND_CALLBACK(BindPhone, BindPhone, PhoneLogin, OrlaxCallBack, Plain)
SDK_NEEDS_RECORD_AND_CALLBACK(BindAccount, BindAccount, BindAccountInfo, OrlaxCallBack, Plain)
SDK_NEEDS_RECORD_AND_CALLBACK(LoginWithPhone, LoginWithPhone, PhoneLogin, OrlaxCallBack, Plain)
SDK_NEEDS_RECORD_AND_CALLBACK(LoginByPwd, LoginByPwd, PwdLogin, OrlaxCallBack, Plain)
SDK_NEEDS_RECORD_AND_CALLBACK(GetPhoneBindVerifyCode, GetPhoneBindVerify, PhoneBindLogin, OrlaxCallBack,
                              Plain)
SDK_NEEDS_RECORD_AND_CALLBACK(BindAndLoginWithPhone, BindAndLoginWithPhone, PhoneLogin, OrlaxCallBack, Plain)
SDK_NEEDS_RECORD_AND_CALLBACK(GetPayTypes, GetPayTypes, ChargeInfo, OrlaxCallBack, Plain)
SDK_NEEDS_RECORD_AND_CALLBACK(Pay, Pay, PayInfo, OrlaxCallBack, Plain)
SDK_NEEDS_RECORD_AND_CALLBACK(RegistLocalNotice, RegistLocalNotice, ::RegLocalNotice, TextCallBack, AsText)
SDK_NEEDS_RECORD_AND_CALLBACK(RegistLocalNotice, RegistLocalNotice, ::RegLocalNotice, OrlaxCallBack, Plain)
SDK_NEEDS_RECORD_AND_CALLBACK(Survey, Survey, SurveyInfo, OrlaxCallBack, Plain)
SDK_NEEDS_RECORD_AND_CALLBACK(SurveyUpdate, SurveyUpdate, SurveyInfoUpdate, OrlaxCallBack, Plain)
#undef SDK_NEEDS_RECORD_AND_CALLBACK

OrlaxEngine::Routine SDKInterface::ReviewInApp() {
    // Hands the routine to the caller; nothing here schedules it.
    return GoogleInAppReview::Google_Review();
}

void SDKInterface::TrackAdmobPaidEvent(const std::string& adUnitId, const AdValue& adValue,
                                       const RewardedAdInfo& rewardedAd, const std::string& eventType) {
    SDKAdapter::TrackPaidEvent(adUnitId, adValue, rewardedAd, eventType);
}

// --- Facebook app events ---

Device::JavaClass& FB::Wrapper() {
    // Loaded on first use and then cached. A failed load leaves the cache empty, so the next event
    // tries again, but the current one throws to its caller instead of being refused quietly.
    if (!s_class) s_class = Device::Bridge().LoadClass(WRAPPER_CLASS);
    if (!s_class) throw Device::JavaException(std::string("cannot bind ") + WRAPPER_CLASS);
    return *s_class;
}

// Null parameters give an empty Java map, not a null one. Each entry costs a bridge call of its
// own.
std::shared_ptr<Device::JavaObject> FB::JavaMap(const Parameters* parameters) {
    auto map = Device::Bridge().NewObject("java.util.HashMap", {});
    if (parameters)
        for (const auto& [key, value] : *parameters) Device::Bridge().Call(*map, "put", {key, value});
    return map;
}

void FB::LogAppEvent(const std::string& logEventName, float valueToSum, const Parameters* parameters) {
    // Bound first so that a missing class throws before a Java map is built; LogPurchase keeps the
    // same order.
    Device::JavaClass& wrapper = Wrapper();
    Device::Bridge().CallStatic(wrapper, "logAppEvent", {logEventName, valueToSum, JavaMap(parameters)});
}

void FB::LogPurchase(float logPurchase, const Text& currency, const Parameters* parameters) {
    Device::JavaClass& wrapper = Wrapper();
    Device::Bridge().CallStatic(wrapper, "logPurchase",
                                {logPurchase, Device::JavaValue(currency), JavaMap(parameters)});
}

void FB::Reset() {
    s_class.reset();
}

// --- pushed messages ---

namespace {

// Without a callback in the slot the message is lost, not kept for later. An absent text arrives
// as an empty one, so receivers cannot tell the two apart.
void Pass(const std::function<void(const std::string&)>& slot, const SDKCallBackListener::Text& text) {
    if (slot) slot(text.value_or(std::string()));
}

}  // namespace

void SDKCallBackListener::Start() {
    // Keeps the listener's object through scene changes, so later pushes still have a target.
    OrlaxEngine::Object::DontDestroyOnLoad(zorvid());
}

void SDKCallBackListener::OnSDKCallBack(const Text& text) {
    // This slot belongs to the listener instance, whereas the other targets use statics of
    // SDKInterface.
    Pass(sdkCallBack, text);
}
void SDKCallBackListener::Error_CB(const Text& text) {
    Debug::LogError(text.value_or(std::string()));
}
void SDKCallBackListener::Log_CB(const Text& text) {
    Debug::Log(text.value_or(std::string()));
}
void SDKCallBackListener::RefreshSurvey_CB(const Text& text) {
    Pass(SDKInterface::s_RefreshSurveyCallBack, text);
}
void SDKCallBackListener::ReceiveRemoteNoteInfo_CB(const Text& text) {
    Pass(SDKInterface::s_ReceiveRemoteNoteInfoCallBack, text);
}
void SDKCallBackListener::ReceiveRemoteNoteInfoClickCallBack_CB(const Text& text) {
    Pass(SDKInterface::s_ReceiveRemoteNoteInfoClickCallBack, text);
}
void SDKCallBackListener::SendLocalNoteInfoCallBack_CB(const Text& text) {
    Pass(SDKInterface::s_SendLocalNoteInfoCallBack, text);
}
void SDKCallBackListener::ReceiveLocalNoteInfo_CB(const Text& text) {
    Pass(SDKInterface::s_ReceiveLocalNoteInfoCallBack, text);
}
void SDKCallBackListener::ReceiveLocalNoteInfoClick_CB(const Text& text) {
    Pass(SDKInterface::s_ReceiveLocalNoteInfoClickCallBack, text);
}
void SDKCallBackListener::CopyFromClipboard_CB(const Text& text) {
    // An absent text stops here, unlike in the other targets, which would pass it on as empty; the
    // size read below also depends on it. An empty but present text goes through and logs 0 bytes.
    if (!text) return;
    Pass(SDKInterface::s_CopyFromClipboard, text);
    // What the player copied may be anything, a code or a password among them: only its length.
    Debug::Log("CopyFromClipboard_CB: " + std::to_string(text->size()) + " bytes");
}
void SDKCallBackListener::ReceiveStandAlonePayCallBack_CB(const Text& text) {
    Pass(SDKInterface::s_ReceiveStandAlonePayCallBack, text);
}

// Finds the handler by name and runs it at once on the calling thread. True means a handler ran,
// even if its slot was empty and nobody received the text.
bool SDKCallBackListener::ReceiveHostMessage(const std::string& method, const Text& text) {
    using Target = void (SDKCallBackListener::*)(const Text&);
    // Built once, on the first message. A new handler stays unreachable until it is listed here
    // under the exact name the device sends.
    static const std::map<std::string, Target, std::less<>> targets = {
        {"OnSDKCallBack", &SDKCallBackListener::OnSDKCallBack},
        {"Error_CB", &SDKCallBackListener::Error_CB},
        {"Log_CB", &SDKCallBackListener::Log_CB},
        {"RefreshSurvey_CB", &SDKCallBackListener::RefreshSurvey_CB},
        {"ReceiveRemoteNoteInfo_CB", &SDKCallBackListener::ReceiveRemoteNoteInfo_CB},
        {"ReceiveRemoteNoteInfoClickCallBack_CB",
         &SDKCallBackListener::ReceiveRemoteNoteInfoClickCallBack_CB},
        {"SendLocalNoteInfoCallBack_CB", &SDKCallBackListener::SendLocalNoteInfoCallBack_CB},
        {"ReceiveLocalNoteInfo_CB", &SDKCallBackListener::ReceiveLocalNoteInfo_CB},
        {"ReceiveLocalNoteInfoClick_CB", &SDKCallBackListener::ReceiveLocalNoteInfoClick_CB},
        {"CopyFromClipboard_CB", &SDKCallBackListener::CopyFromClipboard_CB},
        {"ReceiveStandAlonePayCallBack_CB", &SDKCallBackListener::ReceiveStandAlonePayCallBack_CB},
    };
    auto target = targets.find(method);
    // Matching is exact and case-sensitive: "Log_CB" is delivered, "log_cb" returns false and
    // leaves no log entry here.
    if (target == targets.end()) return false;
    (this->*(target->second))(text);
    return true;
}

}  // namespace SDKFramework
