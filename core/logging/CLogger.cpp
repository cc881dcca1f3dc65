#include "core/logging/CLogger.h"

#include <atomic>
#include <map>
#include <mutex>
#include <stdexcept>

#include "core/logging/EmptyLogger.h"
#include "core/logging/OrlaxLogger.h"
#include "core/reflection/ClassIndirection.h"
#include "engine/runtime/Debug.h"
#include "fixedmath/FMathLog.h"

namespace Framework::Log {
namespace {

struct LoggerState {
    std::mutex mutex;
    std::map<std::string, CLogger::Factory, std::less<>> classes{
        {"Framework.Log.OrlaxLogger", [] { return std::make_unique<OrlaxLogger>(); }},
        {"Framework.Log.EmptyLogger", [] { return std::make_unique<EmptyLogger>(); }},
    };
    std::unique_ptr<ILogger> owned;
    std::atomic<ILogger*> logger{nullptr};
};

// Never destroyed: code may log while statics are torn down.
LoggerState& State() {
    static LoggerState* state = new LoggerState;
    return *state;
}

// The fixed-point library sits below this facade; its two diagnostics (a zero ratio denominator,
// a bad random-state array) come here so that the configured logger reports them like any other
// assertion or error. The library's callers expect these reports to return normally.
void FixedMathToLogger(FIXEDMATH::FMathLogLevel level, std::string_view message) {
    try {
        if (level == FIXEDMATH::FMathLogLevel::Assertion)
            CLogger::Assert(false, message);
        else
            CLogger::LogError(message);
    } catch (const std::exception&) {
        OrlaxEngine::Debug::LogError(message);  // no logger can be made: the console still gets it
    }
}

// Every program that carries this facade routes the library through it.
[[maybe_unused]] const bool s_fixedMathRouted = (FIXEDMATH::SetFMathLogSink(&FixedMathToLogger), true);

}  // namespace

void CLogger::RegisterLoggerClass(std::string fullName, Factory factory) {
    LoggerState& s = State();
    std::lock_guard lock(s.mutex);
    s.classes[std::move(fullName)] = std::move(factory);
}

ILogger& CLogger::CheckInstance() {
    LoggerState& s = State();
    if (ILogger* logger = s.logger.load(std::memory_order_acquire)) return *logger;
    std::lock_guard lock(s.mutex);
    if (ILogger* logger = s.logger.load(std::memory_order_relaxed)) return *logger;
    // The logger's file is taken whole: a line end is part of the name.
    std::string name = ReadClassIndirection(DI_FILE, DEFAULT, ClassNameText::Whole);
    auto it = s.classes.find(name);
    if (it == s.classes.end()) throw std::runtime_error("Logger class not found: " + name);
    std::unique_ptr<ILogger> created = it->second ? it->second() : nullptr;
    if (!created) throw std::runtime_error("Logger class is not a logger: " + name);
    s.owned = std::move(created);
    s.logger.store(s.owned.get(), std::memory_order_release);
    return *s.owned;
}

void CLogger::Reset() {
    LoggerState& s = State();
    std::lock_guard lock(s.mutex);
    s.logger.store(nullptr, std::memory_order_release);
    s.owned.reset();
}

}  // namespace Framework::Log
