// The login and identity half of the publisher wrapper: the events each operation ends in, the
// kept login relay, requests and their time-out, the install referrer, the pushed
// anti-addiction state, the phone login chain and the real-name registration.
#include "PublisherFixture.h"
#include "sdk/publisher/BanShuSDK.h"
#include "sdk/publisher/LoginSDK.h"

namespace {

using namespace QVSDK;
using EventList = std::vector<std::string>;
using SDKFramework::Device::StandInBridge;

class PublisherLoginTest : public sdktest::PublisherTest {
protected:
    LoginSDK login;
    BanShuSDK banShu;
};

struct DeviceAnswer {
    bool success;
    std::string text;
};
// One operation from its start to its outcome: how to start it, what the device replies, the
// events expected and, for operations that return a request, its final code and text.
struct Case {
    const char* name;
    // Returns null for operations that hand out no request; those rows leave result empty.
    std::function<RequestPtr(LoginSDK&, BanShuSDK&)> start;
    std::optional<DeviceAnswer> answer;  // none: nothing may have been sent
    EventList events;
    std::optional<std::pair<int, std::string>> result;  // of the returned request
};

// A call the facade refuses (a missing argument) sends nothing and is answered with an error at
// the next frame.
TEST_F(PublisherLoginTest, EachOperationEndsInItsEvents) {
    // Wraps an operation without a return value so that it fits start, giving a null request in
    // place of a real one.
    auto none = [](auto f) {
        return [f](LoginSDK& l, BanShuSDK& b) {
            f(l, b);
            return RequestPtr();
        };
    };
    // The survey rows show that two things must be right: a success answer with code 2 still ends
    // in False, and so does an error answer whose body says code 0. An empty type and an absent
    // one are refused alike.
    const Case cases[] = {
        {"login without a type",
         none([](LoginSDK& l, BanShuSDK&) { l.LoginByType(""); }),
         {},
         {"CALLBACK_SDK_LOGIN_CALLBACK(False, Error Type)"},
         {}},
        {"login without a type (absent)",
         none([](LoginSDK& l, BanShuSDK&) { l.LoginByType(std::nullopt); }),
         {},
         {"CALLBACK_SDK_LOGIN_CALLBACK(False, Error Type)"},
         {}},
        {"login cancelled",
         none([](LoginSDK& l, BanShuSDK&) { l.LoginByType("google"); }),
         DeviceAnswer{false, "cancel"},
         {"CALLBACK_SDK_LOGIN_CALLBACK(False, cancel)"},
         {}},
        {"login accepted",
         none([](LoginSDK& l, BanShuSDK&) { l.LoginByType("google"); }),
         DeviceAnswer{true, "t0k"},
         {"CALLBACK_SDK_LOGIN_CALLBACK(True, t0k)"},
         {}},
        {"token login",
         none([](LoginSDK& l, BanShuSDK&) { l.LoginByToken("kept"); }),
         DeviceAnswer{true, "again"},
         {"CALLBACK_SDK_LOGIN_CALLBACK(True, again)"},
         {}},
        {"token login without a token",
         none([](LoginSDK& l, BanShuSDK&) { l.LoginByToken(""); }),
         {},
         {"CALLBACK_SDK_LOGIN_CALLBACK(False, a required argument is missing)"},
         {}},
        {"last login type",
         [](LoginSDK& l, BanShuSDK&) { return l.GetLoginLastType(); },
         DeviceAnswer{true, "google"},
         {"CALLBACK_SDK_GET_LAST_LOGIN_TYPE_CALLBACK(True, google)"},
         {{0, "google"}}},
        {"binding without a uid",
         [](LoginSDK& l, BanShuSDK&) { return l.BindAccount("google", ""); },
         {},
         {"CALLBACK_SDK_BIND_ACCOUNT_CALLBACK(False, Error Type)"},
         {{-1, "Error Type"}}},
        {"binding without a type",
         [](LoginSDK& l, BanShuSDK&) { return l.BindAccount(std::nullopt, "7"); },
         {},
         {"CALLBACK_SDK_BIND_ACCOUNT_CALLBACK(False, Error Type)"},
         {{-1, "Error Type"}}},
        {"binding refused",
         [](LoginSDK& l, BanShuSDK&) { return l.BindAccount("google", "7"); },
         DeviceAnswer{false, "taken"},
         {"CALLBACK_SDK_BIND_ACCOUNT_CALLBACK(False, taken)"},
         {{-1, "taken"}}},
        {"identity without a channel",
         [](LoginSDK& l, BanShuSDK&) { return l.CheckIdentity(""); },
         {},
         {"CALLBACK_SDK_CHECK_IDENTITY_CALLBACK(False, Error Type)"},
         {{-1, "Error Type"}}},
        {"identity linked",
         [](LoginSDK& l, BanShuSDK&) { return l.CheckIdentity("google"); },
         DeviceAnswer{true, R"({"code":0,"sns":"g"})"},
         {R"(CALLBACK_SDK_CHECK_IDENTITY_CALLBACK(True, {"code":0,"sns":"g"}))"},
         {{0, R"({"code":0,"sns":"g"})"}}},
        {"phone code sent",
         none([](LoginSDK&, BanShuSDK& b) { b.GetPhoneVerify("13800000000"); }),
         DeviceAnswer{true, "ok"},
         {"CALLBACK_SDK_LOGIN_PHONECODE(True)"},
         {}},
        {"phone code refused",
         none([](LoginSDK&, BanShuSDK& b) { b.GetPhoneVerify("1"); }),
         DeviceAnswer{false, "no"},
         {"CALLBACK_SDK_LOGIN_PHONECODE(False)"},
         {}},
        {"phone code without a number",
         none([](LoginSDK&, BanShuSDK& b) { b.GetPhoneVerify(""); }),
         {},
         {"CALLBACK_SDK_LOGIN_PHONECODE(False)"},
         {}},
        {"survey accepted",
         none([](LoginSDK&, BanShuSDK& b) { b.Survey("id", "name"); }),
         DeviceAnswer{true, R"({"code":0})"},
         {"CALLBACK_SDK_SURVEY_CALLBACK(True)"},
         {}},
        {"survey answered with a refusal code",
         none([](LoginSDK&, BanShuSDK& b) { b.Survey("id", "name"); }),
         DeviceAnswer{true, R"({"code":2})"},
         {"CALLBACK_SDK_SURVEY_CALLBACK(False)"},
         {}},
        {"survey unreadable",
         none([](LoginSDK&, BanShuSDK& b) { b.Survey("id", "name"); }),
         DeviceAnswer{true, "<html>"},
         {"CALLBACK_SDK_SURVEY_CALLBACK(False)"},
         {}},
        {"survey failed",
         none([](LoginSDK&, BanShuSDK& b) { b.Survey("id", "name"); }),
         DeviceAnswer{false, R"({"code":0})"},
         {"CALLBACK_SDK_SURVEY_CALLBACK(False)"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh(StandInBridge::Mode::Device);
        StartBridge();
        RequestPtr request = c.start(login, banShu);
        // For a refused operation the list may hold the bridge's own InitWithOrlax call and
        // nothing else.
        if (c.answer)
            Answer(c.answer->success, c.answer->text);
        else
            EXPECT_TRUE(device->Methods().empty() ||
                        device->Methods() == std::vector<std::string>{"InitWithOrlax"});
        // Events() also runs the frame that delivers the answer or the refusal, so the request is
        // looked at after it.
        EXPECT_EQ(Events(), c.events);
        // Code 0 goes with success and -1 with failure, and the text is the same one the event
        // carries.
        if (c.result) {
            ASSERT_TRUE(request);
            EXPECT_TRUE(request->isDone());
            EXPECT_EQ(request->code, c.result->first);
            EXPECT_EQ(request->resultStr, c.result->second);
        }
    }
}

// The login callback outlives its first answer: a success and a later error for the same call both
// become events, in the order they were given.
TEST_F(PublisherLoginTest, EveryAnswerToOneLoginBecomesAnEventInOrder) {
    login.LoginByType("google");
    // The index is kept so that both answers go to the same call.
    const std::size_t call = LastCall();
    device->AnswerSuccess(call, "a");
    device->AnswerError(call, "b");
    // Two answers need two frames: this one takes "a", and the one inside Events() takes "b"
    // before the dispatch.
    Frame();  // the kept relay hands over one answer a frame
    EXPECT_EQ(Events(),
              (EventList{"CALLBACK_SDK_LOGIN_CALLBACK(True, a)", "CALLBACK_SDK_LOGIN_CALLBACK(False, b)"}));
}

// A request is overdue only when more time than its time-out has passed: 500 ms is not enough for
// 500, but 501 is. Zero or a negative time-out means waiting without end, here shown over
// 1,000,000 ms.
TEST_F(PublisherLoginTest, RequestTimesOutOnlyWithAPositiveTimeoutAndStillTakesALateResult) {
    struct Row {
        int timeout;
        std::int64_t elapsed;
        bool done;
    };
    for (const Row& row :
         {Row{500, 500, false}, Row{500, 501, true}, Row{0, 1'000'000, false}, Row{-1, 1'000'000, false}}) {
        SCOPED_TRACE(::testing::Message() << "timeout " << row.timeout << ", after " << row.elapsed << " ms");
        // The request is made before the clock moves, so the row's elapsed time is its age.
        AggregationSDKRequest request;
        request.timeout = row.timeout;
        nowMs += row.elapsed;
        EXPECT_EQ(request.isDone(), row.done);
        // The code is -1 both while waiting and after a time-out, and the text is absent, so
        // isDone is what tells the two apart.
        EXPECT_EQ(request.code, -1);
        EXPECT_FALSE(request.resultStr);
        // A result that comes after the time-out still replaces the -1 and fills in the text.
        request.SetResult(3, "late");
        EXPECT_TRUE(request.isDone());
        EXPECT_EQ(request.code, 3);
        EXPECT_EQ(request.resultStr, "late");
    }
    // An operation's request with a time-out whose answer never comes.
    RequestPtr pending = login.GetLoginLastType();
    // The time-out can be set after the operation has started, since it is weighed against the
    // clock when isDone is asked.
    pending->timeout = 500;
    // A frame without an answer leaves the request open; the clock decides, not the number of
    // frames.
    Frame();
    EXPECT_FALSE(pending->isDone());
    nowMs += 501;
    EXPECT_TRUE(pending->isDone());
    EXPECT_EQ(pending->code, -1);
}

// Three rounds: a refused request stores nothing, a good answer stores the referrer, and the third
// call is served from the preferences without asking the device.
TEST_F(PublisherLoginTest, InstallReferrerIsAskedUntilOneIsStoredThenReadFromThePreferences) {
    login.GetInstallReferrer();
    Answer(false, "unavailable");
    EXPECT_EQ(Events(), EventList{"PLAYER_EVENT_INSTALL_REFERRER(False)"});
    EXPECT_FALSE(OrlaxEngine::PlayerPrefs::HasKey(LoginSDK::PLAYER_SOURCE_PREF));

    // The failure left no key behind, so the device is asked a second time.
    login.GetInstallReferrer();
    ASSERT_EQ(CallsOf("GetInstallReferrer").size(), 2u);
    // The event lists the fields in a fixed order: referrer, the click and install times 11 and
    // 12, their server counterparts 13 and 14, the version and the instant flag.
    Answer(
        true,
        R"({"installReferrer":"utm_source=fair","referrerClickTimestampSeconds":11,)"
        R"("installBeginTimestampSeconds":12,"referrerClickTimestampServerSeconds":13,)"
        R"("installBeginTimestampServerSeconds":14,"installVersion":"1.2","googlePlayInstantParam":true})");
    EXPECT_EQ(Events(),
              EventList{"PLAYER_EVENT_INSTALL_REFERRER(True, utm_source=fair, 11, 12, 13, 14, 1.2, True)"});
    EXPECT_EQ(OrlaxEngine::PlayerPrefs::GetString(LoginSDK::PLAYER_SOURCE_PREF), "utm_source=fair");
    EXPECT_EQ(LoginSDK::PlayerSourceContent, "utm_source=fair");

    // Clearing the class-wide text means the value seen below can only have come from the
    // preferences.
    LoginSDK::PlayerSourceContent.clear();
    login.GetInstallReferrer();
    EXPECT_EQ(CallsOf("GetInstallReferrer").size(), 2u);
    // Reading the stored referrer raises no event, so listeners hear of it once, when it arrives.
    EXPECT_EQ(Events(), EventList{});
    EXPECT_EQ(LoginSDK::PlayerSourceContent, "utm_source=fair");
    // The text is class-wide and would otherwise carry over into the next test.
    LoginSDK::PlayerSourceContent.clear();
}

// The device pushes this state unasked, so the answers come in by way of the listener object and
// not as a reply to a call.
TEST_F(PublisherLoginTest, PushedAntiAddictionStateDecidesTheEvent) {
    // The wrapper starts listening here, ahead of the first push.
    banShu.RefreshSurveyCallBack();
    // With is_limited true, code 30003 raises the survey event and 30001 the limit event. The same
    // 30003 with an adult who isn't limited raises none, so the code alone doesn't decide.
    const std::pair<const char*, EventList> cases[] = {
        {R"({"verified":true,"is_adult":false,"is_limited":true,"login_limited_code":30003})",
         {"CALLBACK_SDK_SURVEY_NEEDED()"}},
        {R"({"verified":true,"is_adult":false,"is_limited":true,"login_limited_code":30001})",
         {"CALLBACK_SDK_LOGIN_LIMITED()"}},
        {R"({"verified":true,"is_adult":true,"is_limited":false,"login_limited_code":30003})", {}},
        {"not a state", {}},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        StandInBridge::Push(SDKFramework::SDKAdapter::LISTENER_OBJECT, "RefreshSurvey_CB", std::string(text));
        EXPECT_EQ(Events(), expected);
    }
    EXPECT_EQ(log.Count(OrlaxEngine::LogType::Error), 1u);  // the unreadable one
}

// The login counts as good only if the answer is a success, can be read, has a result with code 0
// and holds a decimal user id. Missing one of these gives the same plain False event, without the
// device's text.
TEST_F(PublisherLoginTest, PhoneLoginSucceedsOnlyWithAReadableAcceptedResult) {
    // The "error answer" row has a body that would do for a login, which shows that the failure
    // flag outweighs the content.
    const std::tuple<const char*, bool, std::string, EventList> cases[] = {
        {"accepted",
         true,
         R"({"track":"t","result":{"code":0,"userId":"42","authorCode":"ac","jwttoken":"jwt"}})",
         {"CALLBACK_SDK_LOGIN_CALLBACK(True, 42, ac)"}},
        {"result code 1",
         true,
         R"({"result":{"code":1,"userId":"42","authorCode":"ac"}})",
         {"CALLBACK_SDK_LOGIN_CALLBACK(False)"}},
        {"unreadable", true, "{result", {"CALLBACK_SDK_LOGIN_CALLBACK(False)"}},
        {"no result", true, R"({"track":"t"})", {"CALLBACK_SDK_LOGIN_CALLBACK(False)"}},
        {"user id not decimal",
         true,
         R"({"result":{"code":0,"userId":"u42"}})",
         {"CALLBACK_SDK_LOGIN_CALLBACK(False)"}},
        {"error answer",
         false,
         R"({"result":{"code":0,"userId":"42"}})",
         {"CALLBACK_SDK_LOGIN_CALLBACK(False)"}},
    };
    for (const auto& [name, success, text, expected] : cases) {
        SCOPED_TRACE(name);
        Fresh(StandInBridge::Mode::Device);
        StartBridge();
        banShu.LoginWithPhone("13800000000", "123456");
        // Phone number and code travel as one JSON text, with both kept as strings.
        EXPECT_EQ(LastArgOf("LoginWithPhone"), R"({"phoneId":"13800000000","code":"123456"})");
        Answer(success, text);
        EXPECT_EQ(Events(), expected);
        // Only an accepted login follows the player's anti-addiction state.
        EXPECT_EQ(LastArgOf("SurveyUserInfo"),
                  expected.front().starts_with("CALLBACK_SDK_LOGIN_CALLBACK(True")
                      ? R"({"userId":42,"jwtToken":"jwt"})"
                      : "<not called>");
    }
}

// The user id is handed in as text but sent as a JSON number, so "77" becomes 77 without quotes.
TEST_F(PublisherLoginTest, SurveyUserNeedsADecimalUserId) {
    banShu.SurveyUserInfo("77", "jwt");
    EXPECT_EQ(LastArgOf("SurveyUserInfo"), R"({"userId":77,"jwtToken":"jwt"})");
    // The id is checked before anything is sent: "7x" throws, although it begins with a digit, and
    // the call count stays at 1.
    EXPECT_THROW(banShu.SurveyUserInfo("7x", "jwt"), std::invalid_argument);
    EXPECT_EQ(CallsOf("SurveyUserInfo").size(), 1u);
}

}  // namespace
