/*
 * Registration places three hooks in other modules: a binder that fills a Lua state, a reader for
 * values in script tables, and a component factory for templates. The binder's id in s_binder
 * doubles as the registered flag, so a repeated Register or Unregister returns early and the hooks
 * go in and out together. The reader looks up the main state when called, so it can be installed
 * before one exists.
 */
#include "scriptapi/ScriptApi.h"

#include "engine/assets/Moldel.h"
#include "resources/CAssetPathConsts.h"
#include "script/LuaBehaviour.h"
#include "script/LuaScriptMgr.h"
#include "script/binding/LuaBinder.h"
#include "script/binding/LuaTable.h"
#include "scriptapi/BattleBindings.h"
#include "scriptapi/detail/Bindings.h"

namespace Orvane::Lua {

namespace {

int s_binder = 0;

// No open state, no such table and a null value all give nullopt, so a caller cannot tell them
// apart.
std::optional<std::string> ReadScriptTable(std::string_view table, std::string_view key) {
    LuaState* state = LuaScriptMgr::GetMainState();
    if (!state || !state->IsOpen()) return std::nullopt;
    std::shared_ptr<LuaTable> t = state->GetTable(table);
    if (!t) return std::nullopt;
    const Framework::Value v = t->GetValue(key);
    if (v.IsNull()) return std::nullopt;
    return v.ToString();
}

void BindAll(LuaState& state) {
    detail::BindEngine(state);
    detail::BindTweening(state);
    detail::BindCamera(state);
    detail::BindCore(state);
    detail::BindResources(state);
    detail::BindDataPool(state);
    detail::BindNet(state);
    detail::BindUtil(state);
    detail::BindAssetHelper(state);
    detail::BindBehaviour(state);
    BindBattle(state);
}

}  // namespace

void ScriptApi::Register() {
    if (s_binder) return;
    s_binder = LuaBinder::Add(&BindAll);
    CAssetPathConsts::SetScriptTableReader(&ReadScriptTable);
    OrlaxEngine::Moldel::RegisterComponent(
        "LuaBehaviour",
        [](OrlaxEngine::Zorvid& z, const OrlaxEngine::ComponentRecord&) { z.AddComponent<LuaBehaviour>(); });
}

void ScriptApi::Unregister() {
    if (!s_binder) return;
    LuaBinder::Remove(s_binder);
    s_binder = 0;
    CAssetPathConsts::SetScriptTableReader({});
    OrlaxEngine::Moldel::UnregisterComponent("LuaBehaviour");
}

bool ScriptApi::IsRegistered() {
    return s_binder != 0;
}

}  // namespace Orvane::Lua
