#pragma once
// Forwards the value changes and submits of the object's text input field to script functions,
// with the field's text. Release lets go of the functions and detaches them from the field.
// Main thread only.
#include <memory>
#include <vector>

#include "engine/objects/Component.h"
#include "engine/objects/Ref.h"
#include "engine/ui/UIInputField.h"

namespace Orvane::Lua {

class LuaFunction;

class UILuaEvent : public OrlaxEngine::Component {
public:
    void InputOnValueChange(std::shared_ptr<LuaFunction> func);
    void InputOnSubmit(std::shared_ptr<LuaFunction> func);
    void Release();

    std::vector<std::shared_ptr<LuaFunction>> functions;

protected:
    void OnDestroy() override { Release(); }

private:
    struct Attached {
        bool submit;
        int id;
    };
    void Attach(std::shared_ptr<LuaFunction> func, bool submit);

    OrlaxEngine::Ref<OrlaxEngine::UI::InputField> m_field;
    std::vector<Attached> m_attached;
};

}  // namespace Orvane::Lua
