// Every device operation behind its checks: for the three bridge states and each missing
// argument, whether the call goes out with its exact text, and that a caller whose call was
// refused still hears back (an error at the next frame) instead of waiting for ever.
#include <functional>
#include <optional>

#include "SdkFixture.h"

namespace {

using namespace SDKFramework;
using sdktest::StandInBridge;

// What the bridge must have reached before an operation may send. NeedHolds turns it into a yes or
// no: Nothing sends even before the bridge is started, Presence needs it to exist, Readiness needs
// it to be ready.
enum class Need { Nothing, Presence, Readiness };
// Which arguments an operation insists on. Text refuses both null and empty, while AnyText refuses
// only null. None lets gaps through, so a null text then reaches the device and its expected form
// has to be spelled out by the row.
enum class Guard { None, Callback, Text, TextAndCallback, AnyTextAndCallback, Record, RecordAndCallback };
enum class State { NotStarted, Present, Ready };
// One argument is withheld at a time, never two together. A kind the operation does not take
// changes nothing, so its row is then expected to send as usual.
enum class Missing { Nothing, Text, EmptyText, Record, Callback };

// Builds the arguments for one call, leaving out whatever `missing` names. The callbacks ignore
// their payload and only add one to `*answers`, so the table proves that an answer comes, not what
// it says.
struct Args {
    Missing missing = Missing::Nothing;
    int* answers = nullptr;

    // Null and empty are separate cases, because some operations refuse one and pass the other:
    // T("42") gives null, "" or "42" depending on `missing`.
    Text T(const char* value) const {
        if (missing == Missing::Text) return std::nullopt;
        if (missing == Missing::EmptyText) return std::string();
        return std::string(value);
    }
    // Works for whichever record type the row hands in. The record is either whole or absent;
    // half-filled records are not tried.
    template <class R>
    std::optional<R> Rec(R record) const {
        if (missing == Missing::Record) return std::nullopt;
        return record;
    }
    bool HasCb() const { return missing != Missing::Callback; }
    OrlaxCallBack Cb() const {
        if (!HasCb()) return {};
        // The lambda copies the counter's address, not the Args. Args is a temporary that is gone
        // once row.call returns, while a refusal is answered only in a later frame.
        return [n = answers](int, const std::string&) { ++*n; };
    }
    TextCallBack TextCb() const {
        if (!HasCb()) return {};
        return [n = answers](const std::string&) { ++*n; };
    }
    IntCallBack IntCb() const {
        if (!HasCb()) return {};
        return [n = answers](int) { ++*n; };
    }
    ReferrerCallBack RecCb() const {
        if (!HasCb()) return {};
        return [n = answers](const std::optional<ReferrerDetails>&) { ++*n; };
    }
};

// One operation with everything the test expects of it. The fields are filled by position in
// Rows(), so their order here must match the entries there.
struct Row {
    // Used only to label a failure. It can differ from `method`: GetClientId goes out as
    // GetClientIdInt, and LoginByToken as GetLoginByToken.
    const char* op;
    // The device method whose calls are counted. Rows may share one, as the InitThirdSDK and
    // thirdExtend rows do; the argument text then tells them apart.
    const char* method;
    // Depends on what is missing, since an unguarded operation still sends with a null or empty
    // text.
    std::function<std::string(Missing)> arg;  // the expected argument text
    Need need;
    Guard guard;
    // Also decides whether a refusal must be answered. It can be true where the guard is None, as
    // for UploadUser: the proxy is then expected even if the caller gave no callback.
    bool answered;  // the call carries a callback proxy
    std::function<void(const Args&)> call;
};

// For operations whose sent text cannot vary: they take no text, or they are refused when their
// record is absent.
std::function<std::string(Missing)> Fixed(std::string text) {
    return [text](Missing) { return text; };
}
// The caller's text, passed on as it is (a null when absent).
std::function<std::string(Missing)> Passed(std::string text) {
    // "<null>" is how ArgText shows a null argument. With Passed("c"), ShowAIHelp is expected to
    // send "<null>", "" or "c". Where the guard refuses such a text, the branch is never compared.
    return [text](Missing m) { return m == Missing::Text ? "<null>" : m == Missing::EmptyText ? "" : text; };
}

// The expected verdict on the arguments, worked out apart from the wrapper's own checks. An empty
// text passes AnyTextAndCallback, as `anyText` stays true, but fails TextAndCallback.
bool GuardHolds(Guard g, Missing m) {
    const bool text = m != Missing::Text && m != Missing::EmptyText;
    const bool anyText = m != Missing::Text;
    const bool rec = m != Missing::Record;
    const bool cb = m != Missing::Callback;
    switch (g) {
        case Guard::None:
            return true;
        case Guard::Callback:
            return cb;
        case Guard::Text:
            return text;
        case Guard::TextAndCallback:
            return text && cb;
        case Guard::AnyTextAndCallback:
            return anyText && cb;
        case Guard::Record:
            return rec;
        case Guard::RecordAndCallback:
            return rec && cb;
    }
    // Reached only by a value outside the enum. The switch has no default, so compilers that check
    // enum switches can point out a Guard added without a case.
    return false;
}

// The expected verdict on the bridge state. A bridge that is present but not ready satisfies
// Presence and fails Readiness.
bool NeedHolds(Need n, State s) {
    switch (n) {
        case Need::Nothing:
            return true;
        case Need::Presence:
            return s != State::NotStarted;
        case Need::Readiness:
            return s == State::Ready;
    }
    return false;
}

// Shared by the three rows that send a PhoneLogin. The comparison is on the exact text, so the
// order of the keys counts as well as their values.
const std::string kPhoneLogin = R"({"phoneId":"555","code":"1234"})";

// The whole table. An operation without an argument is usually expected to send a single space;
// GetServer is the exception, with an empty text. Adding or removing a row also means changing the
// size the test asserts.
std::vector<Row> Rows() {
    using I = SDKInterface;
    using A = SDKAdapter;
    // The rows that use it capture it by value, because their lambdas run after this function has
    // returned.
    const PhoneLogin phone{"555", "1234"};
    return {
        {"InitSDK", "InitWithOrlax", Fixed(" "), Need::Presence, Guard::None, false,
         [](const Args&) { I::InitSDK(); }},
        {"GetBuglyAppId", "InitThirdSDK", Fixed("bugly"), Need::Nothing, Guard::None, true,
         [](const Args& a) { A::GetBuglyAppId(a.Cb()); }},
        {"InitAppsFlyer", "InitThirdSDK", Fixed("appsflyer"), Need::Nothing, Guard::None, true,
         [](const Args& a) { A::InitAppsFlyer(a.Cb()); }},
        {"InitApplovinMax", "InitThirdSDK", Fixed("applovinMax"), Need::Nothing, Guard::None, true,
         [](const Args& a) { A::InitApplovinMax(a.Cb()); }},
        {"StartAppsFlyerAdRevenue", "InitThirdSDK", Fixed("appsflyer-adrevenue"), Need::Nothing, Guard::None,
         true, [](const Args& a) { A::StartAppsFlyerAdRevenue(a.Cb()); }},
        {"SetSDKInfo", "SetSDKInfo",
         Fixed(
             R"({"cloudId":3,"spaceName":"","clientId":"","clientIdInt":0,"projectId":"","loginAndPayServerUrl":"",)"
             R"("surveyHttpUrl":"","surveyTcpUrl":"","gameID":0,"appId":"","enableSurvey":false,"enableDebug":false,)"
             R"("sdk_common_propertiesk1":"","commonPropertiesv1":""})"),
         Need::Presence, Guard::Record, false,
         [](const Args& a) {
             // Only cloudId is set, so the expected text also pins the defaults of the other
             // fields: empty texts, zeros and false. A new field or a changed default must be
             // reflected there.
             SDKInitInfo info;
             info.cloudId = 3;
             I::SetSDKInfo(a.Rec(info));
         }},
        {"AgreePrivacy", "AgreePrivacy", Fixed(" "), Need::Readiness, Guard::None, false,
         [](const Args&) { I::AgreePrivacy(); }},
        {"GASetUserId", "SetUserId", Passed("42"), Need::Readiness, Guard::Text, false,
         [](const Args& a) { I::GASetUserId(a.T("42")); }},
        {"SetGameId", "SetGameId", Passed("g7"), Need::Readiness, Guard::Text, false,
         [](const Args& a) { I::SetGameId(a.T("g7")); }},
        {"GATrack", "GATrack", Fixed(R"({"eventType":"TRACK","logEventKey":"k","jsonInfo":"{}"})"),
         Need::Readiness, Guard::Record, false,
         [](const Args& a) {
             // The fields are filled by position. jsonInfo is itself a text, so "{}" must arrive
             // in quotes and not as a nested object.
             I::GATrack(a.Rec(GATrackInfo{"TRACK", "k", "{}"}));
         }},
        {"GAProfileTrack", "GAProfileTrack", Fixed(R"({"profileType":"set","jsonInfo":"{}"})"),
         Need::Readiness, Guard::Record, false,
         [](const Args& a) {
             I::GAProfileTrack(a.Rec(GAProfileTrackInfo{"set", "{}"}));
         }},
        {"SetCommonProperties", "SetCommonProperties", Passed(R"({"a":1})"), Need::Readiness, Guard::None,
         false, [](const Args& a) { I::SetCommonProperties(a.T(R"({"a":1})")); }},
        {"GetPresetProperties", "GetPresetProperties", Fixed(" "), Need::Readiness, Guard::Callback, true,
         [](const Args& a) { I::GetPresetProperties(a.TextCb()); }},
        {"GetDeviceId", "GetDeviceId", Fixed(" "), Need::Readiness, Guard::Callback, true,
         [](const Args& a) { I::GetDeviceId(a.TextCb()); }},
        {"GetTDDistinctId", "GetTDDistinctId", Fixed(" "), Need::Readiness, Guard::Callback, true,
         [](const Args& a) { I::GetTDDistinctId(a.TextCb()); }},
        {"SetTdDistinctId", "SetTDDistinctId", Passed("d1"), Need::Readiness, Guard::Callback, true,
         [](const Args& a) { I::SetTdDistinctId(a.T("d1"), a.TextCb()); }},
        {"CalibrateTime", "CalibrateTime", Fixed("-5"), Need::Readiness, Guard::None, false,
         [](const Args&) { I::CalibrateTime(-5); }},
        {"GetClientId", "GetClientIdInt", Fixed(" "), Need::Readiness, Guard::Callback, true,
         [](const Args& a) { I::GetClientId(a.IntCb()); }},
        {"GetClientIdString", "GetClientIdString", Fixed(" "), Need::Readiness, Guard::Callback, true,
         [](const Args& a) { I::GetClientIdString(a.TextCb()); }},
        {"IsWxAppInstalled", "IsWxAppInstalled", Fixed(" "), Need::Readiness, Guard::Callback, true,
         [](const Args& a) { I::IsWxAppInstalled(a.Cb()); }},
        {"LoginByType", "LoginByType", Passed("wechat"), Need::Readiness, Guard::TextAndCallback, true,
         [](const Args& a) { I::LoginByType(a.T("wechat"), a.Cb()); }},
        {"LoginByToken", "GetLoginByToken", Passed("tok"), Need::Readiness, Guard::TextAndCallback, true,
         [](const Args& a) { I::LoginByToken(a.T("tok"), a.Cb()); }},
        {"LoginBySns", "LoginBySns", Passed("sns"), Need::Readiness, Guard::TextAndCallback, true,
         [](const Args& a) { I::LoginBySns(a.T("sns"), a.Cb()); }},
        {"GetSnsInfo", "GetSnsInfo", Passed("qq"), Need::Readiness, Guard::AnyTextAndCallback, true,
         [](const Args& a) { I::GetSnsInfo(a.T("qq"), a.Cb()); }},
        {"GetLoginData", "GetLoginData", Fixed(" "), Need::Readiness, Guard::Callback, true,
         [](const Args& a) { I::GetLoginData(a.Cb()); }},
        {"GetLoginLastType", "GetLoginLastType", Fixed(" "), Need::Readiness, Guard::Callback, true,
         [](const Args& a) { I::GetLoginLastType(a.Cb()); }},
        {"CheckIdentity", "CheckIdentity", Passed("wx"), Need::Readiness, Guard::TextAndCallback, true,
         [](const Args& a) { I::CheckIdentity(a.T("wx"), a.Cb()); }},
        {"UpdateServer", "UpdateServer", Passed("http://127.0.0.1:1"), Need::Readiness, Guard::Text, false,
         [](const Args& a) { I::UpdateServer(a.T("http://127.0.0.1:1")); }},
        {"GetServer", "GetServer", Fixed(""), Need::Readiness, Guard::Callback, true,
         [](const Args& a) { I::GetServer(a.Cb()); }},
        {"BindAccount", "BindAccount", Fixed(R"({"typeChannelName":"wx","uId":"9"})"), Need::Readiness,
         Guard::RecordAndCallback, true,
         [](const Args& a) {
             I::BindAccount(a.Rec(BindAccountInfo{"wx", "9"}), a.Cb());
         }},
        {"CheckPhoneReg", "CheckPhoneReg", Passed("555"), Need::Readiness, Guard::TextAndCallback, true,
         [](const Args& a) { I::CheckPhoneReg(a.T("555"), a.Cb()); }},
        {"GetPhoneVerify", "GetPhoneLoginVerify", Passed("555"), Need::Readiness, Guard::TextAndCallback,
         true, [](const Args& a) { I::GetPhoneVerify(a.T("555"), a.Cb()); }},
        {"GetPhoneBindVerifyCode", "GetPhoneBindVerify", Fixed(R"({"phoneId":"555","userId":"9"})"),
         Need::Readiness, Guard::RecordAndCallback, true,
         [](const Args& a) {
             // The values differ, so swapping the two fields would show: 555 must come out as
             // phoneId and 9 as userId.
             I::GetPhoneBindVerifyCode(a.Rec(PhoneBindLogin{"555", "9"}), a.Cb());
         }},
        {"BindAndLoginWithPhone", "BindAndLoginWithPhone", Fixed(kPhoneLogin), Need::Readiness,
         Guard::RecordAndCallback, true,
         [phone](const Args& a) { I::BindAndLoginWithPhone(a.Rec(phone), a.Cb()); }},
        {"BindPhone", "BindPhone", Fixed(kPhoneLogin), Need::Readiness, Guard::RecordAndCallback, true,
         [phone](const Args& a) { I::BindPhone(a.Rec(phone), a.Cb()); }},
        {"LoginWithPhone", "LoginWithPhone", Fixed(kPhoneLogin), Need::Readiness, Guard::RecordAndCallback,
         true, [phone](const Args& a) { I::LoginWithPhone(a.Rec(phone), a.Cb()); }},
        {"LoginByPwd", "LoginByPwd", Fixed(R"({"account":"a","pwd":"p"})"), Need::Readiness,
         Guard::RecordAndCallback, true,
         [](const Args& a) {
             I::LoginByPwd(a.Rec(PwdLogin{"a", "p"}), a.Cb());
         }},
        {"LoginOut", "LoginOut", Fixed(R"({"cleanSdk":true})"), Need::Readiness, Guard::None, false,
         [](const Args&) { I::LoginOut(true); }},
        {"LoginOutThirdAuth", "LoginOut",
         [](Missing m) -> std::string {
             // The text is wrapped in an object, so Passed does not fit: an absent text becomes
             // the JSON null inside it, not "<null>". With no guard, all three forms are really
             // sent once the bridge is ready. The device method is the one LoginOut uses too.
             return m == Missing::Text        ? R"({"sdkName":null})"
                    : m == Missing::EmptyText ? R"({"sdkName":""})"
                                              : R"({"sdkName":"x"})";
         },
         Need::Readiness, Guard::None, false, [](const Args& a) { I::LoginOutThirdAuth(a.T("x")); }},
        {"SetYidunUIPrivacyURLString", "SetYidunUIPrivacyURLString",
         Fixed(R"({"privacyUrlStr":"p","userItemUrlStr":"u"})"), Need::Readiness, Guard::Record, false,
         [](const Args& a) {
             I::SetYidunUIPrivacyURLString(a.Rec(YiDunPrivacyInfo{"p", "u"}));
         }},
        {"SurveyUserInfo", "SurveyUserInfo", Fixed(R"({"userId":7,"jwtToken":"j"})"), Need::Readiness,
         Guard::Record, false,
         [](const Args& a) {
             // The user id is a number here and must be written without quotes, unlike the userId
             // of the phone binding row.
             I::SurveyUserInfo(a.Rec(SurveyUser{7, "j"}));
         }},
        {"RefreshSurveyInfo", "RefreshSurveyInfo", Fixed(" "), Need::Readiness, Guard::None, false,
         [](const Args&) { I::RefreshSurveyInfo(); }},
        {"Survey", "Survey", Fixed(R"({"citizenId":"c","playerName":"n"})"), Need::Readiness,
         Guard::RecordAndCallback, true,
         [](const Args& a) {
             I::Survey(a.Rec(SurveyInfo{"c", "n"}), a.Cb());
         }},
        {"SurveyUpdate", "SurveyUpdate",
         Fixed(R"({"citizenId":"c","playerName":"n","OldCitizenId":"oc","OldPlayerName":"on"})"),
         Need::Readiness, Guard::RecordAndCallback, true,
         [](const Args& a) {
             // Four different values, so that an old and a new field cannot be mixed up unnoticed.
             // The two old keys start with a capital letter, and the exact comparison holds them
             // to that.
             I::SurveyUpdate(a.Rec(SurveyInfoUpdate{"c", "n", "oc", "on"}), a.Cb());
         }},
        {"EasySurvey", "EasySurvey", Fixed(" "), Need::Readiness, Guard::Callback, true,
         [](const Args& a) { I::EasySurvey(a.Cb()); }},
        {"GetSurveyInfo", "GetSurveyInfo", Fixed(" "), Need::Readiness, Guard::Callback, true,
         [](const Args& a) { I::GetSurveyInfo(a.Cb()); }},
        {"GetPayTypes", "GetPayTypes", Fixed(R"({"prodId":"p1","prodName":"Gold"})"), Need::Readiness,
         Guard::RecordAndCallback, true,
         [](const Args& a) {
             I::GetPayTypes(a.Rec(ChargeInfo{"p1", "Gold"}), a.Cb());
         }},
        {"Pay", "Pay",
         Fixed(R"({"prodId":"p1","prodName":"Gold","prodCount":2,"orderId":"o9","payType":"google"})"),
         Need::Readiness, Guard::RecordAndCallback, true,
         [](const Args& a) {
             // prodCount is written as a number, the other four fields as quoted texts.
             I::Pay(a.Rec(PayInfo{"p1", "Gold", 2, "o9", "google"}), a.Cb());
         }},
        {"GetSkuDetailsList", "thirdExtend", Fixed(R"({"action":"ACTION_GET_SKU_DETAILS_LIST"})"),
         Need::Readiness, Guard::Callback, true, [](const Args& a) { I::GetSkuDetailsList(a.Cb()); }},
        {"UploadUser", "thirdExtend", Fixed(R"({"action":"oppoInfo","pointValue":3,"combatValue":4})"),
         Need::Readiness, Guard::None, true, [](const Args& a) { I::UploadUser(3, 4, a.Cb()); }},
        {"ExitGame", "ExitGame", Passed("0"), Need::Readiness, Guard::Callback, true,
         [](const Args& a) { I::ExitGame(a.T("0"), a.Cb()); }},
        {"CheckNotifyAuthorization", "CheckNotifyAuthorization", Fixed(" "), Need::Readiness, Guard::Callback,
         true, [](const Args& a) { I::CheckNotifyAuthorization(a.IntCb()); }},
        {"JumpToSystemSetting", "JumpToSystemSetting", Fixed(" "), Need::Readiness, Guard::Callback, true,
         [](const Args& a) { I::JumpToSystemSetting(a.IntCb()); }},
        {"PushUserIdOnLoginSuccess", "PushUserIdOnLoginSuccess", Fixed(" "), Need::Readiness, Guard::None,
         false, [](const Args&) { I::PushUserIdOnLoginSuccess(); }},
        {"ReceiveRemoteNoteInfo", "ReceiveRemoteNoteInfo", Fixed(" "), Need::Readiness, Guard::None, false,
         [](const Args&) { I::ReceiveRemoteNoteInfo(); }},
        {"ReceiveLocalNoteInfo", "ReceiveLocalNoteInfo", Fixed(" "), Need::Readiness, Guard::None, false,
         [](const Args&) { I::ReceiveLocalNoteInfo(); }},
        {"RegistLocalNotice", "RegistLocalNotice",
         Fixed(R"({"messageId":"7","messageTitle":"","messageContent":"","time":0,"isShake":false,)"
               R"("showNotificationAlert":false})"),
         Need::Readiness, Guard::RecordAndCallback, true,
         [](const Args& a) {
             // Only the id is set, so the row pins the defaults as well: empty title and content,
             // time 0 and both flags false. The id stays a text, "7" in quotes.
             RegLocalNotice notice;
             notice.messageId = "7";
             I::RegistLocalNotice(a.Rec(notice), a.TextCb());
         }},
        {"RemoveOneLocalNotification", "RemoveOneLocalNotification", Passed("7"), Need::Readiness,
         Guard::Text, false, [](const Args& a) { I::RemoveOneLocalNotification(a.T("7")); }},
        {"RemoveAllLocalNotification", "RemoveAllLocalNotification", Fixed(" "), Need::Readiness, Guard::None,
         false, [](const Args&) { I::RemoveAllLocalNotification(); }},
        {"SetAIHelpUserInfo", "SetAIHelpUserInfo",
         Fixed(R"({"userId":"u","userName":"n","serverId":"s","userTags":"t","customDataJson":"{}"})"),
         Need::Readiness, Guard::None, false,
         [](const Args&) {
             // The record is passed directly and not through a.Rec, so the "no record" case
             // changes nothing. A ready bridge is expected to send this in all five cases.
             I::SetAIHelpUserInfo(AIhelpUserInfo{"u", "n", "s", "t", "{}"});
         }},
        {"ResetAIHelpUserInfo", "ResetAIHelpUserInfo", Passed("c"), Need::Readiness, Guard::None, false,
         [](const Args& a) { I::ResetAIHelpUserInfo(a.T("c")); }},
        {"ShowAIHelp", "ShowAIHelp", Passed("c"), Need::Readiness, Guard::None, false,
         [](const Args& a) { I::ShowAIHelp(a.T("c")); }},
        {"GetFirebaseToken", "GetFirebaseToken", Fixed(" "), Need::Readiness, Guard::Callback, true,
         [](const Args& a) { I::GetFirebaseToken(a.TextCb()); }},
        {"GetInstallReferrer", "GetInstallReferrer", Fixed(" "), Need::Readiness, Guard::Callback, true,
         [](const Args& a) { I::GetInstallReferrer(a.RecCb()); }},
        {"CopyFromClipboard", "CopyFromClipboard", Fixed(" "), Need::Nothing, Guard::None, true,
         [](const Args& a) { I::CopyFromClipboard(a.Cb()); }},
        {"CopyToClipboard", "CopyToClipboard", Passed("hello"), Need::Nothing, Guard::None, false,
         [](const Args& a) { I::CopyToClipboard(a.T("hello")); }},
        {"GoodleAdsLoadRewarded", "GoodleAdsLoadRewarded", Passed("unit1"), Need::Readiness, Guard::Callback,
         true, [](const Args& a) { I::GoodleAdsLoadRewarded(a.T("unit1"), a.Cb()); }},
        {"GoodleAdsShowRewarded", "GoodleAdsShowRewarded", Fixed(" "), Need::Readiness, Guard::Callback, true,
         [](const Args& a) { I::GoodleAdsShowRewarded(a.Cb()); }},
    };
}

const char* StateName(State s) {
    return s == State::NotStarted ? "not started" : s == State::Present ? "present" : "ready";
}
// Wording for the trace of a failed case only; no check depends on it.
const char* MissingName(Missing m) {
    switch (m) {
        case Missing::Nothing:
            return "nothing missing";
        case Missing::Text:
            return "no text";
        case Missing::EmptyText:
            return "empty text";
        case Missing::Record:
            return "no record";
        case Missing::Callback:
            return "no callback";
    }
    return "?";
}

// Adds nothing to the shared fixture; it only gives the suite its own name.
class GuardTableTest : public sdktest::SdkTest {};

// Runs 68 rows through 3 states and 5 kinds of gap, which makes 1020 cases. Each one sets up,
// calls, compares the traffic with the verdict of NeedHolds and GuardHolds, then runs a frame and
// counts the answers.
TEST_F(GuardTableTest, EveryOperationSendsExactlyWhenItsChecksHoldAndAnswersARefusedCaller) {
    const std::vector<Row> rows = Rows();
    // Keeps a row from dropping out unnoticed, which would shrink the coverage while the test
    // still passed.
    ASSERT_EQ(rows.size(), 68u);
    for (const Row& row : rows) {
        for (State state : {State::NotStarted, State::Present, State::Ready}) {
            for (Missing missing :
                 {Missing::Nothing, Missing::Text, Missing::EmptyText, Missing::Record, Missing::Callback}) {
                // With so many cases in one test, this names the operation, state and gap in any
                // failure below.
                SCOPED_TRACE(std::string(row.op) + ", " + StateName(state) + ", " + MissingName(missing));
                Fresh(StandInBridge::Mode::Device);
                if (state != State::NotStarted) StartBridge(state == State::Ready);
                // Taken after the bridge has been started, so a call made by the set-up itself is
                // not counted as the row's.
                const std::size_t before = CallsOf(row.method).size();
                // Starts at zero for each case. The callbacks hold its address, so an answer has
                // to arrive before this iteration ends; the Frame() below is where it is expected.
                int answers = 0;
                row.call(Args{missing, &answers});

                // Both verdicts must hold. GetSnsInfo with an empty text is sent when the bridge
                // is ready, but not when it is merely present.
                const bool sent = NeedHolds(row.need, state) && GuardHolds(row.guard, missing);
                const auto calls = CallsOf(row.method);
                // Asserted, not just expected, because the checks below take calls.back(), which
                // is undefined on an empty list.
                ASSERT_EQ(calls.size() - before, sent ? 1u : 0u);
                if (sent) {
                    EXPECT_EQ(calls.back().ArgText(0), row.arg(missing));
                    EXPECT_EQ(calls.back().Proxy() != nullptr, row.answered);
                    EXPECT_EQ(calls.back().className, "com.SDKAdapter.Interface");
                }
                // A refusal is answered at the next frame, so the count means nothing until one
                // has run.
                Frame();
                // LoginByType without its text gives one answer; without its callback it gives
                // none, as there is nobody to tell. A sent call gives none either, since nothing
                // here makes the device reply.
                const bool refusedWithCallback = !sent && row.answered && missing != Missing::Callback;
                EXPECT_EQ(answers, refusedWithCallback ? 1 : 0);
                // Refusals are silent in the log.
                EXPECT_EQ(log.Count(OrlaxEngine::LogType::Error), 0u);
                // Empties the log, so that the error count of the next case covers only that case.
                log.Clear();
            }
        }
    }
}

}  // namespace
