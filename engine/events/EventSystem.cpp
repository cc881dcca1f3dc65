/*
 * Keeps one list of all event systems and lets only the current one act each frame, by handing
 * Update to its first enabled input module. It also tracks the selected object, sending deselect
 * and select events as it changes, and merges the hits of all raycasters into one list sorted
 * topmost first. A pointer with an entry in m_fakeHits is answered from that entry, without
 * raycasters or input module.
 */
#include "engine/events/EventSystem.h"

#include <algorithm>
#include <climits>

#include "engine/events/ExecuteEvents.h"
#include "engine/events/InputModule.h"
#include "engine/events/Raycasters.h"
#include "engine/rendering/Camera.h"

namespace OrlaxEngine::EventSystems {
namespace {

// A function-local static is built on first use, so it is ready for whichever constructor runs
// first.
std::vector<EventSystem*>& Registry() {
    static std::vector<EventSystem*> all;
    return all;
}

// Overlay canvases above everything, then cameras by depth.
long long ModulePriority(const BaseRaycaster* m) {
    if (m->overlay()) return LLONG_MAX;
    const Camera* cam = m->eventCamera();
    // Scaling keeps three decimals of the depth: 1.5 becomes 1500, while 1.0001 and 1.0004 both
    // become 1000 and tie. A raycaster without a camera sorts last.
    return cam ? static_cast<long long>(cam->depth * 1000.0f) : LLONG_MIN;
}

}  // namespace

EventSystem::EventSystem() {
    Registry().push_back(this);
}
EventSystem::~EventSystem() {
    std::erase(Registry(), this);
}

EventSystem* EventSystem::current() {
    auto& all = Registry();
    // Disabled systems stay listed and are skipped, so the search runs from the newest entry back.
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if ((*it)->isActiveAndEnabled()) return *it;
    return nullptr;
}

void EventSystem::OnEnable() {
    // The latest enabled becomes current.
    std::erase(Registry(), this);
    // With [A, B], enabling A again gives [B, A]: A becomes current and is still listed once.
    Registry().push_back(this);
}

BaseInputModule* EventSystem::currentInputModule() const {
    for (BaseInputModule* m : GetComponents<BaseInputModule>())
        if (m->isActiveAndEnabled()) return m;
    return nullptr;
}

void EventSystem::Update() {
    if (current() != this) return;
    if (BaseInputModule* m = currentInputModule()) m->Process();
}

void EventSystem::SetSelectedGameObject(Zorvid* selected) {
    if (m_selecting) return;  // a select handler that selects again
    if (selected == m_selected.Get()) return;
    m_selecting = true;
    BaseEventData data;
    ExecuteEvents::Execute<IDeselectHandler>(m_selected.Get(), data);
    // Changed between the two events, so deselect handlers still read the old object as selected
    // and select handlers read the new one.
    m_selected = selected;
    data.selectedObject = selected;
    ExecuteEvents::Execute<ISelectHandler>(selected, data);
    m_selecting = false;
}

void EventSystem::RaycastAll(const PointerEventData& data, std::vector<RaycastResult>& out) const {
    out.clear();
    // An entry with an empty list counts too: the pointer then hits nothing, until ClearFakeHits.
    if (auto it = m_fakeHits.find(data.pointerId); it != m_fakeHits.end()) {
        for (const auto& z : it->second) {
            if (!z) continue;
            RaycastResult r;
            r.zorvid = z;
            r.screenPosition = data.position;
            r.index = static_cast<int>(out.size());
            out.push_back(r);
        }
        return;
    }
    for (BaseRaycaster* m : BaseRaycaster::All()) m->Raycast(data, out);
    std::stable_sort(out.begin(), out.end(), [](const RaycastResult& a, const RaycastResult& b) {
        // Two overlay canvases tie at the top priority, so their sort order decides; both still
        // precede a camera of depth 5, which scores 5000.
        if (a.module != b.module) {
            const long long pa = ModulePriority(a.module), pb = ModulePriority(b.module);
            if (pa != pb) return pa > pb;
            if (a.module->sortOrderPriority() != b.module->sortOrderPriority())
                return a.module->sortOrderPriority() > b.module->sortOrderPriority();
        }
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
        if (a.depth != b.depth && a.module == b.module) return a.depth > b.depth;
        if (a.distance != b.distance) return a.distance < b.distance;
        return a.index < b.index;
    });
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    if (auto it = m_fakeHits.find(pointerId); it != m_fakeHits.end())
        return std::any_of(it->second.begin(), it->second.end(),
                           [](const Ref<Zorvid>& z) { return z.Get(); });
    const BaseInputModule* m = currentInputModule();
    return m && m->IsPointerOverGameObject(pointerId);
}

void EventSystem::SetFakeHits(int pointerId, std::vector<Zorvid*> hits) {
    auto& list = m_fakeHits[pointerId];
    list.clear();
    for (Zorvid* z : hits) list.emplace_back(z);
}

void EventSystem::ClearFakeHits() {
    m_fakeHits.clear();
}

}  // namespace OrlaxEngine::EventSystems
