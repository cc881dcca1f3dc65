#include "sdk/bridge/DeviceStandIn.h"

#include <utility>

namespace SDKFramework::Device {
namespace {

const std::set<std::string>& KnownClasses() {
    static const std::set<std::string> classes = {"com.SDKAdapter.Interface",
                                                  "com.corrabel.aggregate.api.impl.FacebookAndroidWrapper",
                                                  "java.util.HashMap", "android.net.Uri", "android.content.Intent",
                                                  "android.os.PowerManager"};
    return classes;
}

}  // namespace

std::string StandInBridge::CallRecord::ArgText(std::size_t i) const {
    if (i >= args.size()) return "<absent>";
    return std::visit(
        [](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>) return "<null>";
            else if constexpr (std::is_same_v<T, std::string>) return v;
            else if constexpr (std::is_same_v<T, bool>) return v ? "true" : "false";
            else if constexpr (std::is_same_v<T, std::int64_t>) return std::to_string(v);
            else if constexpr (std::is_same_v<T, float>) return std::to_string(v);
            else if constexpr (std::is_same_v<T, std::shared_ptr<JavaObject>>) return "<object " + v->className() + ">";
            else return "<proxy " + v->interfaceName() + ">";
        },
        static_cast<const JavaValueBase&>(args[i]));
}

std::shared_ptr<JavaProxy> StandInBridge::CallRecord::Proxy() const {
    for (const JavaValue& a : args)
        if (auto* p = std::get_if<std::shared_ptr<JavaProxy>>(&a)) return *p;
    return nullptr;
}

StandInBridge::StandInBridge(Mode mode) : m_mode(mode) {}

std::shared_ptr<StandInBridge> StandInBridge::WithDefaults() {
    auto bridge = std::make_shared<StandInBridge>();
    bridge->On("InitThirdSDK", [](const CallRecord& c) { Answer(c.Proxy(), true, "standin-" + c.ArgText(0) + "-key"); });
    bridge->On("GetDeviceId", [](const CallRecord& c) { Answer(c.Proxy(), true, "standin-device"); });
    bridge->On("GetPresetProperties", [](const CallRecord& c) { Answer(c.Proxy(), true, "{}"); });
    bridge->OnAnyOther([](const CallRecord& c) {
        if (auto proxy = c.Proxy()) Answer(proxy, false, "not available on this machine");
    });
    return bridge;
}

DevicePlatform StandInBridge::Platform() const {
    std::lock_guard lock(m_mutex);
    switch (m_mode) {
        case Mode::Device:
        case Mode::NoSuchClass: return DevicePlatform::Android;
        case Mode::IOS: return DevicePlatform::IOS;
        case Mode::NonDevice: break;
    }
    return DevicePlatform::Other;
}

std::shared_ptr<JavaClass> StandInBridge::LoadClass(const std::string& name) {
    std::lock_guard lock(m_mutex);
    ++m_loads;
    if (m_mode == Mode::IOS || m_mode == Mode::NonDevice)
        throw JavaException("the Java bridge is not available on this platform");
    if (m_mode == Mode::NoSuchClass || !KnownClasses().contains(name))
        throw JavaException("java.lang.ClassNotFoundException: " + name);
    return std::make_shared<JavaClass>(JavaClass{name});
}

JavaValue StandInBridge::CallStatic(const JavaClass& cls, const std::string& method,
                                    const std::vector<JavaValue>& args) {
    Handler handler;
    CallRecord call{cls.name, method, args};
    {
        std::lock_guard lock(m_mutex);
        if (m_mode != Mode::Device) throw JavaException("the Java bridge is not available on this platform");
        m_calls.push_back(call);
        if (auto f = m_failures.find(method); f != m_failures.end()) throw JavaException(f->second);
        if (cls.name == "android.net.Uri" && method == "parse")
            return std::shared_ptr<JavaObject>(std::make_shared<Object>("android.net.Uri"));
        auto h = m_handlers.find(method);
        handler = h != m_handlers.end() ? h->second : m_anyOther;
    }
    if (handler) handler(call);
    return {};
}

std::shared_ptr<JavaObject> StandInBridge::NewObject(const std::string& className, const std::vector<JavaValue>&) {
    std::lock_guard lock(m_mutex);
    if (m_mode != Mode::Device) throw JavaException("the Java bridge is not available on this platform");
    if (!KnownClasses().contains(className)) throw JavaException("java.lang.ClassNotFoundException: " + className);
    auto object = std::make_shared<Object>(className);
    m_objects.push_back(object);
    return object;
}

JavaValue StandInBridge::Call(JavaObject& object, const std::string& method, const std::vector<JavaValue>& args) {
    ObjectHandler handler;
    CallRecord call{object.className(), method, args};
    {
        std::lock_guard lock(m_mutex);
        if (m_mode != Mode::Device) throw JavaException("the Java bridge is not available on this platform");
        auto* own = dynamic_cast<Object*>(&object);
        if (!own) throw JavaException("not an object of this bridge");
        own->calls.push_back(call);
        if (auto h = m_objectHandlers.find({object.className(), method}); h != m_objectHandlers.end()) handler = h->second;
        else if (object.className() == "android.app.Activity" && method == "getSystemService" && call.ArgText(0) == "power")
            return std::shared_ptr<JavaObject>(std::make_shared<Object>("android.os.PowerManager"));
        else if (object.className() == "android.os.PowerManager" && method == "getCurrentThermalStatus")
            return static_cast<std::int64_t>(m_thermalStatus);
        else if (object.className() == "android.app.Activity" && method == "getPackageName")
            return "com.orvane.client";
    }
    return handler ? handler(call) : JavaValue();
}

std::shared_ptr<JavaObject> StandInBridge::CurrentActivity() {
    std::lock_guard lock(m_mutex);
    if (m_mode != Mode::Device) throw JavaException("the Java bridge is not available on this platform");
    if (!m_activity) m_activity = std::make_shared<Object>("android.app.Activity");
    return m_activity;
}

void StandInBridge::OnObject(const std::string& className, const std::string& method, ObjectHandler handler) {
    std::lock_guard lock(m_mutex);
    m_objectHandlers[{className, method}] = std::move(handler);
}

void StandInBridge::SetThermalStatus(int status) {
    std::lock_guard lock(m_mutex);
    m_thermalStatus = status;
}

void StandInBridge::SetMode(Mode mode) {
    std::lock_guard lock(m_mutex);
    m_mode = mode;
}

void StandInBridge::On(const std::string& method, Handler handler) {
    std::lock_guard lock(m_mutex);
    m_handlers[method] = std::move(handler);
}

void StandInBridge::Fail(const std::string& method, std::string failureText) {
    std::lock_guard lock(m_mutex);
    m_failures[method] = std::move(failureText);
}

void StandInBridge::OnAnyOther(Handler handler) {
    std::lock_guard lock(m_mutex);
    m_anyOther = std::move(handler);
}

std::vector<StandInBridge::CallRecord> StandInBridge::Calls() const {
    std::lock_guard lock(m_mutex);
    return m_calls;
}

std::vector<std::string> StandInBridge::Methods() const {
    std::lock_guard lock(m_mutex);
    std::vector<std::string> names;
    for (const auto& c : m_calls) names.push_back(c.method);
    return names;
}

std::size_t StandInBridge::LoadAttempts() const {
    std::lock_guard lock(m_mutex);
    return m_loads;
}

std::vector<std::shared_ptr<StandInBridge::Object>> StandInBridge::Objects() const {
    std::lock_guard lock(m_mutex);
    return m_objects;
}

std::shared_ptr<JavaProxy> StandInBridge::ProxyOfCall(std::size_t callIndex) const {
    std::lock_guard lock(m_mutex);
    if (callIndex >= m_calls.size()) return nullptr;
    return m_calls[callIndex].Proxy();
}

void StandInBridge::AnswerSuccess(std::size_t callIndex, const std::string& text) {
    Answer(ProxyOfCall(callIndex), true, text);
}

void StandInBridge::AnswerError(std::size_t callIndex, const std::string& text) {
    Answer(ProxyOfCall(callIndex), false, text);
}

void StandInBridge::Answer(const std::shared_ptr<JavaProxy>& proxy, bool success, const std::string& text) {
    if (!proxy) throw std::logic_error("that call carried no callback");
    proxy->Invoke(success ? "onSuccess" : "onError", {JavaValue(text)});
}

void StandInBridge::Push(const std::string& objectName, const std::string& method, std::optional<std::string> text) {
    SendToHost(objectName, method, std::move(text));
}

}  // namespace SDKFramework::Device
