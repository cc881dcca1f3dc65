/*
 * Describes a rectangle by a corner and a size, and answers containment, overlap and coordinate
 * conversion questions. A size may be negative: the edge accessors sort the two sides, and the
 * tests are built on them, while the normalised conversions work from the stored corner and signed
 * size.
 */
#pragma once
#include "engine/maths/Vector2.h"

namespace OrlaxEngine {

// An axis-aligned rectangle: position of the lower-left corner and size.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w_, float h_) : x(x_), y(y_), width(w_), height(h_) {}
    constexpr Rect(Vector2 position, Vector2 size)
        : x(position.x), y(position.y), width(size.x), height(size.y) {}
    // Does not swap its arguments: an xmax below xmin is stored as a negative width.
    static constexpr Rect MinMaxRect(float xmin, float ymin, float xmax, float ymax) {
        return {xmin, ymin, xmax - xmin, ymax - ymin};
    }

    constexpr Vector2 position() const { return {x, y}; }
    constexpr Vector2 size() const { return {width, height}; }
    constexpr Vector2 center() const { return {x + width / 2, y + height / 2}; }
    constexpr Vector2 min() const { return {xMin(), yMin()}; }
    constexpr Vector2 max() const { return {xMax(), yMax()}; }
    // With x = 10 and width = -4, xMin is 6 and xMax is 10.
    constexpr float xMin() const { return width < 0 ? x + width : x; }
    constexpr float xMax() const { return width < 0 ? x : x + width; }
    constexpr float yMin() const { return height < 0 ? y + height : y; }
    constexpr float yMax() const { return height < 0 ? y : y + height; }

    // Lower and left edges inside, upper and right edges outside.
    constexpr bool Contains(Vector2 p) const {
        // A rectangle of zero width or height contains no point.
        return p.x >= xMin() && p.x < xMax() && p.y >= yMin() && p.y < yMax();
    }
    constexpr bool Overlaps(const Rect& o) const {
        // Strict comparisons, so rectangles that merely share an edge do not overlap.
        return o.xMax() > xMin() && o.xMin() < xMax() && o.yMax() > yMin() && o.yMin() < yMax();
    }
    // The point at normalised coordinates (0,0 lower left, 1,1 upper right).
    constexpr Vector2 NormalizedToPoint(Vector2 n) const { return {x + width * n.x, y + height * n.y}; }
    constexpr Vector2 PointToNormalized(Vector2 p) const {
        // Inverse of NormalizedToPoint, unclamped: x = 10, width = 20 and p.x = 15 give 0.25. A
        // zero size gives 0 instead of a division by zero.
        return {width != 0 ? (p.x - x) / width : 0.0f, height != 0 ? (p.y - y) / height : 0.0f};
    }
    // Compares the stored fields, so the same area written with a negative width is not equal.
    constexpr bool operator==(const Rect&) const = default;
};

}  // namespace OrlaxEngine
