#pragma once
// One bind function that every new script state runs while it is registered.
#include "script/binding/LuaBinder.h"

namespace Framework::Presentation::detail {

class ScriptBinderSlot {
public:
    explicit ScriptBinderSlot(void (*bind)(Orvane::Lua::LuaState&)) : m_bind(bind) {}
    void Register() {
        if (!m_id) m_id = Orvane::Lua::LuaBinder::Add(m_bind);
    }
    void Unregister() {
        if (!m_id) return;
        Orvane::Lua::LuaBinder::Remove(m_id);
        m_id = 0;
    }

private:
    void (*m_bind)(Orvane::Lua::LuaState&);
    int m_id = 0;
};

}  // namespace Framework::Presentation::detail
