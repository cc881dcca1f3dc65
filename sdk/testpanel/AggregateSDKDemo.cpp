/*
 * Draws an immediate-mode test screen for the aggregate SDK: a button press calls the SDK at once,
 * and the reply arrives later in a handler wrapped by Bind, which puts its text in resultStr for a
 * following pass to draw. Replies also feed later buttons: a login by type fills the user id,
 * tokens and author code, and an identity check fills the channel account, so the buttons that
 * read these need that earlier step. A successful login by type goes on by itself to GetServer and
 * then to the LoginAuth coroutine, which has the server verify the author code.
 */
#include "sdk/testpanel/AggregateSDKDemo.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "core/reflection/MemberAttribute.h"
#include "engine/objects/Ref.h"
#include "engine/objects/SceneManager.h"
#include "engine/objects/Zorvid.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Screen.h"
#include "engine/ui/IMGUI.h"
#include "errors/PlatformExceptions.h"
#include "platform/HttpRequest.h"
#include "platform/HttpUrl.h"
#include "sdk/ads/MobileAds.h"
#include "sdk/bridge/JsonTool.h"
#include "sdk/bridge/SDKInterface.h"
#include "sdk/testpanel/AdmobDemo.h"
#include "sdk/testpanel/PanelServices.h"

namespace SDKFramework {
namespace {

using OrlaxEngine::Debug;
using OrlaxEngine::GUI;
using OrlaxEngine::Rect;

// The crash reporter's test error: of the kind a null reference raises.
using System::NullReferenceException;

// A reply handler that reaches the panel only while it lives.
template <class... A>
auto Bind(AggregateSDKDemo* panel, void (AggregateSDKDemo::*handler)(A...)) {
    // The panel is looked up through the Ref when the reply arrives, not when the button is
    // pressed, so a reply that comes after the panel is gone is dropped. Capturing the bare
    // pointer instead would leave the SDK calling into a dead object. The argument types come from
    // the handler itself, so one Bind serves handlers with a code, a text or both.
    return [ref = OrlaxEngine::Ref<AggregateSDKDemo>(panel), handler](A... args) {
        if (AggregateSDKDemo* p = ref.Get()) (p->*handler)(args...);
    };
}

// The label brings its own "code: " ending, so a label "PayCallBack code: " with code 0 and text
// "ok" gives "PayCallBack code: 0 str: ok".
std::string Pair(const char* label, int code, const std::string& text) {
    return label + std::to_string(code) + " str: " + text;
}

// Fixed test content of the buttons.
std::string TestJson() {
    return R"({"test_key1":"test_value1"})";
}

// Shared by two buttons: the tracking button sends the record itself, and the common-properties
// button sends it turned into JSON text.
GATrackInfo TestTrack() {
    return {"TRACK", "AggregationSDKTestGAEventKey", TestJson()};
}

SDKInitInfo TestInit() {
    SDKInitInfo info;
    info.enableSurvey = true;
    info.enableDebug = true;
    return info;
}

// Accepts the whole text or nothing. "-12" gives -12, while "12a" stops before the end,
// "2147483648" is out of range, and "+5", " 5" and an empty text do not start a number for
// from_chars; all of these throw. The error leaves through DrawControls and OnGUI, so the SDK call
// that needed the number is not made.
std::int32_t ParseInt32(const std::string& text) {
    std::int32_t value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc{} || ptr != end)
        throw std::invalid_argument("the user id is not a 32-bit decimal number");
    return value;
}

// One logger per push slot, made once; they hold nothing of the panel.
const SDKInterface::SDKInitCallback& PushLogger(int slot) {
    // Built on the first call and kept for the life of the program, so the references handed out
    // stay valid and OnGUI can assign the same loggers on every pass. The slot must be 0 to 4, in
    // the order of the names below, which is also the order of the assignments in OnGUI.
    static const std::array<SDKInterface::SDKInitCallback, 5> loggers = [] {
        std::array<SDKInterface::SDKInitCallback, 5> out;
        const char* names[] = {"s_SDKInitCallBack", "s_ReceiveStandAlonePayCallBack",
                               "s_SendLocalNoteInfoCallBack", "s_ReceiveLocalNoteInfoCallBack",
                               "s_ReceiveLocalNoteInfoClickCallBack"};
        for (int i = 0; i < 5; ++i) {
            std::string prefix = std::string(names[i]) + " data: ";
            // The prefix is captured by value because the loop's string is gone by the time the
            // SDK calls the logger.
            out[i] = [prefix](const std::string& text) { Debug::Log(prefix + text); };
        }
        return out;
    }();
    return loggers[slot];
}

// A reply record, or none (logged) when the text is no such record. The parser's message is
// left out of the log: it quotes the text, which may carry a credential.
template <class T>
std::optional<T> ReadReply(const std::string& text, const char* handler) {
    // A parse error becomes an empty result here, so a malformed reply cannot throw into the SDK's
    // callback or the coroutine. Callers must test the result before using it, and they stop there
    // when it is empty.
    try {
        return JsonTool::Json2Object<T>(text);
    } catch (const std::exception&) {
        Debug::LogError(std::string(handler) + ": the reply is no readable record");
        return std::nullopt;
    }
}

// Only a web server can verify a login: an address of another kind (a file, ftp) that the SDK
// reports is not read and gets nothing of the player's.
bool IsWebAddress(const std::string& address) {
    std::string start = address.substr(0, 8);
    std::transform(start.begin(), start.end(), start.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return start.starts_with("http://") || start.starts_with("https://");
}

}  // namespace

// The panel's grid: rows of three button columns and section titles, lines counted in tenths.
class AggregateSDKDemo::Layout {
public:
    // R is the row pitch and C the button width, both in pixels. The top 300 pixels are left to
    // the result text. On a 1080 by 1920 screen R is 1620 / 25 = 64 and C is 1000 / 3 = 333; from
    // a height of 3175 up, R stays at 115.
    Layout(int w, int h) : W(w), H(h), R(std::min((h - 300) / 25, 115)), C((w - 80) / 3) {}

    // Draws at the current line without moving down, so the buttons of one row share a line until
    // Row is called. With C = 333 the columns start at 20, 373 and 726, which leaves gaps of 20
    // pixels and ends the last button at 1059 of 1080. A column other than 1 or 2 lands in the
    // third place.
    bool Button(int column, const std::string& text) const {
        const int x = column == 1 ? 20 : column == 2 ? C + 40 : 2 * C + 60;
        return GUI::Button(Rect(float(x), Y(), float(C), Height()), text);
    }
    void Row() { m_tenths += 10; }
    // Moves down six tenths of a row after drawing, so a heading takes less space than a row of
    // buttons. No Row call is needed after it.
    void Title(const std::string& text, int x = 30) {
        GUI::Label(Rect(float(x), Y(), float(W - 60), Height()), text);
        m_tenths += 6;
    }
    // Label-and-field pairs; each field stores what the tester typed back into its field.
    void InputRow(std::initializer_list<std::pair<const char*, std::string*>> pairs) {
        // The width is always split in three, so a row of two pairs leaves the last third empty.
        // At width 1080 the labels start at 30, 360 and 720, and the fields at 130, 490 and 850,
        // each 210 wide.
        const int t = W / 3;
        int i = 0;
        for (const auto& [label, field] : pairs) {
            GUI::Label(Rect(float(i == 0 ? 30 : i * t), Y(), 100, Height()), label);
            *field = GUI::TextField(Rect(float(130 + i * t), Y(), float(t - 150), Height()), *field);
            ++i;
        }
        // Input rows move down by themselves, unlike button rows; an extra Row after one would
        // leave a blank line.
        Row();
    }
    void IdentityRow(std::string& first, std::string& second) {
        // Two wide fields instead of three: at width 1080 they start at 150 and 690 and are 360
        // wide each.
        const int half = W / 2;
        GUI::Label(Rect(30, Y(), 100, Height()), "身份证");
        first = GUI::TextField(Rect(150, Y(), float(half - 180), Height()), first);
        GUI::Label(Rect(float(half), Y(), 100, Height()), "姓名");
        second = GUI::TextField(Rect(float(half + 150), Y(), float(half - 180), Height()), second);
        Row();
    }

    const int W, H, R, C;

private:
    // Lines are counted in tenths so that a title's 0.6 of a row stays an exact integer, and the
    // division comes last to keep the fraction. With R = 64, one row and one title make 16 tenths,
    // so the next control is at 1024 / 10 + 300 = 402.4.
    float Y() const { return float(R * m_tenths) / 10.0f + 300.0f; }
    // The 15 pixels taken off the pitch are the vertical gap between one row of buttons and the
    // next.
    float Height() const { return float(R - 15); }
    int m_tenths = 0;
};

AggregateSDKDemo::AggregateSDKDemo() : myPhoneNumber(TestPanelSettings::Current().phoneNumber) {}

const Framework::Reflection::MemberTable& AggregateSDKDemo::Reflect() {
    using Framework::Reflection::NonSerializedAttribute;
    using T = AggregateSDKDemo;
    // The member table is built once, on the first call. The user id, login codes, tokens,
    // password and identity fields carry NonSerializedAttribute; a new field that holds a
    // credential or personal data belongs with them.
    static const auto table = Framework::Reflection::MemberTable::Describe<T>()
                                  .Field("myPhoneNumber", &T::myPhoneNumber)
                                  .Field("myUserId", &T::myUserId, NonSerializedAttribute{})
                                  .Field("myPhoneCode", &T::myPhoneCode, NonSerializedAttribute{})
                                  .Field("myAccount", &T::myAccount, NonSerializedAttribute{})
                                  .Field("myPwd", &T::myPwd, NonSerializedAttribute{})
                                  .Field("resultStr", &T::resultStr, NonSerializedAttribute{})
                                  .Field("myToken", &T::myToken, NonSerializedAttribute{})
                                  .Field("jwttoken", &T::jwttoken, NonSerializedAttribute{})
                                  .Field("CitizenId", &T::CitizenId, NonSerializedAttribute{})
                                  .Field("PlayerName", &T::PlayerName, NonSerializedAttribute{})
                                  .Field("ProductName", &T::ProductName)
                                  .Field("ProductId", &T::ProductId)
                                  .Field("OrderId", &T::OrderId)
                                  .Field("authorCode", &T::authorCode, NonSerializedAttribute{})
                                  .Field("firebaseToken", &T::firebaseToken, NonSerializedAttribute{})
                                  .Field("scrollPosition", &T::scrollPosition)
                                  .Build();
    return table;
}

void AggregateSDKDemo::Awake() {
    // The switch is read once and kept in m_on. OnGUI tests it too, so a pass that still reaches a
    // panel already marked for destruction draws nothing and leaves the SDK's push slots alone.
    m_on = TestPanels::Enabled();
    if (!m_on) Destroy(this);
}

// The two success handlers log the data and then hand it on to ConversionData, while the two
// failure handlers have an error text to log and nothing to hand on.
void AggregateSDKDemo::onConversionDataSuccess(const std::string& conversionData) {
    TestPanelServices().AttributionLog("onConversionDataSuccess", conversionData);
    TestPanelServices().ConversionData(conversionData);
}
void AggregateSDKDemo::onConversionDataFail(const std::string& error) {
    TestPanelServices().AttributionLog("onConversionDataFail", error);
}
void AggregateSDKDemo::onAppOpenAttribution(const std::string& attributionData) {
    TestPanelServices().AttributionLog("onAppOpenAttribution", attributionData);
    TestPanelServices().ConversionData(attributionData);
}
void AggregateSDKDemo::onAppOpenAttributionFailure(const std::string& error) {
    TestPanelServices().AttributionLog("onAppOpenAttributionFailure", error);
}

// Puts the text both on screen and in the log, so it suits replies that hold nothing secret. For a
// reply that may carry a token, an account or identity data use ShowOnly.
void AggregateSDKDemo::showCallBackText(const std::string& text) {
    resultStr = text;
    Debug::Log("\n \n 【aggregationSDK】 resultStr: \n  ****** " + text + "\n");
}

// The screen-only partner of showCallBackText. A handler that uses it must also keep the reply's
// text out of its own log lines.
void AggregateSDKDemo::ShowOnly(const std::string& text) {
    resultStr = text;
}

void AggregateSDKDemo::checkNotifyAuthorizationCallBack(int code) {
    showCallBackText("获取推送权限结果回调 checkNotifyAuthorizationCallBack code: " + std::to_string(code));
}
void AggregateSDKDemo::jumpSettingCallBack(int code) {
    showCallBackText("跳转系统设置页面 jumpSettingCallBack code: " + std::to_string(code));
}
void AggregateSDKDemo::GetClientIdCallBack(int code) {
    showCallBackText("获取clientid int GetClientIdCallBack code: " + std::to_string(code));
}
void AggregateSDKDemo::RegistLocalNoticeCallBack(const std::string& text) {
    showCallBackText("注册本地推送通知 RegistLocalNoticeCallBack data: " + text);
}
void AggregateSDKDemo::GetClientIdStringCallBack(const std::string& text) {
    showCallBackText("获取clientid string GetClientIdStringCallBack code: " + text);
}
void AggregateSDKDemo::GetDeviceIdCallBack(const std::string& text) {
    showCallBackText("获取DeviceId：" + text);
}
void AggregateSDKDemo::GetTDDistinctIdCallBack(const std::string& text) {
    showCallBackText("获取TDDistinctId：" + text);
}
void AggregateSDKDemo::GetTDPresetPropertiesCallBack(const std::string& text) {
    showCallBackText("获取TDPresetProperties：" + text);
}
void AggregateSDKDemo::GetFirebaseTokenCallBack(const std::string& text) {
    // The token is shown but kept out of the log, unlike the other single-text replies above.
    ShowOnly("获取Firebase token：" + text);
    firebaseToken = text;
}
void AggregateSDKDemo::isInstallWeChatCallBack(int code, const std::string& text) {
    showCallBackText(Pair("是否安装微信 isInstallWeChatCallBack code: ", code, text));
}
void AggregateSDKDemo::GetLoginDataCallBack(int code, const std::string& text) {
    showCallBackText(Pair("获取游戏登录通道 GetLoginDataCallBack code: ", code, text));
}
void AggregateSDKDemo::GetLoginLastTypeCallBack(int code, const std::string& text) {
    showCallBackText(Pair("获取最近一次游戏登录通道 GetLoginLastTypeCallBack code: ", code, text));
}

void AggregateSDKDemo::CheckIdentityCallBack(int code, const std::string& text) {
    // The channel account information logs a player in (LoginBySns): shown, never logged.
    ShowOnly(Pair("检查渠道账号是否关联Pellmor游戏 CheckIdentityCallBack code: ", code, text));
    if (code != 0) return;
    const auto info = ReadReply<IdentityInfo>(text, "CheckIdentityCallBack");
    if (!info) return;
    // Kept for the button that calls LoginBySns, which sends this record. A failed or unreadable
    // reply returns earlier, so the record from the last good check stays in place.
    mSnsInfo = info->sns;
    Debug::Log("CheckIdentityCallBack snsInfo kept, code: " + std::to_string(info->code));
}

// Receives the replies of both LoginByType and LoginBySns. Two codes must be 0 before anything is
// stored: the one the SDK passes beside the text and the one inside the record. With an outer 0
// and an inner 5, the reply is shown and the 5 logged, but the fields keep the values of the
// previous login.
void AggregateSDKDemo::LoginByTypeCallBack(int code, const std::string& text) {
    Debug::Log("\n \n 【aggregationSDK】 LoginByType CallBack\n");
    ShowOnly(Pair("登录游戏 type LoginByTypeCallBack code: ", code, text));
    if (code != 0) return;
    const auto info = ReadReply<LoginWithPwdCallBackInfo>(text, "LoginByTypeCallBack");
    if (!info) return;
    Debug::Log("LoginWithPwdCallBack code:" + std::to_string(info->result.code));
    if (info->result.code != 0) return;
    // These fields must be set before GetServer is called, because its reply handler reads the
    // user id and author code from the panel and not from this reply. The jwttoken is needed by
    // the anti-addiction button and the token by the token login.
    myUserId = info->result.userId;
    jwttoken = info->result.jwttoken;
    authorCode = info->result.authorCode;
    myToken = info->result.token;
    Debug::Log("LoginWithPwdCallBack myUserId set");
    SDKInterface::GetServer(Bind(this, &AggregateSDKDemo::GetServerCallback));
}

void AggregateSDKDemo::LoginByTokenCallBack(int code, const std::string& text) {
    ShowOnly(Pair("登录游戏 token LoginByTokenCallBack code: ", code, text));
}

void AggregateSDKDemo::BindAccountCallBack(int code, const std::string& text) {
    if (code == 0) {
        const auto info = ReadReply<BindCallbackInfo>(text, "BindAccountCallBack");
        if (!info) return;
        Debug::Log("BindAccountCallBack code:" + std::to_string(info->result.code));
        // A successful binding replaces the token, so a later login by token uses the new one. A
        // nonzero inner code keeps the old token and still shows the reply.
        if (info->result.code == 0) myToken = info->result.token;
    }
    ShowOnly(Pair("绑定游戏账号 BindAccountCallBack code: ", code, text));
}

void AggregateSDKDemo::CheckPhoneRegCallBack(int code, const std::string& text) {
    showCallBackText(Pair("检查手机号是否登录 CheckPhoneRegCallBack code: ", code, text));
}
void AggregateSDKDemo::GetPhoneVerifyCallBack(int code, const std::string& text) {
    ShowOnly(Pair("获取手机号验证码 GetPhoneVerifyCallBack code: ", code, text));
}
// DrawControls also calls this directly with code -1 when the verification code is empty, so a
// refusal made on the panel appears in the same place as an SDK reply.
void AggregateSDKDemo::LoginWithPhoneCallBack(int code, const std::string& text) {
    ShowOnly(Pair("手机号验证码登录 LoginWithPhoneCallBack code: ", code, text));
}
// Also called from DrawControls with code -1 when a needed input is missing, without any SDK call
// behind it.
void AggregateSDKDemo::BindAndLoginWithPhoneCallBack(int code, const std::string& text) {
    ShowOnly(Pair("绑定手机并登录 BindAndLoginWithPhoneCallBack code: ", code, text));
}
void AggregateSDKDemo::GetPhoneBindVerifyCodeCallBack(int code, const std::string& text) {
    ShowOnly(Pair("绑定手机并登录的验证码 GetPhoneBindVerifyCodeCallBack code: ", code, text));
}
void AggregateSDKDemo::LoginWithPwdCallBack(int code, const std::string& text) {
    ShowOnly(Pair("账户密码登录 LoginWithPwdCallBack code: ", code, text));
}
// Identity replies may carry the legal name or the card number: shown, never logged.
void AggregateSDKDemo::SurveyCallBack(int code, const std::string& text) {
    ShowOnly(Pair("实名认证 SurveyCallBack code: ", code, text));
}
void AggregateSDKDemo::SurveyUpdateCallBack(int code, const std::string& text) {
    ShowOnly(Pair("修改实名认证信息 SurveyUpdateCallBack code: ", code, text));
}
void AggregateSDKDemo::EasySurveyCallBack(int code, const std::string& text) {
    ShowOnly(Pair("进行互通认证 EasySurveyCallBack code: ", code, text));
}
void AggregateSDKDemo::GetSurveyInfoCallBack(int code, const std::string& text) {
    ShowOnly(Pair("获取防沉迷信息 GetSurveyInfoCallBack code: ", code, text));
}
void AggregateSDKDemo::ExitGameCallBack(int code, const std::string& text) {
    showCallBackText(Pair("退出游戏 ExitGameCallBack code: ", code, text));
}
void AggregateSDKDemo::GetPayTypesCallBack(int code, const std::string& text) {
    showCallBackText(Pair("获取支付方式 GetPayTypesCallBack code: ", code, text));
}
void AggregateSDKDemo::GetSkuDetailsListCallBack(int code, const std::string& text) {
    showCallBackText(Pair("获取商品列表 GetSkuDetailsListCallBack code: ", code, text));
}
void AggregateSDKDemo::PayCallBack(int code, const std::string& text) {
    showCallBackText(Pair("支付回调 PayCallBack code: ", code, text));
}
void AggregateSDKDemo::CopyFromClipboardCallBack(int code, const std::string& text) {
    showCallBackText(Pair("从粘贴板复制文字 CopyFromClipboardCallBack code: ", code, text));
}
// An empty optional means that no referrer details came back, and the failure text is shown
// instead.
void AggregateSDKDemo::GetInstallReferrerCallBack(const std::optional<ReferrerDetails>& details) {
    showCallBackText(details ? "获取InstallReferrer：" + details->installReferrer
                             : "获取InstallReferrer失败");
}

void AggregateSDKDemo::GetServerCallback(int code, const std::string& text) {
    Debug::Log("GetServerCallback code:" + std::to_string(code) + ", str:" + text);
    // The user id and author code are read when the server reply arrives. The user id is also an
    // editable field, so a change typed in the meantime is what gets verified.
    StartCoroutine(LoginAuth(text, myUserId, authorCode));
}

// Takes its strings by value because the coroutine is suspended while the request runs: the copies
// live in its frame, whereas references could point at a caller's text that is gone or at fields a
// newer login has changed.
OrlaxEngine::Routine AggregateSDKDemo::LoginAuth(std::string server, std::string userId, std::string code) {
    using namespace Orvane::Platform;
    const std::string address = server + "open/v4/user/verifyAuthorCode";
    // Both values are escaped, since a reserved character would otherwise change the form: an
    // author code "a&b" has to travel as "a%26b" or the server would read it as two parameters.
    // The same string serves as POST body or GET query.
    const std::string values =
        "userId=" + HttpUrl::EscapeDataString(userId) + "&authorCode=" + HttpUrl::EscapeDataString(code);
    const bool post = TestPanelSettings::Current().verifyWithPost;
    // Logged before the values are joined on, so this line does not contain the user id or the
    // author code even when they go out in the query.
    Debug::Log("LoginAuth uri:" + address);
    // Checked before the request is created, so an address of another kind ends the login check
    // without anything being sent.
    if (!IsWebAddress(address)) {
        Debug::LogError(": Error: the server address is no http or https address");
        co_return;
    }
    auto request =
        HttpRequest::Send(post ? HttpOptions::Post(address, values, "application/x-www-form-urlencoded")
                               : HttpOptions::Get(address + "?" + values));
    while (!request->isDone()) co_yield nullptr;
    // Errors must be ruled out before the body is parsed. A protocol error means the server
    // answered with a failing HTTP status; other kinds get the plain prefix. The text on screen
    // stays as it was.
    if (request->HasError()) {
        Debug::LogError((request->errorKind() == HttpError::ProtocolError ? ": HTTP Error: " : ": Error: ") +
                        request->error());
        co_return;
    }
    // The body is not logged: a verification answer may echo what was sent.
    const std::string body = request->text();
    Debug::Log(":\nReceived: " + std::to_string(body.size()) + " bytes");
    const auto info = ReadReply<AuthCodeInfo>(body, ": Error: LoginAuth");
    if (!info) co_return;
    const std::string& verify = info->result.verify;
    Debug::Log("LoginAuth callback:" + verify);
    // Exactly "ok" counts as success; any other value is shown after the failure text.
    showCallBackText(verify == "ok" ? std::string("服务器验证成功") : "服务器验证失败！！！" + verify);
}

void AggregateSDKDemo::OnGUI() {
    if (!m_on) return;
    // Assigned again on every pass, so a handler that other code puts in one of these slots is
    // replaced the next time the panel draws.
    SDKInterface::s_SDKInitCallBack = PushLogger(0);
    SDKInterface::s_ReceiveStandAlonePayCallBack = PushLogger(1);
    SDKInterface::s_SendLocalNoteInfoCallBack = PushLogger(2);
    SDKInterface::s_ReceiveLocalNoteInfoCallBack = PushLogger(3);
    SDKInterface::s_ReceiveLocalNoteInfoClickCallBack = PushLogger(4);

    const int w = OrlaxEngine::Screen::width(), h = OrlaxEngine::Screen::height();
    // The content is twice as high as the view, and the returned position has to be stored, or the
    // view would jump back on the next pass.
    scrollPosition = GUI::BeginScrollView(Rect(0, 0, float(w - 10), float(h)), scrollPosition,
                                          Rect(0, 0, float(w - 10), float(2 * h)));
    // Closed however the pass ends: an early return or an error out of a button's action.
    struct CloseScrollView {
        ~CloseScrollView() { GUI::EndScrollView(); }
    } close;
    // The skin is taken by reference, so these font sizes change the shared skin and not a copy.
    auto& skin = GUI::skin();
    skin.label.fontSize = 27;
    skin.textField.fontSize = 32;
    skin.button.fontSize = 25;
    // Fills the band from 100 to 300 pixels; the grid of Layout starts at 300, so moving one means
    // moving the other.
    GUI::Label(Rect(20, 100, float(w - 40), 200), resultStr);
    Layout layout(w, h);
    DrawControls(layout);
}

// Runs on every GUI pass, and a Button call both draws the button and tells whether it was pressed
// in this pass. Layout keeps the running position, so the order of the calls is the order on
// screen. A return inside a button's branch skips the controls below for this pass, and the next
// pass draws them again.
void AggregateSDKDemo::DrawControls(Layout& l) {
    using S = SDKInterface;
    using P = AggregateSDKDemo;
    const auto& settings = TestPanelSettings::Current();
    auto login = [this](const std::string& type) {
        S::LoginByType(type, Bind(this, &P::LoginByTypeCallBack));
    };
    // Also records the channel in mType, which the binding check sends later. The buttons that
    // call login directly leave mType as it was, so that check then goes to the last recorded
    // channel.
    auto loginWithType = [&](const char* type) {
        mType = type;
        login(mType);
    };

    if (l.Button(1, "安卓 - 设置初始化参数")) S::SetSDKInfo(TestInit());
    if (l.Button(2, "安卓 - 初始化")) S::InitSDK();
    if (l.Button(3, "同意隐私协议")) S::AgreePrivacy();
    l.Row();
    if (l.Button(1, "获取clientId（int）")) S::GetClientId(Bind(this, &P::GetClientIdCallBack));
    if (l.Button(2, "获取clientId（string）"))
        S::GetClientIdString(Bind(this, &P::GetClientIdStringCallBack));
    if (l.Button(3, "是否安装微信")) S::IsWxAppInstalled(Bind(this, &P::isInstallWeChatCallBack));
    l.Row();
    const YiDunPrivacyInfo privacy{settings.privacyUrl, settings.termsUrl};
    if (l.Button(1, "设置易盾隐私地址 str")) S::SetYidunUIPrivacyURLString(privacy);
    if (l.Button(2, "设置易盾隐私地址(info)")) S::SetYidunUIPrivacyURLString(privacy);
    l.Row();

    l.Title("登录绑定账号相关");
    // The fields are edited in place. A successful login by type overwrites the user id, so the
    // tester sees the new one here and can still change it for the calls below.
    l.InputRow({{"userId", &myUserId}, {"手机号", &myPhoneNumber}, {"验证码", &myPhoneCode}});
    if (l.Button(1, "登录 - 游客")) {
        mType = "qvGuest";
        Debug::Log("\n \n 【aggregationSDK】 LoginByType \n");
        login("qvGuest");
        Debug::Log("\n \n 【aggregationSDK】 LoginByType finsh \n");
    }
    if (l.Button(2, "登录 - 微信")) login("XYLoginWithWX");
    if (l.Button(3, "登录 - 苹果")) login("XYLoginWithApple");
    l.Row();
    if (l.Button(1, "登录 - 易盾")) login("yidunlogin");
    if (l.Button(2, "登录 - google")) loginWithType("hwGoogle");
    if (l.Button(3, "登录 - facebook")) loginWithType("hwFacebook");
    l.Row();
    if (l.Button(1, "登录 - agg_google")) loginWithType("aggregate_google");
    if (l.Button(2, "登录 - agg_facebook")) loginWithType("aggregate_facebook");
    if (l.Button(3, "退出三方登录")) S::LoginOutThirdAuth(std::string("aggGoogle"));
    l.Row();
    // Starts an ordinary login: the server check follows from its reply, through
    // LoginByTypeCallBack, GetServerCallback and LoginAuth.
    if (l.Button(1, "服务器验证")) login("yidunlogin");
    if (l.Button(2, "登录 - 百度联运")) loginWithType("bdgame");
    l.Row();
    if (l.Button(1, "绑定账号"))
        S::BindAccount(BindAccountInfo{"hwFacebook", myUserId}, Bind(this, &P::BindAccountCallBack));
    if (l.Button(2, "检查绑定信息")) S::CheckIdentity(mType, Bind(this, &P::CheckIdentityCallBack));
    // Uses the account record kept by the last successful identity check, so the check has to be
    // pressed first. The reply is handled like a login by type, including the server verification.
    if (l.Button(3, "切换绑定账号")) S::LoginBySns(mSnsInfo, Bind(this, &P::LoginByTypeCallBack));
    l.Row();
    // Sends the token stored by the last successful login by type or account binding.
    if (l.Button(1, "游戏登录 token")) S::LoginByToken(myToken, Bind(this, &P::LoginByTokenCallBack));
    if (l.Button(2, "登录 - 验证码")) login("XYLoginWithPhoneCode");
    if (l.Button(3, "修改服务器地址")) S::UpdateServer(settings.testGameServer);
    l.Row();
    if (l.Button(1, "获取游戏登录通道")) S::GetLoginData(Bind(this, &P::GetLoginDataCallBack));
    if (l.Button(2, "安卓-最近一次登录通道")) S::GetLoginLastType(Bind(this, &P::GetLoginLastTypeCallBack));
    if (l.Button(3, "1-渠道账号是否绑定-apple"))
        S::CheckIdentity(std::string("XYBindApple"), Bind(this, &P::CheckIdentityCallBack));
    l.Row();
    if (l.Button(1, "2-绑定渠道账号-apple"))
        S::BindAccount(BindAccountInfo{"XYBindApple", myUserId}, Bind(this, &P::BindAccountCallBack));
    if (l.Button(2, "1-获取手机号验证码"))
        S::GetPhoneVerify(myPhoneNumber, Bind(this, &P::GetPhoneVerifyCallBack));
    if (l.Button(3, "2-手机验证码登录")) {
        // The code has to be requested with the button before and typed into its field. An empty
        // one is refused here, so no SDK call is made.
        if (myPhoneCode.empty()) return LoginWithPhoneCallBack(-1, "请先获取手机验证码并输入再登录");
        S::LoginWithPhone(PhoneLogin{myPhoneNumber, myPhoneCode}, Bind(this, &P::LoginWithPhoneCallBack));
    }
    l.Row();
    if (l.Button(1, "验证手机号是否登录"))
        S::CheckPhoneReg(myPhoneNumber, Bind(this, &P::CheckPhoneRegCallBack));
    if (l.Button(2, "绑定手机并登录验证码"))
        S::GetPhoneBindVerifyCode(PhoneBindLogin{myPhoneNumber, myUserId},
                                  Bind(this, &P::GetPhoneBindVerifyCodeCallBack));
    if (l.Button(3, "绑定手机并登录")) {
        if (myPhoneCode.empty()) return BindAndLoginWithPhoneCallBack(-1, "请先获取手机验证码并输入再绑定");
        S::BindAndLoginWithPhone(PhoneLogin{myPhoneNumber, myPhoneCode},
                                 Bind(this, &P::BindAndLoginWithPhoneCallBack));
    }
    l.Row();
    if (l.Button(1, "退出登录调用")) S::LoginOut(true);
    l.Row();
    l.InputRow({{"账号", &myAccount}, {"密码", &myPwd}});
    if (l.Button(1, "账户+密码登录"))
        S::LoginByPwd(PwdLogin{myAccount, myPwd}, Bind(this, &P::LoginWithPwdCallBack));
    l.Row();
    l.IdentityRow(CitizenId, PlayerName);

    l.Title("防沉迷功能相关");
    if (l.Button(1, "1 - 设置防沉迷用户信息")) {
        // The jwttoken comes from a successful login by type. It is tested before the user id is
        // parsed, so a missing login gives a message on screen, while a user id such as "12a"
        // makes ParseInt32 throw.
        if (jwttoken.empty()) return BindAndLoginWithPhoneCallBack(-1, "请先获取jwttoken再设置防沉迷信息");
        S::SurveyUserInfo(SurveyUser{ParseInt32(myUserId), jwttoken});
    }
    if (l.Button(2, "2 - 实名认证 info")) {
        // Either field being empty stops the request; the message goes through the normal reply
        // handler with code -1.
        if (CitizenId.empty() || PlayerName.empty()) return SurveyCallBack(-1, "请先输入身份证、姓名再认证");
        S::Survey(SurveyInfo{CitizenId, PlayerName}, Bind(this, &P::SurveyCallBack));
    }
    if (l.Button(3, "3 - 主动刷新防沉迷信息")) S::RefreshSurveyInfo();
    l.Row();
    // The one typed pair of card number and name fills both pairs of the update record.
    if (l.Button(1, "4 - 更新实名认证 info"))
        S::SurveyUpdate(SurveyInfoUpdate{CitizenId, PlayerName, CitizenId, PlayerName},
                        Bind(this, &P::SurveyUpdateCallBack));
    if (l.Button(2, "5 - 获取防沉迷实名信息")) S::GetSurveyInfo(Bind(this, &P::GetSurveyInfoCallBack));
    if (l.Button(3, "进行互通认证")) S::EasySurvey(Bind(this, &P::EasySurveyCallBack));
    l.Row();

    l.Title("支付功能、粘贴板相关");
    l.InputRow({{"商品名称", &ProductName}, {"商品id", &ProductId}, {"订单id", &OrderId}});
    if (l.Button(1, "支付 info"))
        S::Pay(PayInfo{ProductId, ProductName, 1, OrderId, "google.standalone"}, Bind(this, &P::PayCallBack));
    if (l.Button(2, "获取支付方式 info"))
        S::GetPayTypes(ChargeInfo{settings.storeProductCode, ""}, Bind(this, &P::GetPayTypesCallBack));
    if (l.Button(3, "获取商品列表（谷歌支付）"))
        S::GetSkuDetailsList(Bind(this, &P::GetSkuDetailsListCallBack));
    l.Row();
    if (l.Button(1, "获取粘贴板内容")) S::CopyFromClipboard(Bind(this, &P::CopyFromClipboardCallBack));
    if (l.Button(2, "复制文字到粘贴板")) S::CopyToClipboard(std::string("复制文字到粘贴板:CopyToClipboard"));
    if (l.Button(3, "跳转设置")) S::JumpToSystemSetting(Bind(this, &P::jumpSettingCallBack));
    l.Row();

    l.Title("GAd打点相关");
    if (l.Button(1, "1 - 设置GAUserId")) S::GASetUserId(myUserId);
    if (l.Button(2, "2 - 打点 info")) S::GATrack(TestTrack());
    if (l.Button(3, "3 - 属性打点 info"))
        S::GAProfileTrack(GAProfileTrackInfo{"PROFILE_SET_ONCE", TestJson()});
    l.Row();
    if (l.Button(1, "4 - 获取 DeviceId")) S::GetDeviceId(Bind(this, &P::GetDeviceIdCallBack));
    if (l.Button(2, "5 - 设置公共事件属性")) S::SetCommonProperties(JsonTool::Object2Json(TestTrack()));
    if (l.Button(3, "6 - 设置GameId")) S::SetGameId(std::string("666666"));
    l.Row();
    if (l.Button(1, "7 - 获取 TDDistincId")) S::GetTDDistinctId(Bind(this, &P::GetTDDistinctIdCallBack));
    if (l.Button(2, "8 - 校验时间")) S::CalibrateTime(-1);
    if (l.Button(3, "9 - 获取公共属性"))
        S::GetPresetProperties(Bind(this, &P::GetTDPresetPropertiesCallBack));
    l.Row();

    l.Title("推送功能相关");
    if (l.Button(1, "1 - 登陆后推送用户id")) S::PushUserIdOnLoginSuccess();
    l.Row();
    if (l.Button(1, "2 - 获取推送权限"))
        S::CheckNotifyAuthorization(Bind(this, &P::checkNotifyAuthorizationCallBack));
    if (l.Button(2, "接收远程推送消息回调")) S::ReceiveRemoteNoteInfo();
    if (l.Button(3, "接收本地通知回调")) S::ReceiveLocalNoteInfo();
    l.Row();
    if (l.Button(1, "1 - 注册本地推送 info")) {
        // The leading :: takes the record type from the global namespace. The id "TestMessageId1"
        // must match the one in the removal button below, or that button would not address this
        // notice.
        const ::RegLocalNotice notice{"TestMessageId1", "TestTtitle", "TestContent", 10, true, true};
        S::RegistLocalNotice(notice, TextCallBack(Bind(this, &P::RegistLocalNoticeCallBack)));
    }
    if (l.Button(2, "删除指定推送")) S::RemoveOneLocalNotification(std::string("TestMessageId1"));
    if (l.Button(3, "注销所有本地推送")) S::RemoveAllLocalNotification();
    l.Row();
    if (l.Button(1, "1 - 获取Firebase Token"))
        S::GetFirebaseToken(TextCallBack(Bind(this, &P::GetFirebaseTokenCallBack)));
    l.Button(2, "2 - 发送Firebase 推送");
    if (l.Button(3, "注销所有本地推送")) S::RemoveAllLocalNotification();
    l.Row();

    auto& services = TestPanelServices();
    l.Title("AppsFlyer");
    if (l.Button(1, "上报")) {
        // The values are fixed samples and travel as text, numbers included.
        services.SendAttributionEvent("af_purchase",
                                      {{"af_currency", "USD"}, {"af_revenue", "0.99"}, {"af_quantity", "1"}});
        Debug::Log("AppsFlyer sendEvent");
    }
    if (l.Button(2, "AdRevenue Facebook")) {
        Debug::Log("AdRevenue");
        Admob::Attribution()->LogAdRevenue("facebook", Admob::MediationNetwork::GoogleAdMob, 0.026, "USD",
                                           {{"country", "US"},
                                            {"ad_unit", "89b8c0159a50ebd1"},
                                            {"ad_type", "Banner"},
                                            {"placement", "place"},
                                            {"ecpm_payload", "encrypt"},
                                            {"custom", "foo"},
                                            {"custom_2", "bar"},
                                            {"af_quantity", "1"}});
    }
    if (l.Button(3, "AdRevenue Admob")) {
        Debug::Log("AdRevenue");
        Admob::Attribution()->LogAdRevenue("googleadmob", Admob::MediationNetwork::GoogleAdMob, 0.8, "USD",
                                           {});
    }
    l.Row();
    l.Title("Bugly");
    // Nothing in the panel catches this error: it leaves DrawControls and OnGUI, and the scroll
    // view is closed on the way as the stack unwinds. The controls below are skipped for this
    // pass.
    if (l.Button(1, "Bugly 上报")) throw NullReferenceException("Aggreaget Test");
    l.Row();
    l.Title("AIHelp");
    if (l.Button(1, "打开AIHelp页面")) S::ShowAIHelp(std::string());
    if (l.Button(2, "设置玩家信息"))
        S::SetAIHelpUserInfo(AIhelpUserInfo{"U00000002", "二号玩家", "server001", "vip8",
                                            R"({"level":"35","total_recharge":"500"})"});
    if (l.Button(3, "重置玩家信息")) S::ResetAIHelpUserInfo(std::string());
    l.Row();
    l.Title("Google", 20);
    // ReviewInApp returns a routine, so it is handed to StartCoroutine to be run.
    if (l.Button(1, "应用内评价")) StartCoroutine(SDKInterface::ReviewInApp());
    l.Row();
    l.Title("MAX");
    if (l.Button(1, "打开Max测试界面")) OrlaxEngine::SceneManager::LoadScene("MaxDemoScene");
    l.Row();
    l.Title("GoogleAdMob");
    // Finds the ad component on the panel's own object or adds it on the first press. Later
    // presses get the same component, so the ads it holds carry over from one press to the next.
    auto ads = [this] {
        auto* demo = zorvid()->GetComponent<AdmobDemo>();
        return demo ? demo : zorvid()->AddComponent<AdmobDemo>();
    };
    if (l.Button(1, "banner")) ads()->LoadBannerAd();
    if (l.Button(2, "interstitial")) ads()->LoadInterstitialAd();
    if (l.Button(3, "rewarded")) ads()->LoadRewardedAd();
    l.Row();
    if (l.Button(1, "rewardedInterstitial")) ads()->LoadRewardedInterstitialAd();
    if (l.Button(2, "openInspector")) ads()->OpenAdInspector();
    l.Row();
    l.Title("InstallReferrer详情");
    if (l.Button(1, "获取广告归因数据")) S::GetInstallReferrer(Bind(this, &P::GetInstallReferrerCallBack));
    l.Row();
    l.Title("Firebase");
    if (l.Button(1, "Analytics事件")) {
        // The values are written with explicit types so that each reaches the event as intended:
        // 42 and 5 as 64-bit integers, 0.4 and 3.14 as doubles, and the names as strings.
        services.LogAnalyticsEvent("login", {});
        services.LogAnalyticsEvent("progress", {{"percent", 0.4}});
        services.LogAnalyticsEvent("post_score", {{"score", std::int64_t{42}}});
        services.LogAnalyticsEvent("join_group", {{"group_id", std::string("spoon_welders")}});
        services.LogAnalyticsEvent(
            "level_up",
            {{"level", std::int64_t{5}}, {"character", std::string("mrspoon")}, {"hit_accuracy", 3.14}});
    }
    l.Row();
    l.Title("Facebook");
    if (l.Button(1, "LogAppEvent")) {
        // Passed by address, as LogAppEvent takes a pointer to its parameters; the empty set sends
        // the event with none.
        const FB::Parameters none;
        FB::LogAppEvent("Test", 0, &none);
        Debug::Log("Facebook LogAppEvent");
    }
    if (l.Button(2, "LogPurchase")) {
        const FB::Parameters parameters{{"mygame_packagename", "test"}};
        FB::LogPurchase(0, std::string("USD"), &parameters);
    }
}

}  // namespace SDKFramework
