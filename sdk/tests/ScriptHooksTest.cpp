// The scripts' Util and the host's internal analytics reaching the device through the facade.
#include <thread>

#include "core/logging/InternalGA.h"
#include "scriptapi/Util.h"
#include "sdk/SdkHost.h"
#include "sdk/bridge/DeviceStandIn.h"
#include "sdk/bridge/OutsidePackages.h"
#include "sdk/bridge/SDKInterface.h"
#include "testing/script/ScriptApiFixture.h"

namespace {

using SDKFramework::Device::StandInBridge;

class ScriptHooksTest : public scriptapi::ScriptApiTest {
protected:
    ScriptHooksTest() {
        SDKFramework::SDKInterface::Reset();
        device->On("GetDeviceId", [](const StandInBridge::CallRecord& c) {
            // The answer is given inside the device call itself, yet the scripts see it only after
            // a frame.
            StandInBridge::Answer(c.Proxy(), true, "dev-1");
        });
        device->On("GetPresetProperties", [](const StandInBridge::CallRecord& c) {
            StandInBridge::Answer(c.Proxy(), true, R"({"os":"x"})");
        });
        SDKFramework::Device::InstallBridge(device);
        SDKFramework::SdkHost::Start();
    }
    // The host stops while the bridge is still installed, and the bridge is taken away last.
    // _deviceID is static and outlives the fixture: left filled, it would give the next test
    // "dev-1" before any answer.
    ~ScriptHooksTest() override {
        SDKFramework::SdkHost::Stop();
        SDKFramework::SDKInterface::Reset();
        SDKFramework::Device::InstallBridge(nullptr);
        Orvane::Lua::Util::_deviceID.clear();
    }
    // Gives the first argument of the earliest call of that method. The marker text tells a call
    // that was never made from one with an empty argument.
    std::string ArgOf(const std::string& method) {
        for (const auto& c : device->Calls())
            if (c.method == method) return c.ArgText(0);
        return "<not called>";
    }
    std::shared_ptr<StandInBridge> device = std::make_shared<StandInBridge>();
};

TEST_F(ScriptHooksTest, UtilMembersReachTheDevice) {
    EXPECT_EQ(Text("Orvane.Lua.Util.GetDeviceId()"), "");  // asked; the answer comes with a frame
    Frame();
    EXPECT_EQ(Text("Orvane.Lua.Util.GetDeviceId()"), "dev-1");

    Run(R"(
        Orvane.Lua.Util.GASetUserId('42')
        Orvane.Lua.Util.GASetUserId('')
        Orvane.Lua.Util.SetGameId('g7')
        Orvane.Lua.Util.GATrack('TRACK', 'login', '{"a":1}')
        Orvane.Lua.Util.GAProfileTrack('set', '{"lv":3}')
        Orvane.Lua.Util.GASetCommonProperties('{"c":2}')
        Orvane.Lua.Util.GetPresetProperties(function(t) preset = t end)
        Orvane.Lua.Util.SendFaceBookLogEvent('fish', 2.5, {kind = 'carp'})
        Orvane.Lua.Util.SetBoardText('copied')
    )");
    Frame();
    EXPECT_EQ(ArgOf("SetUserId"), "42");
    EXPECT_EQ(ArgOf("SetGameId"), "g7");
    // The script passes its properties as text, so {"a":1} arrives as an escaped string inside the
    // record.
    EXPECT_EQ(ArgOf("GATrack"), R"({"eventType":"TRACK","logEventKey":"login","jsonInfo":"{\"a\":1}"})");
    EXPECT_EQ(ArgOf("GAProfileTrack"), R"({"profileType":"set","jsonInfo":"{\"lv\":3}"})");
    EXPECT_EQ(ArgOf("SetCommonProperties"), R"({"c":2})");
    EXPECT_EQ(ArgOf("logAppEvent"), "fish");
    EXPECT_EQ(ArgOf("CopyToClipboard"), "copied");
    // The script's callback stored the answer in the global preset, which shows that it ran by the
    // end of the frame.
    EXPECT_EQ(Text("preset"), R"({"os":"x"})");
    // The script set the user id twice, to '42' and to ''. One call is counted, so the empty id
    // never reaches the device.
    int userIds = 0;
    for (const auto& c : device->Calls()) userIds += c.method == "SetUserId";
    EXPECT_EQ(userIds, 1);
}

TEST_F(ScriptHooksTest, InternalAnalyticsEventsTravelAsGATrackRecords) {
    // Another thread's event is handed to the main thread's next frame; the main thread's goes at once.
    std::thread([] { QVSDK::InternalGA::GATrack("Internal_after_res_unzip", "2.5"); }).join();
    // The thread has been joined, so its event is already waiting and only the frame is missing.
    EXPECT_EQ(ArgOf("GATrack"), "<not called>");
    QVSDK::InternalGA::GATrack("Internal_AfterUpdate", "3.5");
    EXPECT_EQ(
        ArgOf("GATrack"),
        R"({"eventType":"TRACK","logEventKey":"Internal_AfterUpdate","jsonInfo":"{\"param\":\"3.5\"}"})");
    Frame();
    // The waiting event becomes the newer call although it was raised first. back() takes the last
    // call whatever its method, while ArgOf would find the main thread's event again.
    EXPECT_EQ(
        device->Calls().back().ArgText(0),
        R"({"eventType":"TRACK","logEventKey":"Internal_after_res_unzip","jsonInfo":"{\"param\":\"2.5\"}"})");
}

}  // namespace
