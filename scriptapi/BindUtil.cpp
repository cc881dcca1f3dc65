// Script bindings of Orvane.Lua.Util and Orvane.Lua.BitUtil: every member under its own name,
// the static fields and properties as fields. Members that take a transform accept any scene
// object or component (its object's transform is used). The members of the modules above the
// host are bound here only as neutral stand-ins (StaticLibBuilder::Default, see Util.h).
#include "engine/runtime/Debug.h"
#include "script/binding/EngineValues.h"
#include "script/binding/Guarded.h"
#include "script/binding/LuaFunction.h"
#include "script/binding/LuaTable.h"
#include "script/binding/StaticFields.h"
#include "script/binding/StaticLibBuilder.h"
#include "scriptapi/BitUtil.h"
#include "scriptapi/Util.h"
#include "scriptapi/detail/Bindings.h"

namespace Orvane::Lua::detail {

namespace {

using OrlaxEngine::Color;
using OrlaxEngine::Component;
using OrlaxEngine::Object;
using OrlaxEngine::Transform;
using OrlaxEngine::Vector2;
using OrlaxEngine::Vector3;

// Lets the lambdas below declare a plain Object parameter, so scripts need not fetch the transform
// themselves before calling a member that works on one.
Transform* TransformOf(Object* o) {
    return Util::TransformOf(o);
}

// Collects the arguments from stack index first up to the top, in order. For CallMethod("m", "f",
// 7, 8) the top is 4 and first is 3, which gives 7 and 8. A nil in the middle still takes its
// place, so later arguments don't move up. If first lies beyond the top, the array is empty.
Framework::ValueArray ArgsFrom(lua_State* L, int first) {
    Framework::ValueArray args;
    for (int i = first, top = lua_gettop(L); i <= top; ++i) args.push_back(ToValue(L, i));
    return args;
}

// Pushes exactly one value in either case, and the callers' return of 1 depends on that. Several
// results are not spread out: they arrive together as one array value. Only a missing result
// becomes nil; an array that is present but empty is still pushed as an array.
void PushResults(lua_State* L, const std::optional<Framework::ValueArray>& results) {
    if (results)
        Push(L, Framework::Value(*results));
    else
        lua_pushnil(L);
}

// Works on the stack directly because the number of arguments is open. The name sits at index 1,
// so the arguments to pass on start at 2. Nothing comes back to the script; CallFunctionLazy is
// the form with results.
int CallFunctionBody(lua_State* L) {
    const std::string name = Get<std::string>(L, 1);
    const Framework::ValueArray args = ArgsFrom(L, 2);
    Util::CallFunction(name, args);
    return 0;
}

// Reads its arguments just as CallFunction does, but hands the results over as a single value.
int CallFunctionLazyBody(lua_State* L) {
    const std::string name = Get<std::string>(L, 1);
    const Framework::ValueArray args = ArgsFrom(L, 2);
    PushResults(L, Util::CallFunctionLazy(name, args));
    return 1;
}

// Module and function name fill indexes 1 and 2, hence the arguments begin at 3 here.
int CallMethodBody(lua_State* L) {
    const std::string module = Get<std::string>(L, 1), func = Get<std::string>(L, 2);
    const Framework::ValueArray args = ArgsFrom(L, 3);
    Util::CallMethod(module, func, args);
    return 0;
}

// The counterpart of CallMethod for callers that need the results; a missing result is given as
// nil, so a script should test for it before indexing.
int CallMethodLazyBody(lua_State* L) {
    const std::string module = Get<std::string>(L, 1), func = Get<std::string>(L, 2);
    const Framework::ValueArray args = ArgsFrom(L, 3);
    PushResults(L, Util::CallMethodLazy(module, func, args));
    return 1;
}

// Looks at the value and not at how it was written: 3 and 3.0 pass, 3.5 does not. The strict type
// test keeps out a numeric string such as "3", which Lua's own conversions would accept. NaN
// fails, since it is not equal to itself.
bool IsIntegral(lua_State* L, int idx) {
    if (lua_type(L, idx) != LUA_TNUMBER) return false;
    const lua_Number n = lua_tonumber(L, idx);
    return n == std::trunc(n);
}

// Two integers reach the integer form, anything else the real one.
int RandomBody(lua_State* L) {
    // Random(1, 10) is an integer call and Random(1, 2.5) a real one. Random(0, 1) and Random(0.0,
    // 1.0) both take the integer form, so a script can't get a fraction with those bounds. A
    // missing argument is no number and leads to the real branch.
    if (IsIntegral(L, 1) && IsIntegral(L, 2))
        Push(L, Util::Random(Get<int32_t>(L, 1), Get<int32_t>(L, 2)));
    else
        Push(L, Util::Random(Get<float>(L, 1), Get<float>(L, 2)));
    return 1;
}

// SetPolygon(transform, n1, n2, ...) or SetPolygon(transform, {n1, n2, ...})
int SetPolygonBody(lua_State* L) {
    Transform* t = TransformOf(GetObject<Object>(L, 1));
    std::vector<double> numbers;
    if (lua_istable(L, 2)) {
        // In the table form, whatever follows the table is ignored.
        numbers = Get<std::vector<double>>(L, 2);
    } else {
        // Starts at 2, behind the transform: SetPolygon(t, 1, 2, 3) has its top at 4 and collects
        // 1, 2, 3 in that order. With the transform alone the list stays empty and is still passed
        // on.
        for (int i = 2, top = lua_gettop(L); i <= top; ++i) numbers.push_back(Get<double>(L, i));
    }
    Util::SetPolygon(t, numbers);
    return 0;
}

// The script gets width and height as two separate numbers and not as a vector, x first.
int GetScreenSizeBody(lua_State* L) {
    const Vector2 size = Util::GetScreenSize(Get<int>(L, 1));
    Push(L, size.x);
    Push(L, size.y);
    return 2;
}

int WorldPosToScreenPosBody(lua_State* L) {
    // Both parts are pushed whatever the outcome, so a script has to look at the first result
    // before it uses the position.
    auto [ok, pos] = Util::WorldPosToScreenPos(GetObject<Component>(L, 1), Get<Vector3>(L, 2));
    Push(L, ok);
    Push(L, pos);
    return 2;
}

// A ray as {origin = Vector3, direction = Vector3}.
int ScreenPointToRayBody(lua_State* L) {
    auto [origin, direction] = Util::ScreenPointToRay(GetObject<Component>(L, 1), Get<Vector2>(L, 2));
    // Makes room for the two named fields in advance; there are no array entries.
    lua_createtable(L, 0, 2);
    Push(L, origin);
    // After the push the vector is on top and the table right below it, at -2. The call takes the
    // vector off again, so the table is back on top for the next field and, in the end, as the
    // single result.
    lua_setfield(L, -2, "origin");
    Push(L, direction);
    lua_setfield(L, -2, "direction");
    return 1;
}

// Fills in the members that run script code or find script files. The four calls with open
// argument lists are bound as raw functions through Guarded, while the others have fixed
// parameters and leave the conversion to the builder. The library is passed by reference, so this
// group and the ones below add to the same script table.
void BindScriptCalls(StaticLibBuilder& lib) {
    lib.Function("ExecuteLuaSnippets", [](std::string_view code) { Util::ExecuteLuaSnippets(code); })
        .Function("LoadScript", [](std::string_view name) { Util::LoadScript(name); })
        .Function("CallFunction", &Guarded<&CallFunctionBody>)
        .Function("CallFunctionLazy", &Guarded<&CallFunctionLazyBody>)
        .Function("CallMethod", &Guarded<&CallMethodBody>)
        .Function("CallMethodLazy", &Guarded<&CallMethodLazyBody>)
        .Function("FileLuaPath", [](std::string_view name) { return Util::FileLuaPath(name); })
        .Function("CheckEnvironment", &Util::CheckEnvironment)
        .Function("CheckRuntimeFile", &Util::CheckRuntimeFile)
        .Function("TransPersistentPath", &Util::TransPersistentPath);
}

// Random is the one raw function in this group, because the kind of its arguments decides which
// C++ overload runs, and a fixed signature would settle that beforehand.
void BindValues(StaticLibBuilder& lib) {
    lib.Function("Int", &Util::Int)
        .Function("Long", &Util::Long)
        .Function("Float", &Util::Float)
        .Function("Random", &Guarded<&RandomBody>)
        .Function("Uid", [](std::string_view uid) { return Util::Uid(uid); })
        .Function("GetTime", &Util::GetTime)
        .Function("GetTextLength", [](std::string_view text) { return Util::GetTextLength(text); })
        .Function("GetCountryAutoID", [](std::string_view text) { return Util::GetCountryAutoID(text); })
        .Function("GetPropertyFormat", &Util::GetPropertyFormat)
        .Function("md5", [](std::string_view source) { return Util::md5(source); })
        .Function("md5file", [](std::string_view file) { return Util::md5file(file); })
        .Function("IsIPAddress", [](std::string_view ip) { return Util::IsIPAddress(ip); });
}

// Child, Peer and SetChildsColor get the object as it is, while members that want a transform
// convert it with TransformOf in their lambda. A new member of the second kind should do likewise,
// or scripts could no longer pass a component to it. The neutral GetAutoDisableTime returns 0.0,
// so arithmetic on its result still works.
void BindScene(StaticLibBuilder& lib) {
    lib.Function("Child", [](Object* go, std::string_view path) { return Util::Child(go, path); })
        .Function("Peer", [](Object* go, std::string_view path) { return Util::Peer(go, path); })
        .Function("ClearChild", [](Object* go) { Util::ClearChild(TransformOf(go)); })
        .Function("SetChildsColor", [](Object* go, Color c) { Util::SetChildsColor(go, c); })
        .Function("SetTextColor",
                  [](Object* t, std::string_view c) { Util::SetTextColor(TransformOf(t), c); })
        .Function("SetTextMeshProText",
                  [](Object* t, std::string_view v) { Util::SetTextMeshProText(TransformOf(t), v); })
        .Function("SetTextMeshProTextColor",
                  [](Object* t, std::string_view v, Color tl, Color tr, Color bl, Color br) {
                      // The four colours are passed in the order in which the script gives them;
                      // as they share one type, a swap here would compile without notice.
                      Util::SetTextMeshProTextColor(TransformOf(t), v, tl, tr, bl, br);
                  })
        .Function("SetImageGradientColor",
                  [](Object* t, Color l, Color r) { Util::SetImageGradientColor(TransformOf(t), l, r); })
        .Function("SetPolygon", &Guarded<&SetPolygonBody>)
        .Function("ForceRebuildLayoutImmediate",
                  [](Object* t) { Util::ForceRebuildLayoutImmediate(TransformOf(t)); })
        .Function("DoTextValue", [](Object* t, int32_t end,
                                    float duration) { Util::DoTextValue(TransformOf(t), end, duration); })
        .Default("RotateWithCustomCurve", [] {})
        .Default("GetAutoDisableTime", [] { return 0.0f; })
        .Default("SetParticleEmit", [] {})
        .Default("SetParticleLayer", [] {})
        .Default("ReplaceParticleTexture", [] {})
        .Default("AddLanguageHelper", [] {})
        .Function("LoadSrite", [](std::string_view path) { return Util::LoadSrite(path); })
        .Function("UnloadUnusedAssets", &Util::UnloadUnusedAssets)
        .Function("ScreenPointToRay", &Guarded<&ScreenPointToRayBody>)
        .Function("WorldPosToScreenPos", &Guarded<&WorldPosToScreenPosBody>);
}

// The neutral members that have a result return one of the expected kind, so scripts that use it
// keep running: false for the texture format questions, -1 for PlaySound and an empty clip pointer
// for PlayBGMSync. GetResolutionFitValue is the only member of this group bound with Function.
void BindDisplayAndAudio(StaticLibBuilder& lib) {
    lib.Default("GetScreenSize", &Guarded<&GetScreenSizeBody>)
        .Default("SetScreenSize", [](int type) { Util::SetScreenSize(type); })
        .Function("GetResolutionFitValue", &Util::GetResolutionFitValue)
        .Default("ShowFPS", [] {})
        .Default("DrawOn", [] {})
        .Default("SetScreenSplash", [] {})
        .Default("ShowSplashDecay", [] {})
        .Default("SetPostProcessing", [] {})
        .Default("SetOceanKeywordEnable", [] {})
        .Default("IsSupportsTexturePVRTC", [] { return false; })
        .Default("IsSupportsTextureASTC", [] { return false; })
        .Default("PlaySound", [] { return -1; })
        .Default("StopSound", [] {})
        .Default("StopSoundByTag", [] {})
        .Default("StopAllSounds", [] {})
        .Default("PlayBGM", [] {})
        .Default("PlayBGMSync", [] { return std::shared_ptr<OrlaxEngine::AudioClip>(); })
        .Default("StopBGM", [] {})
        .Default("PlayEnvBGM", [] {})
        .Default("StopEnvBGM", [] {})
        .Default("AudioSnapshotTransitionTo", [] {});
}

void BindData(StaticLibBuilder& lib) {
    using Names = std::optional<std::vector<std::string>>;
    // The pool is chosen by an E_DATA_POOL value and the table by name. Members that take a
    // DataPoolVariable receive a pointer to const, so these bindings can't be used to change one.
    lib.Function("DataPoolFindByKey", [](E_DATA_POOL e, std::string_view table,
                                         int32_t id) { return Util::DataPoolFindByKey(e, table, id); })
        .Function("DataPoolGetTable",
                  [](E_DATA_POOL e, std::string_view table) { return Util::DataPoolGetTable(e, table); })
        .Function(
            "DataPoolLastLineGetTable",
            [](E_DATA_POOL e, std::string_view table) { return Util::DataPoolLastLineGetTable(e, table); })
        .Function("BuildDataPoolLuaTableWithColumnFilters",
                  [](E_DATA_POOL e, std::string_view table, std::string_view mainKey, Names filters,
                     Names notZeroKeys) {
                      // Both lists are optional and passed on as such, so a list the script left
                      // out differs from an empty one: the first arrives as nullopt, the second as
                      // a vector with no entries.
                      return Util::BuildDataPoolLuaTableWithColumnFilters(e, table, mainKey, filters,
                                                                          notZeroKeys);
                  })
        .Function("GetCacheTableDictKeyArray", &Util::GetCacheTableDictKeyArray)
        .Function("DataPoolSetKeyOfArray", &Util::DataPoolSetKeyOfArray)
        .Function("TransVar2Table", [](const DataPoolVariable* var) { return Util::TransVar2Table(var); })
        .Function("GetArray", [](const DataPoolVariable* var) { return Util::GetArray(var); })
        .Function("SetCurrentLanguage",
                  [](std::string_view language) { Util::SetCurrentLanguage(language); });
}

// The members with Default here are SetBoardText, which does nothing, and GetDeviceId, which does
// ask Util for its value.
void BindFilesAndDevice(StaticLibBuilder& lib) {
    lib.Function("GetRelativePath", &Util::GetRelativePath)
        .Function("AppContentPath", &Util::AppContentPath)
        .Function("GetFileText", [](std::string_view path) { return Util::GetFileText(path); })
        .Function("FileOpen", [](std::string_view path) { return Util::FileOpen(path); })
        .Function("FileWrite",
                  [](std::string_view path, std::string_view data) { Util::FileWrite(path, data); })
        .Function("GetIP", &Util::GetIP)
        .Function("GetIPFromHostName",
                  [](std::string host, std::optional<bool> throwIfMore) {
                      // A script that leaves out the flag passes false, so the stricter behaviour
                      // has to be requested.
                      return Util::GetIPFromHostName(host, throwIfMore.value_or(false));
                  })
        .Function("GetAllIPFromHostName", [](std::string host) { return Util::GetAllIPFromHostName(host); })
        .Function("GetBuildNo", &Util::GetBuildNo)
        .Function("GetiOSVersion", &Util::GetiOSVersion)
        .Function("IsiOSVersionBiggerThan13", &Util::IsiOSVersionBiggerThan13)
        .Function("GetBatteryTemperature", &Util::GetBatteryTemperature)
        .Default("SetBoardText", [] {})
        .Default("GetDeviceId", [] { return Util::GetDeviceId(); });
}

// Only the three log functions do lasting work here. The neutral members return nothing, so a
// script must not expect a value from GetPresetProperties.
void BindLogging(StaticLibBuilder& lib) {
    lib.Function("Log", [](std::string_view s) { Util::Log(s); })
        .Function("LogWarning", [](std::string_view s) { Util::LogWarning(s); })
        .Function("LogError", [](std::string_view s) { Util::LogError(s); })
        .Default("DispatchNotiCenterBool", [] {})
        .Default("GASetUserId", [] {})
        .Default("SetGameId", [] {})
        .Default("GATrack", [] {})
        .Default("GAProfileTrack", [] {})
        .Default("GetPresetProperties", [] {})
        .Default("GASetCommonProperties", [] {})
        // No analytics SDK here: the call fails as it would without the platform's SDK.
        .Default("SendFireBaseAnalyticEvent", [] { OrlaxEngine::Debug::Log("NO FireBase Env"); })
        .Default("SendFaceBookLogEvent", [] {});
}

// Script numbers outside int32 wrap to it, as the bit operations see 32 bits.
int32_t Bits(int64_t v) {
    // Going through unsigned types keeps the low 32 bits and drops the rest, and the last cast
    // reads them as signed. So 4294967295 becomes -1, 2147483648 becomes -2147483648, and
    // 4294967296 becomes 0; numbers already within int32 are unchanged.
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v)));
}

}  // namespace

// Puts the two script libraries together. The groups above share one builder for Orvane.Lua.Util,
// then the static fields are added under the same name, and BitUtil follows as a library of its
// own.
void BindUtil(LuaState& state) {
    {
        // The inner block ends the builder's life before StaticFields starts on the same name.
        // Keep the functions inside it and the fields after it.
        StaticLibBuilder lib(state, "Orvane.Lua.Util");
        BindScriptCalls(lib);
        BindValues(lib);
        BindScene(lib);
        BindDisplayAndAudio(lib);
        BindData(lib);
        BindFilesAndDevice(lib);
        BindLogging(lib);
    }
    // Variable gets the address of a static, so scripts work with Util's own storage and C++ code
    // sees the same value. Field gets a function instead, so DataPath, NetAvailable and IsWifi are
    // asked from Util and have no setter here.
    StaticFields(state, "Orvane.Lua.Util")
        .Variable("ScreenRawSizeInit", &Util::ScreenRawSizeInit)
        .Variable("ScreenRawSizeW", &Util::ScreenRawSizeW)
        .Variable("ScreenRawSizeH", &Util::ScreenRawSizeH)
        .Variable("ResolutionFullScreen", &Util::ResolutionFullScreen)
        .Variable("_deviceID", &Util::_deviceID)
        .Field("DataPath", &Util::DataPath)
        .Field("NetAvailable", &Util::NetAvailable)
        .Field("IsWifi", &Util::IsWifi);

    // The parameters are 64 bits wide so that a mask such as 4294967295 arrives whole and Bits can
    // wrap it to -1, which has all 32 bits set. Shift counts are wrapped in the same way:
    // 4294967297 shifts by 1.
    StaticLibBuilder(state, "Orvane.Lua.BitUtil")
        .Function("And", [](int64_t a, int64_t b) { return BitUtil::And(Bits(a), Bits(b)); })
        .Function("Or", [](int64_t a, int64_t b) { return BitUtil::Or(Bits(a), Bits(b)); })
        .Function("Xor", [](int64_t a, int64_t b) { return BitUtil::Xor(Bits(a), Bits(b)); })
        .Function("LeftShift", [](int64_t a, int64_t b) { return BitUtil::LeftShift(Bits(a), Bits(b)); })
        .Function("RightShift", [](int64_t a, int64_t b) { return BitUtil::RightShift(Bits(a), Bits(b)); });
}

}  // namespace Orvane::Lua::detail
