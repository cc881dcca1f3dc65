#pragma once
// Calls into the main Lua state by name, for the host's own components (behaviours, looper
// callbacks) and for the script API above it.
#include <optional>
#include <span>
#include <string_view>

#include "core/reflection/Value.h"

namespace Orvane::Lua {

class ScriptCalls {
public:
    // Nothing without a state or function (the miss is logged); a script error is raised.
    static void CallFunction(std::string_view funcName, std::span<const Framework::Value> args = {});
    static std::optional<Framework::ValueArray> CallFunctionLazy(std::string_view funcName,
                                                                 std::span<const Framework::Value> args = {});
    // module.func
    static void CallMethod(std::string_view module, std::string_view func,
                           std::span<const Framework::Value> args = {});
    static std::optional<Framework::ValueArray> CallMethodLazy(std::string_view module, std::string_view func,
                                                               std::span<const Framework::Value> args = {});
};

}  // namespace Orvane::Lua
