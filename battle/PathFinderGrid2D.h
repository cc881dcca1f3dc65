#pragma once
// A* over a grid of movement costs whose sizes are powers of two. The per-cell records live in
// one array made once and reused by every search without clearing: each search has its own
// pair of marks, and the records are wiped only when the marks run out. The open list is a heap
// of cell numbers ordered by the records' total cost. Searches on one finder take its lock and
// run one after another.
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "battle/PathFinder.h"
#include "battle/PriorityQueueB.h"

namespace PathFinder {

// Orders cell numbers by the F of their records.
class ComparePfNodeMatrix {
public:
    explicit ComparePfNodeMatrix(const std::vector<PathFinderNodeFast>* matrix = nullptr) : _matrix(matrix) {}
    int Compare(int32_t a, int32_t b) const {
        const int32_t fa = (*_matrix)[static_cast<std::size_t>(a)].F;
        const int32_t fb = (*_matrix)[static_cast<std::size_t>(b)].F;
        return fa > fb ? 1 : fa < fb ? -1 : 0;
    }

private:
    const std::vector<PathFinderNodeFast>* _matrix;
};

class PathFinderGrid2D final : public PathFinder {
public:
    // Throws std::invalid_argument for a null grid ("Grid cannot be null"), or sizes that are
    // not powers of two ("Invalid Grid, size in X and Y must be power of 2") or exceed 32768.
    // The sides may differ: cells are numbered y x sizeX + x. The grid stays shared with the
    // caller, who may change costs between searches.
    explicit PathFinderGrid2D(std::shared_ptr<ByteGrid> grid,
                              std::optional<PathFinderOptions> options = std::nullopt);

    // A copy of the path, end cell first.
    std::optional<std::vector<PathFinderNode>> FindPath(Point start, Point end) override;
    // The same into a vector of the caller's (no allocation once it has grown); false and an
    // empty vector without a path, also for a start or end outside the grid.
    bool FindPath(Point start, Point end, std::vector<PathFinderNode>& path);

    const std::shared_ptr<ByteGrid>& GetGridData() const { return m_grid; }

private:
    bool Search(Point start, Point end);
    void OrderClosedListAsPath(int32_t endLocation);
    int32_t Number(int32_t x, int32_t y) const { return (y << _gridXLog2) + x; }

    std::shared_ptr<ByteGrid> m_grid;
    std::vector<PathFinderNodeFast> _mCalcGrid;
    PriorityQueueB<int32_t, ComparePfNodeMatrix> _open;
    std::vector<PathFinderNode> _closed;
    uint16_t _gridX = 0;
    uint16_t _gridY = 0;
    uint16_t _gridXMinus1 = 0;
    uint16_t _gridXLog2 = 0;  // the shift for y
    bool _diagonals = true;
    const int8_t (*_direction)[2] = nullptr;
    int _directionCount = 0;
    bool _heavyDiagonals = false;
    int32_t _heuristicEstimate = 2;
    bool _punishChangeDirection = false;
    bool _tieBreaker = false;
    int32_t _searchLimit = 2000;
    HeuristicFormula _formula = HeuristicFormula::Manhattan;
    int32_t _horiz = 0;
    uint8_t _openNodeValue = 1;
    uint8_t _closeNodeValue = 2;
    std::mutex m_lock;
};

}  // namespace PathFinder
