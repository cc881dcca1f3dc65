#pragma once
// The four advertising items: banner, interstitial, rewarded and rewarded interstitial.
#include <memory>
#include <string>

#include "sdk/ads/AdItemBase.h"

namespace Admob {

class AdItemBanner : public AdItemBase<IBannerView> {
public:
    ~AdItemBanner() override;
    // Creates the view once and reuses it; the load finish is reported as soon as the view exists.
    void LoadAd() override;
    void DestroyAd() override;

    AdCallback<> OnBannerAdLoaded;
    AdCallback<const AdError&> OnBannerAdLoadFailed;

protected:
    // Requests an ad on the view; after DestroyAd there is no view and nothing happens.
    void ShowAd() override;
    void AddListenToAdEvent() override;

private:
    std::weak_ptr<IBannerView> m_listened;
};

namespace detail {

// What the three full-screen formats share: load, listeners and destruction.
class FullScreenAdItem : public AdItemBase<IFullScreenAd> {
public:
    ~FullScreenAdItem() override;
    void LoadAd() override;
    void DestroyAd() override;

    struct Texts {
        AdFormat format;
        const char* loaded;      // "... ad loaded with response : "
        const char* loadFailed;  // "... ad failed to load an ad with error : "
        const char* openFailed;  // "... ad failed to open full screen content with error : "
        bool verification;       // sets the server-side verification options
    };

protected:
    explicit FullScreenAdItem(const Texts& texts) : m_texts(texts) {}

    void ShowAd() override;
    void AddListenToAdEvent() override;

    virtual void ShowReady(IFullScreenAd& ad) = 0;
    virtual void NotReady() = 0;
    // Default: logs, reports the error and discards the ad.
    virtual void OnLoadFailed(const std::string& message);
    virtual void OnLoaded() {}
    virtual void OnPaid(const AdValue& value) { OnAdPaid(value); }

    std::weak_ptr<IFullScreenAd> m_reloadMarker;

private:
    void OnLoadCompleted(std::shared_ptr<IFullScreenAd> ad, std::optional<AdError> error);

    const Texts& m_texts;
    std::weak_ptr<IFullScreenAd> m_listened;
};

}  // namespace detail

class AdItemInterstitial : public detail::FullScreenAdItem {
public:
    AdItemInterstitial();

protected:
    void ShowReady(IFullScreenAd& ad) override;
    void NotReady() override;
};

class AdItemRewarded : public detail::FullScreenAdItem {
public:
    AdItemRewarded();
    // Reloads after a close or a failed show.
    void RegisterReloadHandler() override;
    int ReCallTimes() const;

    // Load retries before the error is reported, and the wait before the first; each further
    // retry waits twice as long.
    static constexpr int MaxRetries = 4;
    static constexpr std::chrono::milliseconds FirstRetryDelay{1000};

protected:
    void ShowReady(IFullScreenAd& ad) override;
    void NotReady() override;
    void OnLoadFailed(const std::string& message) override;
    void OnLoaded() override;
    // Revenue goes to the attribution SDK, not to OnAdPaid.
    void OnPaid(const AdValue& value) override;

private:
    int reCallTimes = 0;  // under m_mutex
};

class AdItemRewardedInterstitial : public detail::FullScreenAdItem {
public:
    AdItemRewardedInterstitial();

protected:
    void ShowReady(IFullScreenAd& ad) override;
    void NotReady() override {}
};

}  // namespace Admob
