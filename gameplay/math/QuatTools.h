#pragma once
// Stateless geometry helpers for scene code: rotations (QuatTools), plane headings and circle tests
// (CVector2Tools), vectors, planes and transforms (CVector3Tools). Angles are in degrees.
#include "engine/maths/Quaternion.h"
#include "engine/maths/Vector2.h"
#include "engine/maths/Vector3.h"
#include "engine/objects/Transform.h"

namespace Gameplay {

class QuatTools {
public:
    using Quaternion = OrlaxEngine::Quaternion;
    using Vector3 = OrlaxEngine::Vector3;

    static float GetYaw(Quaternion space, Vector3 forward);
    static float GetPitch(Quaternion space, Vector3 forward);
    static float GetBank(Quaternion space, Vector3 forward, Vector3 up);
    static float GetYaw(Quaternion space, Quaternion rotation);
    static float GetPitch(Quaternion space, Quaternion rotation);
    static float GetBank(Quaternion space, Quaternion rotation);
    static Quaternion Lerp(Quaternion fromRotation, Quaternion toRotation, float weight);
    static Quaternion Slerp(Quaternion fromRotation, Quaternion toRotation, float weight);
    static Quaternion LinearBlend(Quaternion q, float weight);
    static Quaternion SphericalBlend(Quaternion q, float weight);
    static Quaternion FromToAroundAxis(Vector3 fromDirection, Vector3 toDirection, Vector3 axis);
    static Quaternion RotationToLocalSpace(Quaternion space, Quaternion rotation);
    static Quaternion FromToRotation(Quaternion from, Quaternion to);
    static Vector3 GetAxis(Vector3 v);
    static Quaternion ClampRotation(Quaternion rotation, float clampWeight, int clampSmoothing);
    static float ClampAngle(float angle, float clampWeight, int clampSmoothing);
    static Quaternion MatchRotation(Quaternion targetRotation, Vector3 targetAxis1, Vector3 targetAxis2,
                                    Vector3 axis1, Vector3 axis2);
    static float ToBiPolar(float angle);
    static Vector3 ToBiPolar(Vector3 euler);
    static Quaternion MirrorYZ(Quaternion r);
    static Quaternion MirrorYZ(Quaternion r, Quaternion space);

    // The share c × d of the clamp curve for an angle alpha (degrees) against clampWeight in (0, 1).
    static float ClampCurve(float alpha, float clampWeight, int clampSmoothing);
};

class CVector2Tools {
public:
    using Vector2 = OrlaxEngine::Vector2;
    using Vector3 = OrlaxEngine::Vector3;

    static Vector2 XZ(Vector3 v);
    // Heading change from dir1 to dir2, in (-180, 180].
    static float DeltaAngle(Vector2 dir1, Vector2 dir2);
    static float DeltaAngleXZ(Vector3 dir1, Vector3 dir2);
    // Whether the segment p1-p2 crosses the circle's outline.
    static bool LineCircleIntersect(Vector2 p1, Vector2 p2, Vector2 c, float r);
    // Whether the whole line through p1 along dir meets the circle.
    static bool RayCircleIntersect(Vector2 p1, Vector2 dir, Vector2 c, float r);
};

class CVector3Tools {
public:
    using Quaternion = OrlaxEngine::Quaternion;
    using Vector3 = OrlaxEngine::Vector3;
    using Transform = OrlaxEngine::Transform;

    static float GetYaw(Vector3 forward);
    static float GetPitch(Vector3 forward);
    static float GetBank(Vector3 forward, Vector3 up);
    static float GetYaw(Vector3 spaceForward, Vector3 spaceUp, Vector3 forward);
    static float GetPitch(Vector3 spaceForward, Vector3 spaceUp, Vector3 forward);
    static float GetBank(Vector3 spaceForward, Vector3 spaceUp, Vector3 forward, Vector3 up);
    static Vector3 Lerp(Vector3 fromVector, Vector3 toVector, float weight);
    static Vector3 Slerp(Vector3 fromVector, Vector3 toVector, float weight);
    static Vector3 ExtractVertical(Vector3 v, Vector3 verticalAxis, float weight);
    static Vector3 ExtractHorizontal(Vector3 v, Vector3 normal, float weight);
    static Vector3 Flatten(Vector3 v, Vector3 normal);
    static Vector3 ClampDirection(Vector3 direction, Vector3 normalDirection, float clampWeight,
                                  int clampSmoothing);
    static Vector3 ClampDirection(Vector3 direction, Vector3 normalDirection, float clampWeight,
                                  int clampSmoothing, bool& changed);
    static Vector3 ClampDirection(Vector3 direction, Vector3 normalDirection, float clampWeight,
                                  int clampSmoothing, float& clampValue);
    // Zero for a direction parallel to the plane.
    static Vector3 LineToPlane(Vector3 origin, Vector3 direction, Vector3 planeNormal, Vector3 planePoint);
    static Vector3 PointToPlane(Vector3 point, Vector3 planePosition, Vector3 planeNormal);
    static Vector3 TransformPointUnscaled(const Transform& t, Vector3 point);
    static Vector3 InverseTransformPointUnscaled(const Transform& t, Vector3 point);
    // The scale acts after the rotation, so the inverse matches only for a uniform scale.
    static Vector3 TransformPoint(Vector3 tPos, Quaternion tRot, Vector3 tScale, Vector3 point);
    static Vector3 InverseTransformPoint(Vector3 tPos, Quaternion tRot, Vector3 tScale, Vector3 point);
    static Vector3 Div(Vector3 a, Vector3 b);

    // Direction by angle, length linearly; unclamped weight.
    static Vector3 SlerpVectors(Vector3 from, Vector3 to, float weight);
    // The tangent made unit and perpendicular to the unit normal.
    static Vector3 OrthoTangent(Vector3 normal, Vector3 tangent);
};

}  // namespace Gameplay
