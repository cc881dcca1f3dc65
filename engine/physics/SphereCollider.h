#pragma once
#include "engine/physics/Collider.h"

namespace OrlaxEngine {

// The radius scales by the largest of the object's scale components.
class SphereCollider final : public Collider {
public:
    float radius = 0.5f;

    Vector3 worldCenter() const;
    float worldRadius() const;
    Bounds bounds() const override;

protected:
    std::optional<RaycastHit> Intersect(const Ray& ray) const override;
};

}  // namespace OrlaxEngine
