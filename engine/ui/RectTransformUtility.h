#pragma once
// Conversions between screen points, UI rectangles and the world for the UI. A null camera
// stands for a screen-space overlay: screen and world coincide in x and y.
#include <optional>

#include "engine/maths/Ray.h"
#include "engine/maths/Vector2.h"
#include "engine/maths/Vector3.h"
#include "engine/rendering/Camera.h"

namespace OrlaxEngine {

class RectTransform;

class RectTransformUtility {
public:
    // Through the camera's near plane; without a camera, from 100 units before the screen
    // point along +z.
    static Ray ScreenPointToRay(const Camera* cam, Vector2 screenPos);
    // The world point's screen point (x, y); without a camera, its x and y.
    static Vector2 WorldToScreenPoint(const Camera* cam, Vector3 worldPoint);
    // Where the ray through the screen point meets the rectangle's plane, in the rectangle's
    // local space; none when it runs parallel or the plane lies behind.
    static std::optional<Vector2> ScreenPointToLocalPointInRectangle(const RectTransform* rect,
                                                                     Vector2 screenPoint, const Camera* cam);
    static std::optional<Vector3> ScreenPointToWorldPointInRectangle(const RectTransform* rect,
                                                                     Vector2 screenPoint, const Camera* cam);
    // The screen point lies inside the rectangle (edges included).
    static bool RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screenPoint,
                                             const Camera* cam);
};

}  // namespace OrlaxEngine
