// Internal analytics as the device sees it, the log callback that ships error lines, the guard
// that keeps a failing send from feeding itself, and the wrapper's log lines free of secrets.
#include "PublisherFixture.h"
#include "core/logging/InternalGA.h"
#include "sdk/SdkHost.h"
#include "sdk/bridge/JsonTool.h"
#include "sdk/publisher/BanShuSDK.h"
#include "sdk/publisher/LoginSDK.h"
#include "sdk/publisher/NotifySDK.h"
#include "sdk/publisher/PaySDK.h"

namespace {

using namespace QVSDK;
using OrlaxEngine::LogType;
using SDKFramework::Device::StandInBridge;

class InternalAnalyticsTest : public sdktest::PublisherTest {
protected:
    InternalAnalyticsTest() {
        SDKFramework::SdkHost::Start();
        // A fixed trace, so that a shipped error line can be compared as an exact text.
        OrlaxEngine::Debug::SetStackTraceProvider([] { return std::string("at Frame()"); });
        // Add returns the handle that Remove needs in the destructor.
        m_hook = OrlaxEngine::Application::logMessageReceived().Add(&InternalGA::LogCallback);
    }
    // The hook goes first, so an error logged while the host stops is no longer passed to
    // LogCallback. The texts cleared at the end are static and would otherwise carry over into the
    // next test of the same process.
    ~InternalAnalyticsTest() override {
        OrlaxEngine::Application::logMessageReceived().Remove(m_hook);
        OrlaxEngine::Debug::SetStackTraceProvider(nullptr);
        SDKFramework::SdkHost::Stop();
        NotifySDK::FirebaseToken.clear();
        LoginSDK::DistinctId.clear();
        LoginSDK::PlayerSourceContent.clear();
    }
    // The records sent so far, each read back from the device's argument.
    std::vector<GATrackInfo> Tracks() const {
        // Only the outer object is parsed. jsonInfo stays a text holding JSON of its own, and the
        // tests compare it as such.
        std::vector<GATrackInfo> out;
        for (const auto& c : CallsOf("GATrack"))
            out.push_back(SDKFramework::JsonTool::Json2Object<GATrackInfo>(c.ArgText(0)));
        return out;
    }

private:
    int m_hook = 0;
};

TEST_F(InternalAnalyticsTest, EventsReachTheDeviceAsJsonInsideJson) {
    // One value is sent under "param"; two values, as in the next call, under "param1" and
    // "param2".
    InternalGA::GATrack(InternalGA::Event_AfterUpdate, "3.5");
    // The quote in a"b is escaped twice, once for the inner JSON and once more when that text is
    // put in the outer one. The null value stays in as a JSON null and is not dropped.
    InternalGA::GATrack("k2", "a\"b", std::nullopt);
    InternalGA::GATrack("k3", std::nullopt);
    Frame();
    const auto calls = CallsOf("GATrack");
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(
        calls[0].ArgText(0),
        R"({"eventType":"TRACK","logEventKey":"Internal_AfterUpdate","jsonInfo":"{\"param\":\"3.5\"}"})");
    EXPECT_EQ(
        calls[1].ArgText(0),
        R"({"eventType":"TRACK","logEventKey":"k2","jsonInfo":"{\"param1\":\"a\\\"b\",\"param2\":null}"})");
    EXPECT_EQ(calls[2].ArgText(0),
              R"({"eventType":"TRACK","logEventKey":"k3","jsonInfo":"{\"param\":null}"})");
}

TEST_F(InternalAnalyticsTest, ErrorsAndExceptionsOfTheLogAreShippedOtherLevelsAreNot) {
    // The expected text per level, with nullptr for a level that must give nothing. The space
    // before "Exception" is part of that text.
    const std::tuple<LogType, const char*> lines[] = {
        {LogType::Error, "Error,condition=x,stackTrace=s"},
        {LogType::Exception, " Exception,condition=x,stackTrace=s"},
        {LogType::Warning, nullptr},
        {LogType::Assert, nullptr},
        {LogType::Log, nullptr},
    };
    for (const auto& [type, expected] : lines) {
        SCOPED_TRACE(OrlaxEngine::LogTypeName(type));
        EXPECT_EQ(InternalGA::LogErrorMessage("x", "s", type),
                  expected ? std::optional<std::string>(expected) : std::nullopt);
    }
    // First the function alone, now the live path. The warning goes through the same hook, so
    // finding exactly one record shows that it was filtered out.
    OrlaxEngine::Debug::LogWarning("only a warning");
    OrlaxEngine::Debug::LogError("the pond is empty");
    Frame();
    const auto tracks = Tracks();
    ASSERT_EQ(tracks.size(), 1u);
    EXPECT_EQ(tracks[0].logEventKey, "Internal_LogError");
    // The raw string needs its own delimiter, because the text contains a closing parenthesis
    // followed by a quote, which would end a plain one early.
    EXPECT_EQ(tracks[0].jsonInfo, R"j({"param":"Error,condition=the pond is empty,stackTrace=at Frame()"})j");
}

TEST_F(InternalAnalyticsTest, AnErrorWhileSendingAnEventRaisesNoFurtherEvent) {
    // Every GATrack call now fails and logs an error. Without the guard that error would be
    // shipped, fail and log again, so four frames give a loop time to show.
    device->Fail("GATrack", "the analytics service is down");
    InternalGA::GATrack(InternalGA::Event_BeforeUpdate, "1.0");
    for (int i = 0; i < 4; ++i) Frame();
    EXPECT_EQ(CallsOf("GATrack").size(), 1u);
    EXPECT_EQ(log.Count(LogType::Error), 1u);
    // Other errors still go out.
    OrlaxEngine::Debug::LogError("later");
    // The device is still failing, yet a second call is recorded: the guard covers only the error
    // raised by the send itself and does not switch shipping off.
    Frame();
    EXPECT_EQ(CallsOf("GATrack").size(), 2u);
}

TEST_F(InternalAnalyticsTest, NoSecretOfTheWrapperReachesTheLogOrTheShippedErrorLines) {
    // Each secret is looked up as a substring, so it must not occur in harmless text. None holds a
    // character that JSON escapes, so it would be found unchanged in jsonInfo too.
    const std::vector<std::string> secrets = {
        "13912345678",      "604211",         "tok-SECRET-1",  "jwt-SECRET-2",     "did-SECRET-3",
        "ref-SECRET-4",     "sns-SECRET-5",   "pay-SECRET-6",  "content-SECRET-7", "clip-SECRET-8",
        "citizen-SECRET-9", "name-SECRET-10", "fcm-SECRET-11", "login-SECRET-12",  "verify-SECRET-13",
        "push-SECRET-14",   "last-SECRET-15"};
    LoginSDK login;
    BanShuSDK banShu;
    NotifySDK notify;
    banShu.RefreshSurveyCallBack();

    login.LoginByType("google");
    // Answers the call just made. The calls and answers come in pairs, so their order matters.
    Answer(true, "login-SECRET-12");
    login.LoginByToken("tok-SECRET-1");
    Answer(false, "tok-SECRET-1 expired");
    login.GetTDDistinctId();
    Answer(true, "did-SECRET-3");
    login.GetLoginLastType();
    Answer(true, "last-SECRET-15");
    login.GetInstallReferrer();
    Answer(true, R"({"installReferrer":"ref-SECRET-4"})");
    login.CheckIdentity("google");
    Answer(true, R"({"code":0,"sns":"sns-SECRET-5"})");
    banShu.GetPhoneVerify("13912345678");
    Answer(true, "verify-SECRET-13");
    banShu.LoginWithPhone("13912345678", "604211");
    Answer(true, R"({"result":{"code":0,"userId":"42","token":"tok-SECRET-1","jwttoken":"jwt-SECRET-2"}})");
    banShu.LoginWithPhone("13912345678", "604211");
    // The closing braces are left out, so parsing fails with the token already in the text, a path
    // where an error line could easily quote the raw answer.
    Answer(true, R"({"result":{"code":0,"userId":"42","jwttoken":"jwt-SECRET-2")");  // unreadable
    banShu.SurveyUserInfo("42", "jwt-SECRET-2");
    banShu.Survey("citizen-SECRET-9", "name-SECRET-10");
    Answer(true, R"({"code":0,"name":"name-SECRET-10"})");
    StandInBridge::Push(SDKFramework::SDKAdapter::LISTENER_OBJECT, "RefreshSurvey_CB",
                        std::string(R"({"is_limited":true,"login_limited_code":1,"id":"push-SECRET-14"})"));
    StandInBridge::Push(SDKFramework::SDKAdapter::LISTENER_OBJECT, "RefreshSurvey_CB",
                        std::string("push-SECRET-14 unreadable"));
    // Gives the clipboard push a receiver, so that it runs through the callback path.
    SDKFramework::SDKInterface::s_CopyFromClipboard = [](const std::string&) {};
    StandInBridge::Push(SDKFramework::SDKAdapter::LISTENER_OBJECT, "CopyFromClipboard_CB",
                        std::string("clip-SECRET-8"));
    PaySDK::GetInstance().Pay("p1", "Pearls", 1, "o-1", "google");
    Answer(true, "pay-SECRET-6");
    notify.RegistLocalNotice("n1", "Fish are biting", "content-SECRET-7", 5, false, true);
    notify.GetFirebaseToken();
    Answer(true, "fcm-SECRET-11");
    notify.GetFirebaseToken();
    device->Fail("LoginWithPhone", "the device is busy");
    banShu.LoginWithPhone("13912345678", "604211");
    // Lets queued work finish before the log is gathered; a line written later would escape the
    // search.
    for (int i = 0; i < 3; ++i) Frame();
    GameEventManager::Instance().Tick();

    std::vector<std::string> texts;
    for (const auto& line : log.Lines()) texts.push_back(line.text);
    std::size_t shipped = 0;
    for (const GATrackInfo& track : Tracks()) {
        texts.push_back(track.jsonInfo);
        shipped += track.logEventKey == "Internal_LogError";
    }
    // Guards against an empty success: had no error been shipped, finding no secret in the shipped
    // lines would prove nothing.
    EXPECT_GE(shipped, 2u);  // the unreadable push and the failing device call
    // A masked value shows only its length: the phone number has 11 characters, and
    // "last-SECRET-15" in the next check has 14. These two checks also prove that the lines were
    // written at all.
    EXPECT_TRUE(Logged("[aggregationSDK]LoginWithPhone phoneId: ***(11)"));
    EXPECT_TRUE(Logged("[aggregationSDK]GetLoginLastTypeCallBack code: 0 str:***(14)"));
    for (const std::string& secret : secrets)
        for (const std::string& text : texts)
            EXPECT_EQ(text.find(secret), std::string::npos) << secret << " in: " << text;
}

}  // namespace
