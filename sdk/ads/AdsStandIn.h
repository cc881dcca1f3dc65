/*
 * Implements the interfaces of the ad and attribution SDKs in memory, so that the items can run
 * without a network. RecordingMobileAds hands out banner views and collects loads, StandInAd plays
 * a loaded full-screen ad, and RecordingAttribution collects revenue. Tests read the results as
 * copies and steer the ads through setters and completions.
 */
#pragma once
// Recording stand-ins of the mobile-ads and attribution SDKs. Tests answer loads, raise ad
// events and earn rewards from any thread; everything is recorded under a lock.
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "sdk/ads/MobileAds.h"

namespace Admob {

class StandInAd : public IFullScreenAd {
public:
    explicit StandInAd(std::string responseInfo = "stand-in response")
        : m_response(std::move(responseInfo)) {}

    // Both conditions count: a destroyed ad cannot be shown again, whatever SetCanShow says.
    bool CanShowAd() const override { return m_canShow && !m_destroyed; }
    void Show(std::function<void(const Reward&)> onReward) override;
    std::string GetResponseInfo() const override { return m_response; }
    void SetServerSideVerificationOptions(const std::string& userId, const std::string& customData) override;
    // Only sets a flag; the object and its records stay readable for the test.
    void Destroy() override { m_destroyed = true; }

    // The user earns the reward of the last show (nothing when it had no reward callback).
    void Earn(const Reward& reward);
    void SetCanShow(bool canShow) { m_canShow = canShow; }
    bool Destroyed() const { return m_destroyed; }
    // Counts calls of Show, including those made while CanShowAd is false, because Show does not
    // check it.
    int Shows() const { return m_shows; }
    std::optional<std::pair<std::string, std::string>> VerificationOptions() const;

private:
    // Set in the constructor and not changed later, so it is read without the lock.
    std::string m_response;
    // The flags and the counter are atomic and need no lock.
    std::atomic<bool> m_canShow{true};
    std::atomic<bool> m_destroyed{false};
    std::atomic<int> m_shows{0};
    // Guards the reward callback and the verification options; mutable so that const readers can
    // lock it.
    mutable std::mutex m_mutex;
    std::function<void(const Reward&)> m_onReward;
    // Empty until the options are set, which tells an ad without verification from one with empty
    // strings.
    std::optional<std::pair<std::string, std::string>> m_options;
};

class StandInBannerView : public IBannerView {
public:
    StandInBannerView(std::string adUnitId, AdSize size, AdPosition position)
        : AdUnitId(std::move(adUnitId)), Size(size), Position(position) {}
    void LoadAd(const AdRequest& request) override;
    void Destroy() override { m_destroyed = true; }
    std::vector<AdRequest> Requests() const;
    bool Destroyed() const { return m_destroyed; }

    // These three are constant after construction and can therefore be public and read from any
    // thread.
    const std::string AdUnitId;
    const AdSize Size;
    const AdPosition Position;

private:
    mutable std::mutex m_mutex;
    std::vector<AdRequest> m_requests;
    std::atomic<bool> m_destroyed{false};
};

class RecordingMobileAds : public IMobileAds {
public:
    struct LoadCall {
        AdFormat format;
        std::string adUnitId;
        AdRequest request;
        // Emptied when the load completes, so a copy from Loads shows whether it is still open.
        LoadCallback done;
    };

    std::shared_ptr<IBannerView> CreateBannerView(const std::string& adUnitId, AdSize size,
                                                  AdPosition position) override;
    void Load(AdFormat format, const std::string& adUnitId, const AdRequest& request,
              LoadCallback done) override;

    std::vector<LoadCall> Loads() const;
    std::size_t LoadCount() const;
    std::vector<std::shared_ptr<StandInBannerView>> Banners() const;
    // Completes the index-th load (any thread, outside the stand-in's lock).
    void Complete(std::size_t index, std::shared_ptr<IFullScreenAd> ad,
                  std::optional<AdError> error = std::nullopt);
    // Completes the latest load with a new ad, which it returns.
    std::shared_ptr<StandInAd> Succeed();
    void Fail(const std::string& message);

private:
    mutable std::mutex m_mutex;
    std::vector<LoadCall> m_loads;
    // Shared ownership keeps a view available to the test after its item has let go of it.
    std::vector<std::shared_ptr<StandInBannerView>> m_banners;
};

class RecordingAttribution : public IAttribution {
public:
    struct Revenue {
        std::string monetizationNetwork;
        MediationNetwork mediationNetwork;
        // The amount as it was passed in, already in whole currency units for the rewarded item.
        double revenue;
        std::string currencyCode;
        AdRevenueParameters parameters;
    };
    void LogAdRevenue(const std::string& monetizationNetwork, MediationNetwork mediationNetwork,
                      double revenue, const std::string& currencyCode,
                      const AdRevenueParameters& additionalParameters) override;
    std::vector<Revenue> Revenues() const;

private:
    // Guards the list, since revenue may be logged on one thread and read on another.
    mutable std::mutex m_mutex;
    std::vector<Revenue> m_revenues;
};

}  // namespace Admob
