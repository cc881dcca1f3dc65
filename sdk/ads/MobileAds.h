#pragma once
// The narrow face of the mobile-ads SDK and of the attribution SDK that the advertising items
// use. Nothing of either runs on this machine: the installed services default to the recording
// stand-ins of AdsStandIn.h. Ad objects raise their events on whatever thread the SDK uses.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Admob {

// Revenue of one paid event; only the micros and the currency are read.
struct AdValue {
    std::int64_t Value = 0;  // micros of the currency
    std::string CurrencyCode;
    int Precision = 0;
};

struct Reward {
    std::string Type;
    double Amount = 0;
};

// A reward amount as the reward log lines print it: the shortest digits that read back as the
// same number, plain from 1E-04 up to below 1E+15, in exponent form ("1E+15", "2.5E-07")
// outside that range.
std::string AmountText(double amount);

// Load errors and ad errors alike: only their description is read.
struct AdError {
    std::string Message;
};

struct AdRequest {
    std::vector<std::string> Keywords;
};

enum class AdFormat { Interstitial, Rewarded, RewardedInterstitial };
enum class AdPosition { Top };

struct AdSize {
    int Width = 320;
    int Height = 50;
    static AdSize Banner() { return {}; }
};

// A multicast event: handlers are added, never removed, and all run on each raise, in order,
// on the raising thread.
template <class... Args>
class AdEvent {
public:
    using Handler = std::function<void(Args...)>;
    void Add(Handler handler) {
        if (!handler) return;
        std::lock_guard lock(m_mutex);
        m_handlers.push_back(std::move(handler));
    }
    void Raise(Args... args) const {
        std::vector<Handler> handlers;
        {
            std::lock_guard lock(m_mutex);
            handlers = m_handlers;
        }
        for (const auto& h : handlers) h(args...);
    }
    std::size_t Count() const {
        std::lock_guard lock(m_mutex);
        return m_handlers.size();
    }

private:
    mutable std::mutex m_mutex;
    std::vector<Handler> m_handlers;
};

// What every ad object (banner view included) raises.
class IAd {
public:
    virtual ~IAd() = default;
    virtual void Destroy() = 0;

    AdEvent<const AdValue&> OnAdPaid;
    AdEvent<> OnAdImpressionRecorded;
    AdEvent<> OnAdClicked;
    AdEvent<> OnAdFullScreenContentOpened;
    AdEvent<> OnAdFullScreenContentClosed;
    AdEvent<const AdError&> OnAdFullScreenContentFailed;
};

class IBannerView : public IAd {
public:
    // The view shows the ad when it arrives and raises loaded or load failed.
    virtual void LoadAd(const AdRequest& request) = 0;

    AdEvent<> OnBannerAdLoaded;
    AdEvent<const AdError&> OnBannerAdLoadFailed;
};

// An interstitial, rewarded or rewarded interstitial ad.
class IFullScreenAd : public IAd {
public:
    virtual bool CanShowAd() const = 0;
    // onReward runs when the user earns the reward (rewarded formats); may be empty.
    virtual void Show(std::function<void(const Reward&)> onReward) = 0;
    virtual std::string GetResponseInfo() const = 0;
    virtual void SetServerSideVerificationOptions(const std::string& userId,
                                                  const std::string& customData) = 0;
};

// Completes once, on any thread, with an ad or an error (both may be present).
using LoadCallback = std::function<void(std::shared_ptr<IFullScreenAd> ad, std::optional<AdError> error)>;

class IMobileAds {
public:
    virtual ~IMobileAds() = default;
    virtual std::shared_ptr<IBannerView> CreateBannerView(const std::string& adUnitId, AdSize size,
                                                          AdPosition position) = 0;
    virtual void Load(AdFormat format, const std::string& adUnitId, const AdRequest& request,
                      LoadCallback done) = 0;
};

enum class MediationNetwork { GoogleAdMob };

// Ordered: the attribution service receives the parameters in this order.
using AdRevenueParameters = std::vector<std::pair<std::string, std::string>>;

class IAttribution {
public:
    virtual ~IAttribution() = default;
    virtual void LogAdRevenue(const std::string& monetizationNetwork, MediationNetwork mediationNetwork,
                              double revenue, const std::string& currencyCode,
                              const AdRevenueParameters& additionalParameters) = 0;
};

// Any thread. None puts a fresh recording stand-in back.
std::shared_ptr<IMobileAds> MobileAds();
void InstallMobileAds(std::shared_ptr<IMobileAds> ads);
std::shared_ptr<IAttribution> Attribution();
void InstallAttribution(std::shared_ptr<IAttribution> attribution);

// Runs a task after a delay; the rewarded item's load retries go through it. The default waits
// on the player's unscaled clock and runs the task on the main thread. None puts it back.
using RetryScheduler = std::function<void(std::chrono::milliseconds delay, std::function<void()> task)>;
void InstallRetryScheduler(RetryScheduler scheduler);
void ScheduleRetry(std::chrono::milliseconds delay, std::function<void()> task);

}  // namespace Admob
