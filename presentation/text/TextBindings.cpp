#include "presentation/text/TextBindings.h"

#include <string>

#include "engine/objects/Transform.h"
#include "engine/objects/Zorvid.h"
#include "presentation/text/FittedText.h"
#include "presentation/text/LanguageHelper.h"
#include "script/binding/ClassBuilder.h"
#include "script/binding/ComponentTypes.h"
#include "script/binding/LuaBinder.h"
#include "scriptapi/UtilServices.h"

namespace Presentation {

namespace {

int s_binder = 0;

void BindAll(Orvane::Lua::LuaState& s) {
    Orvane::Lua::ClassBuilder<TextForCHS, OrlaxEngine::Component>(s, "TextForCHS")
        .Property(
            "text", [](TextForCHS& t) { return t.GetText(); },
            [](TextForCHS& t, std::string v) { t.SetText(std::move(v)); });
    Orvane::Lua::detail::RegisterComponentType<TextForCHS>("TextForCHS");
    Orvane::Lua::detail::RegisterComponentType<LanguageHelper>("LanguageHelper");
}

}  // namespace

void RegisterTextBindings() {
    if (!s_binder) s_binder = Orvane::Lua::LuaBinder::Add(&BindAll);
    Orvane::Lua::UtilServices::Instance().effects.AddLanguageHelper =
        [](OrlaxEngine::Transform& t, const std::string& tab, const std::string& param, int id) {
            OrlaxEngine::Zorvid* z = t.zorvid();
            auto* helper = z->GetComponent<LanguageHelper>();
            if (!helper) helper = z->AddComponent<LanguageHelper>();
            helper->SetLanguageInfo(tab, param, id);
        };
}

void UnregisterTextBindings() {
    Orvane::Lua::UtilServices::Instance().effects.AddLanguageHelper = nullptr;
    if (!s_binder) return;
    Orvane::Lua::LuaBinder::Remove(s_binder);
    s_binder = 0;
}

}  // namespace Presentation
