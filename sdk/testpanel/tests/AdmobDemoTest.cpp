// The mobile-ads test component: loads of the four formats with their log lines, shows on
// arrival, reload handlers, event lines, and the set-up order at its start.
#include <thread>

#include "SdkFixture.h"
#include "sdk/ads/AdsStandIn.h"
#include "sdk/testpanel/AdmobDemo.h"
#include "sdk/testpanel/PanelServices.h"

namespace {

using namespace SDKFramework;
using Admob::StandInAd;
using OrlaxEngine::LogType;

// Puts one panel on recorded ads and tools, so that a test can complete loads by hand and compare
// the exact log lines. Installing comes before AddComponent because a panel created with the
// switch off removes itself, and its start already calls the tools. The frame lets that start
// finish, and clearing the log afterwards keeps its lines out of the first comparison.
class AdmobDemoTest : public sdktest::SdkTest {
public:
    AdmobDemoTest() {
        TestPanels::Enable(true);
        Admob::InstallMobileAds(ads);
        InstallAdsTestTools(tools);
        demo = OrlaxEngine::Zorvid::Create("SDKTest")->AddComponent<AdmobDemo>();
        Frame();
        log.Clear();
    }
    // The switch and the installed tools are process-wide and would otherwise carry over into the
    // next test.
    ~AdmobDemoTest() override {
        TestPanels::Enable(false);
        Admob::InstallMobileAds(nullptr);
        InstallAdsTestTools(nullptr);
    }
    // Every line since the last call, errors marked.
    std::vector<std::string> Lines() {
        std::vector<std::string> out;
        for (const auto& line : log.Lines())
            out.push_back((line.type == LogType::Error ? "E " : "") + line.text);
        // Emptying the log here makes successive comparisons cover separate stretches, so an
        // unexpected extra line fails the next one. Only the Error type gets the "E " mark; a line
        // of another type appears as plain text.
        log.Clear();
        return out;
    }
    // Completes the latest load from an SDK thread; the component sees it at the next frame.
    std::shared_ptr<StandInAd> Arrive() {
        std::shared_ptr<StandInAd> ad;
        // Joining before the frame guarantees that the completion has been handed over when the
        // frame runs, and that ad is set before it is returned.
        std::thread([&] { ad = ads->Succeed(); }).join();
        Frame();
        return ad;
    }

    // Member initialisers run before the constructor's body, so both recorders exist when they are
    // installed. The shared pointers kept here let tests inspect them while the panel uses them.
    std::shared_ptr<Admob::RecordingMobileAds> ads = std::make_shared<Admob::RecordingMobileAds>();
    std::shared_ptr<RecordingAdsTestTools> tools = std::make_shared<RecordingAdsTestTools>();
    AdmobDemo* demo = nullptr;
};

// One row of the table that drives the same test through three formats. The functions hide the
// differently named methods of the panel. The load and closing texts are whole lines, while the
// failure, success and open-failure texts are beginnings to which the test appends the error or
// response.
struct FormatCase {
    const char* name;
    std::function<void(AdmobDemo&)> load;
    std::function<std::shared_ptr<Admob::IFullScreenAd>(const AdmobDemo&)> held;
    std::function<void(AdmobDemo&, const std::shared_ptr<Admob::IFullScreenAd>&)> reload;
    Admob::AdFormat format;
    const char* unit;
    std::vector<std::string> keywords;
    const char* loadLine;
    const char* failureLine;
    const char* successLine;
    const char* closingLine;
    const char* openFailureLine;
    std::vector<std::string> shownLines;  // what the show at arrival writes
};
// gtest and CTest show a case by its name, not as bytes.
void PrintTo(const FormatCase& c, std::ostream* os) {
    *os << c.name;
}

class FullScreenTest : public AdmobDemoTest, public ::testing::WithParamInterface<FormatCase> {};

// Walks one format through five loads: the first arrives, the second fails, the third arrives, and
// the reload handler starts the fourth on a close and the fifth on a failure to open. A fixture is
// built per row, so the counts start from zero.
TEST_P(FullScreenTest, LoadShowsOnArrivalAndReplacesTheHeldAd) {
    const FormatCase& c = GetParam();
    c.load(*demo);
    EXPECT_EQ(Lines(), std::vector<std::string>{c.loadLine});
    // An assertion rather than an expectation, because the next lines index the first load.
    ASSERT_EQ(ads->LoadCount(), 1u);
    EXPECT_EQ(ads->Loads()[0].format, c.format);
    EXPECT_EQ(ads->Loads()[0].adUnitId, c.unit);
    EXPECT_EQ(ads->Loads()[0].request.Keywords, c.keywords);

    const auto first = Arrive();
    // For the interstitial this makes two lines, the response and then "Showing interstitial ad.";
    // the other two rows expect the response alone.
    auto arrival = std::vector<std::string>{std::string(c.successLine) + "stand-in response"};
    arrival.insert(arrival.end(), c.shownLines.begin(), c.shownLines.end());
    EXPECT_EQ(Lines(), arrival);
    EXPECT_EQ(first->Shows(), 1);
    EXPECT_EQ(c.held(*demo), first);
    // No listener and no reload handler come with a load.
    EXPECT_EQ(first->OnAdFullScreenContentClosed.Count(), 0u);

    // A second load destroys the held ad first; a failure is logged and nothing is held.
    c.load(*demo);
    // Checked before the second load completes, so the old ad must go when the load starts, not
    // when its successor arrives. That leaves nothing held if the load then fails.
    EXPECT_TRUE(first->Destroyed());
    EXPECT_EQ(c.held(*demo), nullptr);
    std::thread([&] { ads->Fail("no fill"); }).join();
    Frame();
    EXPECT_EQ(Lines(), (std::vector<std::string>{c.loadLine, std::string("E ") + c.failureLine + "no fill"}));

    // The reload handler: a close and a failure to open each start exactly one new load.
    c.load(*demo);
    const auto ad = Arrive();
    // Drops the lines of the third load and its arrival, so the next comparison begins at the
    // close.
    Lines();
    // Registered by hand, since loading does not do it. The test's own pointer keeps this ad alive
    // after the first reload has made the panel let go of it, so the second event can still be
    // raised on it.
    c.reload(*demo, ad);
    ad->OnAdFullScreenContentClosed.Raise();
    Frame();
    EXPECT_EQ(Lines(), (std::vector<std::string>{c.closingLine, c.loadLine}));
    // Three loads were started by the test, so the close accounts for the fourth. Nobody completes
    // it, which keeps arrival lines out of the comparison that follows.
    EXPECT_EQ(ads->LoadCount(), 4u);
    ad->OnAdFullScreenContentFailed.Raise(Admob::AdError{"busy"});
    Frame();
    EXPECT_EQ(Lines(),
              (std::vector<std::string>{std::string("E ") + c.openFailureLine + "busy", c.loadLine}));
    EXPECT_EQ(ads->LoadCount(), 5u);
}

// The fields are filled by position and must stay in the order of FormatCase. The last function
// turns the row's name into the test's name, where gtest accepts only letters, digits and
// underscores and needs each to be unique. The rewarded row expects no keywords, unlike the other
// two.
INSTANTIATE_TEST_SUITE_P(
    Formats, FullScreenTest,
    ::testing::Values(FormatCase{"interstitial",
                                 [](AdmobDemo& d) { d.LoadInterstitialAd(); },
                                 [](const AdmobDemo& d) { return d.heldInterstitial(); },
                                 [](AdmobDemo& d, const auto& ad) { d.RegisterReloadHandler(ad); },
                                 Admob::AdFormat::Interstitial,
                                 "ca-app-pub-3940256099942544/1033173712",
                                 {"orlax-admob-sample"},
                                 "Loading the interstitial ad.",
                                 "interstitial ad failed to load an ad with error : ",
                                 "Interstitial ad loaded with response : ",
                                 "Interstitial Ad full screen content closed.",
                                 "Interstitial ad failed to open full screen content with error : ",
                                 {"Showing interstitial ad."}},
                      FormatCase{"rewarded",
                                 [](AdmobDemo& d) { d.LoadRewardedAd(); },
                                 [](const AdmobDemo& d) { return d.heldRewarded(); },
                                 [](AdmobDemo& d, const auto& ad) { d.RegisterRewardedReloadHandler(ad); },
                                 Admob::AdFormat::Rewarded,
                                 "ca-app-pub-3940256099942544/5224354917",
                                 {},
                                 "Loading the rewarded ad.",
                                 "Rewarded ad failed to load an ad with error : ",
                                 "Rewarded ad loaded with response : ",
                                 "Rewarded Ad full screen content closed.",
                                 "Rewarded ad failed to open full screen content with error : ",
                                 {}},
                      FormatCase{"rewarded_interstitial",
                                 [](AdmobDemo& d) { d.LoadRewardedInterstitialAd(); },
                                 [](const AdmobDemo& d) { return d.heldRewardedInterstitial(); },
                                 [](AdmobDemo& d, const auto& ad) {
                                     d.RegisterRewardedInterstitialReloadHandler(ad);
                                 },
                                 Admob::AdFormat::RewardedInterstitial,
                                 "ca-app-pub-3940256099942544/5354046379",
                                 {"orlax-admob-sample"},
                                 "Loading the rewarded interstitial ad.",
                                 "rewarded interstitial ad failed to load an ad with error : ",
                                 "Rewarded interstitial ad loaded with response : ",
                                 "Rewarded interstitial ad full screen content closed.",
                                 "Rewarded interstitial ad failed to open full screen content with error : ",
                                 {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Covers the reward lines first, then what a show does when nothing is held: the interstitial
// reports an error, the two rewarded formats stay silent.
TEST_F(AdmobDemoTest, RewardsAndShowsOfAdsThatAreNotReady) {
    demo->LoadRewardedAd();
    // No show is requested here; the one made on arrival is enough for the reward to be logged.
    // The amounts 2.5 and 10 check that a fraction is kept and a whole number gets no decimals.
    Arrive()->Earn({"coins", 2.5});
    demo->LoadRewardedInterstitialAd();
    Arrive()->Earn({"gems", 10});
    EXPECT_EQ(Lines(), (std::vector<std::string>{
                           "Loading the rewarded ad.", "Rewarded ad loaded with response : stand-in response",
                           "Rewarded ad rewarded the user. Type: coins, amount: 2.5.",
                           "Loading the rewarded interstitial ad.",
                           "Rewarded interstitial ad loaded with response : stand-in response",
                           "Rewarded interstitial ad rewarded the user. Type: gems, amount: 10."}));

    demo->DestroyRewardedAd();
    demo->DestroyRewardedInterstitialAd();
    demo->ShowRewardedAd();
    demo->ShowRewardedInterstitialAd();
    demo->ShowInterstitiaAd();
    // Three shows but one line: the exact comparison is what proves that the two rewarded calls
    // wrote nothing.
    EXPECT_EQ(Lines(), std::vector<std::string>{"E Interstitial ad is not ready yet."});
    demo->LoadInterstitialAd();
    const auto ad = Arrive();
    demo->ShowInterstitiaAd();
    // One show came from the arrival and one from the explicit call.
    EXPECT_EQ(ad->Shows(), 2);
    demo->DestroyInterstitialAd();
    EXPECT_TRUE(ad->Destroyed());
    Lines();
    // After the destroy the panel must answer as if no ad had been loaded, instead of showing the
    // destroyed one.
    demo->ShowInterstitiaAd();
    EXPECT_EQ(Lines(), std::vector<std::string>{"E Interstitial ad is not ready yet."});
}

// Follows a banner from its first load through its events to its replacement, then checks a
// full-screen listener.
TEST_F(AdmobDemoTest, BannerViewAndEventLines) {
    demo->DestroyBannerAd();  // none yet: nothing
    demo->LoadBannerAd();
    // The second load reuses the view made by the first, hence one "Creating banner view" line and
    // one banner with two requests.
    demo->LoadBannerAd();
    EXPECT_EQ(Lines(),
              (std::vector<std::string>{"Creating banner view", "Loading banner ad.", "Loading banner ad."}));
    auto banners = ads->Banners();
    ASSERT_EQ(banners.size(), 1u);
    EXPECT_EQ(banners[0]->AdUnitId, "ca-app-pub-3940256099942544/6300978111");
    ASSERT_EQ(banners[0]->Requests().size(), 2u);
    EXPECT_EQ(banners[0]->Requests()[1].Keywords, std::vector<std::string>{"orlax-admob-sample"});

    demo->ListenToBannerAdEvents();
    // Raised from another thread, as the SDK may do. The loaded event goes first, yet its line is
    // expected last, after the frame; the other lines keep the order in which they were raised.
    // The paid value is printed unscaled, 1500 as "1500 USD".
    std::thread([&] {
        banners[0]->OnBannerAdLoaded.Raise();
        banners[0]->OnBannerAdLoadFailed.Raise(Admob::AdError{"no fill"});
        banners[0]->OnAdPaid.Raise(Admob::AdValue{1500, "USD", 0});
        banners[0]->OnAdImpressionRecorded.Raise();
        banners[0]->OnAdClicked.Raise();
        banners[0]->OnAdFullScreenContentOpened.Raise();
        banners[0]->OnAdFullScreenContentClosed.Raise();
    }).join();
    Frame();
    EXPECT_EQ(Lines(),
              (std::vector<std::string>{
                  "E Banner view failed to load an ad with error : no fill", "Banner view paid 1500 USD.",
                  "Banner view recorded an impression.", "Banner view was clicked.",
                  "Banner view full screen content opened.", "Banner view full screen content closed.",
                  "Banner view loaded an ad with response : stand-in banner response"}));

    // With a view already present, the creation line comes before the destruction line, and the
    // panel ends up holding the new view.
    demo->CreateBannerView();
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Creating banner view", "Destroying banner ad."}));
    // The earlier list is a copy and does not contain the new banner, so it has to be fetched
    // again.
    banners = ads->Banners();
    ASSERT_EQ(banners.size(), 2u);
    EXPECT_TRUE(banners[0]->Destroyed());
    EXPECT_EQ(demo->bannerView(), banners[1]);

    // The full-screen formats' listeners write the same lines under their own names.
    demo->LoadRewardedAd();
    const auto ad = Arrive();
    demo->ListenToRewardedAdEvent(ad);
    Lines();
    // Raised on the test's own thread with no frame afterwards, so these lines must be written
    // during the call itself.
    ad->OnAdPaid.Raise(Admob::AdValue{20, "EUR", 0});
    ad->OnAdFullScreenContentFailed.Raise(Admob::AdError{"gone"});
    EXPECT_EQ(Lines(), (std::vector<std::string>{
                           "Rewarded ad paid 20 EUR.",
                           "E Rewarded ad failed to open full screen content with error : gone"}));
}

TEST_F(AdmobDemoTest, StartSetsTheMainThreadOptionThenInitialises) {
    // The fixture's frame has already run the start, and comparing the whole list checks the order
    // as well as the absence of further calls.
    EXPECT_EQ(tools->calls, (std::vector<std::string>{"main thread on", "initialize"}));
    // Runs the callback the recorder kept, in place of the SDK finishing its set-up; the status
    // must reach the log without another frame.
    tools->initialized("ready: 1 adapter");
    EXPECT_TRUE(log.Has(LogType::Log, "ready: 1 adapter"));
    demo->OpenAdInspector();
    EXPECT_EQ(tools->calls.back(), "inspector");
}

// The fixture turned the switch on for its own panel, so it is turned off here before a second one
// is added. After a frame that component is gone, while the object that carried it remains and can
// still be queried.
TEST_F(AdmobDemoTest, OffByDefaultTheComponentRemovesItself) {
    TestPanels::Enable(false);
    auto* z = OrlaxEngine::Zorvid::Create("Other");
    z->AddComponent<AdmobDemo>();
    Frame();
    EXPECT_EQ(z->GetComponent<AdmobDemo>(), nullptr);
}

}  // namespace
