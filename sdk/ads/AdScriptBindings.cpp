/*
 * Describes the advertising items and their factory to Lua. BindAll is handed to the binder and
 * builds the classes in the state it is given, with Common adding what the four items share.
 * CallbackProperty joins a script function to a C++ callback: a converter turns the SDK's
 * arguments into script values, and the function itself is kept beside the wrapper so that it can
 * be read back.
 */
#include "sdk/ads/AdScriptBindings.h"

#include <memory>
#include <string>

#include "script/binding/ClassBuilder.h"
#include "script/binding/LuaBinder.h"
#include "sdk/ads/AdmobFactory.h"
#include "sdk/device/ScriptCallback.h"

namespace Admob {
namespace {

using Orvane::Lua::ClassBuilder;
using Script = std::shared_ptr<Framework::IScriptFunction>;

// Identifies the registration to the binder. Adding and removing must use this same variable.
int s_binder = 0;

// Read: the script function set last (nil for none or one set from C++). Write: a function, or
// nil for none.
template <class Item, class Base, class... Args, class Convert>
void CallbackProperty(ClassBuilder<Item>& b, const char* name, AdCallback<Args...> Base::*member,
                      Convert convert) {
    b.Property(
        name,
        [member](Item& item) {
            // The cast is valid because the setter below stores nothing but script functions as
            // the origin.
            return std::static_pointer_cast<Framework::IScriptFunction>((item.*member).Origin());
        },
        [member, convert](Item& item, Script f) {
            if (!f) return (void)((item.*member) = nullptr);
            (item.*member).Set(ThirdSDK::ScriptCallback<Args...>(f, convert), f);
        });
}

Framework::ValueArray NoArgs() {
    return {};
}
Framework::ValueArray Text(const std::string& text) {
    return {text};
}
// The script gets three values in this order. The amount is passed as the SDK gave it, without the
// scaling that the attribution report applies.
Framework::ValueArray Paid(const AdValue& v) {
    return {v.Value, v.CurrencyCode, v.Precision};
}

// The ad type is taken from what CurrentAd points to, IBannerView for the banner and IFullScreenAd
// for the others. It names the AdItemBase that declares the shared callbacks, so one template
// serves all four classes.
template <class Item>
ClassBuilder<Item>& Common(ClassBuilder<Item>& b) {
    using Ad = std::remove_cvref_t<decltype(*std::declval<Item>().CurrentAd())>;
    using Base = AdItemBase<Ad>;
    // New only constructs the item; the script has to call Load itself. The factory's create
    // functions do both.
    b.StaticMethod("New", [] { return std::make_shared<Item>(); })
        .Method("Load", [](Item& i, std::string unit, std::string user, std::string data, bool now,
                           bool preload, bool next) { i.Load(unit, user, data, now, preload, next); })
        .Method("Show", [](Item& i) { i.Show(); })
        .Method("LoadAd", [](Item& i) { i.LoadAd(); })
        .Method("DestroyAd", [](Item& i) { i.DestroyAd(); })
        .Method("RegisterReloadHandler", [](Item& i) { i.RegisterReloadHandler(); });
    CallbackProperty(b, "OnAdImpressionRecorded", &Base::OnAdImpressionRecorded, NoArgs);
    CallbackProperty(b, "OnAdClicked", &Base::OnAdClicked, NoArgs);
    CallbackProperty(b, "OnAdFullScreenContentOpened", &Base::OnAdFullScreenContentOpened, Text);
    // A rewarded item overrides OnPaid and reports to attribution, so its paid events do not
    // arrive here.
    CallbackProperty(b, "OnAdPaid", &Base::OnAdPaid, Paid);
    return b;
}

void BindAll(Orvane::Lua::LuaState& s) {
    {
        ClassBuilder<AdItemBanner> b(s, "Admob.AdItemBanner");
        Common(b);
        CallbackProperty(b, "OnBannerAdLoaded", &AdItemBanner::OnBannerAdLoaded, NoArgs);
        // Only the message of the error is passed on to the script.
        CallbackProperty(b, "OnBannerAdLoadFailed", &AdItemBanner::OnBannerAdLoadFailed,
                         [](const AdError& e) { return Framework::ValueArray{e.Message}; });
    }
    {
        ClassBuilder<AdItemInterstitial> b(s, "Admob.AdItemInterstitial");
        Common(b);
    }
    {
        ClassBuilder<AdItemRewarded> b(s, "Admob.AdItemRewarded");
        Common(b);
    }
    {
        ClassBuilder<AdItemRewardedInterstitial> b(s, "Admob.AdItemRewardedInterstitial");
        Common(b);
    }
    using F = AdmobFactory;
    // The factory is not the script's to delete, so the shared pointer gets a deleter that does
    // nothing. Releasing the script's handle leaves the instance in place.
    ClassBuilder<F>(s, "Admob.AdmobFactory")
        .StaticMethod("Instance", [] { return std::shared_ptr<F>(&F::Instance(), [](F*) {}); })
        .Method("CreateAdBannerItem", &F::CreateAdBannerItem)
        .Method("CreateAdInterstitialItem", &F::CreateAdInterstitialItem)
        .Method("CreateAdRewardedItem", &F::CreateAdRewardedItem)
        .Method("CreateAdRewardedInterstitialItem", &F::CreateAdRewardedInterstitialItem);
}

}  // namespace

void RegisterScriptBindings() {
    Orvane::Lua::LuaBinder::AddOnce(s_binder, &BindAll);
}
void UnregisterScriptBindings() {
    Orvane::Lua::LuaBinder::RemoveOnce(s_binder);
}

}  // namespace Admob
