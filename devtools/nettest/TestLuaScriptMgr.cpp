/*
 * Runs a second Lua state for network test scripts, on a persistent root object that also carries
 * a coroutine runner and a looper. Init wraps Start, which builds the state, runs the main script
 * and calls its GameInit; Tick and LateTick then forward to the script functions found during that
 * start. Close takes everything down, and a later Init builds it again. The root object and the
 * loader environment slot are static, while the state and the function handles belong to the
 * instance.
 */
#include "devtools/nettest/TestLuaScriptMgr.h"

#include "devtools/nettest/PbModule.h"
#include "engine/objects/Object.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Time.h"
#include "script/LuaScriptMgr.h"
#include "script/binding/LuaBinder.h"
#include "script/binding/LuaFunction.h"
#include "script/binding/LuaLooper.h"
#include "script/binding/LuaTable.h"
#include "script/binding/StaticLibBuilder.h"

namespace Orvane::Network::Test {

using Lua::LuaScriptMgr;
using OrlaxEngine::Debug;

TestLuaScriptMgr::TestLuaScriptMgr() {
    EnsureRoot();
}

// Acts only when the reference is empty, so the constructor and Start can both call it. After a
// Close the next Start gets a new root with its own coroutine runner.
void TestLuaScriptMgr::EnsureRoot() {
    if (s_rootObject.Get()) return;
    OrlaxEngine::Zorvid* root = OrlaxEngine::Zorvid::Create(std::string(ROOT_OBJECT_NAME));
    OrlaxEngine::Object::DontDestroyOnLoad(root);
    s_rootObject = root;
    luaCoroutinemono = root->AddComponent<Lua::LuaCoroutineMono>();
}

TestLuaScriptMgr& TestLuaScriptMgr::Instance() {
    if (!instance) instance = new TestLuaScriptMgr();
    return *instance;
}

void TestLuaScriptMgr::DestroyInstance() {
    if (!instance) return;
    instance->Release();
    delete instance;
    instance = nullptr;
}

bool TestLuaScriptMgr::Init() {
    try {
        Start();
        return true;
    } catch (const std::exception& e) {
        Debug::LogError(std::string("network test scripts did not start: ") + e.what());
        // Start may throw half way; closing here leaves no partial host, so Init can be tried
        // again.
        Close();
        return false;
    }
}

void TestLuaScriptMgr::Start() {
    if (lua) Close();  // a second start replaces the running host
    // Must follow the Close above, which drops the root that the looper needs further down.
    EnsureRoot();
    loader = std::make_unique<Lua::LuaLoader>();  // the process-wide reader from now on
    lua = std::make_shared<Lua::LuaState>();
    lua->OpenLibs(&luaopen_pb);  // the game's own host has none: its messages are Thrift
    LuaScriptMgr::OpenNativeLibs(*lua);
    LuaScriptMgr::OpenCJson(*lua);
    lua->LuaSetTop(0);
    Lua::LuaBinder::Bind(*lua);

    // In the development set-up the data folder is the project's asset folder ("…/Assets") and
    // the scripts lie beside it; any other data folder holds them itself.
    constexpr std::string_view kAssetFolder = "/Assets";
    // With the data path /p/Assets the base is /p and scripts are sought in /p/Lua; with /p/Data
    // the base is /p/Data itself.
    const std::string assets = OrlaxEngine::Application::dataPath();
    const std::string base =
        assets.ends_with(kAssetFolder) ? assets.substr(0, assets.size() - kAssetFolder.size()) : assets;
    lua->AddSearchPath(base + "/Lua");
    lua->AddSearchPath(base + "/Lua/Network/Thrift");
    lua->AddSearchPath(base + "/Lua/Network/Msg");
    lua->AddSearchPath(base + "/Lua/Network/Utils");
    lua->AddSearchPath(assets + "/Sarvik/Lua");
    Debug::LogWarning(base + "/Lua");
    LuaScriptMgr::InsertLoader(lua->L(), &TestLuaScriptMgr::Loader);

    lua->Start();
    Lua::StaticLibBuilder(*lua, "LuaInternalFunction")
        .Function("SetLoaderEnv", &TestLuaScriptMgr::SetLoaderEnv);
    lua->DoFile(MAIN_SCRIPT);
    // Both tick functions are optional: a missing one leaves a null handle, which Tick and
    // LateTick check.
    Func_Tick = lua->GetFunction("GameTick", false);
    Func_LateTick = lua->GetFunction("GameLateTick", false);
    Func_Init = lua->GetFunction("GameInit", false);
    if (!Func_Init) throw Lua::LuaException("NetTest.lua has no GameInit");
    Func_Init->Call({});

    // Added last, so a throw from the main script or GameInit leaves no looper behind.
    Lua::LuaLooper* looper = s_rootObject.Get()->AddComponent<Lua::LuaLooper>();
    looper->SetLuaState(lua);
    loop = looper;
}

void TestLuaScriptMgr::Tick() {
    if (Func_Tick && lua) Func_Tick->Invoke(static_cast<double>(OrlaxEngine::Time::deltaTime()));
}

void TestLuaScriptMgr::LateTick() {
    if (Func_LateTick && lua) Func_LateTick->Call({});
}

void TestLuaScriptMgr::DoFile(std::string_view fileName) {
    if (lua) lua->DoFile(fileName);
}

std::vector<Framework::Value> TestLuaScriptMgr::CallFunction(std::string_view name,
                                                             std::span<const Framework::Value> args) {
    if (!lua) return {};
    // Looked up on every call, unlike the tick handles, so a global the scripts have since
    // replaced is found.
    std::shared_ptr<Lua::LuaFunction> f = lua->GetFunction(name, false);
    if (!f) return {};
    return f->CallWithResults(args);
}

void TestLuaScriptMgr::LuaGC() {
    if (lua && lua->L()) lua_gc(lua->L(), LUA_GCCOLLECT, 0);
}

std::shared_ptr<Lua::LuaTable> TestLuaScriptMgr::NewTable() {
    return lua ? lua->NewTable() : nullptr;
}

Lua::LuaLooper* TestLuaScriptMgr::GetLooper() const {
    return loop.Get();
}

// The looper shares the state, so it goes first and at once; the function handles are dropped
// before the state they refer to is disposed. Empty members are skipped, so this also works after
// a partial start.
void TestLuaScriptMgr::Close() {
    if (Lua::LuaLooper* looper = loop.Get()) OrlaxEngine::Object::DestroyImmediate(looper);
    loop = nullptr;
    if (OrlaxEngine::Zorvid* root = s_rootObject.Get()) OrlaxEngine::Object::Destroy(root);
    s_rootObject = nullptr;
    luaCoroutinemono = nullptr;
    Func_Init = Func_Tick = Func_LateTick = nullptr;
    if (lua) lua->Dispose();
    lua = nullptr;
    loader = nullptr;
    _loaderEnvRef = LUA_NOREF;  // the slot belonged to the closed state
    _loaderEnvChanged = false;
}

bool TestLuaScriptMgr::Release() {
    Close();
    return true;
}

int TestLuaScriptMgr::SetLoaderEnv(lua_State* L) {
    LuaScriptMgr::SetEnvironment(L, _loaderEnvRef, _loaderEnvChanged);
    return 0;
}

// Lua takes a plain function pointer, which is why this and the slot it uses are static.
int TestLuaScriptMgr::Loader(lua_State* L) {
    return LuaScriptMgr::LoadModule(L, _loaderEnvRef, _loaderEnvChanged);
}

}  // namespace Orvane::Network::Test
