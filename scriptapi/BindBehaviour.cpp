// Script binding of LuaBehaviour: its handler operations; the component can be added by scripts
// (Zorvid:AddComponent(LuaBehaviour)) and comes with templates that name it.
#include "script/LuaBehaviour.h"
#include "script/binding/ClassBuilder.h"
#include "script/binding/ComponentTypes.h"
#include "script/binding/Guarded.h"
#include "script/binding/LuaFunction.h"
#include "scriptapi/detail/Bindings.h"

namespace Orvane::Lua::detail {

namespace {

// AddEventListener(go, function, "click" | "drag" | EventTriggerType)
int AddEventListenerBody(lua_State* L) {
    LuaBehaviour* self = GetObject<LuaBehaviour>(L, 1);
    if (!self) ArgError(L, 1, "LuaBehaviour");
    OrlaxEngine::Zorvid* go = GetObject<OrlaxEngine::Zorvid>(L, 2);
    std::shared_ptr<LuaFunction> f = Get<std::shared_ptr<LuaFunction>>(L, 3);
    if (lua_type(L, 4) == LUA_TNUMBER)
        self->AddEventListener(go, std::move(f), Get<OrlaxEngine::EventSystems::EventTriggerType>(L, 4));
    else
        self->AddEventListener(go, std::move(f), Get<std::string_view>(L, 4));
    return 0;
}

}  // namespace

void BindBehaviour(LuaState& state) {
    ClassBuilder<LuaBehaviour, OrlaxEngine::Component>(state, "LuaBehaviour")
        .Constant("__typename", std::string("LuaBehaviour"))
        .Method("AddClick", &LuaBehaviour::AddClick)
        .Method("AddEventListener", &Guarded<&AddEventListenerBody>)
        .Method("RemoveEventListener", &LuaBehaviour::RemoveEventListener)
        .Method("RemoveClick", &LuaBehaviour::RemoveClick)
        .Method("ClearClick", &LuaBehaviour::ClearClick);
    RegisterComponentType<LuaBehaviour>("LuaBehaviour");
}

}  // namespace Orvane::Lua::detail
