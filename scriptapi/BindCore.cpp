// Script bindings of the application core: the game event queue, the game settings, the GPU
// name classification and the version branch.
#include "core/events/GameEventManager.h"
#include "core/settings/CGameSetting.h"
#include "core/settings/GameVersion.h"
#include "core/util/CGpuDetect.h"
#include "script/binding/ClassBuilder.h"
#include "script/binding/Guarded.h"
#include "script/binding/LuaFunction.h"
#include "script/binding/LuaTable.h"
#include "script/binding/StaticFields.h"
#include "script/binding/StaticLibBuilder.h"
#include "script/binding/Unowned.h"
#include "scriptapi/detail/Bindings.h"

namespace Orvane::Lua::detail {

namespace {

// Methods of the event manager may be called on the instance (obj:F(...)) or on the class
// (GameEventManager.F(...)); the first script argument after the instance, if any.
int FirstArg(lua_State* L) {
    // Returns the stack index of the first real argument. For obj:SendEvent("k", 5) the manager is
    // at 1, so the key is at 2 and the data at 3; for GameEventManager.SendEvent("k", 5) the key
    // is at 1 and the data at 2. The bodies below add their offsets to this index.
    const ObjectHandle* h = ToHandle(L, 1);
    // The handle is tested first because a string or other plain value at index 1 may have none to
    // dereference.
    return h && CastTo(*h, ClassOf<GameEventManager>()) ? 2 : 1;
}

// The argument array: nil gives none, a sequence its items, any other value itself.
Framework::ValueArray ArgsAt(lua_State* L, int idx) {
    // This has to come before ToValue: otherwise a missing argument would end up as an array with
    // one empty item instead of an empty array.
    if (lua_isnoneornil(L, idx)) return {};
    Framework::Value v = ToValue(L, idx);
    // The pointer is reached through the local v, which dies on return, so the items are handed
    // back as a copy.
    if (const Framework::ValueArray* a = v.GetArray()) return *a;
    // A single value is wrapped, so a script passing 7 delivers an array whose only item is 7.
    return {std::move(v)};
}

// Takes a key, a function and an optional sender, and returns a handler object or nil. The handler
// is what RemoveEvent later needs, so a script that wants to unregister must keep it.
int RegisterLuaEventBody(lua_State* L) {
    const int a = FirstArg(L);
    const std::string key = Get<std::string>(L, a);
    std::shared_ptr<LuaFunction> func = Get<std::shared_ptr<LuaFunction>>(L, a + 1);
    Framework::Value sender;
    // A table sender takes its own path because ToValue can turn a sequence into an array, as
    // ArgsAt relies on. Wrapped as a LuaTable object it stays a table for the manager.
    if (lua_istable(L, a + 2))
        sender = Framework::Value::FromObject(LuaTable::FromStack(L, a + 2));
    else if (!lua_isnoneornil(L, a + 2))
        sender = ToValue(L, a + 2);
    // The call goes to the shared manager even when the script passed an instance; that instance
    // only shifts the argument index. Both func and sender are moved from here and must not be
    // used afterwards.
    GameEventHandler handler =
        GameEventManager::Instance().RegisterLuaEvent(key, std::move(func), std::move(sender));
    // An empty handler becomes nil, so a script can test the result directly.
    if (handler)
        Push(L, std::make_shared<GameEventHandler>(std::move(handler)));
    else
        lua_pushnil(L);
    return 1;
}

// Needs the same key as the registration plus the handler that it returned. With a nil handler
// nothing is removed.
int RemoveEventBody(lua_State* L) {
    const int a = FirstArg(L);
    const std::string key = Get<std::string>(L, a);
    if (auto handler = Get<std::shared_ptr<GameEventHandler>>(L, a + 1))
        GameEventManager::Instance().RemoveEvent(key, *handler);
    return 0;
}

// Takes only the key, so no handler is needed.
int RemoveEventAllBody(lua_State* L) {
    GameEventManager::Instance().RemoveEventAll(Get<std::string>(L, FirstArg(L)));
    return 0;
}

// A nil key is accepted and passed on as nullopt, unlike in the register and remove calls, which
// read a plain string.
int SendEventBody(lua_State* L) {
    const int a = FirstArg(L);
    const std::optional<std::string> key = Get<std::optional<std::string>>(L, a);
    // The view points into the local key, which outlives the call. ArgsAt reads one stack slot
    // only: SendEvent("k", 1, 2) delivers just 1, while SendEvent("k", {1, 2}) delivers both.
    GameEventManager::Instance().SendEvent(key ? std::optional<std::string_view>(*key) : std::nullopt,
                                           ArgsAt(L, a + 1));
    return 0;
}

// Reads its arguments exactly as SendEventBody does, so a change to the argument rules has to be
// made in both.
int SendEventImmediatelyBody(lua_State* L) {
    const int a = FirstArg(L);
    const std::optional<std::string> key = Get<std::optional<std::string>>(L, a);
    GameEventManager::Instance().SendEventImmediately(
        key ? std::optional<std::string_view>(*key) : std::nullopt, ArgsAt(L, a + 1));
    return 0;
}

void BindGameEvents(LuaState& state) {
    // The handler class has no methods: scripts can only hold such an object and give it back to
    // RemoveEvent.
    ClassBuilder<GameEventHandler>(state, "GameEventHandler");
    // The Guarded entries parse the stack themselves, which is what lets them accept both call
    // forms. Clear and Tick take the manager as a typed first parameter, so they need the
    // instance: GameEventManager.Instance:Clear().
    ClassBuilder<GameEventManager>(state, "GameEventManager")
        .Method("RegisterLuaEvent", &Guarded<&RegisterLuaEventBody>)
        .Method("RemoveEvent", &Guarded<&RemoveEventBody>)
        .Method("RemoveEventAll", &Guarded<&RemoveEventAllBody>)
        .Method("SendEvent", &Guarded<&SendEventBody>)
        .Method("SendEventImmediately", &Guarded<&SendEventImmediatelyBody>)
        .Method("Clear", [](GameEventManager& m) { m.Clear(); })
        .Method("Tick", [](GameEventManager& m) { m.Tick(); });
    StaticFields(state, "GameEventManager").Field("Instance", [] {
        return Unowned(GameEventManager::Instance());
    });
}

// The settings class is bound without an instance: its functions are static and its values are
// static variables.
void BindSettings(LuaState& state) {
    using S = Gameplay::CGameSetting;
    StaticLibBuilder(state, "Gameplay.CGameSetting")
        .Function("SetTouchSfxActive", &S::SetTouchSfxActive)
        .Function("SetPowerSaveMode", &S::SetPowerSaveMode)
        .Function("SetVolume_Effect", &S::SetVolume_Effect)
        .Function("SetVolume_BGM", &S::SetVolume_BGM)
        .Function("SetVolume_Voice", &S::SetVolume_Voice)
        .Function("JustSeekBGMVolumeFromIniFile", &S::JustSeekBGMVolumeFromIniFile)
        .Function("LoadSettingData", &S::LoadSettingData)
        .Function("SetDefaultSettings", &S::SetDefaultSettings)
        .Function("SaveSettingData", &S::SaveSettingData)
        .Function("ApplySettings", &S::ApplySettings)
        .Function("DeleteSettingData", &S::DeleteSettingData)
        .Function("SetCurrentLanguage", [](std::string_view language) { S::SetCurrentLanguage(language); });
    // These variables are bound by address, so a script assigning Volume_BGM changes the value
    // without running SetVolume_BGM. IniFilePath is given a getter only.
    StaticFields(state, "Gameplay.CGameSetting")
        .Field("IniFilePath", [] { return S::IniFilePath(); })
        .Variable("Volume_Efect_Fix", &S::Volume_Efect_Fix)
        .Variable("Volume_BGM_Fix", &S::Volume_BGM_Fix)
        .Variable("Volume_Voice_Fix", &S::Volume_Voice_Fix)
        .Variable("Volume_Effect", &S::Volume_Effect)
        .Variable("Volume_BGM", &S::Volume_BGM)
        .Variable("Volume_Voice", &S::Volume_Voice)
        .Variable("ShowTouchSfx", &S::ShowTouchSfx)
        .Variable("PowerSaveMode", &S::PowerSaveMode)
        .Variable("CurLanguage", &S::CurLanguage);
}

// The token functions take the list that Split2Tokens returns, so a script can split a name once
// and query the result several times.
void BindGpuDetect(LuaState& state) {
    using G = Gameplay::CGpuDetect;
    StaticLibBuilder(state, "Gameplay.CGpuDetect")
        .Function("DetectAndroidType", [](std::string_view name) { return G::DetectAndroidType(name); })
        .Function("Split2Tokens", [](std::string_view name) { return G::Split2Tokens(name); })
        .Function("isTokensContains", [](const std::vector<std::string>& tokens,
                                         std::string_view key) { return G::isTokensContains(tokens, key); })
        .Function(
            "GetFromTokens_AnrenoNumber",
            [](const std::vector<std::string>& tokens) { return G::GetFromTokens_AnrenoNumber(tokens); })
        .Function("GetFromTokens_MailNumber",
                  [](const std::vector<std::string>& tokens) { return G::GetFromTokens_MailNumber(tokens); });
}

// The two numbers are written out here and not taken from a C++ type, so the compiler will not
// notice if they drift from the values CurrentVersion uses.
void BindVersion(LuaState& state) {
    StaticLibBuilder(state, "GameVersion.Version").Constant("Global", 0).Constant("China", 1);
    StaticFields(state, "GameVersion")
        .Variable("CurrentVersion", &GameVersion::CurrentVersion)
        .Variable("SubVersion", &GameVersion::SubVersion);
}

}  // namespace

void BindCore(LuaState& state) {
    BindGameEvents(state);
    BindSettings(state);
    BindGpuDetect(state);
    BindVersion(state);
}

}  // namespace Orvane::Lua::detail
