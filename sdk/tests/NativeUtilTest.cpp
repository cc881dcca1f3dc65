// NativeUtil's device operations through the bridge once the SDK layer is in place.
#include <optional>
#include <string>
#include <vector>

#include "SdkFixture.h"
#include "core/util/NativeUtil.h"
#include "sdk/SdkHost.h"

namespace {

using sdktest::StandInBridge;

// Start puts in place the device side that NativeUtil calls through. Some tests stop the host
// themselves, so Stop must bear being called a second time by the destructor.
class NativeUtilTest : public sdktest::SdkTest {
protected:
    NativeUtilTest() { SDKFramework::SdkHost::Start(); }
    ~NativeUtilTest() override { SDKFramework::SdkHost::Stop(); }
};

TEST_F(NativeUtilTest, ThermalStatusComesFromThePowerServiceAndIsMinusOneWithoutIt) {
    device->SetThermalStatus(2);
    EXPECT_EQ(NativeUtil::CurrentThermalStatus(), 2);
    EXPECT_TRUE(log.Has(OrlaxEngine::LogType::Log, "thermal status: 2"));
    // The power service is now refused with an exception, which CurrentThermalStatus must turn
    // into -1 and not let through.
    device->OnObject("android.app.Activity", "getSystemService",
                     [](const StandInBridge::CallRecord&) -> SDKFramework::Device::JavaValue {
                         throw SDKFramework::Device::JavaException("java.lang.SecurityException");
                     });
    EXPECT_EQ(NativeUtil::CurrentThermalStatus(), -1);
    device->SetMode(StandInBridge::Mode::NonDevice);
    EXPECT_EQ(NativeUtil::CurrentThermalStatus(), -1);
    SDKFramework::SdkHost::Stop();
    // Back to device mode, so that the mode is no longer what leads to -1.
    device->SetMode(StandInBridge::Mode::Device);
    EXPECT_EQ(NativeUtil::CurrentThermalStatus(), -1);  // no device side installed
}

TEST_F(NativeUtilTest, StorePageOpensTheMarketIntentOfTheOwnPackage) {
    // The counter is shared by the whole process, so only its increase can be checked.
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

using Names = std::vector<std::optional<std::string>>;

TEST_F(NativeUtilTest, InstalledPackageCheckWalksThePackageManagersListForAnExactName) {
    // Only a whole name counts: "com.wanted.beta" is longer and "com.want" shorter than the name
    // sought, and both must fail. A null entry is skipped without ending the search, so
    // "com.wanted" after it is still found.
    const struct {
        Names installed;
        std::string pageName;
        bool found;
    } cases[] = {
        {{"com.first", "com.wanted", "com.last"}, "com.wanted", true},
        {{"com.first", "com.last"}, "com.wanted", false},
        {{}, "com.wanted", false},
        {{"com.wanted.beta", "com.want"}, "com.wanted", false},
        {{std::nullopt, "com.wanted"}, "com.wanted", true},
        {{std::nullopt}, "", false},  // a package without a name is not the empty name
    };
    for (const auto& c : cases) {
        device->SetInstalledPackages(c.installed);
        EXPECT_EQ(NativeUtil::JudgeHaveApp(c.pageName), c.found)
            << c.pageName << " among " << c.installed.size();
    }
    auto activity = device->CurrentActivity();
    auto manager = std::get<std::shared_ptr<SDKFramework::Device::JavaObject>>(
        device->Call(*activity, "getPackageManager", {}));
    // The manager may only have been asked for the full list, with 0 as the single argument. The
    // matching of names is therefore NativeUtil's own work.
    for (const auto& call : static_cast<StandInBridge::Object&>(*manager).calls) {
        EXPECT_EQ(call.method, "getInstalledPackages");
        EXPECT_EQ(call.ArgText(0), "0");
        EXPECT_EQ(call.args.size(), 1u);
    }
}

TEST_F(NativeUtilTest, MediaScanAsksTheScannerForTheOnePathThenLogs) {
    // Starting the host may have logged already, so the new line is counted from here.
    const std::size_t logged = log.Texts(OrlaxEngine::LogType::Log).size();
    NativeUtil::RefreshPhotoAlbumPreview("/sdcard/DCIM/catch 1.png");
    const auto scans = device->MediaScans();
    ASSERT_EQ(scans.size(), 1u);
    EXPECT_EQ(scans[0].contextClass, "android.app.Activity");
    // The path goes out as an array of one, with its space left as it is.
    EXPECT_EQ(scans[0].paths, SDKFramework::Device::JavaTextArray{"/sdcard/DCIM/catch 1.png"});
    EXPECT_FALSE(scans[0].mimeTypes);
    EXPECT_FALSE(scans[0].listener);
    const auto lines = log.Texts(OrlaxEngine::LogType::Log);
    ASSERT_EQ(lines.size(), logged + 1);
    EXPECT_EQ(lines.back(), " Refresh PhotoAlbum Preview");
}

TEST_F(NativeUtilTest, DeviceFailuresOfBothReachTheCallerAndTheScanLogsNothing) {
    device->SetInstalledPackages({"com.wanted"});
    device->OnObject("android.content.pm.PackageManager", "getInstalledPackages",
                     [](const StandInBridge::CallRecord&) -> SDKFramework::Device::JavaValue {
                         throw SDKFramework::Device::JavaException("android.os.DeadSystemException");
                     });
    // Unlike the thermal status, this check does not swallow a device failure; the caller has to
    // be ready for the exception.
    EXPECT_THROW(NativeUtil::JudgeHaveApp("com.wanted"), SDKFramework::Device::JavaException);
    // A call that succeeds but returns an empty value instead of a list must end in the same
    // exception, not in "not installed".
    device->OnObject("android.content.pm.PackageManager", "getInstalledPackages",
                     [](const StandInBridge::CallRecord&) { return SDKFramework::Device::JavaValue(); });
    EXPECT_THROW(NativeUtil::JudgeHaveApp("com.wanted"), SDKFramework::Device::JavaException);

    device->Fail("scanFile", "java.lang.SecurityException");
    EXPECT_THROW(NativeUtil::RefreshPhotoAlbumPreview("/sdcard/a.png"), SDKFramework::Device::JavaException);
    EXPECT_TRUE(device->MediaScans().empty());
    // The line is written after the scan request, so a request that throws leaves no trace of
    // success.
    EXPECT_FALSE(log.Has(" Refresh PhotoAlbum Preview"));
}

TEST_F(NativeUtilTest, OffAndroidTheCheckAnswersFalseAndTheScanDoesNothing) {
    device->SetInstalledPackages({"com.wanted"});
    // Shows that the package is found in device mode, so the false answers below come from the
    // mode and not from the list.
    ASSERT_TRUE(NativeUtil::JudgeHaveApp("com.wanted"));
    for (auto mode : {StandInBridge::Mode::IOS, StandInBridge::Mode::NonDevice}) {
        device->SetMode(mode);
        const std::size_t calls = device->Calls().size();
        EXPECT_FALSE(NativeUtil::JudgeHaveApp("com.wanted"));
        EXPECT_NO_THROW(NativeUtil::RefreshPhotoAlbumPreview("/sdcard/a.png"));
        // Neither operation may touch the bridge off Android; the false answer is given without
        // asking.
        EXPECT_EQ(device->Calls().size(), calls);
    }
    device->SetMode(StandInBridge::Mode::Device);
    // Device mode alone is not enough: with the host stopped, both operations must fall back in
    // the same quiet way.
    SDKFramework::SdkHost::Stop();  // no device side installed
    EXPECT_FALSE(NativeUtil::JudgeHaveApp("com.wanted"));
    NativeUtil::RefreshPhotoAlbumPreview("/sdcard/a.png");
    EXPECT_TRUE(device->MediaScans().empty());
    EXPECT_FALSE(log.Has(" Refresh PhotoAlbum Preview"));
}

}  // namespace
