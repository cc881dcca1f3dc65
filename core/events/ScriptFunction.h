#pragma once
// A function of the script layer, implemented by the script host, so that host services can
// call script code with plain values without knowing the interpreter.
#include <span>

#include "core/reflection/Value.h"

namespace Framework {

class IScriptFunction {
public:
    virtual ~IScriptFunction() = default;
    // Calls the function with the values as separate arguments; script errors are thrown.
    virtual void Call(std::span<const Value> args) = 0;
};

}  // namespace Framework
