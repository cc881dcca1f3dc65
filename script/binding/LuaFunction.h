#pragma once
// A callable script value (a function, or a table or object with __call) held by C++: the
// callbacks that scripts hand to host services. Script errors come back as LuaException with
// the script's traceback.
#include <span>
#include <utility>
#include <vector>

#include "core/events/ScriptFunction.h"
#include "script/binding/LuaException.h"
#include "script/binding/LuaRef.h"
#include "script/binding/LuaStack.h"

namespace Orvane::Lua {

class LuaFunction final : public LuaRef, public Framework::IScriptFunction {
public:
    // References the value at idx, which must be callable (throws LuaArgumentError otherwise).
    static std::shared_ptr<LuaFunction> FromStack(lua_State* L, int idx);

    // The values as separate arguments; results are dropped. Throws LuaException on a script
    // error or when the state has closed or the function was disposed.
    void Call(std::span<const Framework::Value> args) override;
    // Same, returning every result.
    std::vector<Framework::Value> CallWithResults(std::span<const Framework::Value> args);

    // Typed arguments; R is void or the type of the first result (nil when none).
    template <class R = void, class... A>
    R Invoke(A&&... args) {
        lua_State* L = Begin();
        detail::StackGuard guard(L);
        const int handler = PushCallee(L);
        (Lua::Push(L, std::forward<A>(args)), ...);
        Finish(L, handler, static_cast<int>(sizeof...(A)), std::is_void_v<R> ? 0 : 1);
        if constexpr (!std::is_void_v<R>) return Lua::Get<R>(L, -1);
    }

    LuaFunction(std::shared_ptr<detail::StateLife> life, int ref) : LuaRef(std::move(life), ref) {}

private:
    // The state to call on; throws when the function can no longer be called.
    lua_State* Begin() const;
    // Pushes the traceback handler and the function; returns the handler's index.
    int PushCallee(lua_State* L) const;
    // Calls with the nargs values above the function; throws LuaException on a script error.
    static void Finish(lua_State* L, int handler, int nargs, int nresults);
};

}  // namespace Orvane::Lua
