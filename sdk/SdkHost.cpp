#include "sdk/SdkHost.h"

#include "core/InternalGA.h"
#include "engine/MainThreadQueue.h"
#include "script/UtilServices.h"
#include "sdk/bridge/SDKInterface.h"

namespace SDKFramework::SdkHost {
namespace {

bool s_ownsAnalytics = false;

// Internal events come from any thread (the resource update unpacks on a worker); the facade
// is the main thread's.
void SendInternalEvent(const std::string& eventType, const std::string& logEventKey, const std::string& jsonInfo) {
    OrlaxEngine::MainThreadQueue::Post([info = GATrackInfo{eventType, logEventKey, jsonInfo}] {
        SDKInterface::GATrack(info);
    });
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
        QVSDK::InternalGA::SetBackend(&SendInternalEvent);
        s_ownsAnalytics = true;
    }
    InstallScriptHooks();
}

void Stop() {
    if (s_ownsAnalytics) QVSDK::InternalGA::SetBackend(nullptr);
    s_ownsAnalytics = false;
    auto& sdk = Orvane::Lua::UtilServices::Instance().sdk;
    auto thermal = std::move(sdk.CurrentThermalStatus);
    sdk = {};
    sdk.CurrentThermalStatus = std::move(thermal);
}

}  // namespace SDKFramework::SdkHost
