#pragma once
// The list of bindings every new host state receives: modules whose classes the scripts use add
// a function that binds them (with ClassBuilder / StaticLibBuilder), before the host starts.
// Main thread only.
#include <functional>

namespace Orvane::Lua {

class LuaState;

class LuaBinder {
public:
    using BindFunction = std::function<void(LuaState&)>;

    // Returns an id for Remove.
    static int Add(BindFunction bind);
    static void Remove(int id);
    // Runs every added function on the state, in the order they were added.
    static void Bind(LuaState& state);

    // A module's registration kept in `id` (0 while there is none): adds bind only when absent,
    // and removes it again.
    static void AddOnce(int& id, BindFunction bind);
    static void RemoveOnce(int& id);
};

}  // namespace Orvane::Lua
