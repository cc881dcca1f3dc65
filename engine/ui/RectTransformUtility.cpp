/*
 * Converts screen points to world and rectangle-local points by casting a ray onto the rectangle's
 * plane. The containment test builds on the local conversion, which builds on the world one, so a
 * missed plane travels up as an empty result and ends as false.
 */
#include "engine/ui/RectTransformUtility.h"

#include "engine/maths/Plane.h"
#include "engine/ui/UIRectTransform.h"

namespace OrlaxEngine {

Ray RectTransformUtility::ScreenPointToRay(const Camera* cam, Vector2 screenPos) {
    if (cam) return cam->ScreenPointToRay(Vector3(screenPos));
    return Ray({screenPos.x, screenPos.y, -100.0f}, Vector3::forward());
}

Vector2 RectTransformUtility::WorldToScreenPoint(const Camera* cam, Vector3 worldPoint) {
    if (!cam) return {worldPoint.x, worldPoint.y};
    return Vector2(cam->WorldToScreenPoint(worldPoint));
}

std::optional<Vector3> RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform* rect,
                                                                                Vector2 screenPoint,
                                                                                const Camera* cam) {
    if (!rect || !rect->transform()) return std::nullopt;
    const Transform* t = rect->transform();
    const Ray ray = ScreenPointToRay(cam, screenPoint);
    const Plane plane(t->rotation() * Vector3::back(), t->position());
    // Both sides of the plane count: the UI faces the camera either way.
    const float vdot = Vector3::Dot(ray.direction, plane.normal);
    // A ray almost parallel to the plane would make the division below blow up.
    if (std::fabs(vdot) < 1e-6f) return std::nullopt;
    // Solves normal · point + distance = 0 along the ray. For an overlay rectangle at z = 0 facing
    // back, the origin at z = -100 gives (-100 - 0) / -1 = 100.
    const float enter = (-Vector3::Dot(ray.origin, plane.normal) - plane.distance) / vdot;
    if (enter < 0) return std::nullopt;
    return ray.GetPoint(enter);
}

std::optional<Vector2> RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform* rect,
                                                                                Vector2 screenPoint,
                                                                                const Camera* cam) {
    auto world = ScreenPointToWorldPointInRectangle(rect, screenPoint, cam);
    if (!world) return std::nullopt;
    // The hit lies on the rectangle's own plane, where local z is 0, so dropping z loses nothing.
    return Vector2(rect->transform()->InverseTransformPoint(*world));
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screenPoint,
                                                        const Camera* cam) {
    auto local = ScreenPointToLocalPointInRectangle(rect, screenPoint, cam);
    if (!local) return false;
    // The rectangle is in local space like the point, so rotation and scale are already accounted
    // for.
    const Rect r = rect->rect();
    return local->x >= r.xMin() && local->x <= r.xMax() && local->y >= r.yMin() && local->y <= r.yMax();
}

}  // namespace OrlaxEngine
