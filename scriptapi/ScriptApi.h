#pragma once
// The host API offered to scripts: Register adds the bindings of Util, BitUtil, LuaAssetHelper,
// LuaBehaviour, the engine's objects and UI widgets, the event manager, settings, GPU names, the
// file helper and file-system values, the data pool, the game session with its script glue,
// network and HTTP managers, and the fight helper with the fixed-point types to every state the
// Lua host makes from then on (LuaBinder). It also lets the asset-path constants read the
// "UISound" table and lets templates name LuaBehaviour.
// Call once before the host starts (LuaScriptMgr::CoInit); calling again does nothing.
// Main thread only.
namespace Orvane::Lua {

class ScriptApi {
public:
    static void Register();
    // Takes the bindings back out (states made later get none of them). For tests.
    static void Unregister();
    static bool IsRegistered();
};

}  // namespace Orvane::Lua
