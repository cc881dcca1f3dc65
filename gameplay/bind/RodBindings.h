#pragma once
// The rod, its companions and the effect loader as the scripts see them (part of
// RegisterScriptBindings). Main thread only.
namespace Orvane::Lua {
class LuaState;
}

namespace Gameplay::detail {

void BindRodAndPools(Orvane::Lua::LuaState& s);

}  // namespace Gameplay::detail
