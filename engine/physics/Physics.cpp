/*
 * Answers ray queries by walking a list of entries built from the registry of live colliders.
 * Synced rebuilds that list when the placement change count differs from the one it was built at,
 * or after a collider was registered or unregistered. Spheres whose fields are unchanged are
 * tested straight from their entry, and other cases go through Hit to the collider's own
 * IntersectKept. The registry and entries are shared static state without locking.
 */
#include "engine/physics/Physics.h"

#include <algorithm>
#include <cstdint>

#include "engine/detail/PlacementChanges.h"
#include "engine/detail/RaySphere.h"
#include "engine/objects/LayerMask.h"
#include "engine/objects/Zorvid.h"
#include "engine/physics/Collider.h"
#include "engine/physics/SphereCollider.h"

namespace OrlaxEngine {
namespace {
std::vector<Collider*>& Registry() {
    // Built on first use, so a collider constructed during static initialisation finds it ready.
    static std::vector<Collider*> colliders;
    return colliders;
}

// The change count the entries are good for; none after a collider came or went.
std::optional<std::uint64_t>& SyncedAt() {
    static std::optional<std::uint64_t> at;
    return at;
}
}  // namespace

void Physics::Register(Collider* c) {
    Registry().push_back(c);
    SyncedAt().reset();
}

void Physics::Unregister(Collider* c) {
    // Erasing shifts later colliders down rather than swapping the last one in, which preserves
    // creation order and with it the way ties are settled.
    std::erase(Registry(), c);
    SyncedAt().reset();
}

// Returns the registry itself, so creating or destroying a collider while looping over it
// invalidates the iterators.
const std::vector<Collider*>& Physics::AllColliders() {
    return Registry();
}

// One per collider in creation order: its layer and, for a sphere, the world sphere it kept with
// the fields that gave it.
struct Physics::Entry {
    // Stays valid because Unregister resets SyncedAt, so the list is rebuilt before the next query
    // reads it.
    const Collider* collider;
    const SphereCollider* sphere;  // null for the other shapes
    Vector3 center;
    float radius;
    Vector3 localCenter;
    float localRadius;
    int layer;  // -1 while the collider is on no object

    // The kept sphere still stands for the collider's fields.
    bool KeptSphere() const {
        return sphere && detail::SameBits(sphere->center, localCenter) &&
               detail::SameBits(sphere->radius, localRadius);
    }
};

// The returned reference, and pointers to its entries, hold only until a later call rebuilds the
// list.
const std::vector<Physics::Entry>& Physics::Synced() {
    static std::vector<Entry> entries;
    const std::uint64_t now = detail::PlacementChanges();
    // An empty optional equals no number, so a reset always leads to a rebuild.
    if (SyncedAt() == now) return entries;
    entries.clear();
    for (Collider* c : Registry()) {
        Entry e{c, nullptr, {}, 0, {}, 0, -1};
        if (Zorvid* z = c->zorvid()) {
            e.layer = z->layer();
            // Must come before m_shape is copied below, so that the entry takes the refreshed
            // sphere.
            c->KeepWorldShape();
            if (const auto* s = dynamic_cast<const SphereCollider*>(c)) {
                e.sphere = s;
                e.center = s->m_shape.center;
                e.radius = s->m_shape.radius;
                e.localCenter = s->m_shape.localCenter;
                e.localRadius = s->m_shape.localRadius;
            }
        }
        entries.push_back(e);
    }
    SyncedAt() = now;
    return entries;
}

// The counterpart of Collider::Raycast on kept shapes; it leaves the enabled check to its callers.
std::optional<RaycastHit> Physics::Hit(const Collider* c, const Ray& ray, float maxDistance) {
    auto hit = c->IntersectKept(ray);
    if (!hit || hit->distance > maxDistance) return std::nullopt;
    hit->collider = const_cast<Collider*>(c);
    return hit;
}

std::optional<RaycastHit> Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance,
                                           int layerMask) {
    return Raycast(Ray(origin, direction), maxDistance, layerMask);
}

std::optional<RaycastHit> Physics::Raycast(const Ray& ray, float maxDistance, int layerMask) {
    std::optional<RaycastHit> best;
    if (ray.direction.sqrMagnitude() == 0) return best;
    // A sphere's point and normal are worked out for the nearest one only.
    const Entry* bestSphere = nullptr;
    // Meaningful only once best or bestSphere is set, and at most one of them is at a time. A box
    // at 4 followed by a sphere at 3 clears best and sets bestSphere; a later box at 3.5 is then
    // rejected.
    float bestDistance = 0;
    for (const Entry& e : Synced()) {
        // The layer comes from the entry, but the enabled state is asked for at each query.
        if (!LayerMask::Contains(layerMask, e.layer) || !e.collider->isActiveAndEnabled()) continue;
        if (e.KeptSphere()) {
            const auto t = detail::RaySphere(ray, e.center, e.radius);
            // Strictly less, so the collider created first wins a tie.
            if (t && *t <= maxDistance && ((!best && !bestSphere) || *t < bestDistance)) {
                bestSphere = &e;
                bestDistance = *t;
                best.reset();
            }
            continue;
        }
        auto hit = Hit(e.collider, ray, maxDistance);
        if (hit && ((!best && !bestSphere) || hit->distance < bestDistance)) {
            best = hit;
            bestSphere = nullptr;
            bestDistance = hit->distance;
        }
    }
    if (bestSphere) {
        best = detail::SphereHit(ray, bestSphere->center, bestDistance);
        best->collider = const_cast<Collider*>(bestSphere->collider);
    }
    return best;
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, int layerMask) {
    std::vector<RaycastHit> hits;
    if (ray.direction.sqrMagnitude() == 0) return hits;
    for (const Entry& e : Synced()) {
        if (!LayerMask::Contains(layerMask, e.layer) || !e.collider->isActiveAndEnabled()) continue;
        if (e.KeptSphere()) {
            const auto t = detail::RaySphere(ray, e.center, e.radius);
            if (!t || *t > maxDistance) continue;
            hits.push_back(detail::SphereHit(ray, e.center, *t));
            hits.back().collider = const_cast<Collider*>(e.collider);
        } else if (auto hit = Hit(e.collider, ray, maxDistance)) {
            hits.push_back(*hit);
        }
    }
    // A stable sort is needed for hits at equal distances to stay in creation order.
    std::stable_sort(hits.begin(), hits.end(),
                     [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return hits;
}

}  // namespace OrlaxEngine
