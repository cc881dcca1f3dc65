// Advertising items over the recording mobile-ads and attribution stand-ins.
#include <gtest/gtest.h>

#include <limits>
#include <thread>

#include "EventLog.h"
#include "SdkFixture.h"
#include "engine/runtime/Debug.h"
#include "sdk/ads/AdmobFactory.h"
#include "sdk/ads/AdsStandIn.h"

namespace {

using namespace Admob;
using OrlaxEngine::LogType;

// Runs the ad items without frames or a device: the recorders stand for the ads SDK and for
// attribution, and a test completes or fails each load itself. Events and log lines are captured
// for comparison.
class AdItemsTest : public ::testing::Test {
protected:
    AdItemsTest() {
        OrlaxEngine::Debug::SetEcho(false);
        InstallMobileAds(ads);
        InstallAttribution(attribution);
        // Notes the wait and runs the retry at once, so it happens inside the call to Fail and the
        // next load is already open when Fail returns. The function captures this fixture, so it
        // must not stay installed after it.
        InstallRetryScheduler([this](std::chrono::milliseconds delay, std::function<void()> task) {
            delays.push_back(delay.count());
            task();
        });
    }
    // Null takes the recorders out. For the scheduler it brings back the default wait.
    ~AdItemsTest() override {
        InstallMobileAds(nullptr);
        InstallAttribution(nullptr);
        InstallRetryScheduler(nullptr);
    }
    // Hands over the events gathered so far and empties the list, so each comparison covers only
    // what happened since the one before.
    std::vector<std::string> Events() { return events.Take(); }

    // Member initialisers run before the constructor's body, so the recorders exist by the time
    // they are installed. The fixture keeps its own share in order to steer and read them.
    std::shared_ptr<RecordingMobileAds> ads = std::make_shared<RecordingMobileAds>();
    std::shared_ptr<RecordingAttribution> attribution = std::make_shared<RecordingAttribution>();
    std::vector<long long> delays;
    sdktest::EventLog events{AdEvents::LoadFinish, AdEvents::Error,       AdEvents::LoadOpen,
                             AdEvents::LoadClose,  AdEvents::PlaySucceed, AdEvents::PlayFail};
    OrlaxEngine::LogCapture log;
};

// The full-screen formats side by side.
struct FormatRow {
    const char* name;
    AdFormat format;
    std::function<std::shared_ptr<detail::FullScreenAdItem>(bool showImmediate)> create;
    std::size_t loadsBeforeError;  // the first request and its retries
    // Whether the loaded ad is given the user id and custom data as its verification options.
    bool verification;
    // What a Show raises while the load is still open; an empty list means no event.
    std::vector<std::string> notReadyEvents;
    const char* notReadyLog;  // error log, or null
    std::vector<std::string> rewardEvents;
    const char* rewardLog;
    // Preloading is on for each row, yet only the rewarded format starts a new load when its ad
    // closes.
    bool reloadsAfterClose;
};

std::vector<FormatRow> Formats() {
    // Takes a type wrapped in a value, so that one lambda can serve the three formats. The tag's
    // content is not used; its type alone picks the factory method at compile time.
    auto make = [](auto tag) {
        using Item = typename decltype(tag)::type;
        return [](bool showImmediate) -> std::shared_ptr<detail::FullScreenAdItem> {
            auto& f = AdmobFactory::Instance();
            if constexpr (std::is_same_v<Item, AdItemInterstitial>)
                return f.CreateAdInterstitialItem("unit-1", "user-9", "data-7", showImmediate, true, false);
            else if constexpr (std::is_same_v<Item, AdItemRewarded>)
                return f.CreateAdRewardedItem("unit-1", "user-9", "data-7", showImmediate, true, false);
            else
                return f.CreateAdRewardedInterstitialItem("unit-1", "user-9", "data-7", showImmediate, true,
                                                          false);
        };
    };
    // The formats differ more than their names suggest. Only rewarded retries a failed load, five
    // loads being one request and four retries, and only it raises play events. Interstitial logs
    // an error when it is not ready, and rewarded interstitial stays silent there and reports a
    // reward in the log alone.
    return {
        {"interstitial",
         AdFormat::Interstitial,
         make(std::type_identity<AdItemInterstitial>{}),
         1,
         false,
         {},
         "Interstitial adItem is not ready yet.",
         {},
         nullptr,
         false},
        {"rewarded",
         AdFormat::Rewarded,
         make(std::type_identity<AdItemRewarded>{}),
         5,
         true,
         {"ADMOB_EVENT_PLAY_FAIL(unit-1)"},
         nullptr,
         {"ADMOB_EVENT_PLAY_SUCCEED(unit-1)"},
         "Rewarded adItem rewarded the user. Type: coins, amount: 2.5.",
         true},
        {"rewarded interstitial",
         AdFormat::RewardedInterstitial,
         make(std::type_identity<AdItemRewardedInterstitial>{}),
         1,
         true,
         {},
         nullptr,
         {},
         "RewardedInterstitialAd adItem rewarded the user. Type: coins, amount: 2.5.",
         false},
    };
}

TEST_F(AdItemsTest, EachFullScreenFormatLoadsFailsShowsRewardsAndReloadsAsItsRowSays) {
    for (const auto& row : Formats()) {
        SCOPED_TRACE(row.name);
        // A new recorder for each row lets the load counts start from zero. The member is replaced
        // too, because the checks below read through it.
        ads = std::make_shared<RecordingMobileAds>();
        InstallMobileAds(ads);
        log.Clear();

        // Not ready before the load completes: nothing subscribed, the format's own branch.
        auto item = row.create(false);
        // Creating the item has already started its first load; no LoadAd call is needed.
        ASSERT_EQ(ads->LoadCount(), 1u);
        EXPECT_EQ(ads->Loads()[0].format, row.format);
        EXPECT_EQ(ads->Loads()[0].request.Keywords, std::vector<std::string>{"orlax-admob-sample"});
        item->Show();
        EXPECT_EQ(Events(), row.notReadyEvents);
        // Both sides are truth values, so the line must appear for the row that names a log text
        // and must be absent for the other two.
        EXPECT_EQ(log.Has(LogType::Error, "Interstitial adItem is not ready yet."),
                  row.notReadyLog != nullptr);

        // Loaded and shown: events once however often Show runs.
        auto ad = ads->Succeed();
        EXPECT_EQ(Events(), std::vector<std::string>{"ADMOB_EVENT_LOAD_FINISH(unit-1)"});
        EXPECT_EQ(ad->VerificationOptions().has_value(), row.verification);
        if (row.verification) {
            EXPECT_EQ(*ad->VerificationOptions(),
                      std::make_pair(std::string("user-9"), std::string("data-7")));
        }
        // Shown twice on purpose. If each Show added its listeners again, the reward, open and
        // close below would each be reported twice.
        item->Show();
        item->Show();
        EXPECT_EQ(ad->Shows(), 2);
        ad->Earn({"coins", 2.5});
        EXPECT_EQ(Events(), row.rewardEvents);
        // The null test comes first, so Has is never called with a null text. A row without a
        // reward line compares false with false; one with a line needs it in the log.
        EXPECT_EQ(row.rewardLog != nullptr && log.Has(LogType::Log, row.rewardLog), row.rewardLog != nullptr);
        ad->OnAdFullScreenContentOpened.Raise();
        ad->OnAdFullScreenContentClosed.Raise();
        EXPECT_EQ(Events(), (std::vector<std::string>{"ADMOB_EVENT_LOAD_OPEN(unit-1)",
                                                      "ADMOB_EVENT_LOAD_CLOSE(unit-1)"}));
        // The close destroys the ad and clears the item's hold on it, so a later Show cannot reach
        // an ad that is gone.
        EXPECT_TRUE(ad->Destroyed());
        EXPECT_EQ(item->CurrentAd(), nullptr);
        EXPECT_EQ(ads->LoadCount(), row.reloadsAfterClose ? 2u : 1u);

        // A load that fails for good: one error after the retries.
        item->LoadAd();
        // Taken after LoadAd, so it includes the first request. Rewarded then needs five failures,
        // of which four start another load, giving first + 4; the other formats fail once and stay
        // at first.
        const auto first = ads->LoadCount();
        for (std::size_t i = 0; i < row.loadsBeforeError; ++i) ads->Fail("no fill");
        EXPECT_EQ(ads->LoadCount(), first + row.loadsBeforeError - 1);
        const std::string prefix = row.format == AdFormat::Interstitial ? "InterstitialAd"
                                   : row.format == AdFormat::Rewarded   ? "Rewarded"
                                                                        : "RewardedInterstitialAd";
        const std::string message = prefix + " ad failed to load an ad with error : no fill";
        EXPECT_EQ(Events(), std::vector<std::string>{"ADMOB_EVENT_ERROR(unit-1, " + message + ")"});
        EXPECT_TRUE(log.Has(LogType::Error, message));

        // A completion that carries an ad and an error is a failure; its ad is not kept.
        item->LoadAd();
        auto both = std::make_shared<StandInAd>();
        ads->Complete(ads->LoadCount() - 1, both, AdError{"late"});
        EXPECT_EQ(item->CurrentAd(), nullptr);
        EXPECT_TRUE(both->Destroyed());
        // For the rewarded row this relies on the failures above having used up its four retries.
        // With one left, the failure would start another load instead of raising the error event.
        EXPECT_EQ(Events().size(), 1u);

        // Show-immediately has its listeners: the close is reported and the ad discarded.
        auto shown = row.create(true);
        auto now = ads->Succeed();
        EXPECT_EQ(now->Shows(), 1);
        // An ad that cannot open is treated as finished: the item reports the error and lets go of
        // the ad.
        now->OnAdFullScreenContentFailed.Raise(AdError{"busy"});
        // This local hides the fixture's recorder of the same name for the rest of the block. The
        // call on the right still reads the member.
        auto events = Events();
        ASSERT_EQ(events.size(), 2u);
        EXPECT_EQ(events[0], "ADMOB_EVENT_LOAD_FINISH(unit-1)");
        EXPECT_NE(events[1].find("ADMOB_EVENT_ERROR("), std::string::npos);
        EXPECT_NE(events[1].find("failed to open full screen content with error : busy"), std::string::npos);
        EXPECT_EQ(shown->CurrentAd(), nullptr);
    }
}

TEST_F(AdItemsTest, RewardedRetriesFourTimesWithGrowingWaitsThenReportsAndRestarts) {
    auto item = AdmobFactory::Instance().CreateAdRewardedItem("unit-r", "", "", false, true, false);
    // Five failures answer the first request and its four retries. Each retry has already been
    // sent when the next failure arrives, as the fixture's scheduler does not wait.
    for (int i = 0; i < 5; ++i) ads->Fail("timeout");
    EXPECT_EQ(ads->LoadCount(), 5u);
    // The wait doubles from one second: 1000, 2000, 4000, 8000. The fifth failure asks for no
    // wait, because no retry follows it.
    EXPECT_EQ(delays, (std::vector<long long>{1000, 2000, 4000, 8000}));
    EXPECT_EQ(
        log.Texts(LogType::Error),
        (std::vector<std::string>{"reCallTimes== 1", "reCallTimes== 2", "reCallTimes== 3", "reCallTimes== 4",
                                  "Rewarded ad failed to load an ad with error : timeout"}));
    // The four failures that led to a retry raise no event; only the last one is reported.
    EXPECT_EQ(Events().size(), 1u);
    EXPECT_EQ(item->ReCallTimes(), 4);

    item->LoadAd();
    ads->Fail("timeout");  // no retries left: reported at once
    EXPECT_EQ(ads->LoadCount(), 6u);
    EXPECT_EQ(Events().size(), 1u);

    item->LoadAd();
    auto ad = ads->Succeed();
    // A successful load sets the counter back to 0, so later failures get their retries again.
    EXPECT_EQ(item->ReCallTimes(), 0);
    // Empty user id and data still count as given: the options are set, with two empty texts.
    EXPECT_EQ(ad->VerificationOptions(), std::make_pair(std::string(), std::string()));
    item->LoadAd();
    ads->Fail("timeout");
    // Five loads from the first run, one that failed at once, one that succeeded, one more request
    // and its first retry make nine.
    EXPECT_EQ(ads->LoadCount(), 9u);
    EXPECT_EQ(item->ReCallTimes(), 1);
}

TEST_F(AdItemsTest, RewardedRevenueGoesToAttributionInMicrosAsUnitsWithItsParametersInOrder) {
    auto item = AdmobFactory::Instance().CreateAdRewardedItem("unit-r", "", "", false, false, false);
    int paidField = 0;
    item->OnAdPaid = [&](const AdValue&) { ++paidField; };
    auto ad = ads->Succeed();
    item->Show();
    ad->OnAdPaid.Raise(AdValue{1'234'567, "USD", 1});
    EXPECT_TRUE(log.Has(LogType::Log, "Rewarded ad OnAdPaid response : USD,1234567,unit-r"));
    const auto revenues = attribution->Revenues();
    ASSERT_EQ(revenues.size(), 1u);
    EXPECT_EQ(revenues[0].monetizationNetwork, "googleadmob");
    EXPECT_EQ(revenues[0].mediationNetwork, MediationNetwork::GoogleAdMob);
    // The amount arrives in millionths of the currency unit: 1234567 / 1000000 = 1.234567. The
    // comparison allows for the rounding of a floating-point result.
    EXPECT_DOUBLE_EQ(revenues[0].revenue, 1.234567);
    EXPECT_EQ(revenues[0].currencyCode, "USD");
    EXPECT_EQ(revenues[0].parameters, (AdRevenueParameters{{"country", "USD"},
                                                           {"ad_unit", "unit-r"},
                                                           {"ad_type", "Rewarded"},
                                                           {"placement", "place"},
                                                           {"ecpm_payload", "encrypt"},
                                                           {"af_quantity", "1"}}));
    // The rewarded item sends its revenue to attribution and does not call its own OnAdPaid
    // function, whereas the banner does call the one set on it.
    EXPECT_EQ(paidField, 0);

    // Without preloading nothing reloads; shown again after its close, it asks to play and fails.
    ad->OnAdFullScreenContentClosed.Raise();
    // The second flag given to the factory is preloading, off here, so the close leaves the count
    // at the first load.
    EXPECT_EQ(ads->LoadCount(), 1u);
    item->Show();
    EXPECT_EQ(Events().back(), "ADMOB_EVENT_PLAY_FAIL(unit-r)");
}

// A banner item creates its view at once and reports that as a finished load, although nothing has
// been requested. The request goes out with Show, and from then on the item listens to the view.
TEST_F(AdItemsTest, BannerLoadsAtViewCreationReusesItsViewAndHearsFailuresAfterShow) {
    auto banner = AdmobFactory::Instance().CreateAdBannerItem("unit-b", "", "", false, true, false);
    int failed = 0, paid = 0;
    banner->OnBannerAdLoadFailed = [&](const AdError&) { ++failed; };
    banner->OnAdPaid = [&](const AdValue&) { ++paid; };
    EXPECT_EQ(Events(), std::vector<std::string>{"ADMOB_EVENT_LOAD_FINISH(unit-b)"});
    EXPECT_TRUE(log.Has(LogType::Log, "Creating banner view"));
    auto views = ads->Banners();
    ASSERT_EQ(views.size(), 1u);
    EXPECT_EQ(views[0]->AdUnitId, "unit-b");
    EXPECT_EQ(views[0]->Position, AdPosition::Top);
    EXPECT_TRUE(views[0]->Requests().empty());  // nothing requested before a show

    views[0]->OnBannerAdLoadFailed.Raise(AdError{"no fill"});
    // The item does not listen to its view before the first Show, so this failure goes unheard.
    EXPECT_EQ(failed, 0);
    banner->Show();
    banner->Show();
    // Each Show sends a request, but the listeners are added once: the single failure and the
    // single payment that follow are counted as one each.
    ASSERT_EQ(views[0]->Requests().size(), 2u);
    EXPECT_EQ(views[0]->Requests()[0].Keywords, std::vector<std::string>{"orlax-admob-sample"});
    views[0]->OnBannerAdLoadFailed.Raise(AdError{"no fill"});
    views[0]->OnAdPaid.Raise(AdValue{10, "EUR", 0});
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(paid, 1);

    banner->LoadAd();
    // While the view is alive, LoadAd keeps it and makes no second one, but still reports a
    // finished load.
    EXPECT_EQ(ads->Banners().size(), 1u);
    EXPECT_EQ(Events(), std::vector<std::string>{"ADMOB_EVENT_LOAD_FINISH(unit-b)"});
    views[0]->OnAdFullScreenContentClosed.Raise();
    EXPECT_EQ(Events(), std::vector<std::string>{"ADMOB_EVENT_LOAD_CLOSE(unit-b)"});
    EXPECT_TRUE(views[0]->Destroyed());
    banner->Show();  // no view: nothing to ask
    EXPECT_EQ(views[0]->Requests().size(), 2u);

    auto immediate = AdmobFactory::Instance().CreateAdBannerItem("unit-c", "", "", true, true, false);
    // With the show-immediately flag the request goes out during creation, without a call to Show.
    EXPECT_EQ(ads->Banners().back()->Requests().size(), 1u);
}

TEST_F(AdItemsTest, CallbacksFromSdkThreadsAndTheFactoryUnderConcurrentFirstUseStayConsistent) {
    // One slot per thread, and each thread writes its own, so the slots need no lock.
    std::vector<AdmobFactory*> seen(8);
    {
        // The inner block ends before the slots are read. Leaving it destroys the threads, which
        // joins them, so all eight results are in place for the comparison.
        std::vector<std::jthread> threads;
        for (auto& s : seen) threads.emplace_back([&s] { s = &AdmobFactory::Instance(); });
    }
    for (auto* s : seen) EXPECT_EQ(s, seen[0]);

    auto item = AdmobFactory::Instance().CreateAdRewardedItem("unit-t", "", "", false, true, false);
    for (int round = 0; round < 20; ++round) {
        std::shared_ptr<StandInAd> ad;
        // The load completes on another thread, as it may with a real ads SDK. Joining at once
        // makes the ad pointer readable here.
        std::thread([&] { ad = ads->Succeed(); }).join();
        std::jthread closer;
        item->Show();
        // The first Show is done before this thread starts, so the listeners are in place. The
        // second Show then runs against the close, and the outcome must be the same whichever
        // comes first.
        closer = std::jthread([&] { ad->OnAdFullScreenContentClosed.Raise(); });
        item->Show();
        // The close has to be finished before the next round, because the reload it starts is the
        // load that round completes.
        closer.join();
    }
    const auto events = Events();
    // Two Shows in each round and still one close event: 20 rounds, 20 events.
    EXPECT_EQ(std::count(events.begin(), events.end(), "ADMOB_EVENT_LOAD_CLOSE(unit-t)"), 20);
    EXPECT_EQ(ads->LoadCount(), 21u);  // each close reloads once
}

}  // namespace

namespace {

// The default wait runs on the main thread's clock.
class AdRetryClockTest : public sdktest::SdkTest {};

TEST_F(AdRetryClockTest, ARetryWaitsOnThePlayersClockBeforeItsLoad) {
    auto ads = std::make_shared<RecordingMobileAds>();
    InstallMobileAds(ads);
    // Null selects the default wait, the one this test is about.
    InstallRetryScheduler(nullptr);
    auto item = AdmobFactory::Instance().CreateAdRewardedItem("unit-w", "", "", false, true, false);
    // The failure comes from another thread, yet its wait is counted by the frames run below.
    std::thread([&] { ads->Fail("timeout"); }).join();
    // The first wait is one second. Four frames of 0.2 make 0.8, too early for the retry; three
    // more make 1.4, and the second load has gone out. Neither check sits right on the limit,
    // where rounding could decide.
    for (int i = 0; i < 4; ++i) Frame(0.2);
    EXPECT_EQ(ads->LoadCount(), 1u);
    for (int i = 0; i < 3; ++i) Frame(0.2);
    EXPECT_EQ(ads->LoadCount(), 2u);
    ads->Fail("timeout");  // the second waits twice as long
    // The same around two seconds: nine frames make 1.8 and nothing is sent, twelve make 2.4 and
    // the third load is there.
    for (int i = 0; i < 9; ++i) Frame(0.2);
    EXPECT_EQ(ads->LoadCount(), 2u);
    for (int i = 0; i < 3; ++i) Frame(0.2);
    EXPECT_EQ(ads->LoadCount(), 3u);
    InstallMobileAds(nullptr);
}

}  // namespace

namespace {

// Reward amounts in the reward lines: every digit kept, whole numbers without an exponent.
TEST(AdAmountTextTest, AmountsPrintWithTheirShortestDigitsAndAnExponentOnlyAtTheEnds) {
    // The pairs mark where the form changes. At the top, 999999999999999 is still written out and
    // 1e15 turns into 1E+15; at the bottom, 0.0001 is written out and 1e-5 becomes 1E-05. The
    // exponent has a sign when positive and at least two digits.
    const struct {
        double amount;
        const char* text;
    } cases[] = {
        {10, "10"},
        {2.5, "2.5"},
        {1234567, "1234567"},
        {1.2345678, "1.2345678"},
        {1e7, "10000000"},
        {0, "0"},
        {-3.25, "-3.25"},
        {0.0001, "0.0001"},
        {1e-5, "1E-05"},
        {2.5e-7, "2.5E-07"},
        {1e15, "1E+15"},
        {999999999999999, "999999999999999"},
        {std::numeric_limits<double>::quiet_NaN(), "NaN"},
        {std::numeric_limits<double>::infinity(), "Infinity"},
    };
    // The texts are compared rather than the numbers, which also lets the NaN row be checked, as
    // NaN is not equal even to itself.
    for (const auto& c : cases) EXPECT_EQ(Admob::AmountText(c.amount), c.text) << c.text;
}

}  // namespace
