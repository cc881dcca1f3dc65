#pragma once
// A component's map of name to engine object reaches the scripts as a table copy; a destroyed
// object reads as nil.
#include "script/binding/LuaStack.h"

namespace Gameplay::detail {

template <class Map>
void PushRefMap(lua_State* L, const Map* map) {
    lua_createtable(L, 0, map ? static_cast<int>(map->size()) : 0);
    if (!map) return;
    for (const auto& [name, ref] : *map) {
        Orvane::Lua::Push(L, ref);
        lua_setfield(L, -2, name.c_str());
    }
}

}  // namespace Gameplay::detail
