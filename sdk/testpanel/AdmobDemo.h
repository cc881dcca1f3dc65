#pragma once
// A test component for the four ad formats of the mobile-ads SDK over the network's public test
// ad units. Every outcome goes to the log; each full-screen ad is shown as soon as it has
// loaded. Added by the aggregate SDK test panel; exists only while the developer switch
// (TestPanels) is on. Its code runs on the main thread: load completions and the handlers that
// touch its fields come over through the main-thread queue, whatever thread the SDK uses.
#include <memory>
#include <optional>
#include <string>

#include "engine/objects/Component.h"
#include "sdk/ads/MobileAds.h"

namespace SDKFramework {

class AdmobDemo : public OrlaxEngine::Component {
public:
    void CreateBannerView();
    void LoadBannerAd();
    void ListenToBannerAdEvents();
    void DestroyBannerAd();

    void LoadInterstitialAd();
    void ShowInterstitiaAd();
    void RegisterReloadHandler(const std::shared_ptr<Admob::IFullScreenAd>& interstitialAd);
    void DestroyInterstitialAd();

    void LoadRewardedAd();
    void ShowRewardedAd();
    void ListenToRewardedAdEvent(const std::shared_ptr<Admob::IFullScreenAd>& ad);
    void RegisterRewardedReloadHandler(const std::shared_ptr<Admob::IFullScreenAd>& ad);
    void DestroyRewardedAd();

    void LoadRewardedInterstitialAd();
    void ShowRewardedInterstitialAd();
    void ListenToRewardedInterstitialAdEvent(const std::shared_ptr<Admob::IFullScreenAd>& ad);
    void RegisterRewardedInterstitialReloadHandler(const std::shared_ptr<Admob::IFullScreenAd>& ad);
    void DestroyRewardedInterstitialAd();

    void OpenAdInspector();

    const std::shared_ptr<Admob::IBannerView>& bannerView() const { return _bannerView; }
    const std::shared_ptr<Admob::IFullScreenAd>& heldInterstitial() const { return interstitialAd; }
    const std::shared_ptr<Admob::IFullScreenAd>& heldRewarded() const { return rewardedAd; }
    const std::shared_ptr<Admob::IFullScreenAd>& heldRewardedInterstitial() const {
        return rewardedInterstitialAd;
    }

protected:
    void Awake() override;
    void Start() override;

private:
    struct Format;
    static const Format& InterstitialFormat();
    static const Format& RewardedFormat();
    static const Format& RewardedInterstitialFormat();
    void ListenToInterstitialAdEvent(const std::shared_ptr<Admob::IFullScreenAd>& ad);
    void Load(const Format& format);
    void Loaded(const Format& format, std::shared_ptr<Admob::IFullScreenAd> ad,
                std::optional<Admob::AdError> error);
    void Reload(const Format& format, const std::shared_ptr<Admob::IFullScreenAd>& ad);
    void Destroy(const Format& format);
    void ShowWithReward(const Format& format);

    std::string _bannerAdUnitId = "ca-app-pub-3940256099942544/6300978111";
    std::shared_ptr<Admob::IBannerView> _bannerView;
    std::string _interstitialAdUnitId = "ca-app-pub-3940256099942544/1033173712";
    std::shared_ptr<Admob::IFullScreenAd> interstitialAd;
    std::string _rewardedAdUnitId = "ca-app-pub-3940256099942544/5224354917";
    std::shared_ptr<Admob::IFullScreenAd> rewardedAd;
    std::string _rewardedInterstitialAdUnitId = "ca-app-pub-3940256099942544/5354046379";
    std::shared_ptr<Admob::IFullScreenAd> rewardedInterstitialAd;
};

}  // namespace SDKFramework
