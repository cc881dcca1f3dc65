#pragma once
// The binding functions of the script API, one per bound area (script/Bind*.cpp), in the order
// ScriptApi runs them: a class is bound after the class it derives from.
namespace Orvane::Lua {
class LuaState;
}

namespace Orvane::Lua::detail {

void BindEngine(LuaState& state);       // scene objects, transforms, assets, UI widgets, layout extensions
void BindTweening(LuaState& state);     // tweens, sequences and their shortcuts
void BindCamera(LuaState& state);       // cameras and their point conversions
void BindCore(LuaState& state);         // game events, settings, GPU names
void BindResources(LuaState& state);    // file helper, file-system values
void BindDataPool(LuaState& state);     // data pool proxy and variables
void BindNet(LuaState& state);          // game session with the script glue, network and HTTP managers
void BindUtil(LuaState& state);         // Orvane.Lua.Util, Orvane.Lua.BitUtil
void BindAssetHelper(LuaState& state);  // Orvane.Lua.LuaAssetHelper
void BindBehaviour(LuaState& state);    // LuaBehaviour

}  // namespace Orvane::Lua::detail
