// Answers of the device reaching their callers: one delivery per relay and frame, the kept login
// relay, dropped answers, failing handlers, the time limit, answers from device threads, and the
// three reductions.
#include <atomic>
#include <thread>

#include "SdkFixture.h"

namespace {

using namespace SDKFramework;
using Answer = std::pair<int, std::string>;

class RelayTest : public sdktest::SdkTest {
protected:
    RelayTest() { StartBridge(); }
    // A delivery adds one entry, so the size of got is the number of deliveries. The callback
    // holds this and is usable only while the fixture lives.
    OrlaxCallBack Collect() {
        return [this](int code, const std::string& text) { got.emplace_back(code, text); };
    }
    std::vector<Answer> got;
};

TEST_F(RelayTest, OneShotCallDeliversItsFirstAnswerOnceAtTheNextFrameThenGoesAway) {
    SDKInterface::IsWxAppInstalled(Collect());
    // Taken right after the call, because a later device call would move LastCall() on.
    const std::size_t call = LastCall();
    EXPECT_EQ(Relays(), 1u);
    device->AnswerSuccess(call, "yes");
    device->AnswerError(call, "late");  // same frame: the first answer counts
    EXPECT_TRUE(got.empty());           // never on the answering thread's turn
    Frame();
    EXPECT_EQ(got, (std::vector<Answer>{{0, "yes"}}));
    // The delivery took one frame. The relay is checked to be gone only after this further one.
    Frame();
    EXPECT_EQ(Relays(), 0u);
    device->AnswerSuccess(call, "after");  // the relay is gone: dropped
    Frame();
    EXPECT_EQ(got.size(), 1u);
}

TEST_F(RelayTest, LoginRelayStaysAndDeliversEveryAnswerInOrderOnePerFrame) {
    SDKInterface::LoginByType(std::string("wechat"), Collect());
    const std::size_t call = LastCall();
    // Both answers arrive before a frame runs. They are queued, and the two frames below hand out
    // one each, where a one-shot relay would have dropped the second.
    device->AnswerSuccess(call, "first");
    device->AnswerError(call, "second");
    Frame();
    EXPECT_EQ(got, (std::vector<Answer>{{0, "first"}}));
    Frame();
    EXPECT_EQ(got, (std::vector<Answer>{{0, "first"}, {-1, "second"}}));
    // A frame with nothing queued must not end the relay, since an answer may come long after the
    // login itself.
    Frame();
    device->AnswerSuccess(call, "logged out in the SDK's own screen");
    Frame();
    EXPECT_EQ(got.size(), 3u);
    EXPECT_EQ(got.back().second, "logged out in the SDK's own screen");
    EXPECT_EQ(Relays(), 1u);
    // An answered login relay is not given up on.
    Frame(ZRSDK::CallbackHelper::timeLimitSeconds + 1);
    EXPECT_EQ(Relays(), 1u);
}

TEST_F(RelayTest, ThrowingHandlerIsLoggedByTheFrameAndItsRelayStillGoes) {
    // The exception is thrown inside the player's step. If it left Frame() it would end this test,
    // so reaching the next line already shows that it was caught.
    SDKInterface::GetLoginData([](int, const std::string&) { throw std::runtime_error("handler broke"); });
    device->AnswerSuccess(LastCall(), "x");
    Frame();
    EXPECT_TRUE(log.Has(OrlaxEngine::LogType::Exception, "handler broke"));
    Frame();
    EXPECT_EQ(Relays(), 0u);
    // A handler that threw must not disturb the calls that follow.
    SDKInterface::GetLoginData(Collect());
    device->AnswerSuccess(LastCall(), "y");
    Frame();
    EXPECT_EQ(got, (std::vector<Answer>{{0, "y"}}));
}

TEST_F(RelayTest, UnansweredCallFailsItsCallerAfterTheTimeLimitAndIsReleased) {
    SDKInterface::GetLoginLastType(Collect());
    // The clock is manual, so the wait takes no real time. With the limit of 600 s one step
    // reaches 599 s without an answer, and the next two seconds bring it to 601 s, past the limit.
    Frame(ZRSDK::CallbackHelper::timeLimitSeconds - 1);
    EXPECT_TRUE(got.empty());
    EXPECT_EQ(Relays(), 1u);
    Frame(2);
    EXPECT_EQ(got, (std::vector<Answer>{{-1, "no answer"}}));
    EXPECT_TRUE(
        log.Has(OrlaxEngine::LogType::Warning, "ZRSDK - CallbackHelper: no answer within 600 s; released"));
    Frame();
    EXPECT_EQ(Relays(), 0u);
    // No other device call was made in between, so LastCall() still names the call that timed out.
    device->AnswerSuccess(LastCall(), "too late");
    Frame();
    EXPECT_EQ(got.size(), 1u);
}

TEST_F(RelayTest, FailedDeviceCallIsLoggedAndAnswersItsCallerWithAnError) {
    // The failure is set up before the call, because the device function is invoked within
    // GetSurveyInfo.
    device->Fail("GetSurveyInfo", "java.lang.NoSuchMethodError: GetSurveyInfo");
    SDKInterface::GetSurveyInfo(Collect());
    EXPECT_TRUE(log.Has(OrlaxEngine::LogType::Error,
                        "SDKAdapter CallFunction Error java.lang.NoSuchMethodError: GetSurveyInfo"));
    // The log line is there at once, but the caller's error waits for a frame like a real answer.
    Frame();
    EXPECT_EQ(got, (std::vector<Answer>{{-1, "the SDK call failed"}}));
}

TEST_F(RelayTest, AnswersFromDeviceThreadsReachTheirCallersOnTheMainThread) {
    constexpr int kCalls = 16;
    const auto mainThread = std::this_thread::get_id();
    // Sized in advance, so a handler only fills its own slot. The handlers are expected on the
    // main thread, which is why the vector has no lock.
    std::vector<std::string> texts(kCalls);
    std::atomic<int> offMain{0};
    std::vector<std::size_t> calls;
    for (int i = 0; i < kCalls; ++i) {
        // i is captured by value because the handler runs after the loop has moved on. The locals
        // captured by reference outlive the handlers, which have run by the end of the test.
        SDKInterface::GetClientIdString([&, i](const std::string& text) {
            if (std::this_thread::get_id() != mainThread) ++offMain;
            texts[i] = text;
        });
        calls.push_back(LastCall());
    }
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int i = 0; i < kCalls; ++i)
        threads.emplace_back([&, i] {
            while (!go.load(std::memory_order_acquire)) std::this_thread::yield();
            device->AnswerSuccess(calls[i], "client-" + std::to_string(i));
        });
    go.store(true, std::memory_order_release);
    // Frames run while the answers come in.
    for (int f = 0; f < 5; ++f) Frame();
    for (auto& t : threads) t.join();
    // Answers that came in after the fifth frame are delivered here. One frame is enough, since
    // the 16 calls have a relay each with a single answer.
    Frame();
    EXPECT_EQ(offMain.load(), 0);
    for (int i = 0; i < kCalls; ++i) EXPECT_EQ(texts[i], "client-" + std::to_string(i));
}

TEST_F(RelayTest, IntegerTextAndRecordReductions) {
    std::vector<int> ints;
    auto intCb = [&](int v) { ints.push_back(v); };
    SDKInterface::CheckNotifyAuthorization(intCb);
    device->AnswerError(LastCall(), "1");  // the code is not looked at
    SDKInterface::JumpToSystemSetting(intCb);
    // Blanks around the number are accepted.
    device->AnswerSuccess(LastCall(), " -12 ");
    SDKInterface::GetClientId(intCb);
    device->AnswerSuccess(LastCall(), "ok");  // no integer: reaches nobody, logged
    Frame();
    EXPECT_EQ(ints, (std::vector<int>{1, -12}));
    EXPECT_TRUE(log.Has(OrlaxEngine::LogType::Exception, "SDKAdapter: the answer is not a decimal integer"));
    // The log names the problem without repeating the answer's text, which could be private to the
    // user.
    EXPECT_FALSE(Logged("ok"));

    std::vector<std::string> texts;
    SDKInterface::GetFirebaseToken([&](const std::string& t) { texts.push_back(t); });
    device->AnswerError(LastCall(), "error text");  // the text whatever the code
    Frame();
    EXPECT_EQ(texts, std::vector<std::string>{"error text"});

    std::vector<std::optional<ReferrerDetails>> refs;
    auto refCb = [&](const std::optional<ReferrerDetails>& r) { refs.push_back(r); };
    SDKInterface::GetInstallReferrer(refCb);
    // The unknown member extra is ignored, and installBeginTimestampSeconds, which is missing,
    // stays 0.
    device->AnswerSuccess(
        LastCall(), R"({"installVersion":"1.2","referrerClickTimestampSeconds":17,"installReferrer":"utm=x",)"
                    R"("googlePlayInstantParam":true,"extra":5})");
    SDKInterface::GetInstallReferrer(refCb);
    // This text would parse, but the error code alone makes the result empty. The integer and text
    // reductions above ignore the code.
    device->AnswerError(LastCall(), R"({"installReferrer":"utm=x"})");
    SDKInterface::GetInstallReferrer(refCb);
    // Text that does not parse still reaches the handler, as an empty optional, while an integer
    // that does not parse reaches nobody.
    device->AnswerSuccess(LastCall(), "not json");
    Frame();
    ASSERT_EQ(refs.size(), 3u);
    // An assertion and not an expectation, because the lines below dereference the optional.
    ASSERT_TRUE(refs[0]);
    EXPECT_EQ(refs[0]->installReferrer, "utm=x");
    EXPECT_EQ(refs[0]->referrerClickTimestampSeconds, 17);
    EXPECT_EQ(refs[0]->installBeginTimestampSeconds, 0);
    EXPECT_EQ(refs[0]->installVersion, "1.2");
    EXPECT_TRUE(refs[0]->googlePlayInstantParam);
    EXPECT_FALSE(refs[1]);
    EXPECT_FALSE(refs[2]);
    EXPECT_FALSE(Logged("utm=x"));
}

TEST_F(RelayTest, CallWithoutAnAnswerLeavesOneRelayPerCall) {
    SDKInterface::GetLoginData(Collect());
    // Two open calls of the same method do not share a relay, so an answer to one could not end
    // the other.
    SDKInterface::GetLoginData(Collect());
    Frame();
    EXPECT_EQ(Relays(), 2u);
    EXPECT_EQ(CallsOf("GetLoginData").size(), 2u);
}

}  // namespace
