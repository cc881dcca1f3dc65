/*
 * Implements the whole ILogger interface with empty bodies, so messages, exceptions and failed
 * assertions all vanish; CLogger picks it when its configured class name is
 * "Framework.Log.EmptyLogger".
 */
#pragma once
#include "core/logging/ILogger.h"

namespace Framework::Log {

// Silences the framework's logging.
class EmptyLogger : public ILogger {
public:
    void Log(std::string_view) override {}
    void Log(const Framework::Value&) override {}
    // CLogger's templates still convert the message to a Value before the call gets here, so that
    // cost remains.
    void Log(const Framework::Value&, const LogContext*) override {}
    void LogWarning(std::string_view) override {}
    void LogWarning(const Framework::Value&) override {}
    void LogWarning(const Framework::Value&, const LogContext*) override {}
    void LogError(std::string_view) override {}
    void LogError(const Framework::Value&) override {}
    void LogError(const Framework::Value&, const LogContext*) override {}
    void LogException(const std::exception&) override {}
    void LogException(const std::exception&, const LogContext*) override {}
    void Assert(bool) override {}
    void Assert(bool, std::string_view) override {}
    void Assert(bool, std::string_view, const Framework::ValueArray*) override {}
    void Log(e_LogLevel, const LogContext*, const Framework::Value&) override {}
    // The format is not parsed, so a malformed one raises no FormatException here.
    void LogFormat(e_LogLevel, const LogContext*, std::string_view, const Framework::ValueArray&) override {}
    void Log(std::string_view, const std::vector<std::string>&) override {}
};

}  // namespace Framework::Log
