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
    // The scene query has each collider keep its world shape and asks for it again only after
    // a transform went stale or a layer changed somewhere; in between it intersects what was
    // kept (fields written since are still seen).
    virtual void KeepWorldShape() const {}
    virtual std::optional<RaycastHit> IntersectKept(const Ray& ray) const { return Intersect(ray); }

private:
    friend class Physics;
};

}  // namespace OrlaxEngine
