/*
 * Turns requests for banner and full-screen ads into calls to the mobile ads SDK, and the SDK's
 * answers into callbacks on the item. A banner keeps one view and asks it for ads; a full-screen
 * item discards its ad, loads a new one and sorts success from failure in OnLoadCompleted. Showing
 * a full-screen ad ends in ShowReady or NotReady, which the formats fill in differently. Handlers
 * are given the item through Weak instead of capturing this. They are added to the ad held at that
 * moment, so a newly loaded ad needs its own.
 */
#include "sdk/ads/AdItems.h"

#include "core/events/GameEventManager.h"
#include "engine/runtime/Debug.h"

namespace Admob {

using OrlaxEngine::Debug;

namespace AdEvents {
namespace {
void Post(const char* name, Framework::ValueArray args) {
    GameEventManager::Instance().SendEvent(name, std::move(args));
}
}  // namespace
void PostOpened(const std::string& adUnitId) {
    Post(LoadOpen, {adUnitId});
}
void PostClosed(const std::string& adUnitId) {
    Post(LoadClose, {adUnitId});
}
void PostShowFailed(const std::string& message) {
    Post(Error, {message});
}
// Shares the Error event with PostShowFailed. Here the listener gets two values, the unit first
// and then the message; a failed show sends the message alone.
void PostLoadError(const std::string& adUnitId, const std::string& message) {
    Post(Error, {adUnitId, message});
}
void PostLoadFinish(const std::string& adUnitId) {
    Post(LoadFinish, {adUnitId});
}
void PostPlaySucceed(const std::string& adUnitId) {
    Post(PlaySucceed, {adUnitId});
}
void PostPlayFail(const std::string& adUnitId) {
    Post(PlayFail, {adUnitId});
}
}  // namespace AdEvents

// The keyword of the ad network's sample integration. It selects nothing and carries nothing of
// the player; kept so requests look as the ad network was told they would.
AdRequest MakeAdRequest() {
    return AdRequest{{"orlax-admob-sample"}};
}

// A null error gives the bare prefix. That covers a load that ended with neither an ad nor an
// error, which still has to be reported as a failure.
std::string ErrorText(const char* prefix, const AdError* error) {
    return error ? prefix + error->Message : std::string(prefix);
}

namespace {

std::string RewardLog(const char* who, const Reward& reward) {
    return std::string(who) + " adItem rewarded the user. Type: " + reward.Type +
           ", amount: " + AmountText(reward.Amount) + ".";
}

}  // namespace

// --- banner ---

AdItemBanner::~AdItemBanner() {
    DestroyHeld();
}

void AdItemBanner::LoadAd() {
    // One copy of the settings serves the whole call, so the unit that is created and the unit
    // that is reported are the same.
    const auto settings = Settings();
    if (!CurrentAd()) {
        Debug::Log("Creating banner view");
        StoreAd(MobileAds()->CreateBannerView(settings.adUnitId, AdSize::Banner(), AdPosition::Top));
    }
    loadFinishCallBack(settings.adUnitId);
    // Without showImmediate the view stays without a request from here until ShowAd runs.
    if (settings.showImmediate) ShowAd();
}

void AdItemBanner::ShowAd() {
    if (auto view = CurrentAd()) view->LoadAd(MakeAdRequest());
}

void AdItemBanner::AddListenToAdEvent() {
    auto view = CurrentAd();
    // The marker is a weak pointer, so remembering which view already has its handlers does not
    // keep that view alive.
    if (!view || !FirstTimeFor(m_listened, view)) return;
    using Self = AdItemBanner;
    view->OnBannerAdLoaded.Add(Weak<Self>([](Self& s) { s.OnBannerAdLoaded(); }));
    view->OnBannerAdLoadFailed.Add(Weak<Self>([](Self& s, const AdError& e) { s.OnBannerAdLoadFailed(e); }));
    view->OnAdPaid.Add(Weak<Self>([](Self& s, const AdValue& v) { s.OnAdPaid(v); }));
    ListenCommon<Self>(*view);
}

void AdItemBanner::DestroyAd() {
    DestroyHeld();
}

// --- the full-screen formats ---

namespace detail {

FullScreenAdItem::~FullScreenAdItem() {
    // Uses DestroyHeld and not the virtual DestroyAd, because a virtual call from a destructor
    // would not reach an override in a derived class.
    DestroyHeld();
}

void FullScreenAdItem::LoadAd() {
    // The old ad goes before the new one is requested, so a show during the load is answered by
    // NotReady and not by a stale ad.
    DestroyHeld();
    MobileAds()->Load(m_texts.format, UnitId(), MakeAdRequest(),
                      Weak<FullScreenAdItem>([](FullScreenAdItem& s, std::shared_ptr<IFullScreenAd> ad,
                                                std::optional<AdError> error) {
                          s.OnLoadCompleted(std::move(ad), std::move(error));
                      }));
}

void FullScreenAdItem::OnLoadCompleted(std::shared_ptr<IFullScreenAd> ad, std::optional<AdError> error) {
    // Only an ad without an error counts as loaded. An ad with an error, an error alone, and
    // neither of the two all take the failure path.
    if (!ad || error) {
        if (ad) ad->Destroy();  // an ad that came with an error is not used
        return OnLoadFailed(ErrorText(m_texts.loadFailed, error ? &*error : nullptr));
    }
    // Runs before the load finish is reported, so a rewarded item's retry count is already back at
    // 0 when that callback runs.
    OnLoaded();
    const auto settings = Settings();
    Debug::Log(m_texts.loaded + ad->GetResponseInfo());
    if (m_texts.verification)
        ad->SetServerSideVerificationOptions(settings.optionsUserId, settings.optionsCustomData);
    // The local pointer is empty after this move, so the response info and the verification
    // options have to be dealt with above.
    StoreAd(std::move(ad));
    loadFinishCallBack(settings.adUnitId);
    // The full show, so a shown ad always has its close and failure handlers.
    if (settings.showImmediate) Show();
}

void FullScreenAdItem::OnLoadFailed(const std::string& message) {
    Debug::LogError(message);
    errorCallBack(UnitId(), message);
    DestroyAd();
}

void FullScreenAdItem::ShowAd() {
    auto ad = CurrentAd();
    // A missing ad and an ad that cannot be shown are treated alike; the format decides in
    // NotReady whether to log, report or stay silent.
    if (!ad || !ad->CanShowAd()) return NotReady();
    ShowReady(*ad);
}

void FullScreenAdItem::AddListenToAdEvent() {
    auto ad = CurrentAd();
    if (!ad || !FirstTimeFor(m_listened, ad)) return;
    using Self = FullScreenAdItem;
    // Goes through the virtual OnPaid instead of raising OnAdPaid directly, which lets the
    // rewarded item send its revenue elsewhere.
    ad->OnAdPaid.Add(Weak<Self>([](Self& s, const AdValue& v) { s.OnPaid(v); }));
    ListenCommon<Self>(*ad);
    ad->OnAdFullScreenContentFailed.Add(Weak<Self>([](Self& s, const AdError& e) {
        // The failure is reported first and the ad discarded afterwards.
        s.OnAdFullScreenContentFailed(ErrorText(s.m_texts.openFailed, &e));
        s.DestroyAd();
    }));
}

void FullScreenAdItem::DestroyAd() {
    DestroyHeld();
}

}  // namespace detail

// --- interstitial ---

namespace {
// Items keep a reference to these texts, not a copy, so they must have static lifetime. The last
// value switches on the server-side verification options, which the two rewarding formats set.
const detail::FullScreenAdItem::Texts kInterstitial{
    AdFormat::Interstitial,
    "InterstitialAd ad loaded with response : ", "InterstitialAd ad failed to load an ad with error : ",
    "Interstitial ad failed to open full screen content with error : ", false};
const detail::FullScreenAdItem::Texts kRewarded{
    AdFormat::Rewarded,
    "Rewarded ad loaded with response : ", "Rewarded ad failed to load an ad with error : ",
    "RewardedAd ad failed to open full screen content with error : ", true};
const detail::FullScreenAdItem::Texts kRewardedInterstitial{
    AdFormat::RewardedInterstitial, "RewardedInterstitialAd ad loaded with response : ",
    "RewardedInterstitialAd ad failed to load an ad with error : ",
    "RewardedInterstitialAd ad failed to open full screen content with error : ", true};
}  // namespace

AdItemInterstitial::AdItemInterstitial() : FullScreenAdItem(kInterstitial) {}

void AdItemInterstitial::ShowReady(IFullScreenAd& ad) {
    Debug::Log("Showing interstitial adItem.");
    // An interstitial earns no reward, so there is no callback to pass.
    ad.Show(nullptr);
}

void AdItemInterstitial::NotReady() {
    Debug::LogError("Interstitial adItem is not ready yet.");
}

// --- rewarded ---

AdItemRewarded::AdItemRewarded() : FullScreenAdItem(kRewarded) {}

int AdItemRewarded::ReCallTimes() const {
    std::lock_guard lock(m_mutex);
    return reCallTimes;
}

void AdItemRewarded::OnLoaded() {
    std::lock_guard lock(m_mutex);
    reCallTimes = 0;
}

// Replaces the default handling: a failed load is first repeated after a growing wait, and
// errorCallBack runs only when the retries are used up.
void AdItemRewarded::OnLoadFailed(const std::string& message) {
    // Zero means that no retry is left; otherwise this is the number of the retry, from 1 to
    // MaxRetries.
    int retry = 0;
    {
        // The count is checked and raised in one locked step. The lock ends before the callback,
        // which may call ReCallTimes and so take m_mutex again.
        std::lock_guard lock(m_mutex);
        if (reCallTimes < MaxRetries) retry = ++reCallTimes;
    }
    if (retry == 0) {
        // Out of retries: reported, the item keeps what it has.
        Debug::LogError(message);
        errorCallBack(UnitId(), message);
        return;
    }
    Debug::LogError("reCallTimes== " + std::to_string(retry));
    // The shift doubles the wait: retries 1 to 4 wait 1000, 2000, 4000 and 8000 ms. A fifth
    // failure in a row is reported.
    ScheduleRetry(FirstRetryDelay * (1 << (retry - 1)),
                  Weak<AdItemRewarded>([](AdItemRewarded& s) { s.LoadAd(); }));
}

void AdItemRewarded::ShowReady(IFullScreenAd& ad) {
    ad.Show(Weak<AdItemRewarded>([](AdItemRewarded& s, const Reward& reward) {
        // Success is reported when the reward is earned, not when the ad opens or closes; without
        // a reward this callback does not run.
        s.playSucceedCallBack(s.UnitId());
        Debug::Log(RewardLog("Rewarded", reward));
    }));
}

void AdItemRewarded::NotReady() {
    playFailCallBack(UnitId());
}

void AdItemRewarded::RegisterReloadHandler() {
    auto ad = CurrentAd();
    // Has a marker of its own, apart from m_listened, so that the common listeners and the reload
    // handlers can each be added once to the same ad.
    if (!ad || !FirstTimeFor(m_reloadMarker, ad)) return;
    ad->OnAdFullScreenContentClosed.Add(Weak<AdItemRewarded>([](AdItemRewarded& s) {
        Debug::Log("Rewarded Ad full screen content closed.");
        // LoadAd discards the ad that was just closed before it requests the next one.
        s.LoadAd();
    }));
    ad->OnAdFullScreenContentFailed.Add(Weak<AdItemRewarded>([](AdItemRewarded& s, const AdError& e) {
        Debug::LogError("Rewarded ad failed to open full screen content with error : " + e.Message);
        s.LoadAd();
    }));
}

void AdItemRewarded::OnPaid(const AdValue& value) {
    const auto unit = UnitId();
    Debug::Log("Rewarded ad OnAdPaid response : " + value.CurrencyCode + "," + std::to_string(value.Value) +
               "," + unit);
    // The keys and their fixed values are what the attribution dashboards were set up with;
    // "country" has always carried the currency code.
    const AdRevenueParameters parameters{{"country", value.CurrencyCode}, {"ad_unit", unit},
                                         {"ad_type", "Rewarded"},         {"placement", "place"},
                                         {"ecpm_payload", "encrypt"},     {"af_quantity", "1"}};
    // The SDK gives the value in millionths of the currency unit, and the attribution call gets
    // whole units: 12500 becomes 0.0125.
    Attribution()->LogAdRevenue("googleadmob", MediationNetwork::GoogleAdMob,
                                static_cast<double>(value.Value) * 0.000001, value.CurrencyCode, parameters);
}

// --- rewarded interstitial ---

AdItemRewardedInterstitial::AdItemRewardedInterstitial() : FullScreenAdItem(kRewardedInterstitial) {}

void AdItemRewardedInterstitial::ShowReady(IFullScreenAd& ad) {
    // The callback only logs and touches no item, so it needs no Weak wrapper.
    ad.Show([](const Reward& reward) { Debug::Log(RewardLog("RewardedInterstitialAd", reward)); });
}

}  // namespace Admob
