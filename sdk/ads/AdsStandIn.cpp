/*
 * Records what the ad items ask of the SDKs and lets a test play the SDK's part. Load stores the
 * request with its callback and answers nothing; Complete, Succeed or Fail later runs that
 * callback. Show likewise keeps the reward callback for Earn. Callbacks are taken out under the
 * lock and run after it is released.
 */
#include "sdk/ads/AdsStandIn.h"

namespace Admob {

void StandInAd::Show(std::function<void(const Reward&)> onReward) {
    ++m_shows;
    std::lock_guard lock(m_mutex);
    // Each show replaces the callback of the one before, also with an empty one.
    m_onReward = std::move(onReward);
}

void StandInAd::SetServerSideVerificationOptions(const std::string& userId, const std::string& customData) {
    std::lock_guard lock(m_mutex);
    m_options = std::make_pair(userId, customData);
}

void StandInAd::Earn(const Reward& reward) {
    std::function<void(const Reward&)> onReward;
    {
        std::lock_guard lock(m_mutex);
        // A copy is called outside the lock, so the callback may show this ad again. The stored
        // one stays, and a second Earn rewards again.
        onReward = m_onReward;
    }
    if (onReward) onReward(reward);
}

std::optional<std::pair<std::string, std::string>> StandInAd::VerificationOptions() const {
    std::lock_guard lock(m_mutex);
    return m_options;
}

void StandInBannerView::LoadAd(const AdRequest& request) {
    std::lock_guard lock(m_mutex);
    m_requests.push_back(request);
}

std::vector<AdRequest> StandInBannerView::Requests() const {
    std::lock_guard lock(m_mutex);
    return m_requests;
}

std::shared_ptr<IBannerView> RecordingMobileAds::CreateBannerView(const std::string& adUnitId, AdSize size,
                                                                  AdPosition position) {
    auto view = std::make_shared<StandInBannerView>(adUnitId, size, position);
    std::lock_guard lock(m_mutex);
    // The list and the caller share one view, so a test sees the requests made on the view that
    // the item holds.
    m_banners.push_back(view);
    return view;
}

void RecordingMobileAds::Load(AdFormat format, const std::string& adUnitId, const AdRequest& request,
                              LoadCallback done) {
    std::lock_guard lock(m_mutex);
    m_loads.push_back({format, adUnitId, request, std::move(done)});
}

std::vector<RecordingMobileAds::LoadCall> RecordingMobileAds::Loads() const {
    std::lock_guard lock(m_mutex);
    // The result is a snapshot; loads made later do not appear in it.
    return m_loads;
}

std::size_t RecordingMobileAds::LoadCount() const {
    std::lock_guard lock(m_mutex);
    return m_loads.size();
}

std::vector<std::shared_ptr<StandInBannerView>> RecordingMobileAds::Banners() const {
    std::lock_guard lock(m_mutex);
    return m_banners;
}

void RecordingMobileAds::Complete(std::size_t index, std::shared_ptr<IFullScreenAd> ad,
                                  std::optional<AdError> error) {
    LoadCallback done;
    {
        std::lock_guard lock(m_mutex);
        // An index without a load is ignored.
        if (index >= m_loads.size()) return;
        done = std::exchange(m_loads[index].done, nullptr);  // a load completes once
    }
    // Must run without the lock: the callback can start another load, and Load takes the same
    // mutex.
    if (done) done(std::move(ad), std::move(error));
}

std::shared_ptr<StandInAd> RecordingMobileAds::Succeed() {
    auto ad = std::make_shared<StandInAd>();
    // With no loads the subtraction wraps to the largest size_t, which Complete rejects. The ad is
    // still returned, though nobody received it.
    Complete(LoadCount() - 1, ad);
    return ad;
}

void RecordingMobileAds::Fail(const std::string& message) {
    // Without an ad and with an error, the load takes the item's failure path. If the latest load
    // has already completed, nothing happens.
    Complete(LoadCount() - 1, nullptr, AdError{message});
}

void RecordingAttribution::LogAdRevenue(const std::string& monetizationNetwork,
                                        MediationNetwork mediationNetwork, double revenue,
                                        const std::string& currencyCode,
                                        const AdRevenueParameters& additionalParameters) {
    std::lock_guard lock(m_mutex);
    m_revenues.push_back(
        {monetizationNetwork, mediationNetwork, revenue, currencyCode, additionalParameters});
}

std::vector<RecordingAttribution::Revenue> RecordingAttribution::Revenues() const {
    std::lock_guard lock(m_mutex);
    return m_revenues;
}

}  // namespace Admob
