#pragma once
// The device side as the SDK layer sees it: classes loaded by name, static calls with text,
// number, boolean, text-array and object arguments, objects created and called by name, their
// fields read by name, and proxies whose methods the device calls on its own threads. Messages the device
// pushes unasked go to a named host object on the main thread (SendToHost). Every failure is a JavaException
// with its text.
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace SDKFramework::Device {

enum class DevicePlatform { Android, IOS, Other };

class JavaException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct JavaClass {
    std::string name;
};

// An object living on the device side.
class JavaObject {
public:
    explicit JavaObject(std::string className) : m_className(std::move(className)) {}
    virtual ~JavaObject() = default;
    const std::string& className() const { return m_className; }

private:
    std::string m_className;
};

struct JavaValue;

// A host object the device sees as an implementation of a device interface. Invoke may run on
// any device thread.
class JavaProxy {
public:
    explicit JavaProxy(std::string interfaceName) : m_interface(std::move(interfaceName)) {}
    virtual ~JavaProxy() = default;
    const std::string& interfaceName() const { return m_interface; }
    virtual void Invoke(const std::string& method, const std::vector<JavaValue>& args) = 0;

private:
    std::string m_interface;
};

// A String[] argument.
using JavaTextArray = std::vector<std::string>;

// null, text, 64-bit integer, single-precision float, boolean, device object, host proxy, text array.
using JavaValueBase = std::variant<std::monostate, std::string, std::int64_t, float, bool,
                                   std::shared_ptr<JavaObject>, std::shared_ptr<JavaProxy>, JavaTextArray>;
struct JavaValue : JavaValueBase {
    using JavaValueBase::JavaValueBase;
    JavaValue() = default;
    JavaValue(const char* text) : JavaValueBase(std::string(text)) {}
    JavaValue(const std::optional<std::string>& text) : JavaValueBase(ToBase(text)) {}
    bool IsNull() const { return std::holds_alternative<std::monostate>(*this); }
    const std::string* Text() const { return std::get_if<std::string>(this); }
    const JavaTextArray* TextArray() const { return std::get_if<JavaTextArray>(this); }

private:
    static JavaValueBase ToBase(const std::optional<std::string>& text) {
        if (!text) return std::monostate{};
        return *text;
    }
};

class IJavaBridge {
public:
    virtual ~IJavaBridge() = default;
    virtual DevicePlatform Platform() const = 0;
    virtual std::shared_ptr<JavaClass> LoadClass(const std::string& name) = 0;
    virtual JavaValue CallStatic(const JavaClass& cls, const std::string& method,
                                 const std::vector<JavaValue>& args) = 0;
    virtual std::shared_ptr<JavaObject> NewObject(const std::string& className,
                                                  const std::vector<JavaValue>& args) = 0;
    virtual JavaValue Call(JavaObject& object, const std::string& method,
                           const std::vector<JavaValue>& args) = 0;
    // An instance field of the object; a JavaException when it has none of that name.
    virtual JavaValue GetField(JavaObject& object, const std::string& field) = 0;
    // The application's current activity.
    virtual std::shared_ptr<JavaObject> CurrentActivity() = 0;
};

// The bridge of the process (the in-process stand-in unless one was installed). Main thread.
IJavaBridge& Bridge();
void InstallBridge(std::shared_ptr<IJavaBridge> bridge);

// A host object that takes pushed messages by method name.
class IHostMessageTarget {
public:
    virtual ~IHostMessageTarget() = default;
    // False when the object has no such method.
    virtual bool ReceiveHostMessage(const std::string& method, const std::optional<std::string>& text) = 0;
};

// Any thread: delivers (method, text) to the scene object of that name on the main thread.
void SendToHost(std::string objectName, std::string method, std::optional<std::string> text);

}  // namespace SDKFramework::Device
