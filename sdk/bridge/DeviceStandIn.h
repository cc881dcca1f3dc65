#pragma once
// The in-process device side: what the host runs against where there is no device SDK. Knows
// the SDK interface class, the Facebook wrapper and java.util.HashMap; records every call;
// answers through a method table. The activity has a power service, a package manager with a
// settable list of installed packages, and the media scanner records what it was asked to scan. Tests drive
// answers and pushes from their own threads. Modes: a device with the classes, a device without them ("no
// such class"), iOS (no Java bridge, but a mobile platform) and a platform that is no device at all.
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "sdk/bridge/JavaBridge.h"

namespace SDKFramework::Device {

class StandInBridge : public IJavaBridge {
public:
    enum class Mode { Device, NoSuchClass, IOS, NonDevice };

    struct CallRecord {
        std::string className;
        std::string method;
        std::vector<JavaValue> args;
        // "<null>" for null, "<absent>" past the end, "[a, b]" for a text array
        std::string ArgText(std::size_t i) const;
        std::shared_ptr<JavaProxy> Proxy() const;  // the first proxy argument, if any
    };
    // Runs on the calling thread, after the call was recorded.
    using Handler = std::function<void(const CallRecord&)>;

    // An object made by NewObject or answered by the device; records what was called on it.
    class Object : public JavaObject {
    public:
        using JavaObject::JavaObject;
        std::vector<CallRecord> calls;
        std::map<std::string, JavaValue> fields;  // what GetField reads
        std::vector<JavaValue> elements;          // a java.util.List's size() and get(i)
    };

    // One MediaScannerConnection.scanFile request.
    struct MediaScan {
        std::string contextClass;
        JavaTextArray paths;
        std::optional<JavaTextArray> mimeTypes;  // none when null was passed
        bool listener = false;
    };

    explicit StandInBridge(Mode mode = Mode::Device);
    // The stand-in the client runs with: placeholder keys for the outside packages, a device id,
    // and an error answer to every other call that expects one.
    static std::shared_ptr<StandInBridge> WithDefaults();

    DevicePlatform Platform() const override;
    std::shared_ptr<JavaClass> LoadClass(const std::string& name) override;
    JavaValue CallStatic(const JavaClass& cls, const std::string& method,
                         const std::vector<JavaValue>& args) override;
    std::shared_ptr<JavaObject> NewObject(const std::string& className,
                                          const std::vector<JavaValue>& args) override;
    JavaValue Call(JavaObject& object, const std::string& method,
                   const std::vector<JavaValue>& args) override;
    JavaValue GetField(JavaObject& object, const std::string& field) override;
    std::shared_ptr<JavaObject> CurrentActivity() override;

    void SetMode(Mode mode);
    void On(const std::string& method, Handler handler);
    // Calls of this static method raise a device exception with the text.
    void Fail(const std::string& method, std::string failureText);
    // A handler for every method that has none of its own.
    void OnAnyOther(Handler handler);
    // What a method of a device object (by class name) answers; unset methods answer null.
    using ObjectHandler = std::function<JavaValue(const CallRecord&)>;
    void OnObject(const std::string& className, const std::string& method, ObjectHandler handler);
    // The activity answers getSystemService("power") with a power manager whose thermal
    // status is this value, and getPackageName with "com.orvane.client".
    void SetThermalStatus(int status);
    // What the package manager's getInstalledPackages lists, in order; a none name is an entry
    // whose packageName is null. Empty at start.
    void SetInstalledPackages(std::vector<std::optional<std::string>> packageNames);
    std::vector<MediaScan> MediaScans() const;

    std::vector<CallRecord> Calls() const;
    std::vector<std::string> Methods() const;  // static calls, in order
    std::size_t LoadAttempts() const;
    std::vector<std::shared_ptr<Object>> Objects() const;

    // Any thread: answers through the proxy of the n-th static call that carried one.
    void AnswerSuccess(std::size_t callIndex, const std::string& text);
    void AnswerError(std::size_t callIndex, const std::string& text);
    // Any thread: a message pushed unasked to a host object.
    static void Push(const std::string& objectName, const std::string& method,
                     std::optional<std::string> text);

    // Answers a proxy: "onSuccess" or "onError" with one text.
    static void Answer(const std::shared_ptr<JavaProxy>& proxy, bool success, const std::string& text);

private:
    std::shared_ptr<JavaProxy> ProxyOfCall(std::size_t callIndex) const;
    // Under the lock.
    Object& OwnObject(JavaObject& object) const;
    JavaValue BuiltInAnswer(Object& object, const CallRecord& call);

    mutable std::mutex m_mutex;
    Mode m_mode;
    std::map<std::string, Handler> m_handlers;
    std::map<std::pair<std::string, std::string>, ObjectHandler> m_objectHandlers;
    std::shared_ptr<Object> m_activity;
    std::shared_ptr<Object> m_packageManager;
    int m_thermalStatus = 0;
    std::vector<std::optional<std::string>> m_installed;
    std::vector<MediaScan> m_scans;
    std::map<std::string, std::string> m_failures;
    Handler m_anyOther;
    std::vector<CallRecord> m_calls;
    std::vector<std::shared_ptr<Object>> m_objects;
    std::size_t m_loads = 0;
};

}  // namespace SDKFramework::Device
