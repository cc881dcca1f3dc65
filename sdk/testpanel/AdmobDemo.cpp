/*
 * Drives a test component that loads, shows and destroys a banner and three kinds of full-screen
 * ad. The full-screen kinds share one path: a Format row names the members and log lines of a
 * kind, Load drops the old ad and asks for a new one, and Loaded stores the answer on the main
 * thread and shows it at once. The banner has its own methods and its own view. Event logging and
 * reloading are separate steps, active only on an ad they were registered for.
 */
#include "sdk/testpanel/AdmobDemo.h"

#include "engine/jobs/MainThreadQueue.h"
#include "engine/objects/Ref.h"
#include "engine/runtime/Debug.h"
#include "sdk/testpanel/PanelServices.h"

namespace SDKFramework {
namespace {

using Admob::AdError;
using Admob::IAd;
using Admob::IFullScreenAd;
using OrlaxEngine::Debug;

constexpr const char* KEYWORD = "orlax-admob-sample";

// Runs f on the main thread with the component, if it still lives then. The handle is taken on
// the main thread; callers on SDK threads only copy it.
template <class F>
void OnMain(const OrlaxEngine::Ref<AdmobDemo>& ref, F f) {
    // The lambda is mutable so that f can move its captures out, as Load's handler does with the
    // ad and the error. If the component is gone by then, f is dropped without a trace in the log.
    OrlaxEngine::MainThreadQueue::Post([ref, f = std::move(f)]() mutable {
        if (AdmobDemo* d = ref.Get()) f(*d);
    });
}

// The log lines of one kind of ad's events; made once per kind and shared by every subscription.
struct Listeners {
    // Each handler copies the name and touches nothing of the component, so it can run on any
    // thread's event and after the component is destroyed.
    explicit Listeners(const std::string& who)
        : paid([who](const Admob::AdValue& v) {
              Debug::Log(who + " paid " + std::to_string(v.Value) + " " + v.CurrencyCode + ".");
          }),
          impression([who] { Debug::Log(who + " recorded an impression."); }),
          clicked([who] { Debug::Log(who + " was clicked."); }),
          opened([who] { Debug::Log(who + " full screen content opened."); }),
          closed([who] { Debug::Log(who + " full screen content closed."); }),
          failed([who](const AdError& e) {
              Debug::LogError(who + " failed to open full screen content with error : " + e.Message);
          }) {}

    // withOpenFailure is false for the banner and true for the full-screen kinds.
    void Subscribe(IAd& ad, bool withOpenFailure) const {
        ad.OnAdPaid.Add(paid);
        ad.OnAdImpressionRecorded.Add(impression);
        ad.OnAdClicked.Add(clicked);
        ad.OnAdFullScreenContentOpened.Add(opened);
        ad.OnAdFullScreenContentClosed.Add(closed);
        if (withOpenFailure) ad.OnAdFullScreenContentFailed.Add(failed);
    }

    std::function<void(const Admob::AdValue&)> paid;
    std::function<void()> impression, clicked, opened, closed;
    std::function<void(const AdError&)> failed;
};

}  // namespace

// One row for each full-screen kind. The pointers to members let Load, Loaded, ShowWithReward,
// Reload and Destroy serve all three without knowing which ad they handle. rewardLine is null for
// the interstitial, so that row must not reach ShowWithReward, which builds a std::string from it.
// Rows are filled by position, so a new field must be added in the same place in all three.
struct AdmobDemo::Format {
    Admob::AdFormat kind;
    std::string AdmobDemo::*unit;
    std::shared_ptr<IFullScreenAd> AdmobDemo::*held;
    bool keyword;
    void (AdmobDemo::*show)();
    const char* rewardLine;  // rewarded formats
    const char* loadLine;
    const char* failureLine;
    const char* successLine;
    const char* closingLine;
    const char* openFailureLine;
};

const AdmobDemo::Format& AdmobDemo::InterstitialFormat() {
    // Static because Load and Reload keep the row's address in handlers that run long after the
    // call; a local row would be gone by then. The other two rows rely on the same.
    static const Format format{Admob::AdFormat::Interstitial,
                               &AdmobDemo::_interstitialAdUnitId,
                               &AdmobDemo::interstitialAd,
                               true,
                               &AdmobDemo::ShowInterstitiaAd,
                               nullptr,
                               "Loading the interstitial ad.",
                               "interstitial ad failed to load an ad with error : ",
                               "Interstitial ad loaded with response : ",
                               "Interstitial Ad full screen content closed.",
                               "Interstitial ad failed to open full screen content with error : "};
    return format;
}

const AdmobDemo::Format& AdmobDemo::RewardedFormat() {
    // keyword is false here, so the rewarded request goes out with an empty keyword list, unlike
    // the other two kinds.
    static const Format format{Admob::AdFormat::Rewarded,
                               &AdmobDemo::_rewardedAdUnitId,
                               &AdmobDemo::rewardedAd,
                               false,
                               &AdmobDemo::ShowRewardedAd,
                               "Rewarded ad rewarded the user.",
                               "Loading the rewarded ad.",
                               "Rewarded ad failed to load an ad with error : ",
                               "Rewarded ad loaded with response : ",
                               "Rewarded Ad full screen content closed.",
                               "Rewarded ad failed to open full screen content with error : "};
    return format;
}

const AdmobDemo::Format& AdmobDemo::RewardedInterstitialFormat() {
    static const Format format{Admob::AdFormat::RewardedInterstitial,
                               &AdmobDemo::_rewardedInterstitialAdUnitId,
                               &AdmobDemo::rewardedInterstitialAd,
                               true,
                               &AdmobDemo::ShowRewardedInterstitialAd,
                               "Rewarded interstitial ad rewarded the user.",
                               "Loading the rewarded interstitial ad.",
                               "rewarded interstitial ad failed to load an ad with error : ",
                               "Rewarded interstitial ad loaded with response : ",
                               "Rewarded interstitial ad full screen content closed.",
                               "Rewarded interstitial ad failed to open full screen content with error : "};
    return format;
}

void AdmobDemo::Awake() {
    // The component removes itself where test panels are switched off.
    if (!TestPanels::Enabled()) OrlaxEngine::Object::Destroy(this);
}

void AdmobDemo::Start() {
    // The option is set before Initialize so that it is in place when the SDK starts. Handlers
    // that use the component still go through OnMain, which also covers a component destroyed in
    // the meantime.
    AdsTestTools().SetRaiseAdEventsOnMainThread(true);
    AdsTestTools().Initialize([](const std::string& status) { Debug::Log(status); });
}

void AdmobDemo::CreateBannerView() {
    Debug::Log("Creating banner view");
    // Assigning over the pointer would lose the old view without its Destroy call, so it is taken
    // down first.
    if (_bannerView) DestroyBannerAd();
    _bannerView = Admob::MobileAds()->CreateBannerView(_bannerAdUnitId, Admob::AdSize::Banner(),
                                                       Admob::AdPosition::Top);
}

void AdmobDemo::LoadBannerAd() {
    // An existing view is reused for further loads. No listeners are added here: to log the result
    // of the first load, call CreateBannerView, then ListenToBannerAdEvents, then this method.
    if (!_bannerView) CreateBannerView();
    Debug::Log("Loading banner ad.");
    _bannerView->LoadAd(Admob::AdRequest{{KEYWORD}});
}

void AdmobDemo::ListenToBannerAdEvents() {
    // Handlers belong to the current view, so a view made later needs this call again.
    if (!_bannerView) return;
    static const Listeners banner("Banner view");
    banner.Subscribe(*_bannerView, false);
    _bannerView->OnBannerAdLoaded.Add([self = OrlaxEngine::Ref<AdmobDemo>(this)] {
        OnMain(self, [](AdmobDemo& d) {
            // The view may have been destroyed between the event and this task, so it is looked up
            // again; without one the line is logged with an empty response.
            const std::string response =
                d._bannerView ? AdsTestTools().BannerResponseInfo(*d._bannerView) : "";
            Debug::Log("Banner view loaded an ad with response : " + response);
        });
    });
    static const std::function<void(const AdError&)> loadFailed = [](const AdError& e) {
        Debug::LogError("Banner view failed to load an ad with error : " + e.Message);
    };
    _bannerView->OnBannerAdLoadFailed.Add(loadFailed);
}

void AdmobDemo::DestroyBannerAd() {
    if (!_bannerView) return;
    Debug::Log("Destroying banner ad.");
    _bannerView->Destroy();
    _bannerView.reset();
}

void AdmobDemo::Load(const Format& format) {
    // The old ad goes before the request is sent, so the member stays empty while loading and a
    // show call in that time finds no ad.
    Destroy(format);
    Debug::Log(format.loadLine);
    Admob::AdRequest request;
    if (format.keyword) request.Keywords.push_back(KEYWORD);
    const Format* f = &format;
    Admob::MobileAds()->Load(
        format.kind, this->*format.unit, request,
        [self = OrlaxEngine::Ref<AdmobDemo>(this), f](std::shared_ptr<IFullScreenAd> ad,
                                                      std::optional<AdError> error) {
            OnMain(self, [f, ad = std::move(ad), error = std::move(error)](AdmobDemo& d) mutable {
                d.Loaded(*f, std::move(ad), std::move(error));
            });
        });
}

void AdmobDemo::Loaded(const Format& format, std::shared_ptr<IFullScreenAd> ad,
                       std::optional<AdError> error) {
    // An error counts as failure even if an ad came with it. The member stays as Load left it, and
    // the message is empty when there is no ad and no error.
    if (!ad || error) {
        Debug::LogError(std::string(format.failureLine) + (error ? error->Message : ""));
        return;
    }
    Debug::Log(format.successLine + ad->GetResponseInfo());
    // Stored before showing, because the show method reads the member and takes no argument. The
    // response info is read above, since ad is empty after the move.
    this->*format.held = std::move(ad);
    (this->*format.show)();
}

void AdmobDemo::ShowWithReward(const Format& format) {
    const auto& ad = this->*format.held;
    // Returns silently when no ad is ready, where ShowInterstitiaAd logs an error.
    if (!ad || !ad->CanShowAd()) return;
    const std::string line = format.rewardLine;
    // The callback owns a copy of the line and nothing of the component, so a reward that comes
    // late can still be logged.
    ad->Show([line](const Admob::Reward& r) {
        Debug::Log(line + " Type: " + r.Type + ", amount: " + Admob::AmountText(r.Amount) + ".");
    });
}

// Makes the end of this ad, whether closed or failed to open, start a new Load of its kind. Load
// then destroys the ad held in the member and, on success, shows the new one at once. The handlers
// sit on the ad passed in and are not carried over, so the next ad needs its own registration.
void AdmobDemo::Reload(const Format& format, const std::shared_ptr<IFullScreenAd>& ad) {
    if (!ad) return;
    const Format* f = &format;
    const OrlaxEngine::Ref<AdmobDemo> self(this);
    ad->OnAdFullScreenContentClosed.Add([self, f] {
        OnMain(self, [f](AdmobDemo& d) {
            Debug::Log(f->closingLine);
            d.Load(*f);
        });
    });
    ad->OnAdFullScreenContentFailed.Add([self, f](const AdError& e) {
        OnMain(self, [f, message = e.Message](AdmobDemo& d) {
            Debug::LogError(f->openFailureLine + message);
            d.Load(*f);
        });
    });
}

void AdmobDemo::Destroy(const Format& format) {
    // A reference to the member itself, so the reset below empties the component's slot. With
    // nothing held this does nothing, which lets Load call it each time.
    auto& ad = this->*format.held;
    if (!ad) return;
    ad->Destroy();
    ad.reset();
}

void AdmobDemo::LoadInterstitialAd() {
    Load(InterstitialFormat());
}
void AdmobDemo::ShowInterstitiaAd() {
    if (interstitialAd && interstitialAd->CanShowAd()) {
        Debug::Log("Showing interstitial ad.");
        // No reward callback, as this kind has no reward line.
        interstitialAd->Show(nullptr);
    } else {
        Debug::LogError("Interstitial ad is not ready yet.");
    }
}
void AdmobDemo::ListenToInterstitialAdEvent(const std::shared_ptr<IFullScreenAd>& ad) {
    // Built on the first call and shared by later ones. The handlers go on the ad passed in, which
    // need not be the one held in interstitialAd.
    static const Listeners listeners("Interstitial ad");
    if (ad) listeners.Subscribe(*ad, true);
}
void AdmobDemo::RegisterReloadHandler(const std::shared_ptr<IFullScreenAd>& ad) {
    Reload(InterstitialFormat(), ad);
}
void AdmobDemo::DestroyInterstitialAd() {
    Destroy(InterstitialFormat());
}

void AdmobDemo::LoadRewardedAd() {
    Load(RewardedFormat());
}
void AdmobDemo::ShowRewardedAd() {
    // Loaded reaches this method through the row's show pointer, so it runs after each successful
    // load as well as on a direct call.
    ShowWithReward(RewardedFormat());
}
void AdmobDemo::ListenToRewardedAdEvent(const std::shared_ptr<IFullScreenAd>& ad) {
    static const Listeners listeners("Rewarded ad");
    if (ad) listeners.Subscribe(*ad, true);
}
void AdmobDemo::RegisterRewardedReloadHandler(const std::shared_ptr<IFullScreenAd>& ad) {
    Reload(RewardedFormat(), ad);
}
void AdmobDemo::DestroyRewardedAd() {
    Destroy(RewardedFormat());
}

void AdmobDemo::LoadRewardedInterstitialAd() {
    Load(RewardedInterstitialFormat());
}
void AdmobDemo::ShowRewardedInterstitialAd() {
    ShowWithReward(RewardedInterstitialFormat());
}
void AdmobDemo::ListenToRewardedInterstitialAdEvent(const std::shared_ptr<IFullScreenAd>& ad) {
    static const Listeners listeners("Rewarded interstitial ad");
    if (ad) listeners.Subscribe(*ad, true);
}
void AdmobDemo::RegisterRewardedInterstitialReloadHandler(const std::shared_ptr<IFullScreenAd>& ad) {
    Reload(RewardedInterstitialFormat(), ad);
}
void AdmobDemo::DestroyRewardedInterstitialAd() {
    Destroy(RewardedInterstitialFormat());
}

void AdmobDemo::OpenAdInspector() {
    AdsTestTools().OpenAdInspector([] {});
}

}  // namespace SDKFramework
