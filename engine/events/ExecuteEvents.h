#pragma once
// Delivering one event to an object: every enabled component on it that implements the
// handler interface H gets it, in component order. The hierarchy forms deliver to the first
// object, from the target up its parents, that has such a component.
#include "engine/detail/Guarded.h"
#include "engine/events/EventHandlers.h"
#include "engine/objects/Component.h"
#include "engine/objects/Transform.h"
#include "engine/objects/Zorvid.h"

namespace OrlaxEngine::EventSystems {

struct ExecuteEvents {
    template <class H>
    static bool CanHandleEvent(const Zorvid* z) {
        if (!z) return false;
        for (const auto& c : z->components())
            if (c->IsAlive() && c->isActiveAndEnabled() && dynamic_cast<H*>(c.get())) return true;
        return false;
    }

    // False when nothing on the object took it. A throwing handler is logged.
    template <class H>
    static bool Execute(Zorvid* target, typename H::Data& data) {
        if (!target || !target->IsAlive()) return false;
        std::vector<H*> handlers;  // gathered first: a handler may add or remove components
        for (const auto& c : target->components())
            if (c->IsAlive() && c->isActiveAndEnabled())
                if (auto* h = dynamic_cast<H*>(c.get())) handlers.push_back(h);
        for (H* h : handlers) OrlaxEngine::detail::Guarded([&] { H::Call(*h, data); });
        return !handlers.empty();
    }

    // The object at or above root that would take H; null when none.
    template <class H>
    static Zorvid* GetEventHandler(Zorvid* root) {
        for (Transform* t = root ? root->transform() : nullptr; t; t = t->parent())
            if (CanHandleEvent<H>(t->zorvid())) return t->zorvid();
        return nullptr;
    }

    // Delivers to GetEventHandler(root); returns that object or null.
    template <class H>
    static Zorvid* ExecuteHierarchy(Zorvid* root, typename H::Data& data) {
        Zorvid* handler = GetEventHandler<H>(root);
        if (handler) Execute<H>(handler, data);
        return handler;
    }
};

}  // namespace OrlaxEngine::EventSystems
