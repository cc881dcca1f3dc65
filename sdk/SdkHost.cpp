#include "sdk/SdkHost.h"

#include <thread>

#include "core/InternalGA.h"
#include "core/NativeUtil.h"
#include "engine/Debug.h"
#include "engine/MainThreadQueue.h"
#include "script/UtilServices.h"
#include "sdk/ads/AdScriptBindings.h"
#include "sdk/bridge/SDKInterface.h"
#include "sdk/device/DeviceScriptBindings.h"
#include "sdk/publisher/PublisherBindings.h"

namespace SDKFramework::SdkHost {
namespace {

bool s_ownsAnalytics = false;

// Internal events come from any thread (the resource update unpacks on a worker); the facade
// is the main thread's, so events of other threads wait for its next frame. What the sending
// logs (a failing device call) must not come back as another event, and nothing of it reaches
// the sender.
std::thread::id s_mainThread;

void SendToFacade(const GATrackInfo& info) {
    QVSDK::InternalGA::SendScope sending;
    try {
        SDKInterface::GATrack(info);
    } catch (...) {
    }
}

void SendInternalEvent(const std::string& eventType, const std::string& logEventKey, const std::string& jsonInfo) {
    GATrackInfo info{eventType, logEventKey, jsonInfo};
    if (std::this_thread::get_id() == s_mainThread) return SendToFacade(info);
    OrlaxEngine::MainThreadQueue::Post([info = std::move(info)] { SendToFacade(info); });
}

// The power service's thermal level; -1 on any failure on the way.
int ThermalStatus() {
    try {
        Device::IJavaBridge& bridge = Device::Bridge();
        std::shared_ptr<Device::JavaObject> activity = bridge.CurrentActivity();
        Device::JavaValue service = bridge.Call(*activity, "getSystemService", {"power"});
        auto* manager = std::get_if<std::shared_ptr<Device::JavaObject>>(&service);
        if (!manager || !*manager) return -1;
        Device::JavaValue value = bridge.Call(**manager, "getCurrentThermalStatus", {});
        auto* status = std::get_if<std::int64_t>(&value);
        if (!status) return -1;
        OrlaxEngine::Debug::Log("thermal status: " + std::to_string(*status));
        return static_cast<int>(*status);
    } catch (const std::exception&) {
        return -1;
    }
}

// The store page of the application's own package. Failures of the device reach the caller.
void OpenAppMarket() {
    Device::IJavaBridge& bridge = Device::Bridge();
    if (bridge.Platform() != Device::DevicePlatform::Android) {
        OrlaxEngine::Debug::Log("NativeUtil.openAPPMarket");
        return;
    }
    OrlaxEngine::Debug::Log("openAPPMarket Google Start");
    std::shared_ptr<Device::JavaObject> activity = bridge.CurrentActivity();
    Device::JavaValue package = bridge.Call(*activity, "getPackageName", {});
    if (!package.Text()) throw Device::JavaException("the activity has no package name");
    std::shared_ptr<Device::JavaClass> uriClass = bridge.LoadClass("android.net.Uri");
    Device::JavaValue uri = bridge.CallStatic(*uriClass, "parse", {"market://details?id=" + *package.Text()});
    std::shared_ptr<Device::JavaObject> intent =
        bridge.NewObject("android.content.Intent", {"android.intent.action.VIEW", uri});
    bridge.Call(*activity, "startActivity", {intent});
    OrlaxEngine::Debug::Log("openAPPMarket End");
    OrlaxEngine::Debug::Log("openAPPMarket Calling");
}

void InstallScriptHooks() {
    auto& sdk = Orvane::Lua::UtilServices::Instance().sdk;
    sdk.GASetUserId = [](const std::string& id) { SDKInterface::GASetUserId(id); };
    sdk.SetGameId = [](const std::string& id) { SDKInterface::SetGameId(id); };
    sdk.GATrack = [](const std::string& type, const std::string& key, const std::string& json) {
        SDKInterface::GATrack(GATrackInfo{type, key, json});
    };
    sdk.GAProfileTrack = [](const std::string& type, const std::string& json) {
        SDKInterface::GAProfileTrack(GAProfileTrackInfo{type, json});
    };
    sdk.GetPresetProperties = [](std::function<void(const std::string&)> cb) {
        SDKInterface::GetPresetProperties(std::move(cb));
    };
    sdk.GetDeviceId = [](std::function<void(const std::string&)> cb) { SDKInterface::GetDeviceId(std::move(cb)); };
    sdk.SetCommonProperties = [](const std::string& p) { SDKInterface::SetCommonProperties(p); };
    sdk.FacebookLogAppEvent = [](const std::string& name, float value, const std::map<std::string, std::string>& params) {
        FB::LogAppEvent(name, value, &params);
    };
    sdk.SetClipboard = [](const std::string& text) { SDKInterface::CopyToClipboard(text); };
}

}  // namespace

void Start() {
    SDKInterface::OnBeforeSceneLoadRuntimeMethod();
    // A host or test that installed its own analytics sink keeps it.
    if (!QVSDK::InternalGA::HasBackend()) {
        s_mainThread = std::this_thread::get_id();
        QVSDK::InternalGA::SetBackend(&SendInternalEvent);
        s_ownsAnalytics = true;
    }
    InstallScriptHooks();
    QVSDK::RegisterScriptBindings();
    Admob::RegisterScriptBindings();
    ThirdSDK::RegisterScriptBindings();
    NativeUtil::SetDevice({&ThermalStatus, &OpenAppMarket});
}

void Stop() {
    if (s_ownsAnalytics) QVSDK::InternalGA::SetBackend(nullptr);
    NativeUtil::SetDevice({});
    QVSDK::UnregisterScriptBindings();
    Admob::UnregisterScriptBindings();
    ThirdSDK::UnregisterScriptBindings();
    s_ownsAnalytics = false;
    auto& sdk = Orvane::Lua::UtilServices::Instance().sdk;
    auto thermal = std::move(sdk.CurrentThermalStatus);
    sdk = {};
    sdk.CurrentThermalStatus = std::move(thermal);
}

}  // namespace SDKFramework::SdkHost
