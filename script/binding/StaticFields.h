#pragma once
// Readable (and writable) fields of a bound table, served by functions: Table.Name calls the
// getter, Table.Name = v the setter; a field without a setter refuses assignment. Other keys of
// the table behave as before. For the static fields and properties of bound classes.
#include <string_view>
#include <utility>

#include "script/binding/LuaInvoke.h"
#include "script/binding/LuaState.h"

namespace Orvane::Lua::detail {

class StaticFields {
public:
    // The table at the dotted global name (made when missing).
    StaticFields(LuaState& state, std::string_view tableName);
    ~StaticFields();
    StaticFields(const StaticFields&) = delete;
    StaticFields& operator=(const StaticFields&) = delete;

    // getter: () -> value; setter: (value) -> void.
    template <class G>
    StaticFields& Field(std::string_view name, G getter) {
        Protected(m_L, [&](lua_State* L) {
            PushCallable(L, std::move(getter));
            Store(L, m_getters, name);
        });
        return *this;
    }
    template <class G, class S>
    StaticFields& Field(std::string_view name, G getter, S setter) {
        Field(name, std::move(getter));
        Protected(m_L, [&](lua_State* L) {
            PushCallable(L, std::move(setter));
            Store(L, m_setters, name);
        });
        return *this;
    }
    // A variable read and written in place.
    template <class V>
    StaticFields& Variable(std::string_view name, V* variable) {
        return Field(
            name, [variable]() -> V { return *variable; }, [variable](V v) { *variable = std::move(v); });
    }

private:
    // Pops the callable on top into the registry table ref under name.
    static void Store(lua_State* L, int ref, std::string_view name);

    lua_State* m_L;
    int m_getters = LUA_NOREF;
    int m_setters = LUA_NOREF;
};

}  // namespace Orvane::Lua::detail
