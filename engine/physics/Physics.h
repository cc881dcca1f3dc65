#pragma once
// Scene queries against the colliders of the loaded scenes. Main thread only.
#include <limits>
#include <optional>
#include <vector>

#include "engine/maths/Ray.h"
#include "engine/physics/RaycastHit.h"

namespace OrlaxEngine {

class Collider;
class SphereCollider;

class Physics {
public:
    static constexpr int IgnoreRaycastLayer = 1 << 2;
    static constexpr int DefaultRaycastLayers = ~IgnoreRaycastLayer;
    static constexpr int AllLayers = ~0;
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    // The nearest hit of a collider on a layer in layerMask within maxDistance.
    static std::optional<RaycastHit> Raycast(Vector3 origin, Vector3 direction, float maxDistance = Infinity,
                                             int layerMask = DefaultRaycastLayers);
    static std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance = Infinity,
                                             int layerMask = DefaultRaycastLayers);
    // Every hit, nearest first (ties keep the colliders' creation order).
    static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = Infinity,
                                              int layerMask = DefaultRaycastLayers);

    // Colliders in creation order, live ones only (enabled or not).
    static const std::vector<Collider*>& AllColliders();

private:
    friend class Collider;
    static void Register(Collider* c);
    static void Unregister(Collider* c);
    static std::optional<RaycastHit> Hit(const Collider* c, const Ray& ray, float maxDistance);
    struct Entry;
    // What the queries walk, brought up to date when something moved since the last query.
    static const std::vector<Entry>& Synced();
};

}  // namespace OrlaxEngine
