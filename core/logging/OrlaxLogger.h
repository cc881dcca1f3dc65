/*
 * Declares a final ILogger whose overloads differ in the form of the message: plain text, a Value,
 * or a format string with its arguments. Some overloads also take a LogContext by pointer, and two
 * of them take the level as an argument instead of having it in the method name.
 */
#pragma once
#include "core/logging/ILogger.h"

namespace Framework::Log {

// The default logger: every line goes to the engine console.
class OrlaxLogger final : public ILogger {
public:
    void Log(std::string_view message) override;
    void Log(const Framework::Value& message) override;
    void Log(const Framework::Value& message, const LogContext* context) override;
    void LogWarning(std::string_view message) override;
    void LogWarning(const Framework::Value& message) override;
    void LogWarning(const Framework::Value& message, const LogContext* context) override;
    void LogError(std::string_view message) override;
    void LogError(const Framework::Value& message) override;
    void LogError(const Framework::Value& message, const LogContext* context) override;
    void LogException(const std::exception& exception) override;
    void LogException(const std::exception& exception, const LogContext* context) override;
    // The Assert overloads take the tested condition first, so the call is made, and its arguments
    // are evaluated, whether or not the condition holds.
    void Assert(bool InCondition) override;
    void Assert(bool InCondition, std::string_view InFormat) override;
    void Assert(bool InCondition, std::string_view InFormat,
                const Framework::ValueArray* InParameters) override;
    void Log(e_LogLevel eLogLevel, const LogContext* context, const Framework::Value& msg) override;
    void LogFormat(e_LogLevel eLogLevel, const LogContext* context, std::string_view strFormat,
                   const Framework::ValueArray& aArgs) override;
    // These arguments are already strings, unlike the Value arrays that LogFormat and the longest
    // Assert take.
    void Log(std::string_view strFormat, const std::vector<std::string>& aArgs) override;
};

}  // namespace Framework::Log
