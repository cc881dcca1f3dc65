#pragma once
#include "engine/objects/Component.h"

namespace Orvane::Lua {

// The component a second interpreter host hands to the binding layer as the one on which
// routines started by scripts run. It does nothing itself.
class LuaCoroutineMono : public OrlaxEngine::Component {};

}  // namespace Orvane::Lua
