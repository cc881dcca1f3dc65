/*
 * Gives each object its id and life token, and sends destroy and keep-alive requests to virtual
 * hooks once null and dead objects are filtered out.
 */
#include "engine/objects/Object.h"

#include "engine/runtime/Debug.h"

namespace OrlaxEngine {
namespace {
std::atomic<int> g_nextInstanceId{1};
}

Object::Object() : Object(std::string()) {}

// Relaxed order is enough, since ids need only be distinct.
Object::Object(std::string name)
    : m_instanceId(g_nextInstanceId.fetch_add(1, std::memory_order_relaxed)),
      m_name(std::move(name)),
      m_life(std::make_shared<detail::Life>()) {}

Object::~Object() {
    // Handles share the token, so they read null even when the object is deleted directly.
    MarkDestroyed();
}

void Object::Destroy(Object* obj, float delaySeconds) {
    if (obj && obj->IsAlive()) obj->OnDestroyRequested(delaySeconds, false);
}

void Object::DestroyImmediate(Object* obj) {
    if (obj && obj->IsAlive()) obj->OnDestroyRequested(0.0f, true);
}

void Object::DontDestroyOnLoad(Object* obj) {
    if (obj && obj->IsAlive()) obj->OnDontDestroyOnLoad();
}

void Object::OnDestroyRequested(float, bool) {
    MarkDestroyed();
}

void Object::OnDontDestroyOnLoad() {
    Debug::LogWarning("DontDestroyOnLoad only works for root Zorvids or components on root Zorvids.");
}

}  // namespace OrlaxEngine
