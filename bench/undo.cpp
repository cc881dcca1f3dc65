// Recording an edit of a 10,000-element list field into an undo history whose newest step is an
// edit of the same field: the edit merges, and the merge compares the step's old list with the
// new one element by element. Anchor: a plain std::vector copy and
// comparison of the same list. Items are list elements.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "core/reflection/MemberTable.h"
#include "devtools/editor/MemberUndoActions.h"
#include "devtools/editor/UndoManager.h"
#include "support/RatioReporter.h"

namespace {

constexpr int kElements = 10000;

struct Sheet {
    std::vector<int> cells;
    static const Framework::Reflection::MemberTable& Reflect() {
        static const auto table =
            Framework::Reflection::MemberTable::Describe<Sheet>().Field("cells", &Sheet::cells).Build();
        return table;
    }
};

void BM_Undo_RecordMerge(benchmark::State& state) {
    Sheet sheet;
    sheet.cells.assign(kElements, 7);
    const auto& field = *Sheet::Reflect().Find("cells");
    const Framework::Value original = field.GetValue(&sheet);
    // Two later states of the list, both different from the first one in the last element only,
    // boxed once: the loop measures Record, the merge and the comparison.
    Framework::Value edits[2];
    for (int i = 0; i < 2; ++i) {
        sheet.cells.back() = i + 1;
        edits[i] = field.GetValue(&sheet);
    }
    Tools::UndoManager history;
    history.Record(std::make_shared<Tools::FieldUndoAction>(&sheet, field, original, edits[0]));
    int n = 0;
    for (auto _ : state) {
        const int to = ++n & 1;
        history.Record(std::make_shared<Tools::FieldUndoAction>(&sheet, field, edits[1 - to], edits[to]));
    }
    if (history.canRedo() || !history.canUndo()) state.SkipWithError("the edits did not merge");
    state.SetItemsProcessed(state.iterations() * kElements);
}
BENCHMARK(BM_Undo_RecordMerge)->Unit(benchmark::kMicrosecond);

// The same with the editor's read of the field after each change, as an inspector records it:
// the list is copied out of the object too, as the anchor copies it.
void BM_Undo_ReadRecordMerge(benchmark::State& state) {
    Sheet sheet;
    sheet.cells.assign(kElements, 7);
    const auto& field = *Sheet::Reflect().Find("cells");
    Framework::Value before = field.GetValue(&sheet);
    Tools::UndoManager history;
    int next = 1;
    for (auto _ : state) {
        sheet.cells.back() = next++;
        Framework::Value now = field.GetValue(&sheet);
        history.Record(std::make_shared<Tools::FieldUndoAction>(&sheet, field, before, now));
        before = std::move(now);
    }
    // One merged step holding the first list: undoing it gives back the untouched cells.
    history.Undo();
    if (history.canUndo() || sheet.cells != std::vector<int>(kElements, 7))
        state.SkipWithError("the merged step does not restore the first list");
    state.SetItemsProcessed(state.iterations() * kElements);
}
BENCHMARK(BM_Undo_ReadRecordMerge)->Unit(benchmark::kMicrosecond);

void BM_Undo_VectorCopyCompare(benchmark::State& state) {
    std::vector<int> original(kElements, 7);
    std::vector<int> current = original;
    int next = 1;
    for (auto _ : state) {
        current.back() = next++;
        std::vector<int> copy = current;
        benchmark::DoNotOptimize(copy.data());
        bool same = std::equal(original.begin(), original.end(), copy.begin(), copy.end());
        benchmark::DoNotOptimize(same);
    }
    state.SetItemsProcessed(state.iterations() * kElements);
}
BENCHMARK(BM_Undo_VectorCopyCompare)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return BenchSupport::RunWithRatios(
        argc, argv,
        {{"BM_Undo_RecordMerge", "BM_Undo_VectorCopyCompare", "items_per_second"},
         {"BM_Undo_ReadRecordMerge", "BM_Undo_VectorCopyCompare", "items_per_second"}});
}
