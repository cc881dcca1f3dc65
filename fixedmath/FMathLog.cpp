/*
 * Routes the library's diagnostics through one atomically swapped function pointer, which starts
 * at the engine console so that reports have a target before any sink is installed.
 */
#include "fixedmath/FMathLog.h"

#include <atomic>

#include "engine/runtime/Debug.h"

namespace FIXEDMATH {
namespace {

void ConsoleSink(FMathLogLevel level, std::string_view message) {
    if (level == FMathLogLevel::Assertion)
        OrlaxEngine::Debug::LogAssertion(message);
    else
        OrlaxEngine::Debug::LogError(message);
}

std::atomic<FMathLogSink> g_sink{&ConsoleSink};

}  // namespace

void SetFMathLogSink(FMathLogSink sink) noexcept {
    g_sink.store(sink ? sink : &ConsoleSink);
}

namespace detail {

void LogAssert(bool condition, std::string_view message) {
    // The sink is loaded only on failure, so a true condition costs one branch.
    if (!condition) g_sink.load()(FMathLogLevel::Assertion, message);
}

void LogError(std::string_view message) {
    g_sink.load()(FMathLogLevel::Error, message);
}

}  // namespace detail
}  // namespace FIXEDMATH
