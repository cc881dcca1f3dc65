// Data tables: opening a ~10 MB ".dpc" file, keyed lookups and member reads, beside a
// std::unordered_map holding the same rows (the anchor: find + read of the field). Each lookup
// benchmark runs over 256 keys (in cache), 4096 and all 65,000 (not), and reports allocations
// per lookup.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <unordered_map>
#include <vector>

#include "datapool/DataPool.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Debug.h"
#include "support/CountingNew.h"
#include "support/RatioReporter.h"
#include "varnhold/DpcWriter.h"
#include "varnhold/Varnhold.h"

namespace {

using varnhold::Category;
using varnhold::DpcValue;

constexpr int32_t kRows = 65000;

struct Fixture {
    std::filesystem::path dir;
    std::string path;
    std::size_t bytes = 0;
    std::vector<int32_t> keys;  // random present keys, in lookup order

    Fixture() {
        varnhold::DpcWriter w;
        const auto sdw = w.Scalar(Category::SDWORD);
        const auto f = w.Scalar(Category::FLOAT);
        const auto str = w.Scalar(Category::STRING);
        const auto reward = w.Record({{"type", sdw}, {"count", sdw}});
        const auto item = w.Record({{"tpId", sdw},
                                    {"name", str},
                                    {"desc", str},
                                    {"price", sdw},
                                    {"weight", f},
                                    {"quality", sdw},
                                    {"rewards", w.DynamicArray(reward)}});
        std::vector<DpcValue> rows;
        rows.reserve(kRows);
        for (int32_t i = 0; i < kRows; ++i) {
            const int32_t id = 100000 + i * 7;
            rows.push_back(
                DpcValue::List({DpcValue::Int(id), DpcValue::Text("Item name " + std::to_string(id)),
                                DpcValue::Text("A description of item " + std::to_string(id)),
                                DpcValue::Int(i % 1000), DpcValue::Float(i * 0.5), DpcValue::Int(i % 5),
                                DpcValue::List({DpcValue::List({DpcValue::Int(1), DpcValue::Int(i)}),
                                                DpcValue::List({DpcValue::Int(2), DpcValue::Int(-i)})})}));
            keys.push_back(id);
        }
        w.AddTable("item_main_language", item, std::move(rows), {"tpId"});
        const auto data = w.Build();
        bytes = data.size();
        dir = std::filesystem::temp_directory_path() / "bench_varnhold";
        std::filesystem::create_directories(dir);
        path = (dir / "elementdata.dpc").string();
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
        std::shuffle(keys.begin(), keys.end(), std::mt19937(1));
        OrlaxEngine::Application::SetPersistentDataPath(dir.string());
        OrlaxEngine::Debug::SetEcho(false);  // the pool logs every load
    }
};

Fixture& Data() {
    static Fixture f;
    return f;
}

void BM_OpenFile(benchmark::State& state) {
    const auto& d = Data();
    for (auto _ : state) {
        VarnholdHandle pool = DataPool_CreateFromFileA(d.path.c_str(), VARNHOLD_LOAD_READONLY);
        benchmark::DoNotOptimize(pool);
        DataPool_Release(pool);
    }
    state.counters["file_MB"] = static_cast<double>(d.bytes) / (1024.0 * 1024.0);
}
BENCHMARK(BM_OpenFile)->Unit(benchmark::kMicrosecond);

// Open through the data-pool layer and key the table (stored index): the start-up cost per file.
void BM_OpenAndKeyTable(benchmark::State& state) {
    Data();
    for (auto _ : state) {
        DataPool pool;
        pool.Load("elementdata.dpc", DataPool::DataPoolLoad::ReadOnly);
        benchmark::DoNotOptimize(pool.SetKeyOfArray("item_main_language", "item_main_language", "tpId"));
        pool.Release();
    }
}
BENCHMARK(BM_OpenAndKeyTable)->Unit(benchmark::kMicrosecond);

// Keying a table that has no stored index builds one from the rows.
void BM_BuildIndexAtRunTime(benchmark::State& state) {
    const auto& d = Data();
    VarnholdHandle pool = DataPool_CreateFromFileA(d.path.c_str(), VARNHOLD_LOAD_READONLY);
    for (auto _ : state) {
        VarnholdHandle dict = DataPool_BuildDict(pool);
        benchmark::DoNotOptimize(DataPoolDict_SetKeyOfArray(dict, "p", "item_main_language", "price"));
        DataPoolDict_Release(dict);
    }
    DataPool_Release(pool);
}
BENCHMARK(BM_BuildIndexAtRunTime)->Unit(benchmark::kMillisecond);

struct Open {
    VarnholdHandle pool = DataPool_CreateFromFileA(Data().path.c_str(), VARNHOLD_LOAD_READONLY);
    VarnholdHandle dict = DataPool_BuildDict(pool);
    Open() { DataPoolDict_SetKeyOfArray(dict, "item_main_language", "item_main_language", "tpId"); }
    ~Open() {
        DataPoolDict_Release(dict);
        DataPool_Release(pool);
    }
};

std::vector<int32_t> Keys(const benchmark::State& state) {
    const auto& all = Data().keys;
    return std::vector<int32_t>(all.begin(), all.begin() + state.range(0));
}

// Allocations per lookup, and the lookups' rate.
class PerLookup {
public:
    explicit PerLookup(benchmark::State& state) : m_state(state), m_before(BenchSupport::Allocations()) {}
    ~PerLookup() {
        const long long allocations = BenchSupport::Allocations() - m_before;
        m_state.SetItemsProcessed(m_state.iterations());
        m_state.counters["allocs_per_op"] = static_cast<double>(allocations) /
                                            static_cast<double>(std::max<int64_t>(m_state.iterations(), 1));
    }

private:
    benchmark::State& m_state;
    long long m_before;
};

// Runs lookup(key) over the benchmark's keys in turn, counting allocations per lookup.
template <class Lookup>
void OverKeys(benchmark::State& state, const Lookup& lookup) {
    const auto keys = Keys(state);
    std::size_t i = 0;
    PerLookup count(state);
    for (auto _ : state) {
        lookup(keys[i]);
        if (++i == keys.size()) i = 0;
    }
}

// The dictionary probe alone: key -> row index.
void BM_FindByKey_Dict(benchmark::State& state) {
    Open o;
    OverKeys(state, [&](int32_t key) {
        const char* name;
        int32_t len;
        benchmark::DoNotOptimize(DataPoolDict_FindByKey(o.dict, "item_main_language", key, &name, &len));
    });
}
BENCHMARK(BM_FindByKey_Dict)->Arg(256)->Arg(kRows);

// A member read on a record already at hand: MemberOf + ToInteger + release.
void BM_MemberRead(benchmark::State& state) {
    Open o;
    VarnholdHandle table = DataPool_QueryByExpression(o.pool, "item_main_language");
    std::vector<VarnholdHandle> rows;
    for (int32_t r = 0; r < 1024; ++r) rows.push_back(DataPoolVariable_IndexOf(table, r * 97));
    std::size_t i = 0;
    for (auto _ : state) {
        VarnholdHandle price = DataPoolVariable_MemberOf(rows[i], "price");
        benchmark::DoNotOptimize(DataPoolVariable_ToInteger(price));
        DataPoolVariable_Release(price);
        i = (i + 1) & 1023;
    }
    for (VarnholdHandle r : rows) DataPoolVariable_Release(r);
    DataPoolVariable_Release(table);
}
BENCHMARK(BM_MemberRead);

// The C interface through handles: probe, query by the table's name, index, member by name, read,
// three releases. The name is the library's only until the next call, so it is copied first, as a
// caller would, onto the stack.
int32_t ReadThroughHandles(const Open& o, int32_t key) {
    const char* name;
    int32_t len;
    const int32_t row = DataPoolDict_FindByKey(o.dict, "item_main_language", key, &name, &len);
    char table[64];
    const std::size_t n =
        std::min<std::size_t>(row < 0 ? 0 : static_cast<std::size_t>(len), sizeof table - 1);
    std::memcpy(table, name, n);
    table[n] = '\0';
    const VarnholdHandle handle = DataPool_QueryByExpression(o.pool, table);
    const VarnholdHandle record = DataPoolVariable_IndexOf(handle, row);
    const VarnholdHandle price = DataPoolVariable_MemberOf(record, "price");
    const int32_t value = DataPoolVariable_ToInteger(price);
    DataPoolVariable_Release(price);
    DataPoolVariable_Release(record);
    DataPoolVariable_Release(handle);
    return value;
}

void BM_FindByKeyAndRead_CHandles(benchmark::State& state) {
    Open o;
    OverKeys(state, [&](int32_t key) { benchmark::DoNotOptimize(ReadThroughHandles(o, key)); });
}
BENCHMARK(BM_FindByKeyAndRead_CHandles)->Arg(256)->Arg(4096)->Arg(kRows);

// The C interface without handles: a kept key handle, the row as a plain value, the member by index.
void BM_FindByKeyAndRead_C(benchmark::State& state) {
    Open o;
    const VarnholdHandle key = DataPoolDict_GetKey(o.dict, "item_main_language");
    DataPoolValue row;
    DataPoolKey_Find(key, Data().keys[0], &row);
    const int32_t price = DataPoolValue_FindMember(&row, "price", 5);
    OverKeys(state, [&](int32_t k) {
        DataPoolKey_Find(key, k, &row);
        benchmark::DoNotOptimize(DataPoolValue_ToIntegerAt(&row, price));
    });
    DataPoolKey_Release(key);
}
BENCHMARK(BM_FindByKeyAndRead_C)->Arg(256)->Arg(4096)->Arg(kRows);

// The same inline: the key handle's index probed and the member read in the caller, no call.
void BM_FindByKeyAndRead_CInline(benchmark::State& state) {
    Open o;
    const VarnholdHandle key = DataPoolDict_GetKey(o.dict, "item_main_language");
    const DataPoolKeyView* view = DataPoolKey_View(key);
    DataPoolValue row;
    DataPoolKeyView_Find(view, Data().keys[0], &row);
    DataPoolField price;
    DataPoolValue_FieldOf(&row, DataPoolValue_FindMember(&row, "price", 5), &price);
    OverKeys(state, [view, price](int32_t k) {
        DataPoolValue found;
        DataPoolKeyView_Find(view, k, &found);
        benchmark::DoNotOptimize(DataPoolValue_ReadField(&found, &price));
    });
    DataPoolKey_Release(key);
}
BENCHMARK(BM_FindByKeyAndRead_CInline)->Arg(256)->Arg(4096)->Arg(kRows);

struct WrapperPool {
    DataPool pool;
    WrapperPool() {
        Data();
        pool.Load("elementdata.dpc", DataPool::DataPoolLoad::ReadOnly);
        pool.SetKeyOfArray("item_main_language", "item_main_language", "tpId");
    }
    ~WrapperPool() { pool.Release(); }
};

// The data-pool layer as the game calls it: FindByKey by the table's name and a member read by name.
void BM_FindByKeyAndRead_DataPool(benchmark::State& state) {
    WrapperPool w;
    OverKeys(state, [&](int32_t key) {
        auto row = w.pool.FindByKey("item_main_language", key);
        benchmark::DoNotOptimize(row->MemberOf("price").ToInterger());
    });
}
BENCHMARK(BM_FindByKeyAndRead_DataPool)->Arg(256)->Arg(4096)->Arg(kRows);

// The same with the member's index looked up once, as a loop over many records does.
void BM_FindByKeyAndRead_DataPoolIndex(benchmark::State& state) {
    WrapperPool w;
    const int32_t price = w.pool.FindByKey("item_main_language", Data().keys[0])->MemberIndex("price");
    OverKeys(state, [&](int32_t key) {
        auto row = w.pool.FindByKey("item_main_language", key);
        benchmark::DoNotOptimize(row->ToIntergerAt(price));
    });
}
BENCHMARK(BM_FindByKeyAndRead_DataPoolIndex)->Arg(256)->Arg(4096)->Arg(kRows);

// The anchor: the same rows in a std::unordered_map, find + read of the field.
void BM_FindAndRead_UnorderedMap(benchmark::State& state) {
    struct Row {
        int32_t tpId;
        std::string name;
        int32_t price;
    };
    std::unordered_map<int32_t, Row> map;
    for (int32_t r = 0; r < kRows; ++r) {
        const int32_t id = 100000 + r * 7;
        map.emplace(id, Row{id, "Item name " + std::to_string(id), r % 1000});
    }
    OverKeys(state, [&](int32_t key) { benchmark::DoNotOptimize(map.find(key)->second.price); });
}
BENCHMARK(BM_FindAndRead_UnorderedMap)->Arg(256)->Arg(4096)->Arg(kRows);

// Every path reads, for every key, the price the anchor's map holds; checked before any timing.
bool SameResultsAsTheAnchor() {
    std::unordered_map<int32_t, int32_t> map;
    for (int32_t r = 0; r < kRows; ++r) map.emplace(100000 + r * 7, r % 1000);
    Open o;
    WrapperPool w;
    const VarnholdHandle key = DataPoolDict_GetKey(o.dict, "item_main_language");
    const DataPoolKeyView* view = DataPoolKey_View(key);
    DataPoolValue first;
    DataPoolKey_Find(key, Data().keys[0], &first);
    const int32_t member = DataPoolValue_FindMember(&first, "price", 5);
    DataPoolField field;
    DataPoolValue_FieldOf(&first, member, &field);
    bool same = true;
    for (const int32_t k : Data().keys) {
        const int32_t want = map.at(k);
        const char* name;
        int32_t len;
        const int32_t row = DataPoolDict_FindByKey(o.dict, "item_main_language", k, &name, &len);
        const int32_t handles = ReadThroughHandles(o, k);
        DataPoolValue plain, inlined;
        DataPoolKey_Find(key, k, &plain);
        DataPoolKeyView_Find(view, k, &inlined);
        const auto found = w.pool.FindByKey("item_main_language", k);
        same = same && row == (k - 100000) / 7 && handles == want &&
               DataPoolValue_ToIntegerAt(&plain, member) == want &&
               DataPoolValue_ReadField(&inlined, &field) == want && found &&
               found->MemberOf("price").ToInterger() == want && found->ToIntergerAt(member) == want;
    }
    DataPoolKey_Release(key);
    return same;
}

}  // namespace

// Ratios of lookup rates: below 1 the subject is slower than the map by the inverse.
int main(int argc, char** argv) {
    if (!SameResultsAsTheAnchor()) {
        std::fprintf(stderr, "a lookup read another price than the anchor's map\n");
        return 1;
    }
    return BenchSupport::RunWithRatios(
        argc, argv,
        {{"BM_FindByKey_Dict/", "BM_FindAndRead_UnorderedMap/", "items_per_second"},
         {"BM_FindByKeyAndRead_CHandles/", "BM_FindAndRead_UnorderedMap/", "items_per_second"},
         {"BM_FindByKeyAndRead_C/", "BM_FindAndRead_UnorderedMap/", "items_per_second"},
         {"BM_FindByKeyAndRead_CInline/", "BM_FindAndRead_UnorderedMap/", "items_per_second"},
         {"BM_FindByKeyAndRead_DataPool/", "BM_FindAndRead_UnorderedMap/", "items_per_second"},
         {"BM_FindByKeyAndRead_DataPoolIndex/", "BM_FindAndRead_UnorderedMap/", "items_per_second"}});
}
