#pragma once
// The flock's classes for the scripts (module FishFlock); called by the gameplay binder.
namespace Orvane::Lua {
class LuaState;
}

namespace FishFlock {
void BindScripts(Orvane::Lua::LuaState& state);
}
