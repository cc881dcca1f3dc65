/*
 * Creates items of the four formats and starts each with its settings. The public functions differ
 * only in the type they give to Make, which constructs the item, calls Load and hands it over. The
 * factory itself is built on first use with double-checked locking and is not deleted afterwards.
 */
#include "sdk/ads/AdmobFactory.h"

namespace Admob {
namespace {

// The item has a shared owner before Load runs. The three strings and the three flags are passed
// by position, so two swapped flags would still compile; keep the order equal to that of Load.
template <class Item>
std::shared_ptr<Item> Make(const std::string& adUnitId, const std::string& optionsUserId,
                           const std::string& optionsCustomData, bool showImmediate, bool preloadNext,
                           bool showNextAdImmediate) {
    auto item = std::make_shared<Item>();
    item->Load(adUnitId, optionsUserId, optionsCustomData, showImmediate, preloadNext, showNextAdImmediate);
    return item;
}

}  // namespace

AdmobFactory& AdmobFactory::Instance() {
    // Once the factory exists, callers take this path without the lock. The acquire pairs with the
    // release below, so a thread that sees the pointer also sees the finished object.
    if (auto* made = instance.load(std::memory_order_acquire)) return *made;
    std::lock_guard lock(locker);
    // Looks again under the lock, since another thread may have built the factory while this one
    // waited. Relaxed order is enough here because the mutex already orders the threads.
    if (!instance.load(std::memory_order_relaxed))
        instance.store(new AdmobFactory(), std::memory_order_release);
    return *instance.load(std::memory_order_relaxed);
}

std::shared_ptr<AdItemBanner> AdmobFactory::CreateAdBannerItem(const std::string& adUnitId,
                                                               const std::string& optionsUserId,
                                                               const std::string& optionsCustomData,
                                                               bool showImmediate, bool preloadNext,
                                                               bool showNextAdImmediate) {
    return Make<AdItemBanner>(adUnitId, optionsUserId, optionsCustomData, showImmediate, preloadNext,
                              showNextAdImmediate);
}

std::shared_ptr<AdItemInterstitial> AdmobFactory::CreateAdInterstitialItem(
    const std::string& adUnitId, const std::string& optionsUserId, const std::string& optionsCustomData,
    bool showImmediate, bool preloadNext, bool showNextAdImmediate) {
    return Make<AdItemInterstitial>(adUnitId, optionsUserId, optionsCustomData, showImmediate, preloadNext,
                                    showNextAdImmediate);
}

// A failed first load is not reported at once: the item retries by itself up to four times before
// its error callback runs.
std::shared_ptr<AdItemRewarded> AdmobFactory::CreateAdRewardedItem(const std::string& adUnitId,
                                                                   const std::string& optionsUserId,
                                                                   const std::string& optionsCustomData,
                                                                   bool showImmediate, bool preloadNext,
                                                                   bool showNextAdImmediate) {
    return Make<AdItemRewarded>(adUnitId, optionsUserId, optionsCustomData, showImmediate, preloadNext,
                                showNextAdImmediate);
}

std::shared_ptr<AdItemRewardedInterstitial> AdmobFactory::CreateAdRewardedInterstitialItem(
    const std::string& adUnitId, const std::string& optionsUserId, const std::string& optionsCustomData,
    bool showImmediate, bool preloadNext, bool showNextAdImmediate) {
    return Make<AdItemRewardedInterstitial>(adUnitId, optionsUserId, optionsCustomData, showImmediate,
                                            preloadNext, showNextAdImmediate);
}

}  // namespace Admob
