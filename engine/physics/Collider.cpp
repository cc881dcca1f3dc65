/*
 * Enters each collider in the Physics registry for exactly its lifetime and wraps the shape's
 * Intersect for single-collider queries.
 */
#include "engine/physics/Collider.h"

#include "engine/objects/Transform.h"
#include "engine/physics/Physics.h"

namespace OrlaxEngine {

Transform* RaycastHit::transform() const {
    return collider ? collider->transform() : nullptr;
}

Collider::Collider() {
    // Only the pointer is stored, as the derived shape is not yet constructed here.
    Physics::Register(this);
}

Collider::~Collider() {
    Physics::Unregister(this);
}

std::optional<RaycastHit> Collider::Raycast(const Ray& ray, float maxDistance) const {
    if (!isActiveAndEnabled() || !transform()) return std::nullopt;
    auto hit = Intersect(ray);
    // A hit at exactly maxDistance still counts.
    if (!hit || hit->distance > maxDistance) return std::nullopt;
    hit->collider = const_cast<Collider*>(this);
    return hit;
}

}  // namespace OrlaxEngine
