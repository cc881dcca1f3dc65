#pragma once
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "core/reflection/Value.h"

namespace OrlaxEngine {
class Object;
}

namespace Framework::Log {

enum class e_LogLevel { Normal = 0, Warning = 1, Error = 2, Exception = 3 };

// The engine object a console line is linked to; may be absent.
using LogContext = OrlaxEngine::Object;

// A logger class behind CLogger. "Any object" messages are Values; an exception travels in a
// Value as a boxed std::exception_ptr.
class ILogger {
public:
    virtual ~ILogger() = default;

    virtual void Log(std::string_view message) = 0;
    virtual void Log(const Framework::Value& message) = 0;
    virtual void Log(const Framework::Value& message, const LogContext* context) = 0;
    virtual void LogWarning(std::string_view message) = 0;
    virtual void LogWarning(const Framework::Value& message) = 0;
    virtual void LogWarning(const Framework::Value& message, const LogContext* context) = 0;
    virtual void LogError(std::string_view message) = 0;
    virtual void LogError(const Framework::Value& message) = 0;
    virtual void LogError(const Framework::Value& message, const LogContext* context) = 0;
    virtual void LogException(const std::exception& exception) = 0;
    virtual void LogException(const std::exception& exception, const LogContext* context) = 0;
    virtual void Assert(bool InCondition) = 0;
    virtual void Assert(bool InCondition, std::string_view InFormat) = 0;
    // InParameters null: the format is the text itself, not formatted.
    virtual void Assert(bool InCondition, std::string_view InFormat,
                        const Framework::ValueArray* InParameters) = 0;
    virtual void Log(e_LogLevel eLogLevel, const LogContext* context, const Framework::Value& msg) = 0;
    virtual void LogFormat(e_LogLevel eLogLevel, const LogContext* context, std::string_view strFormat,
                           const Framework::ValueArray& aArgs) = 0;
    virtual void Log(std::string_view strFormat, const std::vector<std::string>& aArgs) = 0;
};

}  // namespace Framework::Log
