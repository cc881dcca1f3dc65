// The UI paths a frame pays for, each beside a plain loop doing the same work at its best:
// the looper's layout rebuild of a 1,000-cell list against the same positions and content
// height computed in a loop; the fitted label's size bisection over a long text against the
// same bisection over the text's line lengths, scanned once; the ranking list's animated
// relayout of 100 rows against their target positions sorted and computed in a loop. Each
// anchor's result is checked against ours before timing.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/objects/Transform.h"
#include "engine/objects/Zorvid.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Player.h"
#include "engine/runtime/Screen.h"
#include "engine/ui/UIRectTransform.h"
#include "engine/ui/UIScrollRect.h"
#include "presentation/lists/RankingList.h"
#include "presentation/lists/ScrollRectLooper.h"
#include "presentation/text/FittedText.h"
#include "support/RatioReporter.h"

using namespace OrlaxEngine;

namespace {

// Common ground for the fixtures below: it fixes the screen size, owns the hand-driven clock with
// its player, and destroys the root objects at the end. The destructor body runs before the
// members go, so the player still exists while the objects are torn down.
struct Stage {
    Stage() {
        Debug::SetEcho(false);
        Screen::SetResolution(1080, 1920);
    }
    ~Stage() {
        for (Zorvid* z : roots) Object::DestroyImmediate(z);
    }
    // Only boxes without a parent are recorded in roots; a child hangs from its parent's transform
    // and is not listed for destruction.
    Zorvid* Box(const std::string& name, Zorvid* parent, Vector2 size) {
        Zorvid* z = Zorvid::Create(name);
        if (parent)
            z->transform()->SetParent(parent->transform(), false);
        else
            roots.push_back(z);
        z->AddComponent<RectTransform>()->SetSizeDelta(size);
        return z;
    }
    // Declared before the player, which is initialised from it. Time moves only when a benchmark
    // calls Advance, so the animation does not depend on how fast the machine runs.
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    Player player{clock};
    std::vector<Zorvid*> roots;
};

// ---- looper: 10 columns of 100 x 100 cells with 4 px spacing and paddings, 98 rows shown:
// 10 x (98 + 2) = 1,000 cells, all active.
constexpr int kLooperColumns = 10;
constexpr int kLooperCells = 1000;
constexpr int kPadLeft = 8, kPadTop = 6, kSpacing = 4, kCell = 100;

struct LooperList : Stage {
    LooperList() {
        // Gives 10 * 104 + 16 = 1056 wide and (100 - 2) * 104 = 10192 high. The two rows taken off
        // are the spare ones the looper is expected to add to those on view, which brings it to
        // 1,000 cells.
        const float width = kLooperColumns * (kCell + kSpacing) + 2 * kPadLeft;
        const float height = (kLooperCells / kLooperColumns - 2) * (kCell + kSpacing);
        Zorvid* view = Box("view", nullptr, {width, height});
        Zorvid* list = Box("list", view, {width, height});
        Zorvid* cell = Box("cell", list, {kCell, kCell});
        auto* scroll = view->AddComponent<UI::ScrollRect>();
        scroll->content = list->GetComponent<RectTransform>();
        scroll->horizontal = false;
        // The list is inactive while the looper is added and filled in, so activation finds the
        // model, scroll rect, paddings and spacing already set.
        list->SetActive(false);
        looper = list->AddComponent<ScrollRectLooper>();
        looper->model = cell;
        looper->scrollrect = scroll;
        looper->left = looper->right = kPadLeft;
        looper->top = kPadTop;
        looper->spacing = {kSpacing, kSpacing};
        list->SetActive(true);
        // The plain layout is given a mask of all ones, and its height depends on the active
        // count, so the cells have to be active here for the two results to agree.
        for (const auto& ref : looper->cells()) ref.Get()->zorvid()->SetActive(true);
    }
    float ContentHeight() const { return looper->scrollrect.Get()->content.Get()->sizeDelta().y; }
    ScrollRectLooper* looper = nullptr;
};

// Kept by the caller between passes, so the resize allocates on the first pass and later ones only
// overwrite.
struct PlainLayout {
    std::vector<Vector3> positions;
    float contentHeight = 0;
};

// Places cells row by row, inactive ones included, with y going down. Cell 13 of 10 columns is
// column 3, row 1: x = 8 + 50 + 3 * 104 = 370 and y = -6 - 50 - 104 = -160. The z values pass
// through unchanged and must be at least as many as the active flags; columns must not be zero.
void PlainLooperLayout(const std::vector<char>& active, const std::vector<float>& z, int columns,
                       PlainLayout& out) {
    const int n = static_cast<int>(active.size());
    out.positions.resize(active.size());
    for (int i = 0; i < n; ++i)
        out.positions[static_cast<std::size_t>(i)] = {
            static_cast<float>(kPadLeft + kCell / 2 + (i % columns) * (kCell + kSpacing)),
            static_cast<float>(-kPadTop - kCell / 2 - (i / columns) * (kCell + kSpacing)),
            z[static_cast<std::size_t>(i)]};
    // The flags are summed, so each must be 0 or 1. Rows are rounded up: 1,000 active cells make
    // 100 rows and a height of 10400, and 11 would make 2 rows and 208. The top padding is not
    // part of the height.
    int count = 0;
    for (char a : active) count += a;
    out.contentHeight =
        static_cast<float>((count + columns - 1) / columns) * static_cast<float>(kSpacing + kCell);
}

void BM_LooperRebuild_Ours(benchmark::State& state) {
    LooperList list;
    // The grid size follows from the fixture's dimensions, so it is confirmed before anything is
    // compared; a different grid would make the per-cell figures meaningless.
    if (list.looper->cells().size() != kLooperCells || list.looper->columns() != kLooperColumns)
        return state.SkipWithError("the looper made another grid");
    std::vector<char> active(kLooperCells, 1);
    std::vector<float> z(kLooperCells, 0.0f);
    PlainLayout plain;
    PlainLooperLayout(active, z, kLooperColumns, plain);
    // The same pair of calls as in the timed loop, run once so that what is checked is what is
    // measured.
    list.looper->UpdatePosition();
    list.looper->SetLayoutVertical();
    // Direct comparison works because the expected coordinates are whole numbers small enough for
    // a float to hold exactly.
    for (std::size_t i = 0; i < kLooperCells; ++i)
        if (list.looper->cells()[i].Get()->transform()->localPosition() != plain.positions[i])
            return state.SkipWithError("a cell is not where the plain loop puts it");
    if (list.ContentHeight() != plain.contentHeight) return state.SkipWithError("content height differs");
    for (auto _ : state) {
        list.looper->UpdatePosition();
        list.looper->SetLayoutVertical();
    }
    state.SetItemsProcessed(state.iterations() * kLooperCells);
}
BENCHMARK(BM_LooperRebuild_Ours)->Unit(benchmark::kMicrosecond);

void BM_LooperRebuild_Plain(benchmark::State& state) {
    std::vector<char> active(kLooperCells, 1);
    std::vector<float> z(kLooperCells, 0.0f);
    PlainLayout plain;
    for (auto _ : state) {
        PlainLooperLayout(active, z, kLooperColumns, plain);
        // Nothing else reads the results, so without these two calls the compiler could drop the
        // layout work.
        benchmark::DoNotOptimize(plain.positions.data());
        benchmark::DoNotOptimize(plain.contentHeight);
    }
    state.SetItemsProcessed(state.iterations() * kLooperCells);
}
BENCHMARK(BM_LooperRebuild_Plain)->Unit(benchmark::kMicrosecond);

// ---- best fit: a 3,000-character label with colour tags and paragraph breaks in a
// 600 x 900 box, sizes 10 to 60.
std::string LongLabel() {
    // Runs of 20 to 59 letters follow each tagged heading, and every fourth piece ends a
    // paragraph. The first paragraph has 150 visible characters. Piece 59 also ends one, so the
    // text closes with a line break and an empty last line.
    std::string text;
    for (int i = 0; i < 60; ++i) {
        text += "<color=#ffcc00>Line " + std::to_string(i) + "</color> ";
        text += std::string(static_cast<std::size_t>(20 + (i * 7) % 40), 'x');
        if (i % 4 == 3) text += '\n';
    }
    return text;
}

struct FittedLabel : Stage {
    FittedLabel() {
        Zorvid* z = Box("label", nullptr, {600, 900});
        // As with the looper, the best-fit settings are made while the object is inactive. The
        // text is set after activation, and the benchmark's check reads fontSize straight after
        // this constructor, so the label must already be fitted by then.
        z->SetActive(false);
        label = z->AddComponent<TextForCHS>();
        label->resizeTextForBestFit = true;
        label->resizeTextMinSize = 10;
        label->resizeTextMaxSize = 60;
        z->SetActive(true);
        label->SetText(LongLabel());
    }
    TextForCHS* label = nullptr;
};

// The label's visible text as line lengths (tags dropped), then the same bisection as the
// label's over the default metric's arithmetic.
int PlainBestFit(const std::string& text, float width, float height, int lo, int hi, float lineSpacing) {
    std::vector<int> lines(1, 0);
    for (std::size_t i = 0; i < text.size();) {
        // A tag is skipped only if a closing bracket follows; a lone '<' falls through and counts
        // as a visible character.
        const std::size_t close = text[i] == '<' ? text.find('>', i) : std::string::npos;
        if (close != std::string::npos) {
            i = close + 1;
        } else if (text[i++] == '\n') {
            lines.push_back(0);
        } else {
            ++lines.back();
        }
    }
    // Height of the whole text at one size, taking each character as half the size wide. A line of
    // 150 characters at size 16 is 1200 wide and wraps to 2 lines in a width of 600; at 17 it is
    // 1275 and takes 3. Empty lines, and all lines when the width is not positive, count as one.
    const auto measure = [&](int size) {
        const float charWidth = size * 0.5f;
        int count = 0;
        for (int n : lines) {
            const float w = static_cast<float>(n) * charWidth;
            count += width > 0 && w > width ? static_cast<int>(std::ceil(w / width)) : 1;
        }
        return count * (size * lineSpacing);
    };
    const int min = lo;
    int size = lo;
    while (lo < hi) {
        // Rounded up so that the range shrinks: with lo 17 and hi 18, rounding down would probe
        // 17, set lo to 17 again and never end.
        const int mid = (lo + hi + 1) / 2;
        size = mid;
        if (measure(mid) <= height)
            lo = mid;
        else
            hi = mid - 1;
    }
    // size holds the last probe, which may have failed. For the long label at spacing 1 the probes
    // are 35, 22, 16, 19, 17 and 18; 18 needs 52 lines, 936 high, so one step down gives 17. The
    // minimum is returned even when the text does not fit at it.
    if (size > min && measure(size) > height) --size;
    return size;
}

void BM_BestFit_Ours(benchmark::State& state) {
    FittedLabel fitted;
    // The box and size limits repeat the fixture's values and have to change with them; the
    // spacing is read from the label itself.
    const int plain = PlainBestFit(fitted.label->GetText(), 600, 900, 10, 60, fitted.label->lineSpacing);
    if (fitted.label->fontSize != plain) return state.SkipWithError("the plain bisection found another size");
    for (auto _ : state) {
        fitted.label->ResizeForCHS();
        benchmark::DoNotOptimize(fitted.label->fontSize);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BestFit_Ours)->Unit(benchmark::kMicrosecond);

void BM_BestFit_Plain(benchmark::State& state) {
    // Built once outside the loop, so the timing covers the tag scan and the bisection but not the
    // making of the text.
    const std::string text = LongLabel();
    for (auto _ : state) benchmark::DoNotOptimize(PlainBestFit(text, 600, 900, 10, 60, 1.0f));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BestFit_Plain)->Unit(benchmark::kMicrosecond);

// ---- ranking list: 100 rows of 50 px; each relayout reverses the ranks and slides every row,
// one relayout a frame (the frame itself is not timed).
constexpr int kRows = 100;
constexpr float kRowHeight = 50;

std::map<std::string, int> Ranks(bool reversed) {
    std::map<std::string, int> ranks;
    // Forward ranks run 0 to 99 and reversed ones 100 down to 1; only their order matters. The map
    // sorts ids as text, with player10 before player2, so even the forward ranks are not in map
    // order and need sorting.
    for (int i = 0; i < kRows; ++i) ranks["player" + std::to_string(i)] = reversed ? kRows - i : i;
    return ranks;
}

// A list with room for all 100 rows and an item callback that does nothing, so the timing holds
// the relayout and not the filling of rows. The first layout passes true to ResetContent; the
// measured ones pass false, the sliding kind.
struct Leaderboard : Stage {
    Leaderboard() {
        Zorvid* root = Box("ranking", nullptr, {400, 0});
        Box("row", root, {400, kRowHeight});
        list = root->AddComponent<UI::RankingList>();
        list->m_ChildHeight = kRowHeight;
        list->m_MaxCount = kRows;
        list->AddOnItemUpdateCallback([](Transform*, const std::string&, int, bool) {});
        list->SetRankDatas(Ranks(false));
        list->ResetContent(true);
    }
    UI::RankingList* list = nullptr;
};

// Ids in rank order, ties in id order, and each one's slot position.
void PlainTargets(const std::map<std::string, int>& ranks,
                  std::vector<std::pair<int, const std::string*>>& order, std::vector<Vector2>& targets) {
    order.clear();
    // The ids are kept as pointers to the map's own keys, which avoids copying strings but means
    // the map must outlive order.
    for (const auto& [id, rank] : ranks) order.emplace_back(rank, &id);
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    targets.resize(order.size());
    // Slots are addressed by their middle, going down: row 0 sits at -25, row 1 at -75 and row 99
    // at -4975.
    for (std::size_t i = 0; i < order.size(); ++i)
        targets[i] = {0, -(static_cast<float>(i) + 0.5f) * kRowHeight};
}

void BM_RankingRelayout_Ours(benchmark::State& state) {
    Leaderboard board;
    const std::map<std::string, int> ranks[2] = {Ranks(false), Ranks(true)};
    {
        board.list->SetRankDatas(ranks[1]);
        board.list->ResetContent(false);
        // Ten steps of 0.1 add up to one second of clock time, which must be enough for the slides
        // to finish, since the rows are then compared with their final positions.
        for (int i = 0; i < 10; ++i) {
            board.clock->Advance(0.1);
            board.player.Step();
        }
        std::vector<std::pair<int, const std::string*>> order;
        std::vector<Vector2> targets;
        PlainTargets(ranks[1], order, targets);
        for (std::size_t i = 0; i < order.size(); ++i) {
            Transform* row = board.list->GetItemTransformById(*order[i].second);
            if (!row || row->zorvid()->GetComponent<RectTransform>()->anchoredPosition() != targets[i])
                return state.SkipWithError("a row did not slide where the plain loop puts it");
        }
    }
    // Starts at 0 because the check above left the list in ranks[1]. From there the order flips on
    // each pass, and with an even number of rows none keeps its slot, so no pass finds a row
    // already in place.
    int n = 0;
    for (auto _ : state) {
        board.list->SetRankDatas(ranks[n++ & 1]);
        board.list->ResetContent(false);
        // One relayout a frame: the frame's step takes the slides' parts out of the running list.
        state.PauseTiming();
        board.clock->Advance(0.016);
        board.player.Step();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_RankingRelayout_Ours)->Unit(benchmark::kMicrosecond);

void BM_RankingRelayout_Plain(benchmark::State& state) {
    const std::map<std::string, int> ranks[2] = {Ranks(false), Ranks(true)};
    // Both vectors live across passes and keep their capacity, so the loop is not charged for
    // growing them each time.
    std::vector<std::pair<int, const std::string*>> order;
    std::vector<Vector2> targets;
    int n = 0;
    for (auto _ : state) {
        PlainTargets(ranks[n++ & 1], order, targets);
        benchmark::DoNotOptimize(targets.data());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_RankingRelayout_Plain)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // Each pair reports the same number of items per pass on both sides, 1,000 cells, one fit or
    // 100 rows, so the quotient of the rates compares the time of one pass.
    return BenchSupport::RunWithRatios(
        argc, argv,
        {{"BM_LooperRebuild_Ours", "BM_LooperRebuild_Plain", "items_per_second"},
         {"BM_BestFit_Ours", "BM_BestFit_Plain", "items_per_second"},
         {"BM_RankingRelayout_Ours", "BM_RankingRelayout_Plain", "items_per_second"}});
}
