/*
 * Imitates the device's Java side in memory, so that host code can make its calls and get answers
 * without a device. Static calls are recorded, then end in a set failure, a built-in answer or a
 * handler from the table; object calls are recorded on the object and go to an object handler or
 * BuiltInAnswer. One mutex guards the mode, tables and records, and handlers run after it is
 * released so they can use the bridge again. Answers to static calls travel through the proxy
 * among the arguments, not through the return value. The mode decides which operations throw.
 */
#include "sdk/bridge/DeviceStandIn.h"

#include <utility>

namespace SDKFramework::Device {
namespace {

// LoadClass and NewObject accept only these names. The activity, package manager and list classes
// are absent because the bridge creates those objects itself.
const std::set<std::string>& KnownClasses() {
    static const std::set<std::string> classes = {"com.SDKAdapter.Interface",
                                                  "com.corrabel.aggregate.api.impl.FacebookAndroidWrapper",
                                                  "java.util.HashMap",
                                                  "android.net.Uri",
                                                  "android.content.Intent",
                                                  "android.os.PowerManager",
                                                  "android.media.MediaScannerConnection"};
    return classes;
}

JavaException NoSuchMethod(const std::string& method) {
    return JavaException("java.lang.NoSuchMethodError: " + method);
}

// scanFile(Context, String[] paths, String[] mimeTypes, OnScanCompletedListener): the device
// picks the overload by the argument types, so anything else is no such method.
StandInBridge::MediaScan ReadMediaScan(const std::vector<JavaValue>& args) {
    if (args.size() != 4) throw NoSuchMethod("scanFile");
    const auto* context = std::get_if<std::shared_ptr<JavaObject>>(&args[0]);
    const JavaTextArray* paths = args[1].TextArray();
    // A null object reference is refused as well as a wrong type, since the context's class name
    // is read next.
    if (!context || !*context || !paths) throw NoSuchMethod("scanFile");
    StandInBridge::MediaScan scan{(*context)->className(), *paths, std::nullopt, false};
    // Null leaves mimeTypes unset, which keeps it distinct from an empty array; any other type is
    // an error.
    if (const JavaTextArray* mimeTypes = args[2].TextArray())
        scan.mimeTypes = *mimeTypes;
    else if (!args[2].IsNull())
        throw NoSuchMethod("scanFile");
    // Only the presence of a listener is noted; it is not called back.
    scan.listener = std::holds_alternative<std::shared_ptr<JavaProxy>>(args[3]);
    if (!scan.listener && !args[3].IsNull()) throw NoSuchMethod("scanFile");
    return scan;
}

}  // namespace

std::string StandInBridge::CallRecord::ArgText(std::size_t i) const {
    if (i >= args.size()) return "<absent>";
    // Each type the value can hold gets its own branch at compile time, and the last one takes the
    // text array. Floats print with six decimals, so 0.5 becomes "0.500000".
    return std::visit(
        [](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>)
                return "<null>";
            else if constexpr (std::is_same_v<T, std::string>)
                return v;
            else if constexpr (std::is_same_v<T, bool>)
                return v ? "true" : "false";
            else if constexpr (std::is_same_v<T, std::int64_t>)
                return std::to_string(v);
            else if constexpr (std::is_same_v<T, float>)
                return std::to_string(v);
            else if constexpr (std::is_same_v<T, std::shared_ptr<JavaObject>>)
                return "<object " + v->className() + ">";
            else if constexpr (std::is_same_v<T, std::shared_ptr<JavaProxy>>)
                return "<proxy " + v->interfaceName() + ">";
            else {
                std::string text = "[";
                for (std::size_t k = 0; k < v.size(); ++k) text += (k ? ", " : "") + v[k];
                return text + "]";
            }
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
    // A first argument of "abc" is answered with "standin-abc-key". The answer is given inside
    // CallStatic, so the caller's proxy has already run when the call returns.
    bridge->On("InitThirdSDK",
               [](const CallRecord& c) { Answer(c.Proxy(), true, "standin-" + c.ArgText(0) + "-key"); });
    bridge->On("GetDeviceId", [](const CallRecord& c) { Answer(c.Proxy(), true, "standin-device"); });
    bridge->On("GetPresetProperties", [](const CallRecord& c) { Answer(c.Proxy(), true, "{}"); });
    // Calls without a proxy are passed over here, because Answer throws when there is none to
    // answer.
    bridge->OnAnyOther([](const CallRecord& c) {
        if (auto proxy = c.Proxy()) Answer(proxy, false, "not available on this machine");
    });
    return bridge;
}

DevicePlatform StandInBridge::Platform() const {
    std::lock_guard lock(m_mutex);
    switch (m_mode) {
        case Mode::Device:
        // A device that lacks the classes still reports Android; only loading and calling fail
        // there.
        case Mode::NoSuchClass:
            return DevicePlatform::Android;
        case Mode::IOS:
            return DevicePlatform::IOS;
        case Mode::NonDevice:
            break;
    }
    return DevicePlatform::Other;
}

std::shared_ptr<JavaClass> StandInBridge::LoadClass(const std::string& name) {
    std::lock_guard lock(m_mutex);
    // Counted before the checks, so refused loads show up in LoadAttempts too.
    ++m_loads;
    if (m_mode == Mode::IOS || m_mode == Mode::NonDevice)
        throw JavaException("the Java bridge is not available on this platform");
    if (m_mode == Mode::NoSuchClass || !KnownClasses().contains(name))
        throw JavaException("java.lang.ClassNotFoundException: " + name);
    return std::make_shared<JavaClass>(JavaClass{name});
}

// The order matters: mode check, record, set failure, built-in methods, then the method's own
// handler or the catch-all. A set failure thus overrides even the built-in methods.
JavaValue StandInBridge::CallStatic(const JavaClass& cls, const std::string& method,
                                    const std::vector<JavaValue>& args) {
    Handler handler;
    CallRecord call{cls.name, method, args};
    {
        std::lock_guard lock(m_mutex);
        if (m_mode != Mode::Device) throw JavaException("the Java bridge is not available on this platform");
        // Recorded before anything that can throw, so a call that fails is still listed in Calls.
        // Calls refused for the mode are not.
        m_calls.push_back(call);
        if (auto f = m_failures.find(method); f != m_failures.end()) throw JavaException(f->second);
        if (cls.name == "android.net.Uri" && method == "parse")
            return std::shared_ptr<JavaObject>(std::make_shared<Object>("android.net.Uri"));
        if (cls.name == "android.media.MediaScannerConnection" && method == "scanFile") {
            // If the arguments match no overload this throws before the push, and MediaScans keeps
            // only well-formed requests.
            m_scans.push_back(ReadMediaScan(args));
            return {};
        }
        auto h = m_handlers.find(method);
        // The handler is copied out under the lock, so replacing it from another thread does not
        // disturb the one about to run.
        handler = h != m_handlers.end() ? h->second : m_anyOther;
    }
    // Handlers return nothing, so the static call itself gives null whatever the handler answers.
    if (handler) handler(call);
    return {};
}

// Constructor arguments are ignored. The object is kept in m_objects, in order of creation, so
// that what was called on it can be read later.
std::shared_ptr<JavaObject> StandInBridge::NewObject(const std::string& className,
                                                     const std::vector<JavaValue>&) {
    std::lock_guard lock(m_mutex);
    if (m_mode != Mode::Device) throw JavaException("the Java bridge is not available on this platform");
    if (!KnownClasses().contains(className))
        throw JavaException("java.lang.ClassNotFoundException: " + className);
    auto object = std::make_shared<Object>(className);
    m_objects.push_back(object);
    return object;
}

JavaValue StandInBridge::Call(JavaObject& object, const std::string& method,
                              const std::vector<JavaValue>& args) {
    ObjectHandler handler;
    CallRecord call{object.className(), method, args};
    {
        std::lock_guard lock(m_mutex);
        Object& own = OwnObject(object);
        // Object calls are kept on the object itself and do not appear in Calls or Methods.
        own.calls.push_back(call);
        // The table is asked first, so OnObject can override a built-in answer for that class and
        // method.
        auto h = m_objectHandlers.find({object.className(), method});
        // The built-in answer is worked out with the lock still held, so BuiltInAnswer must not
        // lock or call the bridge's public methods.
        if (h == m_objectHandlers.end()) return BuiltInAnswer(own, call);
        handler = h->second;
    }
    return handler(call);
}

// Pairs of class and method not handled here fall through to the null at the end, while wrong
// arguments to the package and list methods throw as a device would.
JavaValue StandInBridge::BuiltInAnswer(Object& object, const CallRecord& call) {
    const std::string& cls = object.className();
    const std::string& method = call.method;
    if (cls == "android.app.Activity") {
        // Each request makes a new power manager, but the thermal status lives in the bridge, so
        // they all report the same value.
        if (method == "getSystemService" && call.ArgText(0) == "power")
            return std::shared_ptr<JavaObject>(std::make_shared<Object>("android.os.PowerManager"));
        if (method == "getPackageName") return "com.orvane.client";
        if (method == "getPackageManager") {
            // Created once and reused, so the calls recorded on it add up across requests.
            if (!m_packageManager)
                m_packageManager = std::make_shared<Object>("android.content.pm.PackageManager");
            return std::shared_ptr<JavaObject>(m_packageManager);
        }
    } else if (cls == "android.os.PowerManager" && method == "getCurrentThermalStatus") {
        return static_cast<std::int64_t>(m_thermalStatus);
    } else if (cls == "android.content.pm.PackageManager" && method == "getInstalledPackages") {
        // Exactly one integer argument is required, but its value has no effect on the list.
        if (call.args.size() != 1 || !std::holds_alternative<std::int64_t>(call.args[0]))
            throw NoSuchMethod(method);
        // The list is a snapshot: a later SetInstalledPackages does not change one already handed
        // out.
        auto list = std::make_shared<Object>("java.util.List");
        for (const auto& name : m_installed) {
            auto info = std::make_shared<Object>("android.content.pm.PackageInfo");
            // The field is set even when the name is none, so reading it gives null instead of a
            // missing-field error.
            info->fields["packageName"] = JavaValue(name);
            list->elements.emplace_back(std::shared_ptr<JavaObject>(std::move(info)));
        }
        return std::shared_ptr<JavaObject>(std::move(list));
    } else if (cls == "java.util.List") {
        if (method == "size") return static_cast<std::int64_t>(object.elements.size());
        if (method == "get") {
            const auto* index = call.args.size() == 1 ? std::get_if<std::int64_t>(&call.args[0]) : nullptr;
            if (!index) throw NoSuchMethod(method);
            // The negative check comes before the cast, which would turn -1 into a huge unsigned
            // number. With two elements, 0 and 1 are valid and 2 throws.
            if (*index < 0 || static_cast<std::uint64_t>(*index) >= object.elements.size())
                throw JavaException("java.lang.IndexOutOfBoundsException: " + std::to_string(*index));
            return object.elements[static_cast<std::size_t>(*index)];
        }
    }
    return {};
}

JavaValue StandInBridge::GetField(JavaObject& object, const std::string& field) {
    std::lock_guard lock(m_mutex);
    const Object& own = OwnObject(object);
    auto f = own.fields.find(field);
    // A field that exists but holds null is returned as null; only an unknown name throws.
    if (f == own.fields.end()) throw JavaException("java.lang.NoSuchFieldException: " + field);
    return f->second;
}

// Call and GetField both come through here, so the mode check and the type check apply to each.
// The cast refuses objects that some other bridge made, since they have no call record or fields
// to use.
StandInBridge::Object& StandInBridge::OwnObject(JavaObject& object) const {
    if (m_mode != Mode::Device) throw JavaException("the Java bridge is not available on this platform");
    auto* own = dynamic_cast<Object*>(&object);
    if (!own) throw JavaException("not an object of this bridge");
    return *own;
}

std::shared_ptr<JavaObject> StandInBridge::CurrentActivity() {
    std::lock_guard lock(m_mutex);
    if (m_mode != Mode::Device) throw JavaException("the Java bridge is not available on this platform");
    // Made on first use and kept, so every caller gets the same activity with one call record. It
    // is not listed in Objects.
    if (!m_activity) m_activity = std::make_shared<Object>("android.app.Activity");
    return m_activity;
}

void StandInBridge::OnObject(const std::string& className, const std::string& method, ObjectHandler handler) {
    std::lock_guard lock(m_mutex);
    // A second handler for the same class and method replaces the first.
    m_objectHandlers[{className, method}] = std::move(handler);
}

// The value is read at each getCurrentThermalStatus call, so power managers handed out earlier
// report the change too.
void StandInBridge::SetThermalStatus(int status) {
    std::lock_guard lock(m_mutex);
    m_thermalStatus = status;
}

void StandInBridge::SetInstalledPackages(std::vector<std::optional<std::string>> packageNames) {
    std::lock_guard lock(m_mutex);
    m_installed = std::move(packageNames);
}

std::vector<StandInBridge::MediaScan> StandInBridge::MediaScans() const {
    std::lock_guard lock(m_mutex);
    return m_scans;
}

// Applies from the next operation on. Objects handed out earlier stay alive, but calls and field
// reads on them throw until the mode is Device again.
void StandInBridge::SetMode(Mode mode) {
    std::lock_guard lock(m_mutex);
    m_mode = mode;
}

// The key is the method name alone, so the handler serves that method on any class. An empty
// handler silences the method: it is found before the catch-all, and CallStatic skips it and
// returns null.
void StandInBridge::On(const std::string& method, Handler handler) {
    std::lock_guard lock(m_mutex);
    m_handlers[method] = std::move(handler);
}

// Failures are looked up before handlers, so a later On for the same method does not lift one.
void StandInBridge::Fail(const std::string& method, std::string failureText) {
    std::lock_guard lock(m_mutex);
    m_failures[method] = std::move(failureText);
}

void StandInBridge::OnAnyOther(Handler handler) {
    std::lock_guard lock(m_mutex);
    m_anyOther = std::move(handler);
}

// Returns a copy, so the caller can go through it while other threads keep calling. The proxies
// and objects in the arguments are still shared.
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

// The vector is a copy but the objects are shared, and Call appends to their records under the
// bridge's lock. Read those records when no other thread is calling the objects.
std::vector<std::shared_ptr<StandInBridge::Object>> StandInBridge::Objects() const {
    std::lock_guard lock(m_mutex);
    return m_objects;
}

// The index counts from zero over all recorded static calls, with or without a proxy, as in Calls.
// An index past the end gives null, which Answer turns into an exception.
std::shared_ptr<JavaProxy> StandInBridge::ProxyOfCall(std::size_t callIndex) const {
    std::lock_guard lock(m_mutex);
    if (callIndex >= m_calls.size()) return nullptr;
    return m_calls[callIndex].Proxy();
}

void StandInBridge::AnswerSuccess(std::size_t callIndex, const std::string& text) {
    // The lookup releases the lock before the answer goes out, so the proxy's code may call the
    // bridge again.
    Answer(ProxyOfCall(callIndex), true, text);
}

void StandInBridge::AnswerError(std::size_t callIndex, const std::string& text) {
    Answer(ProxyOfCall(callIndex), false, text);
}

// The proxy runs on the calling thread, and whatever it throws reaches the caller.
void StandInBridge::Answer(const std::shared_ptr<JavaProxy>& proxy, bool success, const std::string& text) {
    if (!proxy) throw std::logic_error("that call carried no callback");
    proxy->Invoke(success ? "onSuccess" : "onError", {JavaValue(text)});
}

// Uses no bridge state, so it needs neither an instance nor the lock.
void StandInBridge::Push(const std::string& objectName, const std::string& method,
                         std::optional<std::string> text) {
    SendToHost(objectName, method, std::move(text));
}

}  // namespace SDKFramework::Device
