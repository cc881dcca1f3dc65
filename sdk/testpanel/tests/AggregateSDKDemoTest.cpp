// The aggregate SDK test panel: its grid, the checks before a request, the login chain up to the
// server's author-code check, the crash-reporter button, and credentials kept out of the log and
// out of the stored scene fields.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "SdkFixture.h"
#include "engine/runtime/Screen.h"
#include "engine/ui/IMGUI.h"
#include "sdk/ads/AdsStandIn.h"
#include "sdk/testpanel/AdmobDemo.h"
#include "sdk/testpanel/AggregateSDKDemo.h"
#include "sdk/testpanel/PanelServices.h"
#include "testing/http/HttpTestUtil.h"

namespace {

using namespace SDKFramework;
using OrlaxEngine::GUI;
using OrlaxEngine::LogType;
using OrlaxEngine::Zorvid;
using Orvane::Testing::TestHttpServer;
using Orvane::Testing::TestResponse;

// Each test starts with the panel switched on, default settings, no recorded GUI calls, a portrait
// screen and a running bridge. A test then scripts a click or typed text, runs one frame, and
// reads the calls of that frame, the panel's fields, the device's calls and the log.
class PanelTest : public sdktest::SdkTest {
public:
    PanelTest() {
        TestPanels::Enable(true);
        TestPanelSettings::Current() = {};
        GUI::ClearCalls();
        OrlaxEngine::Screen::SetResolution(1080, 1920);
        StartBridge();
    }
    // The switch, the settings and the recorded calls are static and outlive the fixture, so they
    // are put back here for whatever test runs next in the process.
    ~PanelTest() override {
        TestPanels::Enable(false);
        TestPanelSettings::Current() = {};
        GUI::ClearCalls();
    }

    // The frame run here is the panel's first pass, and its calls are dropped. The switch must be
    // on by then: a panel that finds it off removes itself in that frame, and the pointer kept
    // here would be left dangling.
    AggregateSDKDemo* MakePanel() {
        panel = Zorvid::Create("SDKTest")->AddComponent<AggregateSDKDemo>();
        Pass();
        return panel;
    }
    // One frame with the button pressed; the calls of that frame's pass.
    std::vector<GUI::Call> Press(const std::string& button) {
        // The click is only scripted here. The button acts when the following frame draws it, so
        // its effects and the calls of the same pass belong together.
        GUI::Click(button);
        return Pass();
    }
    // One frame; the calls of its pass. Clicks and typing scripted before it are used up.
    std::vector<GUI::Call> Pass() {
        Frame();
        // The list is held in its own variable before the recorder is emptied, so each pass
        // returns its own calls and none of an earlier frame.
        auto calls = GUI::calls();
        GUI::ClearCalls();
        return calls;
    }
    // Returns the first call whose text matches exactly, or null if the pass drew none. The
    // pointer leads into the caller's vector, so that vector has to be kept in a variable while
    // the result is used.
    static const GUI::Call* Control(const std::vector<GUI::Call>& calls, const std::string& text) {
        auto it =
            std::find_if(calls.begin(), calls.end(), [&](const GUI::Call& c) { return c.text == text; });
        return it == calls.end() ? nullptr : &*it;
    }
    // The index of the last static call of the method, for answering it.
    std::size_t CallIndex(const std::string& method) const {
        const auto calls = device->Calls();
        // The test comes before the decrement, so the unsigned index never wraps: with three calls
        // the body sees 2, 1, 0, and with none it is not entered.
        for (std::size_t i = calls.size(); i-- > 0;)
            if (calls[i].method == method) return i;
        // A fatal assertion needs a void function, so a missing call is recorded as a failure and
        // the test runs on with index 0.
        ADD_FAILURE() << "no call of " << method;
        return 0;
    }
    // Answers the latest call of the method, then runs a frame, so that the handler's work is done
    // before the test looks at the panel.
    void Answer(const std::string& method, const std::string& text) {
        device->AnswerSuccess(CallIndex(method), text);
        Pass();
    }
    // A plain substring search over the captured lines. A short prefix such as "TOK-" therefore
    // covers every token that starts with it, and a log.Clear() limits the search to what came
    // afterwards.
    bool LogMentions(const std::string& secret) const {
        for (const auto& line : log.Lines())
            if (line.text.find(secret) != std::string::npos) return true;
        return false;
    }

    // Null until MakePanel, which the grid test uses to create it just once. The component belongs
    // to the object it was added to, not to the fixture.
    AggregateSDKDemo* panel = nullptr;
};

TEST_F(PanelTest, GridFollowsTheScreenSize) {
    struct Case {
        int w, h, row, column;
    };
    // The expected cells agree with column = (w - 80) / 3 and row = (h - 300) / 25, both rounded
    // down, with the row capped at 115. Height 1920 gives 1620 / 25 = 64, height 3174 still gives
    // 114, 3175 reaches 115 exactly, and 4000 would give 148 but stays at 115.
    for (const Case& c : {Case{1080, 1920, 64, 333}, Case{1920, 1080, 31, 613}, Case{1080, 3174, 114, 333},
                          Case{1080, 3175, 115, 333}, Case{1080, 4000, 115, 333}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        OrlaxEngine::Screen::SetResolution(c.w, c.h);
        // The panel is made after the first size is set and kept for the other cases, so these
        // also show that the grid is worked out anew when the screen changes under a living panel.
        if (!panel) MakePanel();
        const auto calls = Pass();
        const float height = float(c.row - 15);
        // Three columns with gaps of 20. For a column of 333 they start at 20, 373 and 726, and
        // the last one ends at 1059, which leaves about 20 at the right edge of 1080.
        const std::pair<const char*, float> buttons[] = {{"安卓 - 设置初始化参数", 20.0f},
                                                         {"安卓 - 初始化", float(c.column + 40)},
                                                         {"同意隐私协议", float(2 * c.column + 60)}};
        for (const auto& [text, x] : buttons) {
            const auto* b = Control(calls, text);
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(b->position, OrlaxEngine::Rect(x, 300, float(c.column), height));
            EXPECT_EQ(b->style.fontSize, 25);
        }
        const auto* title = Control(calls, "登录绑定账号相关");
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->position, OrlaxEngine::Rect(30, float(3 * c.row + 300), float(c.w - 60), height));
        EXPECT_EQ(title->style.fontSize, 27);
        // Titles advance by 0.6 of a row: the first button under "防沉迷功能相关" stands on line 18.2.
        EXPECT_FLOAT_EQ(Control(calls, "1 - 设置防沉迷用户信息")->position.y, float(c.row * 182) / 10 + 300);
        EXPECT_EQ(Control(calls, "Google")->position.x, 20);
        // A text field is recorded with its content as text, so the field is looked up by the
        // phone number it holds by default.
        const auto* phone = Control(calls, TestPanelSettings::Current().phoneNumber);
        ASSERT_NE(phone, nullptr);
        EXPECT_EQ(phone->kind, "TextField");
        EXPECT_EQ(phone->position, OrlaxEngine::Rect(float(c.w / 3 + 130), float(c.row * 36 / 10.0 + 300),
                                                     float(c.w / 3 - 150), height));
        EXPECT_EQ(phone->style.fontSize, 32);
        // Opening the scroll view has to be the first call of the pass and closing it the last, so
        // that every other control lies inside it.
        EXPECT_EQ(calls.front().kind, "BeginScrollView");
        EXPECT_EQ(calls.front().position, OrlaxEngine::Rect(0, 0, float(c.w - 10), float(c.h)));
        EXPECT_EQ(calls[1].position, OrlaxEngine::Rect(20, 100, float(c.w - 40), 200));  // the result area
        EXPECT_EQ(calls.back().kind, "EndScrollView");
    }
}

// A fresh panel has no phone code, jwttoken, name or card number, so each of these buttons is
// stopped by its own check. The refusal goes through the usual result handler with code -1, which
// is how it reaches the result line.
TEST_F(PanelTest, FailedChecksAnswerTheirHandlerSendNothingAndEndThePass) {
    struct Case {
        const char* button;
        const char* shown;
    };
    MakePanel();
    for (const Case& c : {
             Case{"2-手机验证码登录",
                  "手机号验证码登录 LoginWithPhoneCallBack code: -1 str: 请先获取手机验证码并输入再登录"},
             Case{
                 "绑定手机并登录",
                 "绑定手机并登录 BindAndLoginWithPhoneCallBack code: -1 str: 请先获取手机验证码并输入再绑定"},
             Case{"1 - 设置防沉迷用户信息",
                  "绑定手机并登录 BindAndLoginWithPhoneCallBack code: -1 str: "
                  "请先获取jwttoken再设置防沉迷信息"},
             Case{"2 - 实名认证 info", "实名认证 SurveyCallBack code: -1 str: 请先输入身份证、姓名再认证"},
         }) {
        SCOPED_TRACE(c.button);
        // Counted right before the press, since starting the bridge and earlier steps may have
        // made device calls of their own.
        const std::size_t sent = device->Calls().size();
        const auto calls = Press(c.button);
        EXPECT_EQ(panel->resultStr, c.shown);
        EXPECT_EQ(device->Calls().size(), sent);
        EXPECT_EQ(Control(calls, "进行互通认证"), nullptr);  // drawn below every checked button
        // Although the pass ends early, the scroll view must still be closed, or its opening call
        // would have no partner.
        EXPECT_EQ(calls.back().kind, "EndScrollView");
    }
    // With a name but no card number the identity check still fails.
    panel->PlayerName = "某人";
    Press("2 - 实名认证 info");
    EXPECT_EQ(panel->resultStr, "实名认证 SurveyCallBack code: -1 str: 请先输入身份证、姓名再认证");
    // A user id that is no 32-bit number sends nothing either; the error is logged.
    panel->jwttoken = "jwt";
    // The value is above 2147483647, the largest 32-bit signed number. The jwttoken is set first,
    // because without it the check before the conversion would already stop the press.
    panel->myUserId = "99999999999";
    const std::size_t sent = device->Calls().size();
    Press("1 - 设置防沉迷用户信息");
    EXPECT_EQ(device->Calls().size(), sent);
    // The log is not cleared in this test, so a count of one also shows that the refused checks
    // above logged no exception.
    EXPECT_EQ(log.Count(LogType::Exception), 1u);
}

// One server answer and what the panel should make of it. The flag post picks both the route's
// method and the panel's setting, so the two cannot disagree.
struct LoginCase {
    const char* name;
    bool post;
    TestResponse answer;
    const char* shown;       // empty: the reply line stays
    const char* errorStart;  // empty: no error line
};
// gtest and CTest show a case by its name, not as bytes.
void PrintTo(const LoginCase& c, std::ostream* os) {
    *os << c.name;
}

class LoginChainTest : public PanelTest, public ::testing::WithParamInterface<LoginCase> {};

// Follows one login through its steps: the button calls LoginByType, the reply fills the panel's
// fields, a code of 0 leads on to GetServer, and the address from that answer is used for the HTTP
// check whose verdict ends up in the result line or the error log.
TEST_P(LoginChainTest, SuccessfulLoginIsCheckedAtTheServer) {
    const LoginCase& c = GetParam();
    TestHttpServer server;
    server.Route(c.post ? "POST" : "GET", "/api/open/v4/user/verifyAuthorCode",
                 [&](const Orvane::Testing::RecordedRequest&) { return c.answer; });
    TestPanelSettings::Current().verifyWithPost = c.post;
    MakePanel();
    Press("登录 - 游客");
    EXPECT_EQ(panel->loginType(), "qvGuest");
    // The author code holds '&' and '=' on purpose, the two characters that would break up a form
    // or query text if they were sent unescaped.
    const std::string reply =
        R"({"result":{"code":0,"token":"TOK-1","userId":"uid-7001","jwttoken":"JWT-1","authorCode":"AC&1=x"}})";
    Answer("LoginByType", reply);
    EXPECT_EQ(panel->resultStr, "登录游戏 type LoginByTypeCallBack code: 0 str: " + reply);
    EXPECT_EQ(panel->myUserId, "uid-7001");
    EXPECT_EQ(panel->myToken, "TOK-1");
    EXPECT_EQ(panel->jwttoken, "JWT-1");
    EXPECT_EQ(panel->authorCode, "AC&1=x");
    // The address given ends in /api/, and the request arrives at
    // /api/open/v4/user/verifyAuthorCode, so the rest of the path comes from the panel.
    Answer("GetServer", server.Url("/api/"));
    // Each try runs a frame, because the panel takes up the server's answer in its own frames. The
    // word searched for does not occur in the login reply line, so the wait cannot end on the text
    // that is already shown.
    ASSERT_TRUE(Orvane::Testing::Eventually([&] {
        Pass();
        // Done once something is shown or an error is logged.
        return panel->resultStr.find("服务器") != std::string::npos || log.Count(LogType::Error) > 0;
    }));
    const auto request = *server.LastRequest("/api/open/v4/user/verifyAuthorCode");
    // The author code's '&' cannot start another value.
    const std::string values = "userId=uid-7001&authorCode=AC%261%3Dx";
    EXPECT_EQ(c.post ? request.body : request.Query(), values);
    if (c.post) {
        // With POST the values travel in the body alone and must not appear in the address as
        // well.
        EXPECT_EQ(request.Query(), "");
    }
    // An empty expected text begins with its terminator, so *c.shown is false and the login reply
    // is expected to be still in place.
    EXPECT_EQ(panel->resultStr,
              *c.shown ? c.shown : "登录游戏 type LoginByTypeCallBack code: 0 str: " + reply);
    const auto errors = log.Texts(LogType::Error);
    if (*c.errorStart) {
        ASSERT_EQ(errors.size(), 1u);
        // Searching backwards from position 0 can only match at the very start, so this is a
        // prefix test. The wording after the prefix is left open.
        EXPECT_EQ(errors[0].rfind(c.errorStart, 0), 0u) << errors[0];
    } else {
        EXPECT_TRUE(errors.empty());
    }
    // The code is looked for in its plain and its escaped form. In the not_json case the server
    // echoes it in the body, so the parse error must not quote what it failed to read.
    for (const char* secret : {"uid-7001", "TOK-1", "JWT-1", "AC&1", "AC%26"})
        EXPECT_FALSE(LogMentions(secret)) << secret;
    // The address may be logged but the values may not. In the query case they are part of the
    // requested address, and still the loop above must find none of them.
    EXPECT_TRUE(log.Has(LogType::Log, "LoginAuth uri:" + server.Url("/api/open/v4/user/verifyAuthorCode")));
}

// The last argument turns each case's name into the test name. GoogleTest allows no spaces or
// dashes there, hence the underscore in not_json.
INSTANTIATE_TEST_SUITE_P(
    Answers, LoginChainTest,
    ::testing::Values(
        LoginCase{
            "ok", true, {200, "application/json", R"({"result":{"verify":"ok"}})", {}}, "服务器验证成功", ""},
        LoginCase{"refused",
                  true,
                  {200, "application/json", R"({"result":{"verify":"expired"}})", {}},
                  "服务器验证失败！！！expired",
                  ""},
        LoginCase{"query",
                  false,
                  {200, "application/json", R"({"result":{"verify":"ok"}})", {}},
                  "服务器验证成功",
                  ""},
        LoginCase{"status", true, {500, "text/plain", "down", {}}, "", ": HTTP Error: "},
        LoginCase{"not_json", true, {200, "text/plain", "AC&1=x echoed", {}}, "", ": Error: "}),
    [](const auto& info) { return std::string(info.param.name); });

// Two ways for a login to stop after the SDK's reply: a readable one with a code other than 0,
// which is no error to log, and one that cannot be parsed, which logs one. Both leave the default
// user id and the empty token untouched.
TEST_F(PanelTest, LoginThatTheSdkRefusesGoesNoFurther) {
    MakePanel();
    struct Case {
        const char* reply;
        std::size_t errors;
    };
    for (const Case& c :
         {Case{R"({"result":{"code":3,"userId":"uid-7001","token":"TOK"}})", 0}, Case{"not json TOK", 1}}) {
        SCOPED_TRACE(c.reply);
        // Cleared for each case, so that the error count and the search for the token see this
        // case's lines alone.
        log.Clear();
        Press("服务器验证");
        EXPECT_EQ(device->Calls()[CallIndex("LoginByType")].ArgText(0), "yidunlogin");
        Answer("LoginByType", c.reply);
        // The 0 in the shown line is the callback's own code. It stays 0 even when the reply
        // carries code 3 inside its result.
        EXPECT_EQ(panel->resultStr, std::string("登录游戏 type LoginByTypeCallBack code: 0 str: ") + c.reply);
        EXPECT_EQ(panel->myUserId, "111111");
        EXPECT_EQ(panel->myToken, "");
        EXPECT_EQ(log.Count(LogType::Error), c.errors);
        EXPECT_FALSE(LogMentions("TOK"));
    }
    // The server's address is not even asked for, so the chain ended at the reply in both cases.
    EXPECT_TRUE(CallsOf("GetServer").empty());
}

TEST_F(PanelTest, AServerAddressThatIsNoWebAddressGetsNoCheck) {
    // A file the check would otherwise read as a successful verification.
    const auto dir = std::filesystem::temp_directory_path() / ("orvane_panel_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "open/v4/user");
    std::ofstream(dir / "open/v4/user/verifyAuthorCode") << R"({"result":{"verify":"ok"}})";
    TestPanelSettings::Current().verifyWithPost = false;
    MakePanel();
    const std::string reply = R"({"result":{"code":0,"userId":"uid-7001","authorCode":"AC-9"}})";
    // Three ways to be no web address: another scheme, another scheme in capitals, and no scheme
    // at all.
    for (const std::string& server :
         {"file://" + dir.string() + "/", std::string("FTP://127.0.0.1:1/"), std::string("api/")}) {
        SCOPED_TRACE(server);
        log.Clear();
        Press("登录 - 游客");
        Answer("LoginByType", reply);
        Answer("GetServer", server);
        // That nothing happens cannot be waited for, so twenty more frames give a wrongly started
        // request the chance to show its result.
        for (int i = 0; i < 20; ++i) Pass();
        EXPECT_EQ(panel->resultStr, "登录游戏 type LoginByTypeCallBack code: 0 str: " + reply);
        // Comparing the whole list asks for exactly one error, and for a text that does not repeat
        // the refused address.
        EXPECT_EQ(log.Texts(LogType::Error),
                  std::vector<std::string>{": Error: the server address is no http or https address"});
    }
    std::filesystem::remove_all(dir);
}

// The button's exception leaves the pass at that point: it is logged once, the controls below are
// not drawn, and the scroll view is closed all the same.
TEST_F(PanelTest, CrashReporterButtonThrowsOutOfItsPassOnly) {
    MakePanel();
    const auto calls = Press("Bugly 上报");
    const auto exceptions = log.Texts(LogType::Exception);
    ASSERT_EQ(exceptions.size(), 1u);
    EXPECT_NE(exceptions[0].find("Aggreaget Test"), std::string::npos);
    EXPECT_EQ(Control(calls, "打开AIHelp页面"), nullptr);
    EXPECT_EQ(calls.back().kind, "EndScrollView");
    // The next pass draws the whole panel again and its buttons still act.
    const auto next = Press("LogAppEvent");
    EXPECT_NE(Control(next, "LogPurchase"), nullptr);
    EXPECT_TRUE(log.Has(LogType::Log, "Facebook LogAppEvent"));
}

TEST_F(PanelTest, CredentialsStayOutOfTheLogAndTheStoredFields) {
    MakePanel();
    // Typed as a tester would, one empty field per pass: code, account, password, card, name.
    for (const char* typed : {"CODE-1", "ACC-1", "PWD-1", "CARD-1", "NAME-1"}) {
        // Typing picks its field by the present content, here the empty text. Once CODE-1 is in,
        // that field no longer matches and ACC-1 goes to the next empty one, so the list above
        // must keep the order in which the fields are drawn.
        GUI::Type("", typed);
        Pass();
    }
    EXPECT_EQ(panel->myPhoneCode, "CODE-1");
    EXPECT_EQ(panel->myAccount, "ACC-1");
    EXPECT_EQ(panel->myPwd, "PWD-1");
    EXPECT_EQ(panel->CitizenId, "CARD-1");
    EXPECT_EQ(panel->PlayerName, "NAME-1");
    Press("账户+密码登录");
    // The SDK does receive the account and password in plain form. The rule under test concerns
    // the log and the stored fields only.
    EXPECT_EQ(device->Calls()[CallIndex("LoginByPwd")].ArgText(0), R"({"account":"ACC-1","pwd":"PWD-1"})");
    Answer("LoginByPwd", R"({"result":{"token":"TOK-2"}})");
    // With the code typed above, this button now passes the check that stops it on a fresh panel;
    // the same goes for the identity button below.
    Press("2-手机验证码登录");
    Answer("LoginWithPhone", R"({"result":{"code":0,"token":"TOK-3"}})");
    Press("2 - 实名认证 info");
    Answer("Survey", R"({"name":"NAME-1","id":"CARD-1"})");
    Press("绑定账号");
    Answer("BindAccount", R"({"result":{"code":0,"token":"TOK-4"}})");
    EXPECT_EQ(panel->myToken, "TOK-4");
    Press("1 - 获取Firebase Token");
    Answer("GetFirebaseToken", "PUSH-1");
    EXPECT_EQ(panel->firebaseToken, "PUSH-1");
    Press("检查绑定信息");  // no login channel chosen yet: the facade sends nothing
    EXPECT_TRUE(CallsOf("CheckIdentity").empty());
    Press("登录 - google");
    Answer("LoginByType",
           R"({"result":{"code":0,"userId":"uid-7002","jwttoken":"JWT-2","authorCode":"AC-2"}})");
    Press("检查绑定信息");
    Answer("CheckIdentity", R"({"code":0,"sns":"SNS-1"})");
    EXPECT_EQ(panel->snsInfo(), "SNS-1");

    const char* secrets[] = {"CODE-1",   "ACC-1", "PWD-1", "CARD-1", "NAME-1", "TOK-",
                             "uid-7002", "JWT-2", "AC-2",  "PUSH-1", "SNS-1"};
    for (const char* secret : secrets) EXPECT_FALSE(LogMentions(secret)) << secret;
    std::vector<std::string> stored;
    for (const auto& member : AggregateSDKDemo::Reflect().Members()) {
        // Members marked as not serialized may hold credentials. The others are turned into text
        // and searched for each secret.
        if (member.HasMark<Framework::Reflection::NonSerializedAttribute>()) continue;
        stored.push_back(member.Name());
        const std::string value = member.GetValue(panel).ToString();
        for (const char* secret : secrets) EXPECT_EQ(value.find(secret), std::string::npos) << member.Name();
    }
    // The exact list makes a new field a deliberate choice: it has to be marked as not serialized,
    // or be added here and hold no secret.
    EXPECT_EQ(stored, (std::vector<std::string>{"myPhoneNumber", "ProductName", "ProductId", "OrderId",
                                                "scrollPosition"}));
}

TEST_F(PanelTest, OffByDefaultThePanelRemovesItself) {
    // Undoes the fixture's switch before the component is added, because the component acts on it
    // in its first frame.
    TestPanels::Enable(false);
    auto* z = Zorvid::Create("SDKTest");
    z->AddComponent<AggregateSDKDemo>();
    // The click is aimed at a button that would send AgreePrivacy, so the missing device call
    // shows that the button was never drawn.
    GUI::Click("同意隐私协议");
    const auto calls = Pass();
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(z->GetComponent<AggregateSDKDemo>(), nullptr);
    EXPECT_TRUE(CallsOf("AgreePrivacy").empty());
}

// The recorders installed here are shared by the whole process, so each test that installs one
// also has to take it out again with null.
TEST_F(PanelTest, ServiceButtonsAndPushLoggers) {
    MakePanel();
    auto services = std::make_shared<RecordingPanelServices>();
    InstallTestPanelServices(services);
    auto attribution = std::make_shared<Admob::RecordingAttribution>();
    Admob::InstallAttribution(attribution);
    auto review = std::make_shared<RecordingStoreReview>();
    InstallStoreReview(review);
    for (const char* button :
         {"上报", "AdRevenue Facebook", "AdRevenue Admob", "Analytics事件", "应用内评价"})
        Press(button);
    // The first button sends one event and the analytics button five. The two revenue buttons and
    // the rating button leave nothing here, as they go to the other two recorders.
    EXPECT_EQ(services->calls,
              (std::vector<std::string>{"event af_purchase af_currency=USD,af_quantity=1,af_revenue=0.99",
                                        "analytics login", "analytics progress percent=0.4",
                                        "analytics post_score score=42",
                                        "analytics join_group group_id=spoon_welders",
                                        "analytics level_up level=5,character=mrspoon,hit_accuracy=3.14"}));
    Pass();  // the store answered the flow request: the routine launches in a later frame
    EXPECT_EQ(review->calls, (std::vector<std::string>{"manager", "request", "launch"}));
    const auto revenues = attribution->Revenues();
    ASSERT_EQ(revenues.size(), 2u);
    EXPECT_EQ(revenues[0].monetizationNetwork, "facebook");
    EXPECT_EQ(revenues[0].revenue, 0.026);
    ASSERT_EQ(revenues[0].parameters.size(), 8u);
    EXPECT_EQ(revenues[0].parameters.front(), (std::pair<std::string, std::string>{"country", "US"}));
    EXPECT_EQ(revenues[1].monetizationNetwork, "googleadmob");
    EXPECT_EQ(revenues[1].revenue, 0.8);
    EXPECT_TRUE(revenues[1].parameters.empty());
    Admob::InstallAttribution(nullptr);
    // The callback is raised by hand, without any device call, to reach the handler that logs its
    // data.
    SDKInterface::s_SDKInitCallBack("ready");
    EXPECT_TRUE(log.Has(LogType::Log, "s_SDKInitCallBack data: ready"));
    Press("2 - 发送Firebase 推送");  // does nothing
    // The at() call throws if no such device call was made, where plain indexing into an empty
    // list would be undefined.
    Press("删除指定推送");
    EXPECT_EQ(CallsOf("RemoveOneLocalNotification").at(0).ArgText(0), "TestMessageId1");
    InstallTestPanelServices(nullptr);
}

TEST_F(PanelTest, AdsButtonsDriveOneTestComponentOnThePanel) {
    auto ads = std::make_shared<Admob::RecordingMobileAds>();
    Admob::InstallMobileAds(ads);
    auto tools = std::make_shared<RecordingAdsTestTools>();
    InstallAdsTestTools(tools);
    MakePanel();
    // No component exists before the first press; the panel adds it on demand.
    EXPECT_EQ(panel->zorvid()->GetComponent<AdmobDemo>(), nullptr);
    GUI::Click("rewarded");
    Frame();
    // The first press made the component and loaded in that pass, before its start step.
    auto* demo = panel->zorvid()->GetComponent<AdmobDemo>();
    ASSERT_NE(demo, nullptr);
    ASSERT_EQ(ads->LoadCount(), 1u);
    EXPECT_TRUE(tools->calls.empty());
    const auto first = ads->Succeed();
    // This one frame does two things: the component's start step runs, which records the two tool
    // calls, and the ad that has loaded is shown.
    Pass();
    EXPECT_EQ(tools->calls, (std::vector<std::string>{"main thread on", "initialize"}));
    EXPECT_EQ(first->Shows(), 1);
    Press("rewarded");
    // The second press reuses the component and destroys the ad it held before the new one
    // arrives, so no more than one rewarded ad is kept at a time.
    EXPECT_EQ(panel->zorvid()->GetComponents<AdmobDemo>().size(), 1u);
    EXPECT_TRUE(first->Destroyed());
    const auto second = ads->Succeed();
    EXPECT_EQ(second->Shows(), 0);  // shown at the next frame, on the main thread
    Pass();
    EXPECT_EQ(second->Shows(), 1);
    EXPECT_EQ(demo->heldRewarded(), second);
    Press("openInspector");
    EXPECT_EQ(tools->calls.back(), "inspector");
    Admob::InstallMobileAds(nullptr);
    InstallAdsTestTools(nullptr);
}

}  // namespace
