/*
 * Carries one hit from the shape tests, which leave collider null, to the caller.
 */
#pragma once
#include "engine/maths/Vector3.h"

namespace OrlaxEngine {

class Collider;
class Transform;

struct RaycastHit {
    Vector3 point;
    Vector3 normal;
    float distance = 0;
    Collider* collider = nullptr;

    Transform* transform() const;
};

}  // namespace OrlaxEngine
