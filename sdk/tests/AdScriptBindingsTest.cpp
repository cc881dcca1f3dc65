// Advertising items, sharing and vibration as the scripts reach them; script callbacks run on
// the main thread whatever thread the SDK used.
#include <thread>

#include "SdkFixture.h"
#include "script/binding/LuaBinder.h"
#include "script/binding/LuaState.h"
#include "script/binding/LuaTable.h"
#include "sdk/ads/AdScriptBindings.h"
#include "sdk/ads/AdsStandIn.h"
#include "sdk/device/DeviceScriptBindings.h"
#include "sdk/device/NativeShareUtil.h"
#include "sdk/device/VibrationUtil.h"

namespace {

// Runs scripts against recording versions of the ad, share and vibration services, then compares
// what the scripts stored with what the services recorded. Script text goes in through the Lua
// state, and the recorders raise the SDK's events, partly from another thread. Script handlers see
// those events only after the next Frame, so a test must call Frame between raising an event and
// checking script values.
class AdScriptBindingsTest : public sdktest::SdkTest {
protected:
    // The services and the Lua state are built by member initializers before this body runs. The
    // state is bound last, after both sets of bindings are registered.
    AdScriptBindingsTest() {
        Admob::InstallMobileAds(ads);
        ThirdSDK::InstallShareService(share);
        ThirdSDK::InstallVibration(vibration);
        Admob::RegisterScriptBindings();
        ThirdSDK::RegisterScriptBindings();
        Orvane::Lua::LuaBinder::Bind(lua);
    }
    // The registrations and installed services outlive one test, so they are withdrawn here, while
    // the Lua state and recorders still exist.
    ~AdScriptBindingsTest() override {
        Admob::UnregisterScriptBindings();
        ThirdSDK::UnregisterScriptBindings();
        Admob::InstallMobileAds(nullptr);
        ThirdSDK::InstallShareService(nullptr);
        ThirdSDK::InstallVibration(nullptr);
    }
    // Parentheses cut the Lua expression to one value, which travels through the global __result.
    // Lua booleans come back capitalised, so true reads as "True".
    std::string Text(const std::string& expression) {
        lua.DoString("__result = (" + expression + ")");
        return lua.GetTable("_G")->GetValue("__result").ToString();
    }

    std::shared_ptr<Admob::RecordingMobileAds> ads = std::make_shared<Admob::RecordingMobileAds>();
    std::shared_ptr<ThirdSDK::RecordingShareService> share =
        std::make_shared<ThirdSDK::RecordingShareService>();
    std::shared_ptr<ThirdSDK::RecordingVibration> vibration =
        std::make_shared<ThirdSDK::RecordingVibration>();
    Orvane::Lua::LuaState lua;
};

TEST_F(AdScriptBindingsTest, ScriptCallbacksOfAnItemRunOnTheMainThreadAtTheNextFrame) {
    lua.DoString(R"(
        clicks, paid = 0, ''
        item = Admob.AdmobFactory.Instance():CreateAdRewardedItem('unit-s', 'u', 'd', false, false, false)
        item.OnAdClicked = function() clicks = clicks + 1 end
        item.OnAdPaid = function(micros, currency) paid = currency .. micros end
        banner = Admob.AdItemBanner.New()
        banner.OnBannerAdLoadFailed = function(message) failed = message end
        banner:Load('unit-b', '', '', true, true, false)
        banner:Show()
    )");
    EXPECT_EQ(Text("item.OnAdClicked ~= nil and item.OnAdImpressionRecorded == nil"), "True");
    // The banner was loaded too, yet the count is 1: only the rewarded item's load is counted
    // here.
    ASSERT_EQ(ads->LoadCount(), 1u);
    auto ad = ads->Succeed();
    lua.DoString("item:Show()");
    // The join matters: both events have been raised by the time clicks is read, so "0" shows that
    // delivery waits for the frame and is not just a late thread.
    std::thread([&] {
        ad->OnAdClicked.Raise();
        ads->Banners()[0]->OnBannerAdLoadFailed.Raise(Admob::AdError{"no fill"});
    }).join();
    EXPECT_EQ(Text("clicks"), "0");
    Frame();
    EXPECT_EQ(Text("clicks"), "1");
    EXPECT_EQ(Text("failed"), "no fill");
    ad->OnAdPaid.Raise(Admob::AdValue{5, "EUR", 0});  // the rewarded item reports revenue instead
    Frame();
    EXPECT_EQ(Text("paid"), "");

    // Assigning nil from a script takes the handler off, so the next click leaves the count at 1.
    lua.DoString("item.OnAdClicked = nil");
    ad->OnAdClicked.Raise();
    Frame();
    EXPECT_EQ(Text("clicks"), "1");
}

TEST_F(AdScriptBindingsTest, ScriptsShareAndVibrate) {
    lua.DoString(R"(
        ThirdSDK.NativeShareUtil.ShareText('s', 't', 'x', function(shared, target) got = tostring(shared) .. target end)
        v = ThirdSDK.VibrationUtil.New()
        v:TapAndroidPattern({}, -1)
        v:TapAndroidPattern({5, 6}, 0)
        ThirdSDK.VibrationUtil.IsInit(true)
    )");
    // The callback receives a boolean and the target name, which the script joins into "truemail"
    // once the frame has run.
    share->Close(ThirdSDK::ShareResult::Shared, "mail");
    Frame();
    EXPECT_EQ(Text("got"), "truemail");
    EXPECT_EQ(vibration->Calls(), (std::vector<std::string>{"Pattern [] -1", "Pattern [5,6] 0"}));
    EXPECT_TRUE(ThirdSDK::VibrationUtil::IsInit);
    // IsInit is static and was set by the script, so it is put back for later tests.
    ThirdSDK::VibrationUtil::IsInit = false;
}

}  // namespace
