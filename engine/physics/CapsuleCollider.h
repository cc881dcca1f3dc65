#pragma once
#include "engine/physics/Collider.h"

namespace OrlaxEngine {

// A segment along one local axis (0 x, 1 y, 2 z) swept by a sphere. height is end to end,
// caps included, and never less than the diameter. The radius scales by the larger of the two
// other axes' scales, the height by its own axis' scale.
class CapsuleCollider final : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;

    // The world segment's ends and the world radius.
    void WorldSegment(Vector3& a, Vector3& b, float& r) const;
    Bounds bounds() const override;

protected:
    std::optional<RaycastHit> Intersect(const Ray& ray) const override;
};

}  // namespace OrlaxEngine
