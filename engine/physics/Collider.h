#pragma once
// Base of the colliders: a shape placed by the object's Transform (rotation and scale
// included) with a local centre. Only enabled colliders on active objects are hit. A ray that
// starts inside a shape does not hit it.
#include <limits>
#include <optional>

#include "engine/maths/Bounds.h"
#include "engine/maths/Ray.h"
#include "engine/objects/Component.h"
#include "engine/physics/RaycastHit.h"

namespace OrlaxEngine {

class Collider : public Component {
public:
    Collider();
    ~Collider() override;

    Vector3 center;
    bool isTrigger = false;

    // This collider alone, whatever its layer; none when disabled or missed.
    std::optional<RaycastHit> Raycast(const Ray& ray,
                                      float maxDistance = std::numeric_limits<float>::infinity()) const;
    // World-space box around the shape.
    virtual Bounds bounds() const = 0;

protected:
    // Hit distance along a unit ray, with point and normal; the caller fills the collider.
    virtual std::optional<RaycastHit> Intersect(const Ray& ray) const = 0;
};

}  // namespace OrlaxEngine
