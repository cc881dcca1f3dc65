#pragma once
// The Lua host: the client's one interpreter state, the script loader, the two script bundles
// and the per-frame looper. CoInit brings the interpreter up over the installed bundles and runs
// "Main.lua", then the global functions Main0 ... Main9, one per frame, moving the loading bar.
//
// Only scripts of the installed bundles run: every script load goes through the key map built
// from them, a bundle that is missing or damaged, or whose entries clash, stops the start
// before any script runs. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/reflection/Value.h"
#include "engine/assets/AssetBundle.h"
#include "engine/objects/Ref.h"
#include "engine/objects/Zorvid.h"
#include "engine/runtime/Routine.h"
#include "script/LuaLoader.h"
#include "script/binding/LuaState.h"

namespace Orvane::Lua {

class LuaLooper;
class LuaTable;
class LuaFunction;

class LuaScriptMgr {
public:
    // Where a script key leads.
    struct AssetBundleInfo {
        std::shared_ptr<OrlaxEngine::AssetBundle> ab;
        std::string inBundlePath;  // the entry name as the bundle lists it
    };
    using PathAssetMap = std::unordered_map<std::string, AssetBundleInfo>;
    // The updater screen's loading bar: FakeProgress(begin, end, duration).
    using FakeProgressFunction = std::function<void(float begin, float end, float duration)>;

    static constexpr std::string_view LUA_BUNDLE = "bundles/b_lua";
    static constexpr std::string_view SARVIK_BUNDLE = "bundles/b_sarvik";
    static constexpr std::string_view BUNDLE_EXTENSION = ".bundle";
    static constexpr std::uint64_t BUNDLE_OFFSET = 32;  // the bundle data begins at byte 32
    static constexpr std::string_view ENTRY_PREFIX = "assets/_luabuild/";
    static constexpr std::string_view ENTRY_SUFFIX = ".bytes";
    static constexpr std::string_view ROOT_OBJECT_NAME = "LuaScriptMgr";

    // The first use creates the manager and the persistent scene object "LuaScriptMgr".
    static LuaScriptMgr& Instance();
    // Release, then forget the manager (the next Instance makes a new one). Shutdown and tests.
    static void DestroyInstance();

    LuaState* luaState() const { return lua.get(); }
    // Null before the first start step.
    static LuaState* GetMainState();
    static LuaLooper* GetLooper();

    // The start chain; each step waits a frame (see the .cpp). An error stops it and propagates.
    OrlaxEngine::Routine CoInit();
    OrlaxEngine::Routine CoInitStart();
    OrlaxEngine::Routine CoStartMain();

    // The binding layer's process-wide script-file reader (its default when there is none).
    virtual LuaFileUtils& InitLuaFileUtils();
    void OpenLibs();
    void OpenCJson();
    void OpenZbsDebugger(std::string_view ip = "localhost");
    void OpenLuaSocket();
    void RegisterInternalFunction();

    // Opens both bundles and builds the key map; throws LuaException on a missing or damaged
    // bundle, a damaged script entry or two entries with one key.
    static void BundleInit();
    void InitLuaPath();
    void InitLoader();
    // The script bytes of one candidate path; nullopt when no entry has its key. A listed entry
    // that cannot be read logs "Load Lua From Bundle Failed:<path>" and throws LuaException.
    static std::optional<Framework::ByteArray> LoadLuaFromBundle(std::string_view filePath);
    // The module loader put into package.loaders (script-callable).
    static int Loader(lua_State* L);
    // LuaInternalFunction.SetLoaderEnv (script-callable): a table becomes the environment of
    // every chunk Loader loads from then on; nil clears it; any other value does nothing.
    static int SetLoaderEnv(lua_State* L);

    // Shared with other interpreter hosts of the process, each with its own environment slot.
    // The native modules of a host, in order, then the JSON libraries.
    static void OpenNativeLibs(LuaState& state);
    static void OpenCJson(LuaState& state);
    // Puts a module loader at position 2 of package.loaders, moving the later ones up.
    static void InsertLoader(lua_State* L, lua_CFunction loader);
    // The loader's work: the module read through the current file reader and loaded as a chunk
    // (its environment the table in slot envRef when envSet), or the reader's not-found text.
    static int LoadModule(lua_State* L, int envRef, bool envSet);
    // SetLoaderEnv's work on a slot.
    static void SetEnvironment(lua_State* L, int& envRef, bool& envSet);
    static void BundleRelease();
    static std::string GetX86orX64Folder();
    static std::string GetByteCodeRuntimeAdditionDir(bool sarvik);
    static bool isX64();

    void StartLooper();
    void Close();
    bool Release();

    std::string GetCharID();
    void InitFunc();
    // Throws LuaException "Get Lua Network Manager Failed." or
    // "Get Lua Function NetworkManager->IsFine Failed.".
    bool IsNetworkFine();
    std::shared_ptr<LuaTable> GetDB(std::string_view dbName);
    std::shared_ptr<LuaTable> GetData(std::string_view dbName);
    std::shared_ptr<LuaTable> GetData(std::string_view dbName, const Framework::Value& secondKey);
    std::shared_ptr<LuaTable> GetData(std::string_view dbName, const Framework::Value& secondKey,
                                      const Framework::Value& thirdKey);
    std::shared_ptr<LuaTable> NewTable();

    // Where the Main0 ... Main9 steps report the bar (the updater screen wires its FakeProgress).
    void SetFakeProgress(FakeProgressFunction fakeProgress) { m_fakeProgress = std::move(fakeProgress); }

    static const PathAssetMap& pathAssetMap() { return s_pathAssetMap; }
    static const std::shared_ptr<OrlaxEngine::AssetBundle>& LuaBundle() { return s_luaBundle; }
    static const std::shared_ptr<OrlaxEngine::AssetBundle>& SarvikBundle() { return s_sarvikBundle; }
    static OrlaxEngine::Zorvid* RootObject() { return s_rootObject.Get(); }
    // The persistent data folder followed by "/".
    static std::string LOCAL_ROOT();

    virtual ~LuaScriptMgr();

protected:
    LuaScriptMgr();

private:
    std::shared_ptr<LuaFunction> GetScriptFunction(std::string_view name);
    template <class... K>
    std::shared_ptr<LuaTable> CallGetData(std::string_view dbName, const K&... keys);

    std::shared_ptr<LuaState> lua;
    std::unique_ptr<LuaLoader> loader;
    OrlaxEngine::Ref<LuaLooper> loop;
    std::shared_ptr<LuaTable> _G;
    std::shared_ptr<LuaTable> _DataMgrTbl;
    std::shared_ptr<LuaTable> _NetMgrTbl;
    std::shared_ptr<LuaFunction> _NetMgrTbl_IsFine;
    std::unordered_map<std::string, std::shared_ptr<LuaTable>> _DataDBCache;
    FakeProgressFunction m_fakeProgress;

    static inline LuaScriptMgr* instance = nullptr;
    static inline OrlaxEngine::Ref<OrlaxEngine::Zorvid> s_rootObject;
    static inline int _loaderEnvRef = LUA_NOREF;
    static inline bool _loaderEnvChanged = false;
    static inline std::shared_ptr<OrlaxEngine::AssetBundle> s_luaBundle;
    static inline std::shared_ptr<OrlaxEngine::AssetBundle> s_sarvikBundle;
    static inline PathAssetMap s_pathAssetMap;
};

}  // namespace Orvane::Lua
