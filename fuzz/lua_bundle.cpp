// The script bundle loader: the input is the installed "bundles/b_lua.bundle" (the host opens
// script bundles at byte 32), beside a well-formed "bundles/b_sarvik.bundle". A bundle the loader
// takes must give every script it maps the bytes the bundle holds for that entry; one it refuses
// must be refused with LuaException.
#include "EngineLoop.h"
#include "engine/assets/AssetBundleBuilder.h"
#include "script/LuaLoader.h"
#include "script/LuaScriptMgr.h"
#include "script/binding/LuaException.h"

using namespace Orvane::Lua;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Quiet();
    const fs::path data = fuzz::UseScratchDataFolder();
    OrlaxEngine::AssetBundleBuilder sarvik;
    sarvik.Add("assets/_luabuild/sarvik" + LuaScriptMgr::GetX86orX64Folder() + "/sarvik/lua/start.bytes",
               "return 1");
    fs::create_directories(data / "bundles");
    fuzz::Check(
        sarvik.WriteFile((data / "bundles" / "b_sarvik.bundle").string(), LuaScriptMgr::BUNDLE_OFFSET),
        "cannot write the start-up bundle");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::WriteFile(fuzz::Scratch() / "data" / "bundles" / "b_lua.bundle", fuzz::AsText(data, size));
    try {
        LuaScriptMgr::BundleInit();
    } catch (const LuaException&) {
        LuaScriptMgr::BundleRelease();
        return 0;
    }
    for (const auto& [key, info] : LuaScriptMgr::pathAssetMap()) {
        const auto bytes = LuaScriptMgr::LoadLuaFromBundle(key);
        fuzz::Check(bytes && bytes == info.ab->LoadBytes(info.inBundlePath),
                    "a mapped script reads otherwise: " + key);
    }
    LuaLoader loader;
    for (const char* name : {"Main", "Main.lua", "", ".lua", "../Main"}) (void)loader.ReadFile(name);
    LuaScriptMgr::BundleRelease();
    return 0;
}
