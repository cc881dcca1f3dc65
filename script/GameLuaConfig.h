#pragma once
// Static settings of the Lua host.
#include <string>
#include <string_view>

#include "engine/runtime/Application.h"

namespace Orvane::Lua {

class GameLuaConfig {
public:
    static constexpr std::string_view AppName = "OrvaneLuaFramework";
    static constexpr std::string_view LuaTempDir = "Lua/";
    static constexpr std::string_view AssetDir = "StreamingAssets";
    static constexpr bool LuaByteMode = false;
    static constexpr bool LuaBundleMode = true;  // scripts always come from bundles
    static inline bool DebugMode = false;
    static inline bool openZbsDebugger = false;  // remote script debugger

    static std::string FrameworkRoot() { return OrlaxEngine::Application::persistentDataPath(); }
};

}  // namespace Orvane::Lua
