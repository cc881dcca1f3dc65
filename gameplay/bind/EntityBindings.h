#pragma once
// The script classes of the hooked fish entity, the entity controller and their template
// components.
namespace Orvane::Lua {
class LuaState;
}

namespace Gameplay::detail {
void BindEntities(Orvane::Lua::LuaState& s);
// Lets the fight recorder read a script fish's hooked fish entity as its physics model.
void LendFishModels(bool lend);
}  // namespace Gameplay::detail
