#pragma once
// A script value kept in the state's registry for C++ to use later.
#include <luajit-2.1/lua.hpp>
#include <memory>

namespace Orvane::Lua {

namespace detail {
// Shared by a state and every reference into it, so references stop touching the interpreter
// once it is closed.
struct StateLife {
    lua_State* L = nullptr;
    bool open = true;
};

// Restores the stack top when it goes out of scope.
class StackGuard {
public:
    explicit StackGuard(lua_State* L) : m_L(L), m_top(lua_gettop(L)) {}
    ~StackGuard() { lua_settop(m_L, m_top); }
    StackGuard(const StackGuard&) = delete;
    StackGuard& operator=(const StackGuard&) = delete;
    int Top() const { return m_top; }

private:
    lua_State* m_L;
    int m_top;
};
}  // namespace detail

// The reference is released exactly once: by Dispose or by the destructor, and not at all when
// the state has closed first. Main thread only.
class LuaRef {
public:
    LuaRef(const LuaRef&) = delete;
    LuaRef& operator=(const LuaRef&) = delete;
    virtual ~LuaRef();

    // The state is open and the reference held.
    bool IsAlive() const { return m_ref != LUA_NOREF && m_life && m_life->open; }
    void Dispose();
    // Pushes the value onto L; false (nothing pushed) when not alive or L is another state's.
    bool Push(lua_State* L) const;
    int GetReference() const { return m_ref; }
    // The referenced value's own identity (two references to one function give the same
    // pointer); null when not alive or for a value without identity.
    const void* Identity() const;
    // The state's main thread; null once closed.
    lua_State* GetLuaState() const { return m_life && m_life->open ? m_life->L : nullptr; }

protected:
    LuaRef(std::shared_ptr<detail::StateLife> life, int ref) : m_life(std::move(life)), m_ref(ref) {}
    // References the value at idx of L (a state made by LuaState).
    static std::pair<std::shared_ptr<detail::StateLife>, int> RefAt(lua_State* L, int idx);

    std::shared_ptr<detail::StateLife> m_life;
    int m_ref = LUA_NOREF;
};

}  // namespace Orvane::Lua
