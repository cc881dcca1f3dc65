/*
 * Passes a component's requests to its Zorvid and, through that, to the world, which handles
 * enabling, routines and destruction. Without a Zorvid the calls fall back to local behaviour: a
 * null transform, an empty name or tag, or a change to the component's own flags. Coroutines and
 * invokes run on one scheduler and are told apart by the last argument at start and by RoutineKind
 * when stopped.
 */
#include "engine/objects/Component.h"

#include "engine/detail/World.h"
#include "engine/objects/Transform.h"
#include "engine/objects/Zorvid.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/RoutineScheduler.h"

namespace OrlaxEngine {
namespace {

// name() and tag() return references, so the fallback must be an object that outlives the call.
const std::string kNoName;

// The coroutine takes the action by value and so still owns it when the wait ends.
Routine InvokeAfter(std::function<void()> action, float delaySeconds) {
    co_yield WaitForSeconds{delaySeconds};
    action();
}

}  // namespace

Component::Component() = default;
Component::~Component() = default;

Transform* Component::transform() const {
    return m_zorvid ? m_zorvid->transform() : nullptr;
}
const std::string& Component::name() const {
    return m_zorvid ? m_zorvid->name() : kNoName;
}
void Component::SetName(std::string name) {
    if (m_zorvid) m_zorvid->SetName(std::move(name));
}
const std::string& Component::tag() const {
    return m_zorvid ? m_zorvid->tag() : kNoName;
}
bool Component::CompareTag(std::string_view tag) const {
    return m_zorvid && m_zorvid->CompareTag(tag);
}

void Component::SetEnabled(bool enabled) {
    if (m_zorvid)
        m_zorvid->m_world->SetEnabled(this, enabled);
    else
        m_enabled = enabled;
}

Coroutine Component::StartCoroutine(Routine routine) {
    if (!m_zorvid || m_destroyed || !m_zorvid->activeInHierarchy()) {
        Debug::LogError("Coroutine couldn't be started because the Zorvid '" + name() + "' is inactive!");
        return {};
    }
    m_hasRoutines = true;
    return Coroutine(m_zorvid->m_world->routines().Start(std::move(routine), this, false));
}

void Component::StopCoroutine(const Coroutine& routine) {
    auto entry = routine.Lock();
    // A handle started by another component is ignored, as is one whose entry has gone.
    if (entry && entry->owner == this && m_zorvid) m_zorvid->m_world->routines().Stop(*entry);
}

void Component::StopAllCoroutines() {
    if (m_zorvid) m_zorvid->m_world->StopRoutines(this, detail::RoutineKind::Routines);
}

void Component::Invoke(std::function<void()> action, float delaySeconds) {
    // Unlike StartCoroutine, this accepts an inactive Zorvid and drops a refused request without
    // logging.
    if (!m_zorvid || m_destroyed || !action) return;
    m_hasRoutines = true;
    m_zorvid->m_world->routines().Start(InvokeAfter(std::move(action), delaySeconds), this, true);
}

void Component::CancelInvoke() {
    if (m_zorvid) m_zorvid->m_world->StopRoutines(this, detail::RoutineKind::Invokes);
}

void Component::OnDestroyRequested(float delaySeconds, bool immediate) {
    if (m_zorvid)
        m_zorvid->m_world->RequestDestroy(this, delaySeconds, immediate);
    else
        MarkDestroyed();
}

void Component::OnDontDestroyOnLoad() {
    if (m_zorvid) Object::DontDestroyOnLoad(m_zorvid);
}

}  // namespace OrlaxEngine
