/*
 * Writes the framework's log calls to the engine's Debug console. Values become text through Text,
 * calls that carry a level go through Write, and boxed exceptions are unpacked by rethrowing them.
 * The shorter Assert overloads end in the one with parameters, which reports a failure as an error
 * and returns to the caller. Format errors leave LogFormat and the list form of Log, while Assert
 * catches them.
 */
#include "core/logging/OrlaxLogger.h"

#include "core/reflection/Format.h"
#include "engine/runtime/Debug.h"

namespace Framework::Log {
namespace {

using OrlaxEngine::Debug;

// An absent message reads "Null" on the console.
std::string Text(const Framework::Value& v) {
    return v.IsNull() ? std::string("Null") : v.ToString();
}

// The Exception level writes nothing here; Log handles it before calling and LogFormat turns it
// away.
void Write(e_LogLevel level, const LogContext* context, std::string_view text) {
    switch (level) {
        case e_LogLevel::Normal:
            Debug::Log(text, context);
            break;
        case e_LogLevel::Warning:
            Debug::LogWarning(text, context);
            break;
        case e_LogLevel::Error:
            Debug::LogError(text, context);
            break;
        default:
            break;
    }
}

}  // namespace

void OrlaxLogger::Log(std::string_view message) {
    Debug::Log(message);
}
void OrlaxLogger::Log(const Framework::Value& message) {
    Debug::Log(Text(message));
}
void OrlaxLogger::Log(const Framework::Value& message, const LogContext* context) {
    Debug::Log(Text(message), context);
}
void OrlaxLogger::LogWarning(std::string_view message) {
    Debug::LogWarning(message);
}
void OrlaxLogger::LogWarning(const Framework::Value& message) {
    Debug::LogWarning(Text(message));
}
void OrlaxLogger::LogWarning(const Framework::Value& message, const LogContext* context) {
    Debug::LogWarning(Text(message), context);
}
void OrlaxLogger::LogError(std::string_view message) {
    Debug::LogError(message);
}
void OrlaxLogger::LogError(const Framework::Value& message) {
    Debug::LogError(Text(message));
}
void OrlaxLogger::LogError(const Framework::Value& message, const LogContext* context) {
    Debug::LogError(Text(message), context);
}
void OrlaxLogger::LogException(const std::exception& exception) {
    Debug::LogException(exception);
}
void OrlaxLogger::LogException(const std::exception& exception, const LogContext* context) {
    Debug::LogException(exception, context);
}

// The empty format selects the stack trace branch below.
void OrlaxLogger::Assert(bool InCondition) {
    Assert(InCondition, std::string_view(), nullptr);
}
void OrlaxLogger::Assert(bool InCondition, std::string_view InFormat) {
    Assert(InCondition, InFormat, nullptr);
}
void OrlaxLogger::Assert(bool InCondition, std::string_view InFormat,
                         const Framework::ValueArray* InParameters) {
    // A condition that holds costs no formatting and no stack capture.
    if (InCondition) return;
    std::string text;
    try {
        if (InFormat.empty()) {
            // The trace is passed as an argument, not joined to the format, so braces inside it
            // are not taken for placeholders.
            Framework::Value trace(Debug::StackTrace());
            text = Framework::Format(" no assert detail, stacktrace is :{0}", {&trace, 1});
        } else if (InParameters) {
            text = Framework::Format(InFormat, *InParameters);
        } else {
            text = InFormat;
        }
    } catch (const std::exception&) {
        // The detail could not be built, but the failed assertion is still reported.
        Debug::LogError("Assert failed!");
        return;
    }
    // Format "hp {0}" with the parameter 5 prints "Assert failed! hp 5".
    Debug::LogError("Assert failed! " + text);
}

void OrlaxLogger::Log(e_LogLevel eLogLevel, const LogContext* context, const Framework::Value& msg) {
    if (eLogLevel != e_LogLevel::Exception) {
        Write(eLogLevel, context, Text(msg));
        return;
    }
    const std::exception_ptr* exception = msg.GetObject<std::exception_ptr>();
    // Both checks are needed: the Value may hold something else, and rethrowing a null
    // exception_ptr is undefined.
    if (!exception || !*exception) return;
    try {
        // An exception_ptr gives no direct access to its object, so it is thrown and caught again
        // at once; nothing leaves this method through the rethrow.
        std::rethrow_exception(*exception);
    } catch (const std::exception& e) {
        Debug::LogException(e, context);
    } catch (...) {
        Debug::LogException(std::string_view("unknown exception"), context);
    }
}

void OrlaxLogger::LogFormat(e_LogLevel eLogLevel, const LogContext* context, std::string_view strFormat,
                            const Framework::ValueArray& aArgs) {
    // Checked before formatting, so an unsupported level returns quietly even if the format is
    // malformed.
    if (eLogLevel != e_LogLevel::Normal && eLogLevel != e_LogLevel::Warning && eLogLevel != e_LogLevel::Error)
        return;
    Write(eLogLevel, context, Framework::Format(strFormat, aArgs));
}

void OrlaxLogger::Log(std::string_view strFormat, const std::vector<std::string>& aArgs) {
    // Each string becomes one argument: "{0}-{1}" with "a" and "b" prints "a-b".
    Framework::ValueArray args(aArgs.begin(), aArgs.end());
    Debug::Log(Framework::Format(strFormat, args));
}

}  // namespace Framework::Log
