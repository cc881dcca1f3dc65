#pragma once
// A player on a manual clock, a fresh device stand-in and outside-package recorder, and the SDK
// state of a new process.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/objects/FindObjects.h"
#include "engine/objects/Zorvid.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Player.h"
#include "sdk/bridge/DeviceStandIn.h"
#include "sdk/bridge/GoogleInAppReview.h"
#include "sdk/bridge/OutsidePackages.h"
#include "sdk/bridge/SDKAdapter.h"
#include "sdk/bridge/SDKInterface.h"

namespace sdktest {

using SDKFramework::Device::StandInBridge;

class SdkTest : public ::testing::Test {
public:
    SdkTest() {
        OrlaxEngine::Debug::SetEcho(false);
        Fresh(StandInBridge::Mode::Device);
    }
    // The SDK state is reset while the bridge is still installed. The store review is cleared for
    // the tests that install one, since Fresh does not.
    ~SdkTest() override {
        SDKFramework::SDKInterface::Reset();
        SDKFramework::Device::InstallBridge(nullptr);
        SDKFramework::InstallOutsidePackages(nullptr);
        SDKFramework::InstallStoreReview(nullptr);
    }

    // A new process's SDK state over a new stand-in.
    void Fresh(StandInBridge::Mode mode) {
        SDKFramework::SDKInterface::Reset();
        device = std::make_shared<StandInBridge>(mode);
        SDKFramework::Device::InstallBridge(device);
        packages = std::make_shared<SDKFramework::RecordingPackages>();
        SDKFramework::InstallOutsidePackages(packages);
    }
    // Init (class present on a device), then InitSDK when asked: the bridge is ready.
    void StartBridge(bool initSdk = true) {
        SDKFramework::SDKAdapter::Init();
        if (initSdk) SDKFramework::SDKAdapter::InitSDK();
    }
    void Frame(double seconds = 0.02) {
        // The clock moves first, so the step already sees the new time. A large value is one frame
        // with a long gap, not many frames.
        clock->Advance(seconds);
        player.Step();
    }
    std::size_t Relays() const {
        std::size_t n = 0;
        // The comparison counts as 0 or 1. Relays that are already destroyed, or sit on an object
        // of another name, are left out.
        for (auto* relay : OrlaxEngine::FindObjectsOfType<ZRSDK::CallbackHelper>())
            n += relay->IsAlive() && relay->zorvid()->name() == ZRSDK::CallbackHelper::OBJECT_NAME;
        return n;
    }
    // Static calls of one method.
    std::vector<StandInBridge::CallRecord> CallsOf(const std::string& method) const {
        std::vector<StandInBridge::CallRecord> out;
        for (auto& c : device->Calls())
            if (c.method == method) out.push_back(c);
        return out;
    }
    // Needs at least one recorded call: with none, the subtraction wraps to the largest size_t.
    std::size_t LastCall() const { return device->Calls().size() - 1; }
    bool Logged(std::string_view part) const {
        for (const auto& line : log.Lines())
            if (line.text.find(part) != std::string::npos) return true;
        return false;
    }

    // Declared before player, which takes the clock when it is constructed.
    std::shared_ptr<OrlaxEngine::ManualClock> clock = std::make_shared<OrlaxEngine::ManualClock>();
    OrlaxEngine::Player player{clock};
    OrlaxEngine::LogCapture log;
    std::shared_ptr<StandInBridge> device;
    std::shared_ptr<SDKFramework::RecordingPackages> packages;
};

}  // namespace sdktest
