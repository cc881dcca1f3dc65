#pragma once
// The framework's logging facade. The logger class is chosen at the first call: the full class
// name in the file "DI/Logger.txt" of the working folder when it exists, else OrlaxLogger. Only
// registered classes can be chosen (OrlaxLogger, EmptyLogger, and any RegisterLoggerClass adds).
#include <concepts>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/logging/ILogger.h"

namespace Framework::Log {

class CLogger {
public:
    static constexpr std::string_view DI_FILE = "DI/Logger.txt";
    static constexpr std::string_view DEFAULT = "Framework.Log.OrlaxLogger";

    template <class T>
    static constexpr bool IsText = std::is_convertible_v<const T&, std::string_view>;

    static void Log(std::string_view message) { CheckInstance().Log(message); }
    template <class T>
    requires(!IsText<T>) static void Log(const T& message) {
        CheckInstance().Log(Framework::ToValue(message));
    }
    template <class T>
    static void Log(const T& message, const LogContext* context) {
        CheckInstance().Log(Framework::ToValue(message), context);
    }
    static void LogWarning(std::string_view message) { CheckInstance().LogWarning(message); }
    template <class T>
    requires(!IsText<T>) static void LogWarning(const T& message) {
        CheckInstance().LogWarning(Framework::ToValue(message));
    }
    template <class T>
    static void LogWarning(const T& message, const LogContext* context) {
        CheckInstance().LogWarning(Framework::ToValue(message), context);
    }
    static void LogError(std::string_view message) { CheckInstance().LogError(message); }
    template <class T>
    requires(!IsText<T>) static void LogError(const T& message) {
        CheckInstance().LogError(Framework::ToValue(message));
    }
    template <class T>
    static void LogError(const T& message, const LogContext* context) {
        CheckInstance().LogError(Framework::ToValue(message), context);
    }
    static void LogException(const std::exception& exception) { CheckInstance().LogException(exception); }
    static void LogException(const std::exception& exception, const LogContext* context) {
        CheckInstance().LogException(exception, context);
    }
    static void Assert(bool InCondition) { CheckInstance().Assert(InCondition); }
    static void Assert(bool InCondition, std::string_view InFormat) {
        CheckInstance().Assert(InCondition, InFormat);
    }
    static void Assert(bool InCondition, std::string_view InFormat,
                       const Framework::ValueArray& InParameters) {
        CheckInstance().Assert(InCondition, InFormat, &InParameters);
    }
    // At e_LogLevel::Exception the message must be a boxed std::exception_ptr, else nothing is logged.
    template <class T>
    static void Log(e_LogLevel eLogLevel, const LogContext* context, const T& msg) {
        CheckInstance().Log(eLogLevel, context, Framework::ToValue(msg));
    }
    // Formatting errors (Framework::FormatException) reach the caller.
    static void LogFormat(e_LogLevel eLogLevel, const LogContext* context, std::string_view strFormat,
                          const Framework::ValueArray& aArgs) {
        CheckInstance().LogFormat(eLogLevel, context, strFormat, aArgs);
    }
    static void Log(std::string_view strFormat, const std::vector<std::string>& aArgs) {
        CheckInstance().Log(strFormat, aArgs);
    }

    using Factory = std::function<std::unique_ptr<ILogger>()>;
    // Makes a logger class choosable by its full name in "DI/Logger.txt".
    static void RegisterLoggerClass(std::string fullName, Factory factory);

    // The logger, created at the first call. Throws std::runtime_error when the chosen class is
    // not registered; the next call tries again.
    static ILogger& CheckInstance();
    // Forgets the chosen logger so the next call chooses again. For tests: not safe while
    // another thread logs.
    static void Reset();
};

}  // namespace Framework::Log
