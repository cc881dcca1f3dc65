// Damaged files must be refused or read safely: never a crash, never a read outside the file.
#include <gtest/gtest.h>

#include <random>

#include "SampleTables.h"
#include "varnhold/VarnholdDebug.h"

using namespace sample;
namespace format = varnhold::format;

namespace {

// Reads everything reachable from a value through the C interface, within a budget of visits.
void Walk(VarnholdHandle var, int& budget) {
    // The budget is shared by the whole recursion, so deep nesting and long arrays in a damaged
    // file cannot keep the walk going; once it is used up the remaining calls return at once.
    if (!var || --budget < 0) return;
    int32_t n = 0;
    const char* name = DataPoolVariable_Name(var, &n);
    // The volatile read forces a real load of the byte, so a pointer outside the file can fault
    // here instead of being optimised away.
    for (int32_t i = 0; i < n; ++i) (void)*(volatile const char*)(name + i);
    (void)DataPoolVariable_ToInteger(var);
    (void)DataPoolVariable_ToFloat(var);
    (void)DataPoolVariable_IsDynamicArray(var);
    const uint16_t* w = nullptr;
    VarnholdHandle s = DataPoolVariable_ToStringW(var, &w, &n);
    for (int32_t i = 0; i < n; ++i) (void)*(volatile const uint16_t*)(w + i);
    // The units were read above because the text may go with this handle.
    qarnu_String_Free(s);
    const char* a = nullptr;
    s = DataPoolVariable_ToStringA(var, &a, &n);
    for (int32_t i = 0; i < n; ++i) (void)*(volatile const char*)(a + i);
    qarnu_String_Free(s);

    Owned end(DataPoolVariable_End(var), DataPoolIterator_Release);
    for (Owned it(DataPoolVariable_Begin(var), DataPoolIterator_Release); !DataPoolIterator_Compare(it, end);
         DataPoolIterator_inc(it)) {
        Owned member(DataPoolIterator_ToVariable(it), DataPoolVariable_Release);
        Walk(member, budget);
    }
    const int32_t length = DataPoolVariable_Length(var);
    // Eight elements from the front and then the last one, which reaches furthest into the file:
    // 20 elements visit 0 to 7 and 19. With length 0 the last index is -1, which gives no handle.
    for (int32_t i = 0; i < std::min(length, 8); ++i) {
        Owned element(DataPoolVariable_IndexOf(var, i), DataPoolVariable_Release);
        Walk(element, budget);
    }
    Owned last(DataPoolVariable_IndexOf(var, length - 1), DataPoolVariable_Release);
    if (last) Walk(last, budget);
}

// Loads, walks every entry and keys every integer-looking column; false when the load failed.
bool Exercise(VarnholdHandle pool) {
    // A pool that loaded is consumed: it is released below, and the caller must not use it again.
    if (!pool) return false;
    int budget = 4000;
    Owned dict(DataPool_BuildDict(pool), DataPoolDict_Release);
    Owned end(DataPool_End(pool), DataPoolIterator_Release);
    for (Owned it(DataPool_Begin(pool), DataPoolIterator_Release); !DataPoolIterator_Compare(it, end);
         DataPoolIterator_inc(it)) {
        Owned table(DataPoolIterator_ToVariable(it), DataPoolVariable_Release);
        Walk(table, budget);
        int32_t n = 0;
        const char* p = DataPoolIterator_Name(it, &n);
        const std::string tableName(p ? p : "", static_cast<std::size_t>(n));
        // An empty table has no row 0; the zero handle then gives zero iterators, which compare
        // equal, and the column loop is skipped.
        Owned row(DataPoolVariable_IndexOf(table, 0), DataPoolVariable_Release);
        Owned cend(DataPoolVariable_End(row), DataPoolIterator_Release);
        for (Owned c(DataPoolVariable_Begin(row), DataPoolIterator_Release);
             !DataPoolIterator_Compare(c, cend); DataPoolIterator_inc(c)) {
            p = DataPoolIterator_Name(c, &n);
            const std::string column(p ? p : "", static_cast<std::size_t>(n));
            // Columns that are no integers are refused with a negative result, so the loop tries
            // them all without asking for their category.
            if (DataPoolDict_SetKeyOfArray(dict, tableName.c_str(), tableName.c_str(), column.c_str()) >= 0) {
                for (int32_t key : {0, 1, 100, 200, 300, -1}) {
                    const char* found = nullptr;
                    int32_t len = 0;
                    if (DataPoolDict_FindByKey(dict, tableName.c_str(), key, &found, &len) >= 0)
                        for (int32_t i = 0; i < len; ++i) (void)*(volatile const char*)(found + i);
                }
            }
        }
    }
    // The dictionary and the end iterator are still alive here and are released on return, so a
    // pool going before its handles is exercised too.
    DataPool_Release(pool);
    return true;
}

void PatchSize(std::vector<uint8_t>& b) {
    if (b.size() >= 12)
        format::WriteU32(b.data() + varnhold::format::kHdrFileSize, static_cast<uint32_t>(b.size()));
}

TEST(LoaderFuzz, TruncatedFilesAreRefused) {
    const auto good = Build();
    // The undamaged file must load, or the refusals below would prove nothing.
    ASSERT_TRUE(Exercise(varnhold::CreateFromMemory(good.data(), good.size())));
    int loaded = 0;
    for (std::size_t len = 0; len < good.size(); ++len) {
        // The header still states the full size here, which disagrees with the length passed in.
        EXPECT_FALSE(Exercise(varnhold::CreateFromMemory(good.data(), len))) << len;
        // The same cut with a header that agrees with it reaches the deeper checks.
        std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(len));
        PatchSize(cut);
        loaded += Exercise(varnhold::CreateFromMemory(cut.data(), cut.size()));
    }
    EXPECT_EQ(loaded, 0);  // the schema sits at the end of the file, so no cut keeps it whole
    EXPECT_EQ(varnhold::LiveHandles(), 0u);
    EXPECT_EQ(varnhold::LiveImages(), 0u);
}

TEST(LoaderFuzz, BitFlippedFilesLoadSafelyOrNotAtAll) {
    const auto good = Build();
    // A fixed seed gives the same sequence on each run, so a failing round can be repeated.
    std::mt19937 rng(20240607);
    int loaded = 0, refused = 0;
    for (int round = 0; round < 20000; ++round) {
        auto bad = good;
        const int flips = 1 + static_cast<int>(rng() % 4);
        for (int f = 0; f < flips; ++f) {
            const std::size_t at = rng() % bad.size();
            // Two flips may hit the same bit and cancel, so a round is not certain to leave
            // damage; hence the totals are checked, not single rounds.
            bad[at] ^= static_cast<uint8_t>(1u << (rng() % 8));
        }
        (Exercise(varnhold::CreateFromMemory(bad.data(), bad.size())) ? loaded : refused)++;
    }
    // Most flips land in values, which still load; flips in the schema are refused.
    EXPECT_GT(loaded, 0);
    EXPECT_GT(refused, 0);
    EXPECT_EQ(varnhold::LiveHandles(), 0u);
    EXPECT_EQ(varnhold::LiveImages(), 0u);
}

TEST(LoaderFuzz, RandomBytesOverTheHeaderAndSchema) {
    const auto good = Build();
    // The schema runs from this offset to the end of the file; odd rounds hit the header, even
    // ones the schema.
    const uint32_t schema = format::ReadU32(good.data() + varnhold::format::kHdrTypesOffset);
    std::mt19937 rng(7);
    for (int round = 0; round < 5000; ++round) {
        auto bad = good;
        const std::size_t at =
            round % 2 ? rng() % varnhold::format::kHeaderSize : schema + rng() % (bad.size() - schema);
        bad[at] = static_cast<uint8_t>(rng());
        Exercise(varnhold::CreateFromMemory(bad.data(), bad.size()));
    }
    EXPECT_EQ(varnhold::LiveHandles(), 0u);
}

TEST(LoaderFuzz, DamagedFilesThroughTheMappedLoader) {
    const auto good = Build();
    std::mt19937 rng(99);
    for (int round = 0; round < 100; ++round) {
        auto bad = good;
        // Keeps between 1 and size - 1 bytes, so the file is neither empty nor whole.
        if (round % 3 == 0) bad.resize(1 + rng() % (bad.size() - 1));
        for (int f = 0; f < 3; ++f) bad[rng() % bad.size()] ^= static_cast<uint8_t>(1u << (rng() % 8));
        // Rewrites one file each round; Exercise has let go of the earlier pool by then, so no
        // live mapping is truncated.
        const auto path = WriteTemp(bad, "damaged.dpc");
        Exercise(DataPool_CreateFromFileA(path.c_str(), VARNHOLD_LOAD_READONLY));
    }
    EXPECT_EQ(varnhold::LiveHandles(), 0u);
}

}  // namespace
