// NativeUtil's device operations through the bridge once the SDK layer is in place.
#include "SdkFixture.h"
#include "core/NativeUtil.h"
#include "sdk/SdkHost.h"

namespace {

using sdktest::StandInBridge;

class NativeUtilTest : public sdktest::SdkTest {
protected:
    NativeUtilTest() { SDKFramework::SdkHost::Start(); }
    ~NativeUtilTest() override { SDKFramework::SdkHost::Stop(); }
};

TEST_F(NativeUtilTest, ThermalStatusComesFromThePowerServiceAndIsMinusOneWithoutIt) {
    device->SetThermalStatus(2);
    EXPECT_EQ(NativeUtil::CurrentThermalStatus(), 2);
    EXPECT_TRUE(log.Has(OrlaxEngine::LogType::Log, "thermal status: 2"));
    device->OnObject("android.app.Activity", "getSystemService",
                     [](const StandInBridge::CallRecord&) -> SDKFramework::Device::JavaValue {
                         throw SDKFramework::Device::JavaException("java.lang.SecurityException");
                     });
    EXPECT_EQ(NativeUtil::CurrentThermalStatus(), -1);
    device->SetMode(StandInBridge::Mode::NonDevice);
    EXPECT_EQ(NativeUtil::CurrentThermalStatus(), -1);
    SDKFramework::SdkHost::Stop();
    device->SetMode(StandInBridge::Mode::Device);
    EXPECT_EQ(NativeUtil::CurrentThermalStatus(), -1);  // no device side installed
}

TEST_F(NativeUtilTest, StorePageOpensTheMarketIntentOfTheOwnPackage) {
    const int before = NativeUtil::OpenAppMarketCount();
    NativeUtil::openAPPMarket();
    EXPECT_EQ(NativeUtil::OpenAppMarketCount(), before + 1);
    const auto parse = CallsOf("parse");
    ASSERT_EQ(parse.size(), 1u);
    EXPECT_EQ(parse[0].className, "android.net.Uri");
    EXPECT_EQ(parse[0].ArgText(0), "market://details?id=com.orvane.client");
    auto activity = device->CurrentActivity();
    const auto& made = static_cast<StandInBridge::Object&>(*activity).calls;
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[1].method, "startActivity");
    EXPECT_EQ(made[1].ArgText(0), "<object android.content.Intent>");
    for (const char* line : {"openAPPMarket Google Start", "openAPPMarket End", "openAPPMarket Calling"})
        EXPECT_TRUE(log.Has(OrlaxEngine::LogType::Log, line)) << line;

    // Off a device the store page has no screen: only the request is noted.
    device->SetMode(StandInBridge::Mode::NonDevice);
    NativeUtil::openAPPMarket();
    EXPECT_TRUE(log.Has(OrlaxEngine::LogType::Log, "NativeUtil.openAPPMarket"));
}

}  // namespace
