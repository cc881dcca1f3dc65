// Review throttle, translation queue, sharing and vibration.
#include <chrono>
#include <climits>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

#include "EventLog.h"
#include "SdkFixture.h"
#include "core/events/GameEventManager.h"
#include "core/util/NativeUtil.h"
#include "engine/rendering/Texture.h"
#include "engine/runtime/Application.h"
#include "sdk/device/NativeDevice.h"
#include "sdk/device/NativeShareUtil.h"
#include "sdk/device/ReviewThrottle.h"
#include "sdk/device/TranslateUtil.h"
#include "sdk/device/VibrationUtil.h"
#include "testing/http/TestHttpServer.h"

namespace {

using namespace ThirdSDK;
using OrlaxEngine::LogType;
using OrlaxEngine::SystemLanguage;
using sdktest::StandInBridge;

using sdktest::EventLog;

// Checks the device helpers with every outside dependency replaced: a settable day and a map for
// the review throttle, a local HTTP server for translation, and recorders for sharing and
// vibration. The throttle reads and rewrites one stored record on each call, so its answers depend
// on the calls before. Translation requests wait in a queue that frames drive, and results come
// back as game events. Much of this state is static, so fixtures and tests reset it when they
// finish.
class ReviewThrottleTest : public sdktest::SdkTest {
protected:
    // The hooks read day and prefs at call time, so a test steers the throttle by changing these
    // members. A missing key reads as empty text, because the map's operator[] inserts an empty
    // string.
    ReviewThrottleTest() {
        ReviewThrottle::SetDayOfYear([this] { return day; });
        ReviewThrottle::SetStore(ReviewThrottle::Store{
            [this](std::string_view k) { return prefs[std::string(k)]; },
            [this](std::string_view k, std::string_view v) { prefs[std::string(k)] = std::string(v); }});
    }
    // The hooks capture this fixture, so they must be removed before it is destroyed.
    ~ReviewThrottleTest() override {
        ReviewThrottle::SetDayOfYear(nullptr);
        ReviewThrottle::SetStore(std::nullopt);
    }
    // The stored record carries over from one day to the next and from earlier calls. Clear prefs
    // first when a sequence must start from nothing.
    std::vector<bool> OnDays(std::initializer_list<int> days) {
        std::vector<bool> answers;
        for (int d : days) {
            day = d;
            answers.push_back(ReviewThrottle::isReviewCanShow());
        }
        return answers;
    }
    // The parse result is dereferenced unchecked, so call this only while a readable record is
    // stored.
    ReviewData Stored() { return *ReviewData::FromJson(prefs["Review_data"]); }

    int day = 1;
    std::map<std::string, std::string> prefs;
};

// Buckets are whole divisions of the day of the year: day / 7 for the week and day / 30 for the
// month. A counter starts at 0 on the first call in its bucket and rises on each later one,
// refused calls included. Days 50, 50, 51, 52 all fall in week 7 and give weekTime 0, 1, 2, 3: the
// second is refused for the repeated day, the last for the week's limit. In the two-week case, day
// 23 has weekTime 2 but monthTime 5, so the month refuses it.
TEST_F(ReviewThrottleTest, AnswersAtMostOnceADayThriceAWeekBucketAndFiveTimesAMonthBucket) {
    struct Case {
        const char* name;
        std::initializer_list<int> days;
        std::vector<bool> answers;
    } cases[] = {
        {"same day twice", {40, 40}, {true, false}},
        {"one week bucket", {7, 8, 9, 10}, {true, true, true, false}},
        {"two week buckets of one month bucket",
         {14, 15, 16, 21, 22, 23},
         {true, true, true, true, true, false}},
        {"refused days use up the week", {50, 50, 51, 52}, {true, false, true, false}},
        {"the same day a year later, nothing between", {100, 100}, {true, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, the counters of the previous case would decide the first answers of this
        // one.
        prefs.clear();
        EXPECT_EQ(OnDays(c.days), c.answers);
    }

    prefs.clear();
    day = 40;
    ASSERT_TRUE(ReviewThrottle::isReviewCanShow());
    // Day 40 gives week 40 / 7 = 5 and month 40 / 30 = 1. Both counters are still 0 after an
    // accepted first call.
    EXPECT_EQ(prefs["Review_data"],
              R"({"lastDay":40,"lastWeek":5,"lastMonth":1,"weekTime":0,"monthTime":0})");
    EXPECT_FALSE(ReviewThrottle::isReviewCanShow());
    // The refused call was written back as well, which is how refusals use up the week.
    EXPECT_EQ(Stored().weekTime, 1);
    EXPECT_TRUE(log.Has(LogType::Log, "ReviewData:already show flow,today"));

    // Bucket edges.
    for (auto [d, week, month] : {std::tuple{6, 0, 0}, {7, 1, 0}, {13, 1, 0}, {360, 51, 12}, {366, 52, 12}}) {
        prefs.clear();
        OnDays({d});
        // Day 6 is the last of week 0 and day 7 opens week 1. Day 360 gives 360 / 7 = 51 and 360 /
        // 30 = 12, so the last days of a year form a short thirteenth month bucket.
        EXPECT_EQ(Stored().lastWeek, week) << d;
        EXPECT_EQ(Stored().lastMonth, month) << d;
    }
}

// With nothing stored, the throttle writes twice: an empty record, then the one for today's
// answer. An unreadable record is a different case: the answer is false, an error is logged and
// the stored text stays as it was.
TEST_F(ReviewThrottleTest, AFirstCallStoresAnEmptyRecordFirstAndACorruptRecordIsRefusedAndKept) {
    std::vector<std::string> writes;
    // Replaces the fixture's store with one that also keeps each written text in order, since the
    // map alone would show only the last write.
    ReviewThrottle::SetStore(
        ReviewThrottle::Store{[this](std::string_view k) { return prefs[std::string(k)]; },
                              [&](std::string_view k, std::string_view v) {
                                  writes.emplace_back(v);
                                  prefs[std::string(k)] = std::string(v);
                              }});
    EXPECT_TRUE(ReviewThrottle::isReviewCanShow());
    ASSERT_EQ(writes.size(), 2u);
    // The -1 values match no real day or bucket, so the first real call counts as a new day, week
    // and month.
    EXPECT_EQ(writes[0], R"({"lastDay":-1,"lastWeek":-1,"lastMonth":-1,"weekTime":0,"monthTime":0})");

    // Three ways to be unreadable: broken syntax, an array where an object is expected, and a text
    // where a number is expected.
    for (const char* corrupt : {"{not json", "[1,2]", R"({"lastDay":"x"})"}) {
        prefs["Review_data"] = corrupt;
        EXPECT_FALSE(ReviewThrottle::isReviewCanShow()) << corrupt;
        EXPECT_EQ(prefs["Review_data"], corrupt);
    }
    EXPECT_EQ(log.Texts(LogType::Error).size(), 3u);
    EXPECT_TRUE(log.Has(LogType::Error, "Error:ReviewData is Empty"));
}

// Counters are clamped to the int range when read, then raised by one without passing INT_MAX. A
// stored 2147483646 becomes INT_MAX, while -4294967295 is first clamped to INT_MIN and then stored
// as INT_MIN + 1. That low value is under both limits, so the answer is true.
TEST_F(ReviewThrottleTest, StoredCountersSaturateAtTheirWidthInsteadOfWrapping) {
    struct Case {
        const char* stored;
        int weekTime;
        int monthTime;
        bool answer;
    } cases[] = {
        // The counters' top stays the top (a wrap to INT_MIN would answer true again).
        {R"({"lastDay":1,"lastWeek":1,"lastMonth":0,"weekTime":2147483647,"monthTime":2147483647})", INT_MAX,
         INT_MAX, false},
        {R"({"lastDay":1,"lastWeek":1,"lastMonth":0,"weekTime":2147483646,"monthTime":0})", INT_MAX, 1,
         false},
        // 2^32 + 1 and 2^63 - 1 would read back as 1 and -1 narrowed to 32 bits.
        {R"({"lastDay":1,"lastWeek":1,"lastMonth":0,"weekTime":4294967297,"monthTime":9223372036854775807})",
         INT_MAX, INT_MAX, false},
        {R"({"lastDay":1,"lastWeek":1,"lastMonth":0,"weekTime":18446744073709551615,"monthTime":0})", INT_MAX,
         1, false},
        {R"({"lastDay":1,"lastWeek":1,"lastMonth":0,"weekTime":-9223372036854775808,"monthTime":-4294967295})",
         INT_MIN + 1, INT_MIN + 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        prefs["Review_data"] = c.stored;
        // Staying in the stored buckets makes the counters rise rather than restart, and a day
        // other than the stored 1 keeps the same-day rule out of the answer.
        day = 8;  // week bucket 1, month bucket 0, another day
        EXPECT_EQ(ReviewThrottle::isReviewCanShow(), c.answer);
        EXPECT_EQ(Stored().weekTime, c.weekTime);
        EXPECT_EQ(Stored().monthTime, c.monthTime);
    }
    // The day and bucket fields are clamped like the counters, and a record that leaves out the
    // other fields still parses.
    const auto far = ReviewData::FromJson(R"({"lastDay":99999999999,"lastWeek":-99999999999})");
    ASSERT_TRUE(far.has_value());
    EXPECT_EQ(far->lastDay, INT_MAX);
    EXPECT_EQ(far->lastWeek, INT_MIN);
}

TEST_F(ReviewThrottleTest, TheReviewPromptIsAskedOfTheActivityAndTheFixedAnswersStand) {
    EXPECT_EQ(NativeDevice::GetSignMd5(), "UNKNOWN");
    EXPECT_EQ(NativeUtil::GetFreeDiskSpace(), 0);
    EXPECT_EQ(NativeDevice::GetAppTrackingAuthorizationStatus_IOS(), -1);
    EXPECT_FALSE(NativeDevice::IsDarkMode());
    EXPECT_FALSE(NativeDevice::InAppReview_iOS());
    ReviewThrottle::OpenInAppReview();
    EXPECT_TRUE(log.Has(LogType::Log, "Call Android In-App Review"));
    // The activity is cast down to the bridge's own object type, because that type keeps the list
    // of calls made on it.
    const auto& made = static_cast<StandInBridge::Object&>(*device->CurrentActivity()).calls;
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].method, "InAppReview");
}

class TranslateTest : public sdktest::SdkTest {
protected:
    // Reset comes first, so ids and queue start afresh. The route answers 500 for "broken";
    // otherwise it echoes the still encoded text with "-1", followed by a "+" segment and a null
    // one. The helper joins the first element of each segment and skips the null, so "ciao"
    // becomes "ciao-1+". Taking everything after "q=" works because q is the last parameter.
    TranslateTest() {
        TranslateUtil::Reset();
        TranslateUtil::Endpoint = server.BaseUrl();
        server.Route("GET", "/translate_a/single", [](const Orvane::Testing::RecordedRequest& r) {
            const auto q = r.Query();
            if (q.find("q=broken") != std::string::npos)
                return Orvane::Testing::TestResponse{500, "text/plain", "no", {}};
            const auto text = q.substr(q.find("q=") + 2);
            return Orvane::Testing::TestResponse{
                200, "application/json", R"([[[")" + text + R"(-1","x"],["+", "y"],[null]],null,"en"])", {}};
        });
        // The queue moves only while a component receives frames, so each test gets one.
        OrlaxEngine::Zorvid::Create("Translate")->AddComponent<TranslateUtil>();
    }
    // The queue and the system language are shared by the whole process and go back to their
    // starting state.
    ~TranslateTest() override {
        TranslateUtil::Reset();
        OrlaxEngine::Application::SetSystemLanguage(SystemLanguage::English);
    }
    // Frames until n results were heard and `answers` answers came in; a stuck queue ends the
    // wait with what there is.
    std::vector<std::string> Results(std::size_t n, std::size_t answers = 0) {
        std::vector<std::string> got;
        // Counts answers by their log line, because an answer that is dropped raises no event.
        auto answered = [&] {
            auto texts = log.Texts(LogType::Log);
            return static_cast<std::size_t>(std::count(texts.begin(), texts.end(), "=====>> Translate OK"));
        };
        // The loop goes on until both the results and the answers are in, with a cap of 2000
        // rounds, at least four seconds of sleeping in all.
        for (int i = 0; i < 2000 && (got.size() < n || answered() < answers); ++i) {
            Frame();
            for (auto& e : events.Take()) got.push_back(e);
            // The server answers in real time, so frames alone could use up the rounds before a
            // reply arrives.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return got;
    }

    Orvane::Testing::TestHttpServer server;
    EventLog events{"GOOGLE_TRANSLATE_TEXT"};
};

// The failed request takes id 1 and raises no event, so the two results carry ids 2 and 3.
TEST_F(TranslateTest, RequestsRunOneAtATimeInQueueOrderAndAFailureDoesNotStallTheQueue) {
    OrlaxEngine::Application::SetSystemLanguage(SystemLanguage::Italian);
    EXPECT_EQ(TranslateUtil::TranslateProcess("broken", "fr"), 1);
    EXPECT_EQ(TranslateUtil::TranslateProcess("hello world", "auto"), 2);
    // "auto" is resolved when the text is queued, and Italian has no code of its own in the
    // helper, so the target becomes English.
    EXPECT_EQ(TranslateUtil::translateTask.back()->targetLang, "en");
    EXPECT_EQ(TranslateUtil::TranslateProcess("ciao", "de"), 3);

    EXPECT_EQ(Results(2), (std::vector<std::string>{"GOOGLE_TRANSLATE_TEXT(2, hello%20world-1+)",
                                                    "GOOGLE_TRANSLATE_TEXT(3, ciao-1+)"}));
    // All three requests reached the server in queue order, the failed one included, and the space
    // was sent as %20.
    const auto requests = server.Requests("/translate_a/single");
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].Query(), "client=gtx&sl=auto&tl=fr&dt=t&q=broken");
    EXPECT_EQ(requests[1].Query(), "client=gtx&sl=auto&tl=en&dt=t&q=hello%20world");
    // rfind with position 0 tests for a prefix. A missing header becomes empty text, gives npos
    // and fails the check.
    EXPECT_EQ(
        requests[1].Header("User-Agent").value_or("").rfind("Mozilla/5.0 (Windows NT 6.1; Win64; x64)", 0),
        0u);
    EXPECT_TRUE(Logged("======  webRequest :"));
    EXPECT_TRUE(log.Has(LogType::Log, "=====>>  ret : ciao-1+"));

    // Disabled, queued requests wait.
    TranslateUtil::SetEnable(false);
    // The count stays at 3 over five frames because the text is only queued. Once enabled, it goes
    // out under the next id, 4.
    TranslateUtil::TranslateProcess("later", "fr");
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(server.Requests("/translate_a/single").size(), 3u);
    TranslateUtil::SetEnable(true);
    EXPECT_EQ(Results(1), std::vector<std::string>{"GOOGLE_TRANSLATE_TEXT(4, later-1+)"});
}

TEST_F(TranslateTest, ResetRestartsTheIdsAndALateAnswerIsNotGivenToTheNextRequest) {
    // The server takes the request but holds back its reply, which keeps the first translation in
    // flight across the Reset.
    server.SetFault("/translate_a/single", {Orvane::Testing::HttpFault::StallBeforeHead});
    EXPECT_EQ(TranslateUtil::TranslateProcess("old", "fr"), 1);
    // Reset must not come before the server has the request, or there would be no late answer to
    // test.
    for (int i = 0; i < 200 && server.Requests("/translate_a/single").empty(); ++i) {
        Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_NE(TranslateUtil::Current, nullptr);
    TranslateUtil::Reset();
    // The new request gets id 1 again, so the id alone cannot tell the old answer from the new
    // one.
    EXPECT_EQ(TranslateUtil::TranslateProcess("new", "fr"), 1);
    // The fault is cleared before the stalled reply is released, so that the new request does not
    // stall in its turn.
    server.ClearFaults();
    server.ReleaseStalls();
    // Waiting for one result alone could end before the second answer arrives and miss a wrongly
    // delivered one.
    auto got = Results(1, 2);  // both answers in, one result
    EXPECT_EQ(got, std::vector<std::string>{"GOOGLE_TRANSLATE_TEXT(1, new-1+)"});
}

TEST(TranslateLanguageTest, TheDeviceLanguageMapsToItsCodeAndEverythingElseToEnglish) {
    const std::pair<int, const char*> table[] = {
        {9, "nl"},  {13, "fi"},    {14, "fr"}, {15, "de"}, {16, "el"}, {18, "hu"}, {20, "id"},
        {22, "ja"}, {23, "ko"},    {28, "pt"}, {30, "ru"}, {34, "es"}, {36, "th"}, {39, "vi"},
        {40, "zh"}, {41, "zh-TW"}, {10, "en"}, {21, "en"}, {6, "en"},  {42, "en"}, {37, "en"}};
    // Codes are checked by the enum's numeric value, and the closing "en" entries cover languages
    // that fall back to English.
    for (auto [language, code] : table) {
        OrlaxEngine::Application::SetSystemLanguage(static_cast<SystemLanguage>(language));
        EXPECT_EQ(TranslateUtil::GetLocalLang(), code) << language;
    }
    OrlaxEngine::Application::SetSystemLanguage(SystemLanguage::English);
}

// A share without a callback reports through the event instead. Only Shared gives True: Unknown
// gives False even though it names a target.
TEST(NativeShareTest, SharesReportTheirResultAsAnEventFromAnyThreadAndTexturesReplaceTheFile) {
    auto share = std::make_shared<RecordingShareService>();
    InstallShareService(share);
    EventLog events{"NATIVESHARE_RESULT"};

    NativeShareUtil::ShareText("subject", "title", "text");
    std::thread([&] { share->Close(ShareResult::Shared, "mail"); }).join();
    NativeShareUtil::ShareImage("/tmp/x.png", "s", "t", "x");
    share->Close(ShareResult::NotShared, "");
    NativeShareUtil::ShareText("s", "t", "x");
    share->Close(ShareResult::Unknown, "chat");
    EXPECT_EQ(events.Take(),
              (std::vector<std::string>{"NATIVESHARE_RESULT(True, mail)", "NATIVESHARE_RESULT(False, )",
                                        "NATIVESHARE_RESULT(False, chat)"}));
    auto requests = share->Requests();
    EXPECT_FALSE(requests[0].file.has_value());
    EXPECT_EQ(requests[0].subject, "subject");
    EXPECT_EQ(requests[0].title, "title");
    EXPECT_EQ(requests[1].file.value_or(""), "/tmp/x.png");

    // The process id in the name keeps test runs at the same time from writing to one file.
    const auto path =
        std::filesystem::temp_directory_path() / ("orvane_share_" + std::to_string(::getpid()) + ".png");
    // The unnamed stream closes at the end of this statement, so the old contents are on disk
    // before the texture is shared.
    std::ofstream(path) << "old contents that are no picture";
    OrlaxEngine::Texture2D tex(2, 2);
    int called = 0;
    // With a callback given, closing the share calls it directly, with no frame or event tick in
    // between.
    NativeShareUtil::ShareTexture(tex, path.string(), "s", "t", "x",
                                  [&](ShareResult, const std::string&) { ++called; });
    share->Close(ShareResult::Shared, "");
    EXPECT_EQ(called, 1);
    std::ifstream in(path, std::ios::binary);
    std::string head(8, '\0');
    in.read(head.data(), 8);
    // These eight bytes are the PNG signature, so the old text was replaced and not appended to.
    EXPECT_EQ(head, "\x89PNG\r\n\x1a\n");
    EXPECT_EQ(share->Requests().back().file.value_or(""), path.string());
    std::filesystem::remove(path);
    InstallShareService(nullptr);
}

// The recorder keeps one list for all calls, so the comparison checks the order as well as the
// arguments. The IsSupport query shows up there too, as "HasVibrator".
TEST(VibrationTest, TapsReachThePackageAndPatternsAreCopiedInOrder) {
    auto vibration = std::make_shared<RecordingVibration>();
    InstallVibration(vibration);
    VibrationUtil::IsInit = false;
    VibrationUtil::TapPopVibrate();  // no Init needed
    VibrationUtil::Init();
    VibrationUtil util;
    util.TapAndroidPattern({}, -1);
    util.TapAndroidPattern({10, 20, 30}, 1);
    VibrationUtil::TapAndroidVibrateCustom(40);
    util.TapAndroidCancelVibrate();
    EXPECT_TRUE(VibrationUtil::IsSupport());
    EXPECT_TRUE(VibrationUtil::IsInit);
    EXPECT_EQ(vibration->Calls(),
              (std::vector<std::string>{"Pop", "Init", "Pattern [] -1", "Pattern [10,20,30] 1", "Vibrate 40",
                                        "Cancel", "HasVibrator"}));
    InstallVibration(nullptr);
    // IsInit is static, and Init has set it by now.
    VibrationUtil::IsInit = false;
}

}  // namespace
