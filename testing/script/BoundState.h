#pragma once
// A bare interpreter state made from the bindings registered at the moment, as the host makes
// its states, for tests of a module's own script members without starting the host.
#include <memory>
#include <string>
#include <string_view>

#include "script/binding/LuaBinder.h"
#include "script/binding/LuaState.h"
#include "script/binding/LuaTable.h"
#include "scriptapi/ScriptApi.h"

namespace luatest {

inline std::unique_ptr<Orvane::Lua::LuaState> BoundState() {
    auto state = std::make_unique<Orvane::Lua::LuaState>();
    Orvane::Lua::LuaBinder::Bind(*state);
    return state;
}

// Runs the chunk in a bound state that has the script API too (its neutral Util members
// stand in for the modules not installed).
inline void RunInBoundState(std::string_view chunk) {
    const bool hadApi = Orvane::Lua::ScriptApi::IsRegistered();
    Orvane::Lua::ScriptApi::Register();
    BoundState()->DoString(chunk);
    if (!hadApi) Orvane::Lua::ScriptApi::Unregister();
}

// Whether the registered bindings give a state the member Orvane.Lua.Util.<name>.
inline bool BindsUtilMember(std::string_view name) {
    auto state = BoundState();
    state->DoString(
        "local o = rawget(_G, 'Orvane'); local l = o and rawget(o, 'Lua');"
        "local u = l and rawget(l, 'Util'); __has = u ~= nil and rawget(u, '" +
        std::string(name) + "') ~= nil");
    return state->GetTable("_G")->GetValue("__has").AsBool();
}

}  // namespace luatest
