#pragma once
// A second, minimal script host for trying the network layer from scripts: it runs
// "NetTest.lua" and calls its GameInit once, GameTick every frame and GameLateTick after it.
// Scripts are read through the process-wide script-file reader (the main host's bundles).
// Main thread only.
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "core/reflection/Value.h"
#include "engine/objects/Ref.h"
#include "engine/objects/Zorvid.h"
#include "script/LuaCoroutineMono.h"
#include "script/LuaLoader.h"
#include "script/binding/LuaState.h"

namespace Orvane::Lua {
class LuaFunction;
class LuaLooper;
class LuaTable;
}  // namespace Orvane::Lua

namespace Orvane::Network::Test {

class TestLuaScriptMgr {
public:
    static constexpr std::string_view ROOT_OBJECT_NAME = "TestLuaScriptMgr";
    static constexpr std::string_view MAIN_SCRIPT = "NetTest.lua";

    // The first use makes the host, its persistent object and the routine runner on it.
    static TestLuaScriptMgr& Instance();
    // Close, then forget the host (tests and shutdown).
    static void DestroyInstance();

    // Builds and starts the host; false, logged, when NetTest.lua fails or has no GameInit.
    bool Init();
    void Tick();
    void LateTick();

    void DoFile(std::string_view fileName);
    // The function's results; empty when there is no such global function.
    std::vector<Framework::Value> CallFunction(std::string_view name,
                                               std::span<const Framework::Value> args = {});
    void LuaGC();
    std::shared_ptr<Lua::LuaTable> NewTable();
    void Close();
    bool Release();

    Lua::LuaState* GetMainState() const { return lua.get(); }
    Lua::LuaLooper* GetLooper() const;
    static OrlaxEngine::Zorvid* RootObject() { return s_rootObject.Get(); }

    // LuaInternalFunction.SetLoaderEnv of this host.
    static int SetLoaderEnv(lua_State* L);
    // This host's package.loaders entry.
    static int Loader(lua_State* L);

private:
    TestLuaScriptMgr();
    static void EnsureRoot();
    void Start();

    static inline TestLuaScriptMgr* instance = nullptr;
    static inline OrlaxEngine::Ref<OrlaxEngine::Zorvid> s_rootObject;
    static inline OrlaxEngine::Ref<Lua::LuaCoroutineMono> luaCoroutinemono;
    static inline int _loaderEnvRef = LUA_NOREF;
    static inline bool _loaderEnvChanged = false;

    std::shared_ptr<Lua::LuaState> lua;
    std::unique_ptr<Lua::LuaLoader> loader;
    OrlaxEngine::Ref<Lua::LuaLooper> loop;
    std::shared_ptr<Lua::LuaFunction> Func_Init, Func_Tick, Func_LateTick;
};

}  // namespace Orvane::Network::Test
