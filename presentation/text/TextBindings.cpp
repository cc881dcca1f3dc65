/*
 * Makes the text components available to scripts. RegisterTextBindings hands BindAll to the
 * binder, which gets the state to fill as its argument, and UnregisterTextBindings withdraws it by
 * the id kept in s_binder.
 */
#include "presentation/text/TextBindings.h"

#include <string>

#include "engine/objects/Transform.h"
#include "engine/objects/Zorvid.h"
#include "presentation/text/FittedText.h"
#include "presentation/text/LanguageHelper.h"
#include "script/binding/ClassBuilder.h"
#include "script/binding/ComponentTypes.h"
#include "script/binding/LuaBinder.h"
#include "script/binding/StaticLibBuilder.h"
#include "scriptapi/Util.h"

namespace Presentation {

namespace {

// Zero means not registered, which makes repeated register or unregister calls harmless.
int s_binder = 0;

void BindAll(Orvane::Lua::LuaState& s) {
    // Assigning text goes through SetText, so a script's change also refits the font size.
    Orvane::Lua::ClassBuilder<TextForCHS, OrlaxEngine::Component>(s, "TextForCHS")
        .Property(
            "text", [](TextForCHS& t) { return t.GetText(); },
            [](TextForCHS& t, std::string v) { t.SetText(std::move(v)); });
    Orvane::Lua::detail::RegisterComponentType<TextForCHS>("TextForCHS");
    Orvane::Lua::detail::RegisterComponentType<LanguageHelper>("LanguageHelper");
    Orvane::Lua::StaticLibBuilder(s, "Orvane.Lua.Util")
        .Function("AddLanguageHelper",
                  [](OrlaxEngine::Object* o, std::string tab, std::string param, int id) {
                      OrlaxEngine::Transform* t = Orvane::Lua::Util::TransformOf(o);
                      if (!t) return;
                      // Reuses a helper already on the object, so a second call points it at
                      // another record instead of adding a rival for the same label.
                      auto* helper = t->zorvid()->GetComponent<LanguageHelper>();
                      if (!helper) helper = t->zorvid()->AddComponent<LanguageHelper>();
                      helper->SetLanguageInfo(tab, param, id);
                  });
}

}  // namespace

void RegisterTextBindings() {
    if (!s_binder) s_binder = Orvane::Lua::LuaBinder::Add(&BindAll);
}

void UnregisterTextBindings() {
    if (!s_binder) return;
    Orvane::Lua::LuaBinder::Remove(s_binder);
    s_binder = 0;
}

}  // namespace Presentation
