#pragma once
#include <exception>

#include "engine/runtime/Debug.h"

namespace OrlaxEngine::detail {

// Runs f; an exception it throws goes to the console as an exception line instead of up.
template <class F>
void Guarded(F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Debug::LogException(e);
    } catch (...) {
        Debug::LogException("unknown exception");
    }
}

}  // namespace OrlaxEngine::detail
