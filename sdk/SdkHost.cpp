#include "sdk/SdkHost.h"

#include <thread>

#include "core/logging/InternalGA.h"
#include "core/util/NativeUtil.h"
#include "engine/jobs/MainThreadQueue.h"
#include "engine/runtime/Debug.h"
#include "script/binding/Guarded.h"
#include "script/binding/LuaBinder.h"
#include "script/binding/LuaFunction.h"
#include "script/binding/StaticLibBuilder.h"
#include "scriptapi/Util.h"
#include "sdk/ads/AdScriptBindings.h"
#include "sdk/bridge/SDKInterface.h"
#include "sdk/device/DeviceScriptBindings.h"
#include "sdk/publisher/PublisherBindings.h"

namespace SDKFramework::SdkHost {
namespace {

bool s_ownsAnalytics = false;
int s_utilBinder = 0;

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

void SendInternalEvent(const std::string& eventType, const std::string& logEventKey,
                       const std::string& jsonInfo) {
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

// A device answer taken as Java would: null or another type where an object or an int is due
// is a device error.
std::shared_ptr<Device::JavaObject> ObjectAnswer(const Device::JavaValue& value, const std::string& method) {
    auto* object = std::get_if<std::shared_ptr<Device::JavaObject>>(&value);
    if (!object || !*object)
        throw Device::JavaException("java.lang.NullPointerException: " + method + " gave no object");
    return *object;
}

std::int64_t IntegerAnswer(const Device::JavaValue& value, const std::string& method) {
    auto* number = std::get_if<std::int64_t>(&value);
    if (!number) throw Device::JavaException("java.lang.NullPointerException: " + method + " gave no number");
    return *number;
}

// The package manager's installed packages (flags 0), entry by entry; an entry without a name
// matches nothing. Failures of the device reach the caller.
bool JudgeHaveApp(const std::string& pageName) {
    Device::IJavaBridge& bridge = Device::Bridge();
    if (bridge.Platform() != Device::DevicePlatform::Android) return false;
    std::shared_ptr<Device::JavaObject> activity = bridge.CurrentActivity();
    auto manager = ObjectAnswer(bridge.Call(*activity, "getPackageManager", {}), "getPackageManager");
    auto packages = ObjectAnswer(bridge.Call(*manager, "getInstalledPackages", {std::int64_t{0}}),
                                 "getInstalledPackages");
    const std::int64_t size = IntegerAnswer(bridge.Call(*packages, "size", {}), "size");
    for (std::int64_t i = 0; i < size; ++i) {
        auto entry = ObjectAnswer(bridge.Call(*packages, "get", {i}), "get");
        const Device::JavaValue name = bridge.GetField(*entry, "packageName");
        if (name.Text() && *name.Text() == pageName) return true;
    }
    return false;
}

// The media scanner indexes the one file: no MIME types, no completion listener. Failures of
// the device reach the caller.
void RefreshPhotoAlbumPreview(const std::string& FilePath) {
    Device::IJavaBridge& bridge = Device::Bridge();
    if (bridge.Platform() != Device::DevicePlatform::Android) return;
    std::shared_ptr<Device::JavaObject> activity = bridge.CurrentActivity();
    std::shared_ptr<Device::JavaClass> scanner = bridge.LoadClass("android.media.MediaScannerConnection");
    bridge.CallStatic(*scanner, "scanFile", {activity, Device::JavaTextArray{FilePath}, {}, {}});
    OrlaxEngine::Debug::Log(" Refresh PhotoAlbum Preview");
}

std::function<void(const std::string&)> TextCallback(std::shared_ptr<Orvane::Lua::LuaFunction> f) {
    if (!f) return {};
    return [f = std::move(f)](const std::string& text) {
        if (f->IsAlive()) f->Invoke(text);
    };
}

// SendFaceBookLogEvent(eventName, value = 1, parameters = nil)
int SendFaceBookLogEventBody(lua_State* L) {
    const std::string name = Orvane::Lua::Get<std::string>(L, 1);
    const float value = lua_isnoneornil(L, 2) ? 1.0f : Orvane::Lua::Get<float>(L, 2);
    std::map<std::string, std::string> parameters;
    if (lua_istable(L, 3)) {
        lua_pushnil(L);
        while (lua_next(L, 3) != 0) {
            lua_pushvalue(L, -2);
            const char* k = lua_tostring(L, -1);
            const char* v = lua_tostring(L, -2);
            if (k && v) parameters[k] = v;
            lua_pop(L, 2);
        }
    }
    FB::LogAppEvent(name, value, &parameters);
    return 0;
}

// The scripts' Util members that reach the SDKs.
void BindUtilMembers(Orvane::Lua::LuaState& state) {
    Orvane::Lua::StaticLibBuilder(state, "Orvane.Lua.Util")
        .Function("GASetUserId", [](std::string id) { SDKInterface::GASetUserId(id); })
        .Function("SetGameId", [](std::string id) { SDKInterface::SetGameId(id); })
        .Function("GATrack",
                  [](std::string type, std::string key, std::string json) {
                      SDKInterface::GATrack(GATrackInfo{type, key, json});
                  })
        .Function("GAProfileTrack",
                  [](std::string type, std::string json) {
                      SDKInterface::GAProfileTrack(GAProfileTrackInfo{type, json});
                  })
        .Function("GetPresetProperties",
                  [](std::shared_ptr<Orvane::Lua::LuaFunction> callback) {
                      if (auto cb = TextCallback(std::move(callback)))
                          SDKInterface::GetPresetProperties(std::move(cb));
                  })
        .Function("GetDeviceId",
                  [] {
                      return Orvane::Lua::Util::GetDeviceId([](std::function<void(const std::string&)> cb) {
                          SDKInterface::GetDeviceId(std::move(cb));
                      });
                  })
        .Function("GASetCommonProperties", [](std::string json) { SDKInterface::SetCommonProperties(json); })
        .Function("SendFaceBookLogEvent", &Orvane::Lua::detail::Guarded<&SendFaceBookLogEventBody>)
        .Function("SetBoardText", [](std::string text) { SDKInterface::CopyToClipboard(text); });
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
    Orvane::Lua::LuaBinder::AddOnce(s_utilBinder, &BindUtilMembers);
    QVSDK::RegisterScriptBindings();
    Admob::RegisterScriptBindings();
    ThirdSDK::RegisterScriptBindings();
    NativeUtil::SetDevice({&ThermalStatus, &OpenAppMarket, &JudgeHaveApp, &RefreshPhotoAlbumPreview});
}

void Stop() {
    if (s_ownsAnalytics) QVSDK::InternalGA::SetBackend(nullptr);
    NativeUtil::SetDevice({});
    QVSDK::UnregisterScriptBindings();
    Admob::UnregisterScriptBindings();
    ThirdSDK::UnregisterScriptBindings();
    s_ownsAnalytics = false;
    Orvane::Lua::LuaBinder::RemoveOnce(s_utilBinder);
}

}  // namespace SDKFramework::SdkHost
