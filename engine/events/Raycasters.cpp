/*
 * Finds what lies under a pointer, among a canvas's graphics or a camera's colliders, and keeps
 * the list of raycasters that can be asked. Construction and destruction maintain that list, and
 * All() filters it at the time of the call. Each Raycast appends to the caller's hits instead of
 * replacing them, so several can fill one list, and index records a hit's place there.
 */
#include "engine/events/Raycasters.h"

#include <algorithm>

#include "engine/objects/Transform.h"
#include "engine/objects/Zorvid.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/rendering/Camera.h"
#include "engine/ui/UICanvas.h"
#include "engine/ui/UICanvasGroup.h"
#include "engine/ui/UIGraphic.h"

namespace OrlaxEngine::EventSystems {
namespace {

// A function-local static is built on first use, so a raycaster constructed during static
// initialisation still finds a list.
std::vector<BaseRaycaster*>& Registry() {
    static std::vector<BaseRaycaster*> all;
    return all;
}

// Pre-order over the active subtree: later means drawn later, on top.
void Gather(Transform* t, std::vector<UI::Graphic*>& out) {
    // An inactive object hides its whole subtree, so the walk stops here.
    if (!t->zorvid()->activeInHierarchy()) return;
    for (UI::Graphic* g : t->GetComponents<UI::Graphic>()) out.push_back(g);
    for (int i = 0; i < t->childCount(); ++i) Gather(t->GetChild(i), out);
}

}  // namespace

BaseRaycaster::BaseRaycaster() {
    Registry().push_back(this);
}
BaseRaycaster::~BaseRaycaster() {
    std::erase(Registry(), this);
}

std::vector<BaseRaycaster*> BaseRaycaster::All() {
    std::vector<BaseRaycaster*> out;
    for (BaseRaycaster* r : Registry())
        if (r->isActiveAndEnabled()) out.push_back(r);
    return out;
}

Camera* GraphicRaycaster::eventCamera() const {
    auto* canvas = GetComponent<UI::Canvas>();
    return canvas ? canvas->eventCamera() : nullptr;
}

int GraphicRaycaster::sortOrderPriority() const {
    auto* canvas = GetComponent<UI::Canvas>();
    return canvas ? canvas->sortingOrder : 0;
}

bool GraphicRaycaster::overlay() const {
    auto* canvas = GetComponent<UI::Canvas>();
    return canvas && canvas->renderMode == UI::RenderMode::ScreenSpaceOverlay;
}

void GraphicRaycaster::Raycast(const PointerEventData& data, std::vector<RaycastResult>& out) {
    auto* canvas = GetComponent<UI::Canvas>();
    if (!canvas || !canvas->isActiveAndEnabled()) return;
    Camera* cam = canvas->eventCamera();
    std::vector<UI::Graphic*> graphics;
    Gather(transform(), graphics);
    std::vector<RaycastResult> hits;
    for (std::size_t i = 0; i < graphics.size(); ++i) {
        UI::Graphic* g = graphics[i];
        // Graphics of a nested canvas belong to that canvas's raycaster.
        if (!g->isActiveAndEnabled() || !g->raycastTarget || g->canvas() != canvas) continue;
        if (!UI::CanvasGroup::AllowsRaycasts(*g) || !g->Raycast(data.position, cam)) continue;
        RaycastResult r;
        r.zorvid = g->zorvid();
        r.module = this;
        // The place in drawing order, counted over all gathered graphics, skipped ones included:
        // of three graphics with the middle one not a target, the hits can have depths 2 and 0.
        r.depth = static_cast<int>(i);
        r.sortingOrder = canvas->sortingOrder;
        r.screenPosition = data.position;
        r.worldPosition = g->transform()->position();
        r.worldNormal = g->transform()->rotation() * Vector3::back();
        // Without a camera, distance keeps its default.
        if (cam) r.distance = Vector3::Distance(cam->transform()->position(), r.worldPosition);
        hits.push_back(r);
    }
    // Only this canvas's hits are sorted; entries already in out keep their places.
    std::stable_sort(hits.begin(), hits.end(),
                     [](const RaycastResult& a, const RaycastResult& b) { return a.depth > b.depth; });
    for (std::size_t i = 0; i < hits.size(); ++i) {
        // If out already holds 3 hits, the first one added here gets index 3.
        hits[i].index = static_cast<int>(out.size());
        out.push_back(hits[i]);
    }
}

Camera* PhysicsRaycaster::eventCamera() const {
    return GetComponent<Camera>();
}

void PhysicsRaycaster::Raycast(const PointerEventData& data, std::vector<RaycastResult>& out) {
    Camera* cam = eventCamera();
    if (!cam || !cam->isActiveAndEnabled()) return;
    const Ray ray = cam->ScreenPointToRay(Vector3(data.position));
    // The ray's length is the depth between the clip planes: near 0.3 and far 1000 give 999.7.
    const float range = cam->farClipPlane - cam->nearClipPlane;
    // A layer must be in both masks. The default eventMask of -1 has every bit set, so it leaves
    // the camera's mask as it is.
    for (const RaycastHit& h : Physics::RaycastAll(ray, range, cam->cullingMask & eventMask)) {
        RaycastResult r;
        r.zorvid = h.collider->zorvid();
        r.module = this;
        r.distance = h.distance;
        r.worldPosition = h.point;
        r.worldNormal = h.normal;
        r.screenPosition = data.position;
        r.index = static_cast<int>(out.size());
        out.push_back(r);
    }
}

}  // namespace OrlaxEngine::EventSystems
