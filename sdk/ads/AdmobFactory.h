/*
 * Declares the single access point through which items are created, with one function for each
 * format. All four take the same settings in the same order, and the state is limited to the
 * instance pointer and the lock used to create it.
 */
#pragma once
// Makes advertising items and starts their first load. The factory keeps nothing of what it
// makes: an item belongs to the script that holds it.
#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "sdk/ads/AdItems.h"

namespace Admob {

class AdmobFactory {
public:
    // Any thread; made once, on first use.
    static AdmobFactory& Instance();

    // The banner's showImmediate decides whether an ad is requested as soon as the view exists.
    std::shared_ptr<AdItemBanner> CreateAdBannerItem(const std::string& adUnitId,
                                                     const std::string& optionsUserId,
                                                     const std::string& optionsCustomData, bool showImmediate,
                                                     bool preloadNext, bool showNextAdImmediate);
    std::shared_ptr<AdItemInterstitial> CreateAdInterstitialItem(const std::string& adUnitId,
                                                                 const std::string& optionsUserId,
                                                                 const std::string& optionsCustomData,
                                                                 bool showImmediate, bool preloadNext,
                                                                 bool showNextAdImmediate);
    std::shared_ptr<AdItemRewarded> CreateAdRewardedItem(const std::string& adUnitId,
                                                         const std::string& optionsUserId,
                                                         const std::string& optionsCustomData,
                                                         bool showImmediate, bool preloadNext,
                                                         bool showNextAdImmediate);
    // If this item has no ad ready when it is shown, it stays silent, while the rewarded item
    // reports a failed play.
    std::shared_ptr<AdItemRewardedInterstitial> CreateAdRewardedInterstitialItem(
        const std::string& adUnitId, const std::string& optionsUserId, const std::string& optionsCustomData,
        bool showImmediate, bool preloadNext, bool showNextAdImmediate);

private:
    // Private, so that Instance is the only way to get a factory.
    AdmobFactory() = default;
    // Null until the first call of Instance. Atomic, because the fast path reads it without the
    // lock.
    static inline std::atomic<AdmobFactory*> instance{nullptr};
    // Guards only the creation, not the create functions.
    static inline std::mutex locker;
};

}  // namespace Admob
