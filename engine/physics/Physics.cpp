#include "engine/physics/Physics.h"

#include <algorithm>

#include "engine/objects/LayerMask.h"
#include "engine/objects/Zorvid.h"
#include "engine/physics/Collider.h"

namespace OrlaxEngine {
namespace {
std::vector<Collider*>& Registry() {
    static std::vector<Collider*> colliders;
    return colliders;
}
}  // namespace

void Physics::Register(Collider* c) {
    Registry().push_back(c);
}

void Physics::Unregister(Collider* c) {
    std::erase(Registry(), c);
}

const std::vector<Collider*>& Physics::AllColliders() {
    return Registry();
}

std::optional<RaycastHit> Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance,
                                           int layerMask) {
    return Raycast(Ray(origin, direction), maxDistance, layerMask);
}

std::optional<RaycastHit> Physics::Raycast(const Ray& ray, float maxDistance, int layerMask) {
    std::optional<RaycastHit> best;
    if (ray.direction.sqrMagnitude() == 0) return best;
    for (Collider* c : Registry()) {
        if (!c->zorvid() || !LayerMask::Contains(layerMask, c->zorvid()->layer())) continue;
        auto hit = c->Raycast(ray, maxDistance);
        if (hit && (!best || hit->distance < best->distance)) best = hit;
    }
    return best;
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, int layerMask) {
    std::vector<RaycastHit> hits;
    if (ray.direction.sqrMagnitude() == 0) return hits;
    for (Collider* c : Registry()) {
        if (!c->zorvid() || !LayerMask::Contains(layerMask, c->zorvid()->layer())) continue;
        if (auto hit = c->Raycast(ray, maxDistance)) hits.push_back(*hit);
    }
    std::stable_sort(hits.begin(), hits.end(),
                     [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return hits;
}

}  // namespace OrlaxEngine
