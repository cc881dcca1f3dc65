/*
 * Answers geometric questions on raw integer vectors: dividing them, crossing segments, testing
 * polygons, moving points between frames and checking a view cone. Segments are a start point plus
 * a vector, not two end points. SegIntersectPlg runs IntersectSegment against each polygon edge,
 * and IntersectSegment finds where the infinite lines cross before IsPointOnSegment limits the
 * answer to both segments. The Transform overloads taking a forward vector build their side axis
 * and pass on to those taking three axes.
 */
#include "fixedmath/FMathGeometry.h"

namespace FIXEDMATH::FixedMath {

using namespace detail;

namespace {

// Callers pass points already on the segment's line.
bool IsPointOnSegment(const FInt2& segSrc, const FInt2& segVec, int64_t x, int64_t y) noexcept {
    const FInt2 d(Sub(x, segSrc.x), Sub(y, segSrc.y));
    // The first test rejects points behind the start, the second those beyond the end; both end
    // points count as on the segment.
    return FInt2::Dot(segVec, d) >= 0 && segVec.sqrMagnitude() >= d.sqrMagnitude();
}

int64_t FrameSum(const FInt3& p, int64_t ax, int64_t ay, int64_t az) noexcept {
    return Add(Add(Mul(p.x, ax), Mul(p.y, ay)), Mul(p.z, az));
}

FInt3 AxisX(const FInt3& forward) noexcept {
    return FInt3::Cross(FInt3::up, forward);
}

}  // namespace

FInt2 Divide(const FInt2& a, int64_t b) noexcept {
    return {RoundDiv(a.x, b), RoundDiv(a.y, b)};
}

FInt3 Divide(const FInt3& a, int32_t b) noexcept {
    return a / b;
}

FInt3 Divide(const FInt3& a, int64_t b) noexcept {
    return a / b;
}

FInt2 Divide(const FInt2& a, int64_t m, int64_t b) noexcept {
    // Multiplying first keeps the precision: 5 * 2 / 3 gives 3, while rounding 5 / 3 to 2 and then
    // doubling would give 4.
    return {RoundDiv(Mul(a.x, m), b), RoundDiv(Mul(a.y, m), b)};
}

FInt3 Divide(const FInt3& a, int64_t m, int64_t b) noexcept {
    return {RoundDiv(Mul(a.x, m), b), RoundDiv(Mul(a.y, m), b), RoundDiv(Mul(a.z, m), b)};
}

void SegvecToLinegen(const FInt2& segSrc, const FInt2& segVec, int64_t& a, int64_t& b, int64_t& c) noexcept {
    a = segVec.y;
    b = Neg(segVec.x);
    // Chosen so that segSrc satisfies the equation: (1, 2) with vector (3, 4) gives 4, -3 and 2,
    // and 4 - 6 + 2 = 0.
    c = Sub(Mul(segVec.x, segSrc.y), Mul(segVec.y, segSrc.x));
}

bool IntersectSegment(const FInt2& seg1Src, const FInt2& seg1Vec, const FInt2& seg2Src, const FInt2& seg2Vec,
                      FInt2& interPoint) noexcept {
    const int64_t e = FInt2::Det(seg1Vec, seg2Vec);
    // Overlapping segments on one line and zero-length segments end here too, and count as not
    // crossing.
    if (e == 0) {
        interPoint = FInt2::zero;
        return false;
    }
    const int64_t f = Sub(Mul(seg2Vec.x, seg2Src.y), Mul(seg2Vec.y, seg2Src.x));
    const int64_t g = Sub(Mul(seg1Vec.x, seg1Src.y), Mul(seg1Vec.y, seg1Src.x));
    // (0, 0) + (10, 10) against (0, 10) + (10, -10) has e = -200, f = 100 and g = 0, so X = -1000
    // / -200 = 5. The products are cubic in the coordinates, which bounds the range that fits in
    // 64 bits.
    const int64_t X = RoundDiv(Sub(Mul(g, seg2Vec.x), Mul(f, seg1Vec.x)), e);
    const int64_t Y = RoundDiv(Sub(Mul(g, seg2Vec.y), Mul(f, seg1Vec.y)), e);
    interPoint = FInt2(X, Y);
    return IsPointOnSegment(seg1Src, seg1Vec, X, Y) && IsPointOnSegment(seg2Src, seg2Vec, X, Y);
}

bool PointInPolygon(const FInt2& pnt, std::span<const FInt2> plg) noexcept {
    if (plg.size() < 3) return false;
    bool inside = false;
    std::size_t j = plg.size() - 1;
    for (std::size_t i = 0; i < plg.size(); j = i++) {
        const FInt2& a = plg[i];
        const FInt2& b = plg[j];
        // An end level with pnt counts as below it, so a vertex shared by two edges is treated
        // alike in both. Horizontal edges are skipped here, which keeps dy nonzero.
        if ((pnt.y < a.y) == (pnt.y < b.y)) continue;
        const int64_t dy = Sub(b.y, a.y);
        const int64_t f = Sub(Mul(Sub(pnt.y, a.y), Sub(b.x, a.x)), Mul(Sub(pnt.x, a.x), dy));
        // The edge crosses the level of pnt on its +x side exactly when f and dy have the same
        // sign; this avoids a division and its rounding.
        if (dy > 0 ? f > 0 : f < 0) inside = !inside;
    }
    return inside;
}

bool SegIntersectPlg(const FInt2& segSrc, const FInt2& segVec, std::span<const FInt2> plg, FInt2& nearPoint,
                     FInt2& projectVec) noexcept {
    nearPoint = FInt2::zero;
    projectVec = FInt2::zero;
    if (plg.size() < 2) return false;
    bool hit = false;
    int64_t best = 0;
    FInt2 edge;
    for (std::size_t i = 0; i < plg.size(); ++i) {
        const FInt2 vec = plg[(i + 1) % plg.size()] - plg[i];
        FInt2 cross;
        if (!IntersectSegment(segSrc, segVec, plg[i], vec, cross)) continue;
        const int64_t dist = (cross - segSrc).sqrMagnitude();
        // On equal distances the earlier edge is kept.
        if (!hit || dist < best) {
            hit = true;
            best = dist;
            nearPoint = cross;
            edge = vec;
        }
    }
    if (!hit) return false;
    const FInt2 rest = segSrc + segVec - nearPoint;
    int64_t p = FInt2::Dot(edge, rest);
    // Flipping both leaves their product, and so the direction of projectVec, unchanged.
    if (p < 0) {
        edge = -edge;
        p = Neg(p);
    }
    // Not zero, because IntersectSegment never reports a hit on a zero-length edge. With edge (0,
    // 20) and rest (5, 5), p is 100, h is 400 and the projection is (0, 5).
    const int64_t h = edge.sqrMagnitude();
    projectVec = FInt2(RoundDiv(Mul(p, edge.x), h), RoundDiv(Mul(edge.y, p), h));
    return true;
}

FInt3 Transform(const FInt3& point, const FInt3& axis_x, const FInt3& axis_y, const FInt3& axis_z,
                const FInt3& trans) noexcept {
    return {Add(trans.x, RoundDiv(FrameSum(point, axis_x.x, axis_y.x, axis_z.x), 1000)),
            Add(trans.y, RoundDiv(FrameSum(point, axis_x.y, axis_y.y, axis_z.y), 1000)),
            Add(trans.z, RoundDiv(FrameSum(point, axis_x.z, axis_y.z, axis_z.z), 1000))};
}

FInt3 Transform(const FInt3& point, const FInt3& axis_x, const FInt3& axis_y, const FInt3& axis_z,
                const FInt3& trans, const FInt3& scale) noexcept {
    const int64_t k = scale.x;
    const FInt3 scaled(Mul(k, point.x), Mul(k, point.y), Mul(k, point.z));
    // Scale and axes each carry a factor of 1000, hence the 1000000: 5 along an axis with scale.x
    // = 2000 moves 10.
    return {Add(trans.x, RoundDiv(FrameSum(scaled, axis_x.x, axis_y.x, axis_z.x), 1000000)),
            Add(trans.y, RoundDiv(FrameSum(scaled, axis_x.y, axis_y.y, axis_z.y), 1000000)),
            Add(trans.z, RoundDiv(FrameSum(scaled, axis_x.z, axis_y.z, axis_z.z), 1000000))};
}

FInt3 Transform(const FInt3& point, const FInt3& forward, const FInt3& trans) noexcept {
    // The second axis is fixed to up, so the frame is square only for a horizontal forward of
    // length 1000.
    return Transform(point, AxisX(forward), FInt3::up, forward, trans);
}

FInt3 Transform(const FInt3& point, const FInt3& forward, const FInt3& trans, const FInt3& scale) noexcept {
    return Transform(point, AxisX(forward), FInt3::up, forward, trans, scale);
}

bool isPointInROI(const FInt3& Position, const FInt3& Direction, const FInt3& Point, int64_t CoreROIAngle,
                  int64_t MaxDistanceSqr, FMathAngleQueryInfo& QueryInfo) noexcept {
    FInt3 d = Point - Position;
    // Must come before NormalizeTo, which overwrites d. MaxDistanceSqr is on the same scale: a
    // range of 5000 is 25000000 / 1000 = 25000.
    const int64_t s = TruncDiv(d.sqrMagnitudeLong2D(), 1000);
    if (s > MaxDistanceSqr) return false;
    const int64_t f = FInt3::Dot(Direction, d.NormalizeTo(1000));
    if (f < 0) return false;
    QueryInfo.DistSqr = s;
    // A half angle of 60 degrees has cosine 0.5, so CoreROIAngle is 500000. A point at Position
    // itself gives f = 0 and still counts as in view.
    QueryInfo.isInCoreROI = f > CoreROIAngle;
    return true;
}

}  // namespace FIXEDMATH::FixedMath
