#pragma once
// The records of the grid path finder: points, options, path nodes, the per-cell search record,
// the grid of movement costs and the search's estimate of the remaining cost.
#include <cstdint>
#include <optional>
#include <vector>

namespace PathFinder {

struct Point {
    int32_t X = 0;
    int32_t Y = 0;
    Point() = default;
    Point(int32_t x, int32_t y) : X(x), Y(y) {}
    friend bool operator==(const Point&, const Point&) = default;
};

enum class HeuristicFormula : int32_t {
    Manhattan = 1,
    MaxDXDY = 2,
    DiagonalShortCut = 3,
    Euclidean = 4,
    EuclideanNoSQR = 5,
    Custom1 = 6,
};

struct PathFinderOptions {
    HeuristicFormula Formula = HeuristicFormula::Manhattan;
    bool Diagonals = true;
    bool HeavyDiagonals = false;
    int32_t HeuristicEstimate = 2;
    bool PunishChangeDirection = false;
    bool TieBreaker = false;
    int32_t SearchLimit = 2000;
};

// One step of a found path; H is always 0 here.
struct PathFinderNode {
    int32_t F = 0;
    int32_t G = 0;
    int32_t H = 0;
    int32_t X = 0;
    int32_t Y = 0;
    int32_t Px = 0;
    int32_t Py = 0;
    friend bool operator==(const PathFinderNode&, const PathFinderNode&) = default;
};

// One per grid cell, reused by every search; Status tells this search's records by its marks.
struct PathFinderNodeFast {
    int32_t F = 0;
    int32_t G = 0;
    uint16_t PX = 0;
    uint16_t PY = 0;
    uint8_t Status = 0;
};

// Movement costs indexed [x, y]; 0 is blocked.
class ByteGrid {
public:
    // Zero-filled; negative sizes count as 0.
    ByteGrid(int32_t sizeX, int32_t sizeY)
        : m_sizeX(sizeX < 0 ? 0 : sizeX),
          m_sizeY(sizeY < 0 ? 0 : sizeY),
          m_cells(static_cast<std::size_t>(m_sizeX) * static_cast<std::size_t>(m_sizeY)) {}
    // Along the first index (x) for 0, the second (y) for 1.
    int32_t GetLength(int dimension) const { return dimension == 0 ? m_sizeX : m_sizeY; }
    uint8_t& operator()(int32_t x, int32_t y) { return m_cells[Index(x, y)]; }
    uint8_t operator()(int32_t x, int32_t y) const { return m_cells[Index(x, y)]; }

private:
    std::size_t Index(int32_t x, int32_t y) const {
        return static_cast<std::size_t>(x) * static_cast<std::size_t>(m_sizeY) + static_cast<std::size_t>(y);
    }
    int32_t m_sizeX;
    int32_t m_sizeY;
    std::vector<uint8_t> m_cells;
};

class PathFinder {
public:
    virtual ~PathFinder() = default;
    // From the end cell back to the start cell; none without a path. The base finds nothing.
    virtual std::optional<std::vector<PathFinderNode>> FindPath(Point start, Point end) {
        (void)start;
        (void)end;
        return std::nullopt;
    }
};

struct Heuristic {
    // The estimated cost from (newX, newY) to end, in 32-bit integers.
    static int32_t DetermineH(HeuristicFormula formula, Point end, int32_t heuristicEstimate,
                              int32_t newLocationY, int32_t newLocationX);
};

}  // namespace PathFinder
