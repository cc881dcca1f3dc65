/*
 * Adds a box shape to Collider; size holds full edge lengths before the Transform's scale.
 */
#pragma once
#include "engine/physics/Collider.h"

namespace OrlaxEngine {

class BoxCollider final : public Collider {
public:
    Vector3 size = Vector3::one();

    Bounds bounds() const override;

protected:
    std::optional<RaycastHit> Intersect(const Ray& ray) const override;
};

}  // namespace OrlaxEngine
