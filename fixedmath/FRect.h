/*
 * Stores a rectangle as one corner plus signed extents and derives the far edges, the centre and
 * the hit tests from those four integers. Setters that move the near edge read the far edge first
 * and then recompute the extent. Point tests go through ContainsXY to Axis, one coordinate at a
 * time. Overlap tests compare edges directly, after OrderMinMax has flipped negative extents when
 * the caller allows them.
 */
#pragma once
// Axis-aligned rectangle of raw values. Width and height may be negative.
#include <cstdint>
#include <string>
#include <string_view>

#include "fixedmath/FInt2.h"
#include "fixedmath/FInt3.h"

namespace FIXEDMATH {

struct FRect {
    int64_t m_XMin = 0;
    int64_t m_YMin = 0;
    int64_t m_Width = 0;
    int64_t m_Height = 0;

    constexpr FRect() noexcept = default;
    constexpr FRect(int64_t left, int64_t top, int64_t width, int64_t height) noexcept
        : m_XMin(left), m_YMin(top), m_Width(width), m_Height(height) {}
    constexpr void Set(int64_t left, int64_t top, int64_t width, int64_t height) noexcept {
        *this = FRect(left, top, width, height);
    }
    // A right or bottom below its partner is kept as a negative extent, not swapped:
    // MinMaxRect(10, 0, 4, 5) stores width -6.
    static constexpr FRect MinMaxRect(int64_t left, int64_t top, int64_t right, int64_t bottom) noexcept {
        return {left, top, detail::Sub(right, left), detail::Sub(bottom, top)};
    }

    // Setting x, y or position moves the rectangle; setting xMin, yMin or min keeps the far
    // edge; setting xMax, yMax or max changes only the extent.
    constexpr int64_t x() const noexcept { return m_XMin; }
    constexpr void set_x(int64_t v) noexcept { m_XMin = v; }
    constexpr int64_t y() const noexcept { return m_YMin; }
    constexpr void set_y(int64_t v) noexcept { m_YMin = v; }
    constexpr int64_t xMin() const noexcept { return m_XMin; }
    constexpr void set_xMin(int64_t v) noexcept {
        // Read before m_XMin changes, because xMax() is computed from it. With x 2 and width 10, a
        // new xMin of 5 keeps the far edge 12 and stores width 7.
        const int64_t far = xMax();
        m_XMin = v;
        m_Width = detail::Sub(far, m_XMin);
    }
    constexpr int64_t yMin() const noexcept { return m_YMin; }
    constexpr void set_yMin(int64_t v) noexcept {
        const int64_t far = yMax();
        m_YMin = v;
        m_Height = detail::Sub(far, m_YMin);
    }
    constexpr int64_t xMax() const noexcept { return detail::Add(m_XMin, m_Width); }
    // A value left of m_XMin gives a negative width; the near edge does not move.
    constexpr void set_xMax(int64_t v) noexcept { m_Width = detail::Sub(v, m_XMin); }
    constexpr int64_t yMax() const noexcept { return detail::Add(m_YMin, m_Height); }
    constexpr void set_yMax(int64_t v) noexcept { m_Height = detail::Sub(v, m_YMin); }
    constexpr int64_t width() const noexcept { return m_Width; }
    constexpr void set_width(int64_t v) noexcept { m_Width = v; }
    constexpr int64_t height() const noexcept { return m_Height; }
    constexpr void set_height(int64_t v) noexcept { m_Height = v; }
    constexpr FInt2 size() const noexcept { return {m_Width, m_Height}; }
    constexpr void set_size(const FInt2& v) noexcept {
        m_Width = v.x;
        m_Height = v.y;
    }
    constexpr FInt2 min() const noexcept { return {m_XMin, m_YMin}; }
    // The axes are independent, so the two calls may run in either order, and each preserves its
    // own far edge.
    constexpr void set_min(const FInt2& v) noexcept {
        set_xMin(v.x);
        set_yMin(v.y);
    }
    constexpr FInt2 max() const noexcept { return {xMax(), yMax()}; }
    constexpr void set_max(const FInt2& v) noexcept {
        set_xMax(v.x);
        set_yMax(v.y);
    }
    constexpr FInt2 position() const noexcept { return {m_XMin, m_YMin}; }
    constexpr void set_position(const FInt2& v) noexcept {
        m_XMin = v.x;
        m_YMin = v.y;
    }
    constexpr FInt2 center() const noexcept {
        // The shift halves rounding down, for negative extents too: width 5 adds 2, width -5 adds
        // -3.
        return {detail::Add(m_XMin, m_Width >> 1), detail::Add(m_YMin, m_Height >> 1)};
    }
    constexpr void set_center(const FInt2& v) noexcept {
        // Subtracts the same shifted half that center() adds, so an odd size still reads back the
        // centre that was set. A division here would round negative odd extents differently.
        m_XMin = detail::Sub(v.x, m_Width >> 1);
        m_YMin = detail::Sub(v.y, m_Height >> 1);
    }

    // Half-open: xMin <= px < xMax and yMin <= py < yMax. An FInt3 uses its x and y.
    constexpr bool Contains(const FInt2& p) const noexcept { return ContainsXY(p.x, p.y, false); }
    constexpr bool Contains(const FInt3& p) const noexcept { return ContainsXY(p.x, p.y, false); }
    // With allowInverse an axis of negative extent accepts xMax < px <= xMin.
    constexpr bool Contains(const FInt3& p, bool allowInverse) const noexcept {
        return ContainsXY(p.x, p.y, allowInverse);
    }

    // Works on its own copy, so the caller's rectangle is untouched. The result spans the same
    // edges with the near one lowest: xMin 10 with width -4 becomes xMin 6 with width 4.
    static constexpr FRect OrderMinMax(FRect r) noexcept {
        if (r.m_Width < 0) {
            // The edge must move first, while the width is still negative; negating the width
            // before this would push the edge the wrong way.
            r.m_XMin = detail::Add(r.m_XMin, r.m_Width);
            r.m_Width = detail::Neg(r.m_Width);
        }
        if (r.m_Height < 0) {
            r.m_YMin = detail::Add(r.m_YMin, r.m_Height);
            r.m_Height = detail::Neg(r.m_Height);
        }
        return r;
    }
    // Strict overlap.
    constexpr bool Overlaps(const FRect& other) const noexcept {
        // Rectangles that merely share an edge do not overlap: for 0 to 5 and 5 to 9 the test 5 <
        // 5 fails. A zero-width rectangle strictly inside another does pass.
        return other.xMin() < xMax() && xMin() < other.xMax() && other.yMin() < yMax() &&
               yMin() < other.yMax();
    }
    constexpr bool Overlaps(const FRect& other, bool allowInverse) const noexcept {
        if (!allowInverse) return Overlaps(other);
        // Ordering both copies first matters: xMin 10 with width -4 against 7 to 9 fails the plain
        // test, since 7 < 6 is false, but passes once it reads 6 to 10.
        return OrderMinMax(*this).Overlaps(OrderMinMax(other));
    }

    // Compares the stored fields, so a rectangle and its OrderMinMax form differ when an extent is
    // negative, although they span the same edges.
    friend constexpr bool operator==(const FRect& a, const FRect& b) noexcept = default;
    constexpr bool Equals(const FRect& other) const noexcept { return *this == other; }
    constexpr int32_t GetHashCode() const noexcept {
        const auto h = [](int64_t v) { return FInt(v).GetHashCode(); };
        // Uses just the fields that equality compares, so equal rectangles hash alike. The left
        // shift runs on unsigned bits to drop the high ones without signed overflow, while the
        // right shifts keep the sign.
        return h(m_XMin) ^ static_cast<int32_t>(static_cast<uint32_t>(h(m_Width)) << 2) ^ (h(m_YMin) >> 2) ^
               (h(m_Height) >> 1);
    }

    // "(x:5.00, y:..., width:..., height:...)"
    std::string ToString() const;
    // Each raw value formatted by `format`: "", G, D[n], F[n], N[n] or X[n] (FormatException
    // for any other).
    std::string ToString(std::string_view format) const;

private:
    constexpr bool ContainsXY(int64_t px, int64_t py, bool allowInverse) const noexcept {
        return Axis(px, m_XMin, m_Width, allowInverse) && Axis(py, m_YMin, m_Height, allowInverse);
    }
    // For a negative extent hi lies below lo, so the normal test accepts nothing. With lo 10 and
    // extent -4, hi is 6 and allowInverse accepts 7 to 10; the closed end stays at lo in both
    // cases.
    static constexpr bool Axis(int64_t p, int64_t lo, int64_t extent, bool allowInverse) noexcept {
        const int64_t hi = detail::Add(lo, extent);
        if (allowInverse && extent < 0) return hi < p && p <= lo;
        return lo <= p && p < hi;
    }
};

}  // namespace FIXEDMATH
