/*
 * Searches a cost grid for a path and returns it from the end cell back to the start. The
 * constructor checks the grid and sizes the per-cell records; FindPath then takes the lock, runs
 * Search and copies out the result. Search expands the open cell with the lowest F, writing each
 * reached cell's cost and parent into its record. On reaching the end, OrderClosedListAsPath
 * follows those parents to the start. The records, heap and path buffer are shared by all searches
 * on one finder, hence the lock.
 */
#include "battle/PathFinderGrid2D.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <stdexcept>

#include "fixedmath/Arith.h"

namespace PathFinder {

namespace {

// (dx, dy); entries 4 to 7 are the diagonals.
constexpr int8_t kDirections[8][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}, {1, -1}, {1, 1}, {-1, 1}, {-1, -1}};

// The limit also lets a side fit in uint16_t and keeps the largest cell number, just under 32768 x
// 32768 = 2^30, within int32_t.
constexpr int32_t kMaxSide = 32768;  // cell coordinates travel as 16-bit numbers

// A power of two has a single bit set: 8 & 7 is 0, but 12 & 11 is 8. Zero and negative sizes fail
// the first test, so an empty grid is refused.
bool PowerOfTwo(int32_t n) {
    return n > 0 && (n & (n - 1)) == 0;
}

using FIXEDMATH::detail::Add32;
using FIXEDMATH::detail::Mul32;
using FIXEDMATH::detail::Sub32;

int32_t Abs32(int32_t v) {
    return v < 0 ? FIXEDMATH::detail::Neg32(v) : v;
}

// Toward zero; a value beyond the 32-bit range saturates instead of being undefined.
int32_t Truncate32(double v) {
    // Only NaN differs from itself.
    if (!(v == v)) return 0;
    if (v <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    if (v >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(v);
}

// Rounds up to the next power, which is exact for the checked sizes: 8 gives 3 and 1 gives 0.
uint16_t Log2(int32_t n) {
    uint16_t r = 0;
    while ((1 << r) < n) ++r;
    return r;
}

}  // namespace

// Y comes before X in the parameters. For dx 3, dy 1 and an estimate of 2, Manhattan gives 8,
// MaxDXDY 6, Euclidean 6 (from 6.32), EuclideanNoSQR 20 and Custom1 14.
int32_t Heuristic::DetermineH(HeuristicFormula formula, Point end, int32_t heuristicEstimate,
                              int32_t newLocationY, int32_t newLocationX) {
    // 32-bit arithmetic that wraps: a large estimate from the options must not overflow into
    // undefined behaviour.
    const int32_t dx = Abs32(Sub32(end.X, newLocationX));
    const int32_t dy = Abs32(Sub32(end.Y, newLocationY));
    const int32_t e = heuristicEstimate;
    switch (formula) {
        case HeuristicFormula::MaxDXDY:
            return Mul32(e, std::max(dx, dy));
        case HeuristicFormula::DiagonalShortCut: {
            const int32_t diagonal = std::min(dx, dy);
            const int32_t straight = Add32(dx, dy);
            return Add32(Mul32(Mul32(2, e), diagonal), Mul32(e, Sub32(straight, Mul32(2, diagonal))));
        }
        case HeuristicFormula::Euclidean:
            // The squares are taken in double, since dx * dx can exceed 32 bits.
            return Truncate32(e * std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy));
        case HeuristicFormula::EuclideanNoSQR:
            return Truncate32(e * (static_cast<double>(dx) * dx + static_cast<double>(dy) * dy));
        case HeuristicFormula::Custom1: {
            const int32_t orthogonal = Abs32(Sub32(dx, dy));
            const int32_t diagonal = Abs32(Sub32(Add32(dx, dy), orthogonal) / 2);
            return Mul32(e, Add32(Add32(diagonal, orthogonal), Add32(dx, dy)));
        }
        case HeuristicFormula::Manhattan:
        default:
            return Mul32(e, Add32(dx, dy));
    }
}

PathFinderGrid2D::PathFinderGrid2D(std::shared_ptr<ByteGrid> grid, std::optional<PathFinderOptions> options) {
    if (!grid) throw std::invalid_argument("Grid cannot be null");
    const int32_t sizeX = grid->GetLength(0);
    const int32_t sizeY = grid->GetLength(1);
    if (!PowerOfTwo(sizeX) || !PowerOfTwo(sizeY))
        throw std::invalid_argument("Invalid Grid, size in X and Y must be power of 2");
    if (sizeX > kMaxSide || sizeY > kMaxSide)
        throw std::invalid_argument("Invalid Grid, size in X and Y must be at most 32768");
    m_grid = std::move(grid);
    _gridX = static_cast<uint16_t>(sizeX);
    _gridY = static_cast<uint16_t>(sizeY);
    _gridXMinus1 = static_cast<uint16_t>(sizeX - 1);
    _gridXLog2 = Log2(sizeX);
    _mCalcGrid.resize(static_cast<std::size_t>(sizeX) * static_cast<std::size_t>(sizeY));
    // The comparer keeps a pointer to the vector member, not to its elements, so it sees each
    // record's current F. It depends on the finder staying at one address; the mutex member
    // already rules out copying and moving.
    _open = PriorityQueueB<int32_t, ComparePfNodeMatrix>(ComparePfNodeMatrix(&_mCalcGrid));

    const PathFinderOptions o = options.value_or(PathFinderOptions{});
    _formula = o.Formula;
    _diagonals = o.Diagonals;
    _heavyDiagonals = o.HeavyDiagonals;
    _heuristicEstimate = o.HeuristicEstimate;
    _punishChangeDirection = o.PunishChangeDirection;
    _tieBreaker = o.TieBreaker;
    _searchLimit = o.SearchLimit;
    _direction = kDirections;
    // Without diagonals only the first four entries of kDirections are used, so the order of that
    // table matters.
    _directionCount = _diagonals ? 8 : 4;
}

std::optional<std::vector<PathFinderNode>> PathFinderGrid2D::FindPath(Point start, Point end) {
    std::vector<PathFinderNode> path;
    if (!FindPath(start, end, path)) return std::nullopt;
    return path;
}

bool PathFinderGrid2D::FindPath(Point start, Point end, std::vector<PathFinderNode>& path) {
    // Held until the path is copied out, because the next search clears _closed.
    std::lock_guard lock(m_lock);
    path.clear();
    if (!Search(start, end)) return false;
    path.assign(_closed.begin(), _closed.end());
    return true;
}

bool PathFinderGrid2D::Search(Point start, Point end) {
    const auto inside = [this](Point p) { return p.X >= 0 && p.Y >= 0 && p.X < _gridX && p.Y < _gridY; };
    // Tested before any mark or record is touched, as cell numbers index the records unchecked.
    if (!inside(start) || !inside(end)) return false;

    // Marks that wrapped would meet records of earlier searches (and 0, the mark of records
    // never touched) and take them for this search's: wipe the records and start again.
    if (_closeNodeValue > 255 - 2) {
        for (PathFinderNodeFast& r : _mCalcGrid) r.Status = 0;
        _openNodeValue = 1;
        _closeNodeValue = 2;
    }
    // The first search uses marks 3 and 4, the next 5 and 6, up to 253 and 254; the one after that
    // wipes and starts at 3 and 4 again. A record with any other mark counts as unvisited,
    // whatever G it still holds.
    _openNodeValue = static_cast<uint8_t>(_openNodeValue + 2);
    _closeNodeValue = static_cast<uint8_t>(_closeNodeValue + 2);
    _open.Clear();
    _closed.clear();

    const ByteGrid& grid = *m_grid;
    const int32_t startLocation = Number(start.X, start.Y);
    const int32_t endLocation = Number(end.X, end.Y);
    PathFinderNodeFast& first = _mCalcGrid[static_cast<std::size_t>(startLocation)];
    first.G = 0;
    first.F = _heuristicEstimate;
    // The start is its own parent, which is how the walk back recognises it. Its cost is never
    // looked up, so a search may begin on a blocked cell.
    first.PX = static_cast<uint16_t>(start.X);
    first.PY = static_cast<uint16_t>(start.Y);
    first.Status = _openNodeValue;
    _open.Push(startLocation);

    int32_t closedNodeCounter = 0;
    while (_open.Count() > 0) {
        const int32_t location = _open.Pop();
        PathFinderNodeFast& node = _mCalcGrid[static_cast<std::size_t>(location)];
        if (node.Status == _closeNodeValue) continue;  // a cell may sit in the heap more than once

        // Undoes Number: with sizeX 8, cell 21 is x = 21 & 7 = 5 and y = 21 >> 3 = 2.
        const int32_t locationX = location & _gridXMinus1;
        const int32_t locationY = location >> _gridXLog2;
        // Tested on popping, before the limit, so an end cell that comes up is accepted even with
        // the limit used up. Equal start and end give a path of one cell.
        if (location == endLocation) {
            node.Status = _closeNodeValue;
            OrderClosedListAsPath(endLocation);
            return true;
        }
        // With a limit of 2000 the search gives up once 2001 cells have been closed. A cell closed
        // again after a cheaper route reopened it counts again.
        if (closedNodeCounter > _searchLimit) return false;

        // Non-zero when the step into this cell changed x. It is 0 at the start cell, so a first
        // step that changes x is charged as a turn.
        if (_punishChangeDirection) _horiz = locationX - node.PX;
        double cross = 0;
        if (_tieBreaker) {
            const int32_t dx1 = locationX - end.X;
            const int32_t dy1 = locationY - end.Y;
            const int32_t dx2 = start.X - end.X;
            const int32_t dy2 = start.Y - end.Y;
            // The cross product is 0 on the straight line from start to end and grows away from
            // it, so cells near that line are preferred. After truncation a product of 999 adds
            // nothing to h and 1500 adds 1.
            cross = std::abs(static_cast<double>(dx1) * dy2 - static_cast<double>(dx2) * dy1) * 0.001;
        }

        for (int i = 0; i < _directionCount; ++i) {
            // 16-bit sums: a step off the low edge wraps and fails the size test.
            const uint16_t newX = static_cast<uint16_t>(locationX + _direction[i][0]);
            const uint16_t newY = static_cast<uint16_t>(locationY + _direction[i][1]);
            if (newX >= _gridX || newY >= _gridY) continue;
            const uint8_t cost = grid(newX, newY);
            if (cost == 0) continue;

            int32_t newG;
            if (_heavyDiagonals && i > 3)
                newG = node.G + static_cast<int32_t>(cost * 2.41);
            else
                newG = node.G + cost;
            if (_punishChangeDirection) {
                // A turn costs the new cell's distance to the end, so turning 3 across and 4 down
                // from it adds 7. A diagonal step changes both x and y and therefore always pays
                // exactly one of the two charges.
                const int32_t away = std::abs(newX - end.X) + std::abs(newY - end.Y);
                if (newX - locationX != 0 && _horiz == 0) newG += away;
                if (newY - locationY != 0 && _horiz != 0) newG += away;
            }

            const int32_t newLocation = Number(newX, newY);
            PathFinderNodeFast& next = _mCalcGrid[static_cast<std::size_t>(newLocation)];
            // On equal cost the earlier parent stays. A strictly cheaper route gets through even
            // to a closed cell, which is then opened again.
            if ((next.Status == _openNodeValue || next.Status == _closeNodeValue) && next.G <= newG) continue;

            next.PX = static_cast<uint16_t>(locationX);
            next.PY = static_cast<uint16_t>(locationY);
            next.G = newG;
            int32_t h = Heuristic::DetermineH(_formula, end, _heuristicEstimate, newY, newX);
            if (_tieBreaker) h = Truncate32(h + cross);
            // F has to be in the record before the push, because the heap orders cell numbers by
            // reading it there.
            next.F = Add32(newG, h);
            _open.Push(newLocation);
            next.Status = _openNodeValue;
        }

        node.Status = _closeNodeValue;
        ++closedNodeCounter;
    }
    return false;
}

// Valid only straight after a search that reached the end, while the records hold its parents. The
// loop stops at the cell that is its own parent, and the last push adds that start cell.
void PathFinderGrid2D::OrderClosedListAsPath(int32_t endLocation) {
    _closed.clear();
    const PathFinderNodeFast* record = &_mCalcGrid[static_cast<std::size_t>(endLocation)];
    PathFinderNode node{record->F,  record->G, 0, endLocation & _gridXMinus1, endLocation >> _gridXLog2,
                        record->PX, record->PY};
    while (node.X != node.Px || node.Y != node.Py) {
        _closed.push_back(node);
        const int32_t x = node.Px;
        const int32_t y = node.Py;
        record = &_mCalcGrid[static_cast<std::size_t>(Number(x, y))];
        node = PathFinderNode{record->F, record->G, 0, x, y, record->PX, record->PY};
    }
    _closed.push_back(node);
}

}  // namespace PathFinder
