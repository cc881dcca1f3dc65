#pragma once
// Binds a table of free functions and constants under a global (dotted) name:
//
//     StaticLibBuilder(state, "Util").Function("GetTime", [] { return Time::time(); });
//
// An existing table of that name is extended: several binders, of several modules, may add
// members to one table. Function replaces a member of the same name; Default adds its member
// only while the table has none of that name, so a lower layer's stand-in never replaces the
// member an upper module binds, whichever of the two binds first.
#include <string_view>
#include <utility>

#include "script/binding/LuaInvoke.h"
#include "script/binding/LuaState.h"

namespace Orvane::Lua {

class StaticLibBuilder {
public:
    StaticLibBuilder(LuaState& state, std::string_view name);
    ~StaticLibBuilder();
    StaticLibBuilder(const StaticLibBuilder&) = delete;
    StaticLibBuilder& operator=(const StaticLibBuilder&) = delete;

    // A lua_CFunction, or any callable whose parameters and result convert (LuaStack.h).
    template <class F>
    StaticLibBuilder& Function(std::string_view name, F f) {
        detail::Protected(m_L, [&](lua_State* L) {
            detail::PushCallable(L, std::move(f));
            SetField(L, name);
        });
        return *this;
    }
    template <class F>
    StaticLibBuilder& Default(std::string_view name, F f) {
        detail::Protected(m_L, [&](lua_State* L) {
            if (HasField(L, name)) return;
            detail::PushCallable(L, std::move(f));
            SetField(L, name);
        });
        return *this;
    }
    template <class V>
    StaticLibBuilder& Constant(std::string_view name, const V& value) {
        detail::Protected(m_L, [&](lua_State* L) {
            Push(L, value);
            SetField(L, name);
        });
        return *this;
    }

private:
    // Pops the value on top into the table.
    void SetField(lua_State* L, std::string_view name) const;
    bool HasField(lua_State* L, std::string_view name) const;

    lua_State* m_L;
    int m_table = LUA_NOREF;
};

}  // namespace Orvane::Lua
