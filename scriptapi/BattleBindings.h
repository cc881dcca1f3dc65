#pragma once
// Script bindings of the fight model's helper and of the fixed-point types:
// BattleCore.CBattleHelper and FIXEDMATH.FInt, FFactor, FInt2, FInt3. Values reach the scripts
// as objects holding their own copy; operators work on them as in C++ (Lua numbers stand for
// integers when whole and within 32 bits, else for doubles). ScriptApi::Register adds them to
// the host's bindings.
#include <functional>
#include <memory>

struct lua_State;
namespace BattleCore {
class CFishEntity;
}
namespace Orvane::Lua {
class LuaState;
}

void BindBattle(Orvane::Lua::LuaState& state);

// The fight recorder reads a script fish's "FishEntity" member as a BattleCore.CFishEntity; an
// upper layer whose script class carries such a model (the scene's hooked fish) lends it through
// this reader (null: not one of its objects). An empty reader removes it. Main thread.
using FishModelReader = std::function<std::shared_ptr<BattleCore::CFishEntity>(lua_State*, int)>;
void SetFishModelReader(FishModelReader reader);
