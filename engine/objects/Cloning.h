#pragma once
// Copies of live scene objects (the engine's Instantiate of an object): the hierarchy with
// names, tags, layers, active flags and placement, rect transforms, and every component whose
// type has a registered copier. Components of other types are not copied. The copy is built
// inactive and activated as the original is, so every component wakes with its siblings there.
#include <functional>
#include <typeindex>
#include <utility>

#include "engine/objects/Zorvid.h"

namespace OrlaxEngine {

class Component;
class Transform;

class Cloning {
public:
    // The root is named after the original with "(Clone)" appended; under parent when given,
    // keeping the original's local placement. Main thread.
    static Zorvid* Instantiate(const Zorvid& original, Transform* parent = nullptr);

    // copy(from, to) fills a fresh component of the copy from the original's.
    template <class T>
    static void Register(std::function<void(const T& from, T& to)> copy) {
        Put(std::type_index(typeid(T)), [copy = std::move(copy)](const Component& from, Zorvid& target) {
            T* to = target.AddComponent<T>();
            if (copy) copy(static_cast<const T&>(from), *to);
        });
    }

private:
    using Copier = std::function<void(const Component&, Zorvid&)>;
    static void Put(std::type_index type, Copier copier);
    static void Build(const Zorvid& from, Zorvid& to);
};

}  // namespace OrlaxEngine
