#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include "battle/PathFinderGrid2D.h"
#include "battle/PriorityQueueB.h"

using namespace PathFinder;

namespace {

std::shared_ptr<ByteGrid> Grid(int32_t x, int32_t y, uint8_t cost = 1) {
    auto g = std::make_shared<ByteGrid>(x, y);
    for (int32_t i = 0; i < x; ++i)
        for (int32_t j = 0; j < y; ++j) (*g)(i, j) = cost;
    return g;
}

// A path runs from end to start through neighbouring cells, each node naming the next as its
// parent, with G growing by the cost of each cell entered.
void ExpectValidPath(const std::vector<PathFinderNode>& path, const ByteGrid& grid, Point start, Point end) {
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.front().X, end.X);
    EXPECT_EQ(path.front().Y, end.Y);
    EXPECT_EQ(path.back().X, start.X);
    EXPECT_EQ(path.back().Y, start.Y);
    EXPECT_EQ(path.back().G, 0);
    for (std::size_t i = 0; i + 1 < path.size(); ++i) {
        const PathFinderNode& n = path[i];
        const PathFinderNode& parent = path[i + 1];
        ASSERT_LT(n.X, grid.GetLength(0));
        ASSERT_LT(n.Y, grid.GetLength(1));
        EXPECT_EQ(n.Px, parent.X);
        EXPECT_EQ(n.Py, parent.Y);
        EXPECT_LE(std::abs(n.X - parent.X), 1);
        EXPECT_LE(std::abs(n.Y - parent.Y), 1);
        EXPECT_EQ(n.G, parent.G + grid(n.X, n.Y));
    }
}

}  // namespace

TEST(PathFinderGrid2D, DefaultOptionsWalkTheDiagonalOfAnOpenGrid) {
    auto grid = Grid(8, 8);
    PathFinderGrid2D finder(grid);
    const auto path = finder.FindPath({0, 0}, {7, 7});
    ASSERT_TRUE(path.has_value());
    ASSERT_EQ(path->size(), 8u);
    for (int32_t i = 0; i < 8; ++i) {
        const PathFinderNode& n = (*path)[static_cast<std::size_t>(i)];
        EXPECT_EQ(n.X, 7 - i);
        EXPECT_EQ(n.Y, 7 - i);
        EXPECT_EQ(n.G, 7 - i);
        EXPECT_EQ(n.H, 0);
    }
    EXPECT_EQ(path->front().F, 7);
    EXPECT_EQ(path->back(), (PathFinderNode{2, 0, 0, 0, 0, 0, 0}));  // the start is its own parent
    ExpectValidPath(*path, *grid, {0, 0}, {7, 7});
    EXPECT_EQ(finder.GetGridData(), grid);

    // Start equal to end: one node, F the estimate.
    EXPECT_EQ(*finder.FindPath({3, 5}, {3, 5}), (std::vector<PathFinderNode>{{2, 0, 0, 3, 5, 3, 5}}));
}

TEST(PathFinderGrid2D, BlockedCellsCostsAndEnds) {
    auto grid = Grid(8, 8, 3);
    PathFinderGrid2D finder(grid, PathFinderOptions{.Diagonals = false});
    (*grid)(0, 0) = 0;  // the start's own cost is not looked at
    const auto path = finder.FindPath({0, 0}, {0, 3});
    ASSERT_TRUE(path.has_value());
    EXPECT_EQ(path->size(), 4u);
    EXPECT_EQ(path->front().G, 9);
    ExpectValidPath(*path, *grid, {0, 0}, {0, 3});

    (*grid)(0, 3) = 0;  // an end of cost 0 is never reached
    EXPECT_FALSE(finder.FindPath({0, 0}, {0, 3}).has_value());
    // Walled in: no path. Off-grid points give none either.
    (*grid)(1, 0) = 0;
    (*grid)(0, 1) = 0;
    EXPECT_FALSE(finder.FindPath({0, 0}, {5, 5}).has_value());
    EXPECT_FALSE(finder.FindPath({0, 0}, {8, 0}).has_value());
    EXPECT_FALSE(finder.FindPath({-1, 0}, {5, 5}).has_value());
}

TEST(PathFinderGrid2D, SearchLimitZeroExpandsOnlyTheStart) {
    PathFinderGrid2D finder(Grid(8, 8), PathFinderOptions{.SearchLimit = 0});
    EXPECT_TRUE(finder.FindPath({2, 2}, {2, 2}).has_value());
    EXPECT_TRUE(finder.FindPath({2, 2}, {3, 3}).has_value());  // popped right after the start
    EXPECT_FALSE(finder.FindPath({2, 2}, {4, 4}).has_value());
}

TEST(PathFinderGrid2D, KeepsFindingPathsOverManySearches) {
    // Most searches stay on one cell, so when the searches' marks come round again the records
    // elsewhere are either never touched (search 127) or left from the search that had the
    // same marks (search 129 repeats search 1).
    auto grid = Grid(16, 16);
    for (int32_t y = 0; y < 15; ++y) (*grid)(8, y) = 0;  // a wall with a gap at the far end
    PathFinderGrid2D finder(grid);
    std::vector<PathFinderNode> path;
    const auto expectPath = [&](int search, Point start, Point end, std::size_t length) {
        ASSERT_TRUE(finder.FindPath(start, end, path)) << "search " << search;
        EXPECT_EQ(path.size(), length) << "search " << search;
    };
    expectPath(1, {0, 0}, {3, 3}, 4);
    for (int search = 2; search <= 200; ++search) {
        if (search == 127)
            expectPath(search, {15, 0}, {12, 3}, 4);
        else if (search == 129)
            expectPath(search, {0, 0}, {3, 3}, 4);
        else if (search % 20 == 0)
            expectPath(search, {15, 0}, {0, 0}, 31);
        else
            expectPath(search, {3, 9}, {3, 9}, 1);
    }
}

TEST(PathFinderGrid2D, GridsWithUnequalSides) {
    for (auto [x, y] : {std::pair{16, 4}, std::pair{4, 16}, std::pair{2, 32}}) {
        auto grid = Grid(x, y);
        PathFinderGrid2D finder(grid);
        const Point end{x - 1, y - 1};
        const auto path = finder.FindPath({0, 0}, end);
        ASSERT_TRUE(path.has_value()) << x << "x" << y;
        EXPECT_EQ(path->size(), static_cast<std::size_t>(std::max(x, y))) << x << "x" << y;
        ExpectValidPath(*path, *grid, {0, 0}, end);
        const auto back = finder.FindPath(end, {0, y - 1});
        ASSERT_TRUE(back.has_value());
        ExpectValidPath(*back, *grid, end, {0, y - 1});
    }
}

TEST(PathFinderGrid2D, OptionsChangeTheCostsNotTheValidity) {
    auto grid = Grid(16, 16);
    for (const PathFinderOptions& o :
         {PathFinderOptions{.HeavyDiagonals = true}, PathFinderOptions{.PunishChangeDirection = true},
          PathFinderOptions{.TieBreaker = true}, PathFinderOptions{.Formula = HeuristicFormula::Euclidean},
          PathFinderOptions{.Formula = HeuristicFormula::Custom1, .Diagonals = false}}) {
        PathFinderGrid2D finder(grid, o);
        std::vector<PathFinderNode> path;
        ASSERT_TRUE(finder.FindPath({1, 2}, {13, 9}, path));
        EXPECT_EQ(path.front().X, 13);
        EXPECT_EQ(path.back().G, 0);
        if (!o.HeavyDiagonals && !o.PunishChangeDirection) ExpectValidPath(path, *grid, {1, 2}, {13, 9});
    }
}

// Cells of a path, end first, with their G.
std::vector<std::array<int32_t, 3>> Steps(const std::vector<PathFinderNode>& path) {
    std::vector<std::array<int32_t, 3>> out;
    for (const PathFinderNode& n : path) out.push_back({n.X, n.Y, n.G});
    return out;
}

// Only the listed cells of a 4 x 4 grid are open, with the given costs.
std::shared_ptr<ByteGrid> Corridor(std::initializer_list<std::array<int32_t, 3>> cells) {
    auto g = std::make_shared<ByteGrid>(4, 4);
    for (const auto& [x, y, cost] : cells) (*g)(x, y) = static_cast<uint8_t>(cost);
    return g;
}

TEST(PathFinderGrid2D, HeavyDiagonalsCostTheTruncatedCostTimesTwoPointFourOne) {
    // Forced onto the diagonal: entering a cost-7 cell diagonally costs trunc(16.87) = 16.
    auto diagonal = Corridor({{0, 0, 1}, {1, 1, 7}});
    EXPECT_EQ(
        Steps(
            *PathFinderGrid2D(diagonal, PathFinderOptions{.HeavyDiagonals = true}).FindPath({0, 0}, {1, 1})),
        (std::vector<std::array<int32_t, 3>>{{1, 1, 16}, {0, 0, 0}}));
    EXPECT_EQ(Steps(*PathFinderGrid2D(diagonal).FindPath({0, 0}, {1, 1})),
              (std::vector<std::array<int32_t, 3>>{{1, 1, 7}, {0, 0, 0}}));
    // On open ground of cost 3 a diagonal (7) is dearer than two straight steps (6): none is taken.
    auto open = Grid(8, 8, 3);
    const auto path =
        PathFinderGrid2D(open, PathFinderOptions{.HeavyDiagonals = true}).FindPath({0, 0}, {2, 2});
    ASSERT_TRUE(path.has_value());
    EXPECT_EQ(path->size(), 5u);
    EXPECT_EQ(path->front().G, 12);
    ExpectValidPath(*path, *open, {0, 0}, {2, 2});
    EXPECT_EQ(PathFinderGrid2D(open).FindPath({0, 0}, {2, 2})->front().G, 6);
}

TEST(PathFinderGrid2D, ChangingDirectionCostsTheDistanceLeftToTheEnd) {
    const PathFinderOptions punish{.Diagonals = false, .PunishChangeDirection = true};
    struct Case {
        std::shared_ptr<ByteGrid> grid;
        Point end;
        std::vector<std::array<int32_t, 3>> steps;
    };
    const Case cases[] = {
        // A first x step (reached from nowhere: no x step before) pays the 1 left; the second
        // continues an x step and pays nothing.
        {Grid(4, 4), {2, 0}, {{2, 0, 3}, {1, 0, 2}, {0, 0, 0}}},
        // Up, then across: the turn onto x pays the 1 left; going on across pays nothing.
        {Corridor({{0, 0, 1}, {0, 1, 1}, {1, 1, 1}, {2, 1, 1}}),
         {2, 1},
         {{2, 1, 4}, {1, 1, 3}, {0, 1, 1}, {0, 0, 0}}},
        // Across, then up: the first x step pays 2, the turn onto y after it 1, the next y step
        // (after a step of no x) nothing.
        {Corridor({{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {1, 2, 1}}),
         {1, 2},
         {{1, 2, 6}, {1, 1, 5}, {1, 0, 3}, {0, 0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.end.X * 10 + c.end.Y);
        const auto path = PathFinderGrid2D(c.grid, punish).FindPath({0, 0}, c.end);
        ASSERT_TRUE(path.has_value());
        EXPECT_EQ(Steps(*path), c.steps);
    }
}

TEST(PathFinderGrid2D, TieBreakerAddsThousandthsOfTheExpandedCellsCrossProduct) {
    // A wall across the straight line from (0, 0) to (63, 0) sends the path up to y = 20, where
    // the cross product 63 * y reaches a whole unit.
    auto grid = Grid(64, 64);
    for (int32_t y = 0; y < 20; ++y) (*grid)(32, y) = 0;
    const Point start{0, 0}, end{63, 0};
    for (const bool tie : {false, true}) {
        SCOPED_TRACE(tie);
        PathFinderGrid2D finder(grid, PathFinderOptions{.TieBreaker = tie});
        const auto path = finder.FindPath(start, end);
        ASSERT_TRUE(path.has_value());
        ExpectValidPath(*path, *grid, start, end);
        bool raised = false;
        for (std::size_t i = 0; i + 1 < path->size(); ++i) {
            const PathFinderNode& n = (*path)[i];
            const PathFinderNode& parent = (*path)[i + 1];
            const int32_t h = 2 * (std::abs(end.X - n.X) + std::abs(end.Y - n.Y));
            const double cross = std::abs(static_cast<double>(parent.X - end.X) * (start.Y - end.Y) -
                                          static_cast<double>(start.X - end.X) * (parent.Y - end.Y)) *
                                 0.001;
            const int32_t expected = n.G + (tie ? static_cast<int32_t>(h + cross) : h);
            EXPECT_EQ(n.F, expected) << n.X << "," << n.Y;
            raised |= n.F > n.G + h;
        }
        EXPECT_EQ(raised, tie);
    }
}

TEST(PathFinderGrid2D, RejectsBadGrids) {
    const auto message = [](std::shared_ptr<ByteGrid> g) {
        try {
            PathFinderGrid2D finder(std::move(g));
        } catch (const std::invalid_argument& e) {
            return std::string(e.what());
        }
        return std::string();
    };
    EXPECT_EQ(message(nullptr), "Grid cannot be null");
    EXPECT_EQ(message(Grid(6, 8)), "Invalid Grid, size in X and Y must be power of 2");
    EXPECT_EQ(message(Grid(8, 0)), "Invalid Grid, size in X and Y must be power of 2");
    EXPECT_NE(message(Grid(65536, 1)), "");
}

TEST(PathFinderGrid2D, SearchesFromTwoThreadsGetTheirOwnPaths) {
    auto grid = Grid(32, 32);
    PathFinderGrid2D finder(grid);
    const auto work = [&finder](Point start, Point end, int& found) {
        for (int i = 0; i < 50; ++i) {
            const auto path = finder.FindPath(start, end);
            found += path && path->front().X == end.X && path->back().X == start.X;
        }
    };
    int a = 0, b = 0;
    std::thread t1(work, Point{0, 0}, Point{31, 31}, std::ref(a));
    std::thread t2(work, Point{31, 0}, Point{0, 17}, std::ref(b));
    t1.join();
    t2.join();
    EXPECT_EQ(a, 50);
    EXPECT_EQ(b, 50);
}

TEST(Heuristic, FormulasOnThreeByFour) {
    const Point end{3, 4};
    struct Case {
        HeuristicFormula f;
        int32_t h;
    };
    for (const Case& c : {Case{HeuristicFormula::Manhattan, 14}, Case{HeuristicFormula::MaxDXDY, 8},
                          Case{HeuristicFormula::DiagonalShortCut, 14}, Case{HeuristicFormula::Euclidean, 10},
                          Case{HeuristicFormula::EuclideanNoSQR, 50}, Case{HeuristicFormula::Custom1, 22},
                          Case{static_cast<HeuristicFormula>(99), 14}})
        EXPECT_EQ(Heuristic::DetermineH(c.f, end, 2, 0, 0), c.h) << static_cast<int>(c.f);
}

// An estimate near the top of the 32-bit range wraps as 32-bit arithmetic does, and the
// floating-point formulas saturate, instead of overflowing into undefined behaviour.
TEST(Heuristic, HugeEstimateWrapsOrSaturates) {
    const Point end{3, 4};
    constexpr int32_t e = 1 << 30;
    struct Case {
        HeuristicFormula f;
        int32_t h;
    };
    for (const Case& c :
         {Case{HeuristicFormula::Manhattan, static_cast<int32_t>(0xC0000000u)},  // 14 * 2^30 mod 2^32
          Case{HeuristicFormula::MaxDXDY, 0},                                    // 8 * 2^30
          Case{HeuristicFormula::DiagonalShortCut, static_cast<int32_t>(0xC0000000u)},
          Case{HeuristicFormula::Custom1, static_cast<int32_t>(0xC0000000u)},  // 11 * 2^30
          Case{HeuristicFormula::Euclidean, 2147483647}, Case{HeuristicFormula::EuclideanNoSQR, 2147483647}})
        EXPECT_EQ(Heuristic::DetermineH(c.f, end, e, 0, 0), c.h) << static_cast<int>(c.f);
    EXPECT_EQ(Heuristic::DetermineH(HeuristicFormula::Euclidean, end, -e, 0, 0), -2147483647 - 1);

    // A search with such an estimate still ends and finds its path.
    auto grid = Grid(8, 8);
    PathFinderOptions options;
    options.HeuristicEstimate = e;
    options.TieBreaker = true;
    options.Formula = HeuristicFormula::Euclidean;
    PathFinderGrid2D finder(grid, options);
    const auto path = finder.FindPath({0, 0}, {7, 5});
    ASSERT_TRUE(path.has_value());
    ExpectValidPath(*path, *grid, {0, 0}, {7, 5});
}

TEST(PriorityQueueB, OrdersItemsAndKeepsEqualOnesStable) {
    PriorityQueueB<int32_t> q;
    EXPECT_EQ(q.Peek(), 0);
    EXPECT_THROW(q.Pop(), std::out_of_range);
    EXPECT_EQ(q.Push(5), 0);
    EXPECT_EQ(q.Push(3), 0);
    EXPECT_EQ(q.Push(3), 2);  // equal to its parent: stays below it
    EXPECT_EQ(q.Peek(), 3);
    EXPECT_EQ(q.Pop(), 3);
    EXPECT_EQ(q.Pop(), 3);
    EXPECT_EQ(q.Pop(), 5);
    EXPECT_EQ(q.Count(), 0);

    for (int32_t v : {4, 8, 6, 9, 10}) q.Push(v);
    q.Set(4, 1);  // moves up to the top
    EXPECT_EQ(q[0], 1);
    q.Set(0, 7);  // moves down
    std::vector<int32_t> out;
    while (q.Count() > 0) out.push_back(q.Pop());
    EXPECT_EQ(out, (std::vector<int32_t>{4, 6, 7, 8, 9}));
}
