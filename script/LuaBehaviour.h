#pragma once
// Gives a scene object a script side: the global Lua table named exactly like the object. At
// creation the table gets "zorvid" (the object), "transform" (its UI rectangle, or nil) and
// "script" (this component), then "Awake" is called with the object; "Start", "OnEnable",
// "OnDisable", "OnClick" and "OnDestroy" follow the object's life. Scripts attach click, drag
// and other pointer handlers through it; released handlers are detached from their events, so no
// event reaches a function after it was released. Main thread only.
#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/objects/Component.h"
#include "engine/objects/Ref.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIEventTrigger.h"

namespace Orvane::Lua {

class LuaFunction;

class LuaBehaviour : public OrlaxEngine::Component {
public:
    // "Lua table <name> not exists": no table is named like the object.
    static constexpr std::string_view NO_TABLE = "Lua table {0} not exists";

    // For the UI event wiring of templates.
    void OnClick();
    void OnClickEvent(OrlaxEngine::Zorvid* go);

    // Nothing for a null object or function, or an object without a button. An object already
    // registered throws std::invalid_argument and attaches nothing.
    void AddClick(OrlaxEngine::Zorvid* go, std::shared_ptr<LuaFunction> luafunc);
    // "click" and "drag" attach to pointer clicks and drags; any other text keeps the function
    // but attaches nothing.
    void AddEventListener(OrlaxEngine::Zorvid* go, std::shared_ptr<LuaFunction> luafunc,
                          std::string_view eventType);
    void AddEventListener(OrlaxEngine::Zorvid* go, std::shared_ptr<LuaFunction> luafunc,
                          OrlaxEngine::EventSystems::EventTriggerType eventType);
    // Removes every entry of the object's event trigger, other code's included.
    void RemoveEventListener(OrlaxEngine::Zorvid* go);
    void RemoveClick(OrlaxEngine::Zorvid* go);
    void ClearClick();

    std::size_t ClickCount() const { return buttons.size(); }
    std::size_t ListenerCount() const { return luaFunctions.size(); }

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    struct Click {
        std::shared_ptr<LuaFunction> function;
        OrlaxEngine::Ref<OrlaxEngine::UI::Button> button;
        int listener = 0;
    };
    void CallScript(std::string_view func, const OrlaxEngine::Zorvid* arg = nullptr) const;
    static void Release(const std::shared_ptr<LuaFunction>& f);

    std::map<int, Click> buttons;
    std::vector<std::shared_ptr<LuaFunction>> luaFunctions;
};

}  // namespace Orvane::Lua
