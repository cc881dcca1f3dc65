#pragma once
#include <cstdint>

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
    void KeepWorldShape() const override { Shape(); }
    std::optional<RaycastHit> IntersectKept(const Ray& ray) const override;

private:
    friend class Physics;
    // The sphere the ray test uses, with the inputs it came from: good while they are unchanged.
    struct WorldSphere {
        std::uint64_t version = 0;
        Vector3 localCenter;
        float localRadius = 0;
        Vector3 center;
        float radius = 0;
    };
    const WorldSphere& Shape() const;
    std::optional<RaycastHit> Intersect(const Ray& ray, const WorldSphere& shape) const;
    mutable WorldSphere m_shape;
};

}  // namespace OrlaxEngine
