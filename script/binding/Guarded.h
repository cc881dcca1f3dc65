#pragma once
// A script function from a body that works on the raw stack (for several results or loose
// argument lists): C++ exceptions in the body become script errors with their message.
#include "script/binding/LuaInvoke.h"

namespace Orvane::Lua::detail {

template <int (*Body)(lua_State*)>
int Guarded(lua_State* L) {
    const int n = Guard(L, Body);
    return n < 0 ? lua_error(L) : n;
}

}  // namespace Orvane::Lua::detail
