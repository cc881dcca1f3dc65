#pragma once
// The vector functions of FixedMath: component-wise rounding divisions, 2D segment and
// polygon geometry on exact integers, frame transforms and the view-cone query.
#include <cstdint>
#include <span>

#include "fixedmath/FInt2.h"
#include "fixedmath/FInt3.h"
#include "fixedmath/FMathAngleQueryInfo.h"
#include "fixedmath/FixedMath.h"

namespace FIXEDMATH::FixedMath {

FInt2 Divide(const FInt2& a, int64_t b) noexcept;
FInt3 Divide(const FInt3& a, int32_t b) noexcept;
FInt3 Divide(const FInt3& a, int64_t b) noexcept;
FInt2 Divide(const FInt2& a, int64_t m, int64_t b) noexcept;  // round(c * m / b)
FInt3 Divide(const FInt3& a, int64_t m, int64_t b) noexcept;

// The line a*x + b*y + c = 0 through the segment.
void SegvecToLinegen(const FInt2& segSrc, const FInt2& segVec, int64_t& a, int64_t& b, int64_t& c) noexcept;
// interPoint is the lines' crossing (zero when parallel); true when it lies on both segments.
bool IntersectSegment(const FInt2& seg1Src, const FInt2& seg1Vec, const FInt2& seg2Src, const FInt2& seg2Vec,
                      FInt2& interPoint) noexcept;
// Even-odd rule; fewer than 3 points give false.
bool PointInPolygon(const FInt2& pnt, std::span<const FInt2> plg) noexcept;
// The nearest crossing of the move with the closed polygon's edges and the rest of the move
// projected onto the edge hit.
bool SegIntersectPlg(const FInt2& segSrc, const FInt2& segVec, std::span<const FInt2> plg, FInt2& nearPoint,
                     FInt2& projectVec) noexcept;

// trans + (p.x * axis_x + p.y * axis_y + p.z * axis_z) / 1000 for axes of length 1000.
FInt3 Transform(const FInt3& point, const FInt3& axis_x, const FInt3& axis_y, const FInt3& axis_z,
                const FInt3& trans) noexcept;
// The same with the point scaled by scale.x (thousandths); scale.y and scale.z are unused.
FInt3 Transform(const FInt3& point, const FInt3& axis_x, const FInt3& axis_y, const FInt3& axis_z,
                const FInt3& trans, const FInt3& scale) noexcept;
// Axes: up, Cross(up, forward), forward.
FInt3 Transform(const FInt3& point, const FInt3& forward, const FInt3& trans) noexcept;
FInt3 Transform(const FInt3& point, const FInt3& forward, const FInt3& trans, const FInt3& scale) noexcept;

// Point within the horizontal range of a view cone from Position along Direction (length
// 1000) and not behind it. CoreROIAngle is a cosine times 1,000,000. QueryInfo is written
// only when the result is true.
bool isPointInROI(const FInt3& Position, const FInt3& Direction, const FInt3& Point, int64_t CoreROIAngle,
                  int64_t MaxDistanceSqr, FMathAngleQueryInfo& QueryInfo) noexcept;

}  // namespace FIXEDMATH::FixedMath
