#pragma once
// Finding components and objects across the loaded scenes of the current player: scenes in
// load order (the keep-alive scene last), each object before its children, depth first.
#include <vector>

#include "engine/detail/World.h"
#include "engine/objects/Ref.h"
#include "engine/objects/Zorvid.h"
#include "engine/runtime/Player.h"

namespace OrlaxEngine {

// The first T on an active object (any object with includeInactive).
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    for (Zorvid* root : Player::Current().world().Roots())
        if (T* t = root->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    std::vector<T*> out;
    for (Zorvid* root : Player::Current().world().Roots())
        for (T* t : root->GetComponentsInChildren<T>(includeInactive)) out.push_back(t);
    return out;
}

// A live scene object or component; null for an unknown or destroyed id.
inline Object* FindObjectFromInstanceID(int instanceId) {
    return Player::Current().world().FindInstance(instanceId);
}

// A class-wide "Instance" of a component type: each instance claims the slot when it wakes,
// so the last one awake wins; the slot reads null once that instance is destroyed.
template <class T>
class InstanceSlot {
public:
    static T* Instance() { return Slot().Get(); }
    static void Claim(T* instance) { Slot() = Ref<T>(instance); }

private:
    static Ref<T>& Slot() {
        static Ref<T> slot;
        return slot;
    }
};

}  // namespace OrlaxEngine
