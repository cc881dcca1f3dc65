#pragma once
// One advertising item per ad unit: loads, shows and disposes of one ad of one format and
// reports the outcomes as game events. Items are shared objects (make them with std::make_shared
// or through AdmobFactory): the SDK's handlers hold them weakly and skip a gone item.
//
// SDK callbacks may run on any thread; an item's state and callbacks are behind its own locks,
// and no lock is held while the SDK or a callback is called.
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "sdk/ads/MobileAds.h"

namespace Admob {

// A replaceable callback that any thread may read while the scripts replace it. An empty one is
// skipped.
template <class... Args>
class AdCallback {
public:
    using Function = std::function<void(Args...)>;
    AdCallback() = default;
    AdCallback(Function f) : m_f(std::move(f)) {}
    AdCallback& operator=(Function f) { return Set(std::move(f), nullptr); }
    // origin: what the function was made from (a script function), handed back by Origin.
    AdCallback& Set(Function f, std::shared_ptr<void> origin) {
        std::lock_guard lock(m_mutex);
        m_f = std::move(f);
        m_origin = std::move(origin);
        return *this;
    }
    Function Get() const {
        std::lock_guard lock(m_mutex);
        return m_f;
    }
    std::shared_ptr<void> Origin() const {
        std::lock_guard lock(m_mutex);
        return m_origin;
    }
    explicit operator bool() const { return static_cast<bool>(Get()); }
    void operator()(Args... args) const {
        if (auto f = Get()) f(args...);
    }

private:
    mutable std::mutex m_mutex;
    Function m_f;
    std::shared_ptr<void> m_origin;
};

// The defaults: each posts one game event and does nothing else.
namespace AdEvents {
inline constexpr const char* LoadFinish = "ADMOB_EVENT_LOAD_FINISH";
inline constexpr const char* Error = "ADMOB_EVENT_ERROR";
inline constexpr const char* LoadOpen = "ADMOB_EVENT_LOAD_OPEN";
inline constexpr const char* LoadClose = "ADMOB_EVENT_LOAD_CLOSE";
inline constexpr const char* PlaySucceed = "ADMOB_EVENT_PLAY_SUCCEED";
inline constexpr const char* PlayFail = "ADMOB_EVENT_PLAY_FAIL";

void PostOpened(const std::string& adUnitId);
void PostClosed(const std::string& adUnitId);
void PostShowFailed(const std::string& message);
void PostLoadError(const std::string& adUnitId, const std::string& message);
void PostLoadFinish(const std::string& adUnitId);
void PostPlaySucceed(const std::string& adUnitId);
void PostPlayFail(const std::string& adUnitId);
}  // namespace AdEvents

// The one request every item sends: fresh, with the unit's keyword.
AdRequest MakeAdRequest();
// The prefix followed by the error's description; an absent error gives the prefix alone.
std::string ErrorText(const char* prefix, const AdError* error);

template <class TAd>
class AdItemBase : public std::enable_shared_from_this<AdItemBase<TAd>> {
public:
    virtual ~AdItemBase() = default;

    // Stores the settings, then requests an ad.
    void Load(const std::string& adUnitId, const std::string& optionsUserId,
              const std::string& optionsCustomData, bool showImmediate, bool preloadNext,
              bool showNextAdImmediate) {
        {
            std::lock_guard lock(m_mutex);
            this->adUnitId = adUnitId;
            this->optionsUserId = optionsUserId;
            this->optionsCustomData = optionsCustomData;
            this->showImmediate = showImmediate;
            this->preloadNext = preloadNext;
            this->showNextAdImmediate = showNextAdImmediate;
        }
        LoadAd();
    }

    // The full show: listeners, the reload handler when preloading, then the ad itself.
    void Show() {
        AddListenToAdEvent();
        if (Settings().preloadNext) RegisterReloadHandler();
        ShowAd();
    }

    virtual void LoadAd() = 0;
    virtual void DestroyAd() = 0;
    virtual void RegisterReloadHandler() {}

    AdCallback<> OnAdImpressionRecorded;
    AdCallback<> OnAdClicked;
    AdCallback<const std::string&> OnAdFullScreenContentOpened{AdEvents::PostOpened};
    AdCallback<const AdValue&> OnAdPaid;

    std::shared_ptr<TAd> CurrentAd() const {
        std::lock_guard lock(m_mutex);
        return adItem;
    }

protected:
    struct SettingsCopy {
        std::string adUnitId, optionsUserId, optionsCustomData;
        bool showImmediate = false, preloadNext = true, showNextAdImmediate = false;
    };

    virtual void ShowAd() = 0;
    virtual void AddListenToAdEvent() = 0;

    SettingsCopy Settings() const {
        std::lock_guard lock(m_mutex);
        return {adUnitId, optionsUserId, optionsCustomData, showImmediate, preloadNext, showNextAdImmediate};
    }
    std::string UnitId() const {
        std::lock_guard lock(m_mutex);
        return adUnitId;
    }
    std::shared_ptr<TAd> TakeAd() {
        std::lock_guard lock(m_mutex);
        return std::exchange(adItem, nullptr);
    }
    void StoreAd(std::shared_ptr<TAd> ad) {
        std::lock_guard lock(m_mutex);
        adItem = std::move(ad);
    }
    // Destroys the held ad, if any.
    void DestroyHeld() {
        if (auto ad = TakeAd()) ad->Destroy();
    }
    // A handler that runs the member on this item while it lives.
    template <class Self, class F>
    auto Weak(F f) {
        return [w = std::weak_ptr<Self>(std::static_pointer_cast<Self>(this->shared_from_this())),
                f](auto&&... args) {
            if (auto self = w.lock()) f(*self, std::forward<decltype(args)>(args)...);
        };
    }
    // True once per ad object: handlers go onto each ad object a single time, however often
    // Show runs.
    bool FirstTimeFor(std::weak_ptr<TAd>& marker, const std::shared_ptr<TAd>& ad) {
        std::lock_guard lock(m_mutex);
        if (!marker.owner_before(ad) && !ad.owner_before(marker) && !marker.expired()) return false;
        marker = ad;
        return true;
    }

    // The handlers every format puts on its ad: impression, click, opened, and closed (which
    // discards the ad).
    template <class Self>
    void ListenCommon(IAd& ad) {
        ad.OnAdImpressionRecorded.Add(Weak<Self>([](Self& s) { s.OnAdImpressionRecorded(); }));
        ad.OnAdClicked.Add(Weak<Self>([](Self& s) { s.OnAdClicked(); }));
        ad.OnAdFullScreenContentOpened.Add(
            Weak<Self>([](Self& s) { s.OnAdFullScreenContentOpened(s.UnitId()); }));
        ad.OnAdFullScreenContentClosed.Add(Weak<Self>([](Self& s) {
            s.OnAdFullScreenContentClosed(s.UnitId());
            s.DestroyAd();
        }));
    }

    AdCallback<const std::string&> OnAdFullScreenContentClosed{AdEvents::PostClosed};
    AdCallback<const std::string&> OnAdFullScreenContentFailed{AdEvents::PostShowFailed};
    AdCallback<const std::string&, const std::string&> errorCallBack{AdEvents::PostLoadError};
    AdCallback<const std::string&> loadFinishCallBack{AdEvents::PostLoadFinish};
    AdCallback<const std::string&> playSucceedCallBack{AdEvents::PostPlaySucceed};
    AdCallback<const std::string&> playFailCallBack{AdEvents::PostPlayFail};

    // Guards the fields below.
    mutable std::mutex m_mutex;
    std::shared_ptr<TAd> adItem;
    std::string adUnitId;
    std::string optionsUserId;
    std::string optionsCustomData;
    bool showImmediate = false;
    bool preloadNext = true;
    bool showNextAdImmediate = false;  // stored only
};

}  // namespace Admob
