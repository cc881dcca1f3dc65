#pragma once
// Static start-up hooks: functions registered here run on the main thread once per player,
// just before its first scene load, in the order registered.
#include <functional>

namespace OrlaxEngine {

class RuntimeInitialize {
public:
    // An id for Remove.
    static int BeforeSceneLoad(std::function<void()> hook);
    static void Remove(int id);
    // The player calls this before its first scene load.
    static void RunBeforeSceneLoad();
};

}  // namespace OrlaxEngine
