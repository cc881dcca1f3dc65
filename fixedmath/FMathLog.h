#pragma once
// Where the fixed-point library reports its two diagnostics (a zero ratio denominator and a
// bad random-state array). By default they go to the engine console (an assertion and an
// error); the library sits below the framework logger, which installs itself as the sink in every
// program that carries it, and tools and tests may install their own.
#include <string_view>

namespace FIXEDMATH {

enum class FMathLogLevel { Assertion, Error };

using FMathLogSink = void (*)(FMathLogLevel level, std::string_view message);

// Thread-safe; nullptr restores the console sink.
void SetFMathLogSink(FMathLogSink sink) noexcept;

namespace detail {
void LogAssert(bool condition, std::string_view message);
void LogError(std::string_view message);
}  // namespace detail

}  // namespace FIXEDMATH
