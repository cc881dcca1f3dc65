#pragma once
// Component classes that scripts add and look up by name (Zorvid:AddComponent / GetComponent
// with the class table or its name), filled by the binding functions. Main thread only.
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "engine/objects/Component.h"
#include "engine/objects/Zorvid.h"

namespace Orvane::Lua::detail {

struct ComponentType {
    std::function<OrlaxEngine::Component*(OrlaxEngine::Zorvid&)> add;
    std::function<OrlaxEngine::Component*(const OrlaxEngine::Zorvid&)> get;
};

inline std::map<std::string, ComponentType, std::less<>>& ComponentTypes() {
    static std::map<std::string, ComponentType, std::less<>> types;
    return types;
}

template <class T>
void RegisterComponentType(std::string name) {
    ComponentTypes()[std::move(name)] = {
        [](OrlaxEngine::Zorvid& z) -> OrlaxEngine::Component* { return z.AddComponent<T>(); },
        [](const OrlaxEngine::Zorvid& z) -> OrlaxEngine::Component* { return z.GetComponent<T>(); }};
}

inline const ComponentType* FindComponentType(std::string_view name) {
    auto it = ComponentTypes().find(name);
    return it == ComponentTypes().end() ? nullptr : &it->second;
}

}  // namespace Orvane::Lua::detail
