/*
 * Exercises the C interface of the pool: values, iterators, key lookups, loading and the lifetime
 * of handles. Most tests share a fixture that writes the sample tables to a file, loads it and
 * afterwards expects the counts of live handles and images to be zero; the key tests build files
 * in memory and sometimes edit their bytes. Those counts span tests, so a handle left behind by
 * one shows up in the next. Data goes from pool to variables, iterators and dictionaries, and from
 * a dictionary through key handles to plain values and inline reads.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <thread>
#include <utility>
#include <vector>

#include "SampleTables.h"
#include "varnhold/VarnholdDebug.h"
#include "varnhold/detail/Format.h"

using namespace sample;

namespace {

// Local Owned handles of a test body are gone before TearDown runs, so just the pool is left to
// release there. A test that releases the pool itself must set it to 0, or it would be released
// twice.
class Varnhold : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(varnhold::LiveHandles(), 0u);
        path = WriteTemp(Build(), "sample.dpc").string();
        pool = DataPool_CreateFromFileA(path.c_str(), VARNHOLD_LOAD_READONLY);
        ASSERT_NE(pool, 0) << varnhold::LastError();
    }
    void TearDown() override {
        DataPool_Release(pool);
        // Every test releases what it made: nothing may be left behind.
        EXPECT_EQ(varnhold::LiveHandles(), 0u);
        EXPECT_EQ(varnhold::LiveImages(), 0u);
    }
    VarnholdHandle Query(const char* expr) { return DataPool_QueryByExpression(pool, expr); }

    std::string path;
    VarnholdHandle pool = 0;
};

// Names come as a pointer and a length, so the length decides what is copied; a null pointer gives
// an empty string.
std::string Name(const char* p, int32_t n) {
    return p ? std::string(p, static_cast<std::size_t>(n)) : std::string();
}
std::string VarName(VarnholdHandle v) {
    int32_t n = 0;
    const char* p = DataPoolVariable_Name(v, &n);
    return Name(p, n);
}
std::string IterName(VarnholdHandle it) {
    int32_t n = 0;
    const char* p = DataPoolIterator_Name(it, &n);
    return Name(p, n);
}

TEST_F(Varnhold, ReadsEveryCategory) {
    Owned row(Query("item_main_language[0]"), DataPoolVariable_Release);
    ASSERT_NE(row.get(), 0);
    EXPECT_EQ(DataPoolVariable_Category(row), 14);
    struct Case {
        const char* member;
        int32_t category;
        int32_t integer;
        float number;
        std::u16string text;
    };
    // Expected integers are the low 32 bits read as signed: 4294967295 gives -1, 0x1234567890
    // gives 0x34567890, and -5000000000 gives -705032704. A float loses its fraction, 1.5 to 1,
    // and the texts here read as 0.
    const Case cases[] = {
        {"tpId", 7, 100, 100.0f, u"100"},
        {"b", 1, 255, 255.0f, u"255"},
        {"w", 2, 65535, 65535.0f, u"65535"},
        {"dw", 3, -1, 4294967295.0f, u"4294967295"},  // 32-bit reads wrap
        {"qw", 4, 0x34567890, static_cast<float>(0x1234567890ull), u"78187493520"},
        {"sb", 5, -128, -128.0f, u"-128"},
        {"sw", 6, -32768, -32768.0f, u"-32768"},
        {"sq", 8, static_cast<int32_t>(static_cast<uint32_t>(-5000000000ll)), -5e9f, u"-5000000000"},
        {"f", 9, 1, 1.5f, u"1.5"},
        {"e", 12, 7, 7.0f, u"7"},
        {"fl", 13, 0x11, 17.0f, u"17"},
        {"name", 10, 0, 0.0f, u"Carp"},
        {"empty", 10, 0, 0.0f, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        Owned v(DataPoolVariable_MemberOf(row, c.member), DataPoolVariable_Release);
        ASSERT_NE(v.get(), 0);
        EXPECT_EQ(DataPoolVariable_Category(v), c.category);
        EXPECT_EQ(DataPoolVariable_ToInteger(v), c.integer);
        EXPECT_FLOAT_EQ(DataPoolVariable_ToFloat(v), c.number);
        EXPECT_EQ(Wide(v), c.text);
        // A value that is no array has length 1, yet it cannot be indexed:
        // dlc_nodes[0].stage_id[0] is among the refused expressions of the next test.
        EXPECT_EQ(DataPoolVariable_Length(v), 1);
        EXPECT_EQ(VarName(v), c.member);
    }

    Owned other(Query("item_main_language[1].name"), DataPoolVariable_Release);
    EXPECT_EQ(Wide(other), u"\u4F60\u597D");
    Owned pos(DataPoolVariable_MemberOf(row, "pos"), DataPoolVariable_Release);
    // A record's text lists its members by name in their stored order, and a float that is whole
    // is printed without a fraction.
    EXPECT_EQ(Wide(pos), u"{x=0.25, y=-2}");
    Owned y(DataPoolVariable_MemberOf(pos, "y"), DataPoolVariable_Release);
    EXPECT_FLOAT_EQ(DataPoolVariable_ToFloat(y), -2.0f);
}

TEST_F(Varnhold, ArraysAndTables) {
    Owned table(Query("item_main_language"), DataPoolVariable_Release);
    EXPECT_EQ(DataPoolVariable_Length(table), 4);
    EXPECT_EQ(DataPoolVariable_IsDynamicArray(table), 1);
    EXPECT_EQ(DataPoolVariable_Category(table), 14);
    Owned beyond(DataPoolVariable_IndexOf(table, 4), DataPoolVariable_Release);
    Owned negative(DataPoolVariable_IndexOf(table, -1), DataPoolVariable_Release);
    EXPECT_EQ(beyond.get(), 0);
    EXPECT_EQ(negative.get(), 0);

    Owned rewards(Query("item_main_language[0].rewards"), DataPoolVariable_Release);
    EXPECT_EQ(DataPoolVariable_Length(rewards), 2);
    Owned count(Query("item_main_language[0].rewards[1].count"), DataPoolVariable_Release);
    EXPECT_EQ(DataPoolVariable_ToInteger(count), -20);
    Owned tags(Query("item_main_language[0].tags"), DataPoolVariable_Release);
    // A fixed array has a length too, so this flag and not the length tells the two kinds apart.
    EXPECT_EQ(DataPoolVariable_IsDynamicArray(tags), 0);
    EXPECT_EQ(DataPoolVariable_Length(tags), 3);
    EXPECT_EQ(Wide(tags), u"[4, 5, 6]");
    // A row without values reads as zeros and empties.
    Owned none(Query("item_main_language[2].rewards"), DataPoolVariable_Release);
    EXPECT_EQ(DataPoolVariable_Length(none), 0);
    Owned empty(Query("empty_table"), DataPoolVariable_Release);
    // A table without rows is still found: a zero handle means no such entry, a length of 0 means
    // no rows.
    EXPECT_NE(empty.get(), 0);
    EXPECT_EQ(DataPoolVariable_Length(empty), 0);

    // Index 9 is past the four rows and the last expression indexes a plain number; the others
    // break off, carry extra characters, hold a negative index or name something that does not
    // exist.
    for (const char* bad :
         {"", "missing", "item_main_language[", "item_main_language[]", "item_main_language[9]",
          "item_main_language.", "item_main_language[0]x", "item_main_language[0].nope",
          ".item_main_language", "item_main_language[-1]", "dlc_nodes[0].stage_id[0]"}) {
        SCOPED_TRACE(bad);
        Owned v(Query(bad), DataPoolVariable_Release);
        EXPECT_EQ(v.get(), 0);
    }
}

// A plain name is a whole table's name or nothing: neither a shorter nor a longer one, nor one
// differing in its last letter or its case, finds a table.
TEST_F(Varnhold, PlainNamesFindTheirTableAndNothingElse) {
    struct Case {
        const char* expression;
        int32_t length;  // -1: nothing
    };
    // One letter short, one letter changed at the same length, one letter longer, another case and
    // a mere first letter: a comparison that skipped the length or a single character would accept
    // one of these.
    for (const Case& c : {Case{"item_main_language", 4}, Case{"dlc_nodes", 3}, Case{"empty_table", 0},
                          Case{"item_main_languag", -1}, Case{"item_main_languagf", -1},
                          Case{"item_main_language_", -1}, Case{"Dlc_nodes", -1}, Case{"d", -1}}) {
        SCOPED_TRACE(c.expression);
        Owned v(Query(c.expression), DataPoolVariable_Release);
        if (c.length < 0) {
            EXPECT_EQ(v.get(), 0);
            continue;
        }
        ASSERT_NE(v.get(), 0);
        EXPECT_EQ(DataPoolVariable_Length(v), c.length);
        EXPECT_EQ(VarName(v), c.expression);
    }
}

// The caller may write another space into the same buffer between lookups: each lookup goes by
// the text it holds then.
TEST_F(Varnhold, FindByKeyGoesByTheSpaceTextOfEachCall) {
    Owned dict(DataPool_BuildDict(pool), DataPoolDict_Release);
    ASSERT_EQ(DataPoolDict_SetKeyOfArray(dict, "item_main_language", "item_main_language", "tpId"), 3);
    ASSERT_EQ(DataPoolDict_SetKeyOfArray(dict, "dlc_nodes", "dlc_nodes", "stage_id"), 3);
    struct Case {
        const char* space;
        int32_t key;
        int32_t row;
    };
    // One buffer serves all the cases, so its address stays the same while its text changes. The
    // longest name here takes 20 bytes with its terminator.
    char space[32];
    // Key 200 exists in item_main_language and not in dlc_nodes, so an answer remembered by the
    // buffer's address would give row 1 where nothing is expected.
    for (const Case& c :
         {Case{"item_main_language", 200, 1}, Case{"dlc_nodes", 9, 2}, Case{"dlc_nodes", 200, -1},
          Case{"item_main_language", 200, 1}, Case{"item_main_languag", 200, -1},
          Case{"item_main_languageX", 200, -1}, Case{"", 200, -1}, Case{"dlc_nodes", 5, 1}}) {
        SCOPED_TRACE(c.space);
        std::strcpy(space, c.space);
        const char* name = nullptr;
        int32_t len = 0;
        const int32_t row = DataPoolDict_FindByKey(dict, space, c.key, &name, &len);
        if (c.row < 0) {
            EXPECT_LT(row, 0);
            continue;
        }
        EXPECT_EQ(row, c.row);
        EXPECT_EQ(Name(name, len), c.space);
        Owned key(DataPoolDict_GetKey(dict, space), DataPoolKey_Release);
        EXPECT_EQ(DataPoolKey_Find(key, c.key, nullptr), c.row);
    }
}

// Handles made on a thread that has ended stay readable and counted until released elsewhere.
TEST_F(Varnhold, HandlesMadeOnAnEndedThreadReleaseElsewhere) {
    std::vector<VarnholdHandle> rows;
    std::thread([&] {
        VarnholdHandle table = Query("dlc_nodes");
        for (int32_t r = 0; r < 3; ++r) rows.push_back(DataPoolVariable_IndexOf(table, r));
        DataPoolVariable_Release(table);  // kept by this thread for its next handle, which never comes
    }).join();
    // The table variable is not counted: releasing it ends its life even if its storage is kept
    // for reuse.
    EXPECT_EQ(varnhold::LiveHandles(), 4u);  // the pool and the rows
    for (std::size_t r = 0; r < rows.size(); ++r) {
        Owned id(DataPoolVariable_MemberOf(rows[r], "stage_id"), DataPoolVariable_Release);
        EXPECT_EQ(DataPoolVariable_ToInteger(id), static_cast<int32_t>(1 + 4 * r));
        DataPoolVariable_Release(rows[r]);
    }
    EXPECT_EQ(varnhold::LiveHandles(), 1u);
}

TEST_F(Varnhold, IterationVisitsEachMemberOnceWithItsName) {
    std::vector<std::string> names;
    Owned row(Query("dlc_nodes[1]"), DataPoolVariable_Release);
    Owned end(DataPoolVariable_End(row), DataPoolIterator_Release);
    Owned it(DataPoolVariable_Begin(row), DataPoolIterator_Release);
    for (; !DataPoolIterator_Compare(it, end); DataPoolIterator_inc(it)) {
        names.push_back(IterName(it));
        Owned v(DataPoolIterator_ToVariable(it), DataPoolVariable_Release);
        EXPECT_NE(v.get(), 0);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"stage_id", "dlc_name"}));
    // A finished iterator may be stepped again: the call returns 0 and does not move past the end,
    // and asking for a variable there gives none.
    EXPECT_EQ(DataPoolIterator_inc(it), 0);  // stays at the end
    Owned past(DataPoolIterator_ToVariable(it), DataPoolVariable_Release);
    EXPECT_EQ(past.get(), 0);

    // Top-level entries of the pool, in file order.
    names.clear();
    Owned pb(DataPool_Begin(pool), DataPoolIterator_Release);
    Owned pe(DataPool_End(pool), DataPoolIterator_Release);
    for (; !DataPoolIterator_Compare(pb, pe); DataPoolIterator_inc(pb)) {
        names.push_back(IterName(pb));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"item_main_language", "dlc_nodes", "empty_table"}));
}

TEST_F(Varnhold, ElementIterators) {
    Owned table(Query("dlc_nodes"), DataPoolVariable_Release);
    Owned begin(DataPoolVariable_ArrayBegin(table), DataPoolIterator_Release);
    Owned end(DataPoolVariable_ArrayEnd(table), DataPoolIterator_Release);
    // The first argument minus the second, in elements: from begin to end is 3.
    EXPECT_EQ(DataPoolElementIterator_sub(end, begin), 3);
    // The loop steps a copy, because inc changes the iterator it is given and begin is needed
    // again below.
    Owned walk(DataPoolElementIterator_Clone(begin), DataPoolIterator_Release);
    std::vector<int32_t> stages;
    for (; !DataPoolElementIterator_Compare(walk, end); DataPoolElementIterator_inc(walk)) {
        // An element iterator stands on a row, so Begin opens that row's members, and the first of
        // them is stage_id.
        Owned members(DataPoolIterator_Begin(walk), DataPoolIterator_Release);  // the row's members
        Owned stage(DataPoolIterator_ToVariable(members), DataPoolVariable_Release);
        stages.push_back(DataPoolVariable_ToInteger(stage));
        EXPECT_EQ(IterName(walk), "dlc_nodes");
    }
    EXPECT_EQ(stages, (std::vector<int32_t>{1, 5, 9}));
    // The clone moved, the start did not.
    EXPECT_EQ(DataPoolElementIterator_sub(walk, begin), 3);
    EXPECT_EQ(DataPoolElementIterator_Compare(walk, end), 1);
    EXPECT_EQ(DataPoolElementIterator_Compare(begin, end), 0);

    // Through a member iterator standing on an array member.
    Owned row(Query("item_main_language[0]"), DataPoolVariable_Release);
    Owned it(DataPoolVariable_Begin(row), DataPoolIterator_Release);
    // Steps over the members 0 to 13, tpId to pos, and so depends on the member order in Build.
    for (int i = 0; i < 14; ++i) DataPoolIterator_inc(it);  // "rewards"
    Owned rb(DataPoolIterator_ArrayBegin(it), DataPoolIterator_Release);
    Owned re(DataPoolIterator_ArrayEnd(it), DataPoolIterator_Release);
    EXPECT_EQ(DataPoolElementIterator_sub(re, rb), 2);
    // Iterators of different ranges never compare equal.
    EXPECT_EQ(DataPoolIterator_Compare(rb, begin), 0);
    // The distance between different ranges is 0 as well, so a 0 here does not prove that two
    // iterators stand on the same element; Compare has to be asked.
    EXPECT_EQ(DataPoolElementIterator_sub(rb, begin), 0);
}

TEST_F(Varnhold, FindByKeyAbsentAndPresent) {
    Owned dict(DataPool_BuildDict(pool), DataPoolDict_Release);
    const char* name = reinterpret_cast<const char*>(1);
    int32_t len = 7;
    // Building a dictionary keys nothing, not even the table whose index is stored in the file;
    // SetKeyOfArray has to come first.
    EXPECT_LT(DataPoolDict_FindByKey(dict, "item_main_language", 100, &name, &len), 0);  // no key set yet
    // Four rows but three distinct keys: the second 200 is not counted, and a lookup goes to the
    // first row with its key, so 200 gives row 1.
    EXPECT_EQ(DataPoolDict_SetKeyOfArray(dict, "item_main_language", "item_main_language", "tpId"), 3);
    EXPECT_EQ(DataPoolDict_SetKeyOfArray(dict, "dlc_nodes", "dlc_nodes", "stage_id"),
              3);  // built, not stored
    struct Case {
        const char* space;
        int32_t key;
        int32_t row;
    };
    for (const Case& c : {Case{"item_main_language", 100, 0}, Case{"item_main_language", 200, 1},
                          Case{"item_main_language", 300, 2}, Case{"item_main_language", 400, -1},
                          Case{"item_main_language", 0, -1}, Case{"dlc_nodes", 9, 2},
                          Case{"dlc_nodes", 2, -1}, Case{"unknown", 100, -1}}) {
        SCOPED_TRACE(std::string(c.space) + " " + std::to_string(c.key));
        name = nullptr;
        len = 0;
        const int32_t row = DataPoolDict_FindByKey(dict, c.space, c.key, &name, &len);
        if (c.row < 0) {
            EXPECT_LT(row, 0);
        } else {
            EXPECT_EQ(row, c.row);
            EXPECT_EQ(Name(name, len), c.space);
        }
    }
    // Failures: no such table, no such column, a column that is no integer, a value that is no table.
    EXPECT_LT(DataPoolDict_SetKeyOfArray(dict, "s", "nope", "tpId"), 0);
    EXPECT_LT(DataPoolDict_SetKeyOfArray(dict, "s", "dlc_nodes", "nope"), 0);
    EXPECT_LT(DataPoolDict_SetKeyOfArray(dict, "s", "dlc_nodes", "dlc_name"), 0);
    // The array is given as an expression, so it can name something that exists and yet has no
    // rows to key, such as this single row.
    EXPECT_LT(DataPoolDict_SetKeyOfArray(dict, "s", "dlc_nodes[0]", "stage_id"), 0);
    // A nested array can be keyed too (always built at run time).
    EXPECT_EQ(DataPoolDict_SetKeyOfArray(dict, "r", "item_main_language[0].rewards", "type"), 2);
    EXPECT_EQ(DataPoolDict_FindByKey(dict, "r", 2, &name, &len), 1);
    // The name given back is the expression of the array, not the space r; in the cases above the
    // two happen to be equal.
    EXPECT_EQ(Name(name, len), "item_main_language[0].rewards");
}

// Key handles and plain values read what the handles read, keep the data alive as handles do,
// and keep the tables the space had when they were made.
TEST_F(Varnhold, KeyHandlesGivePlainRowsThatReadAsVariables) {
    Owned dict(DataPool_BuildDict(pool), DataPoolDict_Release);
    EXPECT_EQ(DataPoolDict_GetKey(dict, "item_main_language"), 0);  // nothing keyed yet
    ASSERT_EQ(DataPoolDict_SetKeyOfArray(dict, "item_main_language", "item_main_language", "tpId"), 3);
    ASSERT_EQ(DataPoolDict_SetKeyOfArray(dict, "nested", "item_main_language[0].rewards", "type"), 2);
    VarnholdHandle key = DataPoolDict_GetKey(dict, "item_main_language");
    Owned nested(DataPoolDict_GetKey(dict, "nested"), DataPoolKey_Release);
    ASSERT_NE(key, 0);

    DataPoolValue row;
    for (const auto& [k, expected] : {std::pair{100, 0}, {200, 1}, {300, 2}, {400, -1}, {0, -1}}) {
        SCOPED_TRACE(k);
        ASSERT_EQ(DataPoolKey_Find(key, k, &row), expected);
        // On a miss the row's image is null, the mark by which a plain value shows that it holds
        // nothing.
        EXPECT_EQ(row.image != nullptr, expected >= 0);
        if (expected < 0) continue;
        Owned byHandle(Query(("item_main_language[" + std::to_string(expected) + "]").c_str()),
                       DataPoolVariable_Release);
        DataPoolValue same;
        DataPoolVariable_ToValue(byHandle, &same);
        EXPECT_EQ(row.type, same.type);
        EXPECT_EQ(row.offset, same.offset);
        EXPECT_EQ(Name(row.name, row.nameLength), "item_main_language");
    }
    ASSERT_EQ(DataPoolKey_Find(key, 100, &row), 0);
    const int32_t tpId = DataPoolValue_FindMember(&row, "tpId", 4);
    const int32_t f = DataPoolValue_FindMember(&row, "f", 1);
    const int32_t dw = DataPoolValue_FindMember(&row, "dw", 2);
    EXPECT_EQ(tpId, 0);
    EXPECT_EQ(DataPoolValue_FindMember(&row, "nope", 4), -1);
    EXPECT_EQ(DataPoolValue_FindMember(&row, "tpIdx", 4), 0) << "only the given length counts";
    EXPECT_EQ(DataPoolValue_ToIntegerAt(&row, tpId), 100);
    EXPECT_EQ(DataPoolValue_ToIntegerAt(&row, dw), -1);
    EXPECT_EQ(DataPoolValue_ToIntegerAt(&row, f), 1);
    EXPECT_FLOAT_EQ(DataPoolValue_ToFloatAt(&row, f), 1.5f);
    // Indexes outside the record, such as the -1 of a FindMember that found nothing, read as 0.
    EXPECT_EQ(DataPoolValue_ToIntegerAt(&row, 999), 0);
    EXPECT_EQ(DataPoolValue_ToIntegerAt(&row, -1), 0);

    DataPoolValue member, element;
    EXPECT_EQ(DataPoolValue_MemberOf(&row, "rewards", 7, &member), 1);
    EXPECT_EQ(DataPoolValue_Length(&member), 2);
    EXPECT_EQ(DataPoolValue_IsDynamicArray(&member), 1);
    EXPECT_EQ(DataPoolValue_IndexOf(&member, 1, &element), 1);
    EXPECT_EQ(DataPoolValue_Category(&element), 14);
    EXPECT_EQ(DataPoolValue_MemberOf(&element, "count", 5, &member), 1);
    EXPECT_EQ(DataPoolValue_ToInteger(&member), -20);
    // A record is no array: the call returns 0 and clears the image in the output, which still
    // held the earlier element.
    EXPECT_EQ(DataPoolValue_IndexOf(&row, 0, &element), 0);
    EXPECT_EQ(element.image, nullptr);
    EXPECT_EQ(DataPoolKey_Find(nested, 2, &row), 1);
    EXPECT_EQ(DataPoolValue_ToIntegerAt(&row, 1), -20);

    // A later key of the space does not change a key handle made before it.
    ASSERT_EQ(DataPoolDict_SetKeyOfArray(dict, "item_main_language", "item_main_language", "sb"), 2);
    // Keying the same table again replaced its key in the space, so the newer handle below no
    // longer finds 300. Column sb has two distinct values, -128 in row 0 and 0 in the rows that
    // leave it out, hence the 2 above.
    EXPECT_EQ(DataPoolKey_Find(key, 300, nullptr), 2);
    Owned newer(DataPoolDict_GetKey(dict, "item_main_language"), DataPoolKey_Release);
    EXPECT_LT(DataPoolKey_Find(newer, 300, nullptr), 0);
    EXPECT_EQ(DataPoolKey_Find(newer, -128, nullptr), 0);

    // The key handle keeps the data readable after the pool and its dictionary are gone, and a
    // value becomes a variable handle of its own.
    ASSERT_EQ(DataPoolKey_Find(key, 300, &row), 2);
    DataPool_Release(pool);
    pool = 0;
    // The plain row holds no count of its own: it needs a live handle on the same image until this
    // call turns it into a handle that holds the data itself. That is why the key is released
    // afterwards.
    VarnholdHandle var = DataPoolValue_ToVariable(&row);
    DataPoolKey_Release(key);
    EXPECT_EQ(varnhold::LiveImages(), 1u);
    Owned name(DataPoolVariable_MemberOf(var, "name"), DataPoolVariable_Release);
    EXPECT_EQ(Wide(name), u"Pike");
    DataPoolVariable_Release(var);
}

// The header's inline reads give what the calls give: rows over one and over two keyed tables,
// fields of every column (32-bit integers inline, the rest through the call), a field used on a
// record of another table, and values reached by name.
TEST_F(Varnhold, InlineLookupsReadWhatTheCallsRead) {
    Owned dict(DataPool_BuildDict(pool), DataPoolDict_Release);
    // Space one holds one keyed table and space two holds two, since keying a different array in a
    // space adds to it. Keys 1 and 2 come from the rewards, 100 to 300 from the rows.
    ASSERT_EQ(DataPoolDict_SetKeyOfArray(dict, "one", "item_main_language", "tpId"), 3);
    ASSERT_EQ(DataPoolDict_SetKeyOfArray(dict, "two", "item_main_language", "tpId"), 3);
    ASSERT_EQ(DataPoolDict_SetKeyOfArray(dict, "two", "item_main_language[0].rewards", "type"), 2);
    EXPECT_EQ(DataPoolKey_View(0), nullptr);
    // A null view answers as an absent key does, so the result of View needs no check before Find.
    EXPECT_LT(DataPoolKeyView_Find(nullptr, 100, nullptr), 0);
    for (const char* space : {"one", "two"}) {
        Owned key(DataPoolDict_GetKey(dict, space), DataPoolKey_Release);
        const DataPoolKeyView* view = DataPoolKey_View(key);
        ASSERT_NE(view, nullptr);
        for (int32_t k = -2; k <= 400; ++k) {
            DataPoolValue inlined, called;
            ASSERT_EQ(DataPoolKeyView_Find(view, k, &inlined), DataPoolKey_Find(key, k, &called))
                << space << k;
            // The whole value is compared byte by byte, misses included, and both variables start
            // uninitialised, so the two ways must fill the structure completely and alike.
            ASSERT_EQ(std::memcmp(&inlined, &called, sizeof inlined), 0) << space << k;
        }
    }

    Owned key(DataPoolDict_GetKey(dict, "two"), DataPoolKey_Release);
    DataPoolValue row, reward;
    ASSERT_EQ(DataPoolKey_Find(key, 100, &row), 0);
    ASSERT_EQ(DataPoolKey_Find(key, 2, &reward), 1);  // a row of the rewards
    int32_t inlineColumns = 0;
    // Indexes 0 to 16 are the 17 members; -1, 17 and 18 lie outside and must still leave a field
    // that can be read and gives 0.
    for (int32_t m = -1; m <= 18; ++m) {
        SCOPED_TRACE(m);
        DataPoolField field;
        const int32_t present = DataPoolValue_FieldOf(&row, m, &field);
        EXPECT_EQ(present, m >= 0 && m < 17 ? 1 : 0);
        inlineColumns += static_cast<int32_t>(field.int32);
        EXPECT_EQ(DataPoolValue_ReadField(&row, &field), DataPoolValue_ToIntegerAt(&row, m));
        // The field was made for the item record. On a reward the read has to notice the other
        // type and go by member index: field 1 is name in the row, yet here it must give count,
        // -20.
        EXPECT_EQ(DataPoolValue_ReadField(&reward, &field), DataPoolValue_ToIntegerAt(&reward, m));
        DataPoolValue member;
        DataPoolValue_MemberAt(&row, m, &member);
        EXPECT_EQ(DataPoolValue_ReadInteger(&member), DataPoolValue_ToInteger(&member));
    }
    // Fields outside the record add 0 to this sum, and so do members of other widths, floats,
    // texts, records and arrays. Signed and unsigned 32-bit integers both count.
    EXPECT_EQ(inlineColumns, 4) << "tpId, dw, e and fl";
    EXPECT_EQ(DataPoolValue_FieldOf(&row, 0, nullptr), 0);
    EXPECT_EQ(DataPoolValue_ReadInteger(nullptr), 0);
}

TEST(VarnholdKeys, StoredAndBuiltIndexesAgree) {
    const auto stored = Build(true), built = Build(false);
    // The file without keys is shorter, which shows that the index really is stored in one and
    // left out of the other.
    ASSERT_LT(built.size(), stored.size());
    Owned a(varnhold::CreateFromMemory(stored.data(), stored.size()), DataPool_Release);
    Owned b(varnhold::CreateFromMemory(built.data(), built.size()), DataPool_Release);
    Owned da(DataPool_BuildDict(a), DataPoolDict_Release);
    Owned db(DataPool_BuildDict(b), DataPoolDict_Release);
    ASSERT_EQ(DataPoolDict_SetKeyOfArray(da, "t", "item_main_language", "tpId"), 3);
    ASSERT_EQ(DataPoolDict_SetKeyOfArray(db, "t", "item_main_language", "tpId"), 3);
    // Hits and misses are compared alike: 100, 200 and 300 have rows, the other 1998 keys do not.
    for (int32_t key = -1000; key <= 1000; ++key)
        ASSERT_EQ(DataPoolDict_FindByKey(da, "t", key, nullptr, nullptr),
                  DataPoolDict_FindByKey(db, "t", key, nullptr, nullptr))
            << key;
    // Another column of the same table has no stored index and is built.
    ASSERT_EQ(DataPoolDict_SetKeyOfArray(da, "sb", "item_main_language", "sb"), 2);  // -128 and 0
    EXPECT_EQ(DataPoolDict_FindByKey(da, "sb", -128, nullptr, nullptr), 0);
    EXPECT_EQ(DataPoolDict_FindByKey(da, "sb", 0, nullptr, nullptr), 1);
}

// One table "t" of `keys` (row i holds keys[i]), keyed by "id" in the file when `stored`.
std::vector<uint8_t> KeyedTable(const std::vector<int32_t>& keys, bool stored) {
    varnhold::DpcWriter w;
    const auto row = w.Record({{"id", w.Scalar(Category::SDWORD)}});
    std::vector<DpcValue> rows;
    for (int32_t k : keys) rows.push_back(L({I(k)}));
    w.AddTable("t", row, std::move(rows),
               stored ? std::vector<std::string>{"id"} : std::vector<std::string>{});
    return w.Build();
}

// Field `at` of the first key entry.
uint32_t& KeyEntry(std::vector<uint8_t>& file, uint32_t at) {
    // The header tells where the key entries start, and at counts bytes from there. The result
    // refers into the vector itself: writing through it edits the file, and it stays valid until
    // the vector is resized.
    uint32_t keys;
    std::memcpy(&keys, file.data() + varnhold::format::kHdrKeysOffset, 4);
    return *reinterpret_cast<uint32_t*>(file.data() + keys + at);
}
uint32_t& KeyMultiplier(std::vector<uint8_t>& file) {
    // In the entry, byte 8 leads to the slots, byte 12 holds their number and byte 20 the
    // multiplier.
    return KeyEntry(file, 20);
}

// Ids at any step sit in their first slot under the golden-ratio multiplier; keys aimed at it
// (j times its inverse) would pile into one slot, so the writer falls back to the finaliser
// hash and the reader to a random multiplier. Either way every key finds its first row.
TEST(VarnholdKeys, KeySetsAimedAtTheHashStillFindTheirRows) {
    // Finds the inverse modulo 2^32. An odd number is its own inverse in the low 3 bits, and a
    // step doubles the correct bits: 6, 12, 24, 48. Four steps pass 32, and the fifth changes
    // nothing.
    uint32_t inverse = varnhold::format::kGoldenMultiplier;
    for (int i = 0; i < 5; ++i) inverse *= 2 - varnhold::format::kGoldenMultiplier * inverse;
    struct Case {
        const char* name;
        std::vector<int32_t> keys;
        uint32_t storedMultiplier;
        bool golden;  // the reader keeps the golden ratio
    };
    // A stored multiplier of 0 marks slots placed by the finaliser hash. The reader does not use
    // those slots, so golden is false for such a file just as for the index it builds itself from
    // the same keys.
    std::vector<Case> cases{{"step 7", {}, varnhold::format::kGoldenMultiplier, true},
                            {"multiples of 65536", {}, varnhold::format::kGoldenMultiplier, true},
                            {"aimed at the golden ratio", {}, 0, false}};
    // In the last set, key times multiplier gives back j, and for j below 4000 the top bits that
    // choose the slot are 0, so these keys share slot 0. The second set moves j to the high half:
    // 3 becomes 196608.
    for (int32_t j = 0; j < 4000; ++j) {
        cases[0].keys.push_back(100000 + 7 * j);
        cases[1].keys.push_back(static_cast<int32_t>(static_cast<uint32_t>(j) << 16));
        cases[2].keys.push_back(static_cast<int32_t>(static_cast<uint32_t>(j) * inverse));
    }
    // Row 4000 repeats the key of row 5, so there are 4001 rows and 4000 keys, and the repeated
    // key must give row 5.
    for (Case& c : cases) c.keys.push_back(c.keys[5]);  // a second row of one key
    for (const Case& c : cases) {
        for (bool stored : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (stored ? ", stored" : ", built"));
            auto file = KeyedTable(c.keys, stored);
            if (stored) {
                EXPECT_EQ(KeyMultiplier(file), c.storedMultiplier);
            }
            Owned pool(varnhold::CreateFromMemory(file.data(), file.size()), DataPool_Release);
            Owned dict(DataPool_BuildDict(pool), DataPoolDict_Release);
            ASSERT_EQ(DataPoolDict_SetKeyOfArray(dict, "t", "t", "id"), 4000);
            Owned key(DataPoolDict_GetKey(dict, "t"), DataPoolKey_Release);
            const DataPoolKeyView* view = DataPoolKey_View(key);
            // Asked through the view because the reader's choice is not in the file: for the third
            // set a random multiplier stands there.
            EXPECT_EQ(view->tables[0].multiplier == varnhold::format::kGoldenMultiplier, c.golden);
            for (int32_t row = 0; row < 4000; ++row)
                ASSERT_EQ(DataPoolKeyView_Find(view, c.keys[static_cast<std::size_t>(row)], nullptr), row);
            ASSERT_EQ(DataPoolKeyView_Find(view, c.keys.back(), nullptr), 5);
            for (int32_t absent : {1, 99999, 100001, INT32_MIN})
                EXPECT_LT(DataPoolKeyView_Find(view, absent, nullptr), 0) << absent;
        }
    }
}

// Files written before the multiplier hold 0 in its place: their slots follow the finaliser
// hash, so the reader builds its own index. An even multiplier is damage.
TEST(VarnholdKeys, StoredIndexWithoutMultiplierIsRebuilt) {
    auto file = Build(true);
    ASSERT_EQ(KeyMultiplier(file), varnhold::format::kGoldenMultiplier);
    KeyMultiplier(file) = 0;  // the slots no longer follow the hash the entry names
    Owned pool(varnhold::CreateFromMemory(file.data(), file.size()), DataPool_Release);
    ASSERT_NE(pool, 0) << varnhold::LastError();
    Owned dict(DataPool_BuildDict(pool), DataPoolDict_Release);
    ASSERT_EQ(DataPoolDict_SetKeyOfArray(dict, "t", "item_main_language", "tpId"), 3);
    for (const auto& [key, row] : {std::pair{100, 0}, {200, 1}, {300, 2}, {400, -1}})
        EXPECT_EQ(DataPoolDict_FindByKey(dict, "t", key, nullptr, nullptr), row) << key;
    // 2 is even. Multiplying by an even number drops the top bit of the key, so two different keys
    // would give one product; the whole file is refused.
    KeyMultiplier(file) = 2;
    EXPECT_EQ(varnhold::CreateFromMemory(file.data(), file.size()), 0);
    EXPECT_EQ(varnhold::LastError(), "bad key index");
}

// A damaged index may hold every slot: probes stop after a bounded run instead of walking the
// whole table, and a key stored past that run is not found.
TEST(VarnholdKeys, ProbesOfAFullStoredIndexStop) {
    // 300 distinct keys in 1024 slots leave plenty of empty ones, at which a search would normally
    // stop; the loop below takes them all away.
    std::vector<int32_t> keys;
    for (int32_t i = 0; i < 300; ++i) keys.push_back(1000 + i);
    auto file = KeyedTable(keys, true);
    ASSERT_EQ(KeyMultiplier(file), varnhold::format::kGoldenMultiplier);
    const uint32_t capacity = KeyEntry(file, 12);
    ASSERT_EQ(capacity, 1024u);
    auto* slots = reinterpret_cast<uint32_t*>(file.data() + KeyEntry(file, 8));
    for (uint32_t s = 0; s < capacity; ++s) {
        // A slot is two words, the key and the row plus one, so 2 means row 1 and 1 means row 0.
        slots[2 * s] = 777777;
        slots[2 * s + 1] = 2;  // row 1
    }
    // 1024 slots need 10 bits, so the top 10 bits of the product are kept: 32 - 10 = 22. The
    // arithmetic is unsigned and wraps at 2^32.
    const uint32_t home = (1000u * varnhold::format::kGoldenMultiplier) >> 22;
    // A search looks at kProbeSlots slots beginning with home, so this is the first slot it does
    // not reach. The remainder wraps round the end of the array.
    const uint32_t far = (home + varnhold::format::kProbeSlots) % capacity;
    slots[2 * far] = 1000;
    slots[2 * far + 1] = 1;
    Owned pool(varnhold::CreateFromMemory(file.data(), file.size()), DataPool_Release);
    ASSERT_NE(pool, 0) << varnhold::LastError();
    Owned dict(DataPool_BuildDict(pool), DataPoolDict_Release);
    // The count comes from the file: the key entry still says 300 although the slots now hold two
    // different keys.
    ASSERT_EQ(DataPoolDict_SetKeyOfArray(dict, "t", "t", "id"), 300);
    Owned key(DataPoolDict_GetKey(dict, "t"), DataPoolKey_Release);
    const DataPoolKeyView* view = DataPoolKey_View(key);
    EXPECT_EQ(view->tables[0].probeSlots, varnhold::format::kProbeSlots);
    // Row 1 really holds 1001. The answer shows that a lookup goes by the slot and does not read
    // the row's own value.
    EXPECT_EQ(DataPoolKeyView_Find(view, 777777, nullptr), 1);
    EXPECT_LT(DataPoolKeyView_Find(view, 1000, nullptr), 0);
    // No empty slot ends this search; the limit on probes does.
    EXPECT_LT(DataPoolKeyView_Find(view, 5, nullptr), 0);
    // One slot nearer, it is found.
    std::swap(slots[2 * far], slots[2 * ((far + capacity - 1) % capacity)]);
    // Moves the second word along with the key, into the slot before far, the last one a search
    // reaches. Adding capacity before subtracting 1 keeps the unsigned index from going below 0
    // when far is 0.
    std::swap(slots[2 * far + 1], slots[2 * ((far + capacity - 1) % capacity) + 1]);
    Owned again(varnhold::CreateFromMemory(file.data(), file.size()), DataPool_Release);
    Owned dict2(DataPool_BuildDict(again), DataPoolDict_Release);
    ASSERT_EQ(DataPoolDict_SetKeyOfArray(dict2, "t", "t", "id"), 300);
    EXPECT_EQ(DataPoolDict_FindByKey(dict2, "t", 1000, nullptr, nullptr), 0);
}

TEST_F(Varnhold, ZeroHandlesAreHarmlessEverywhere) {
    // Made-up pointers and lengths go in so that a call that left them alone would be noticed:
    // failures must set the pointer to null and the length to 0.
    const char* name = reinterpret_cast<const char*>(1);
    const uint16_t* wtext = reinterpret_cast<const uint16_t*>(2);
    const char* atext = reinterpret_cast<const char*>(3);
    int32_t n = 5;
    EXPECT_EQ(DataPool_QueryByExpression(0, "x"), 0);
    EXPECT_EQ(DataPool_QueryByExpression(pool, nullptr), 0);
    EXPECT_EQ(DataPool_Begin(0), 0);
    EXPECT_EQ(DataPool_End(0), 0);
    EXPECT_EQ(DataPool_BuildDict(0), 0);
    EXPECT_LT(DataPoolDict_SetKeyOfArray(0, "a", "b", "c"), 0);
    EXPECT_LT(DataPoolDict_FindByKey(0, "a", 1, &name, &n), 0);
    EXPECT_EQ(name, nullptr);
    EXPECT_EQ(DataPoolVariable_MemberOf(0, "a"), 0);
    EXPECT_EQ(DataPoolVariable_IndexOf(0, 0), 0);
    EXPECT_EQ(DataPoolVariable_ToInteger(0), 0);
    EXPECT_EQ(DataPoolVariable_ToFloat(0), 0.0f);
    EXPECT_EQ(DataPoolVariable_ToStringW(0, &wtext, &n), 0);
    EXPECT_EQ(wtext, nullptr);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(DataPoolVariable_ToStringA(0, &atext, &n), 0);
    EXPECT_EQ(atext, nullptr);
    EXPECT_EQ(DataPoolVariable_Length(0), 0);
    EXPECT_EQ(DataPoolVariable_Category(0), 0);
    n = 5;
    EXPECT_EQ(DataPoolVariable_Name(0, &n), nullptr);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(DataPoolVariable_IsDynamicArray(0), 0);
    EXPECT_EQ(DataPoolVariable_Begin(0), 0);
    EXPECT_EQ(DataPoolVariable_End(0), 0);
    EXPECT_EQ(DataPoolVariable_ArrayBegin(0), 0);
    EXPECT_EQ(DataPoolVariable_ArrayEnd(0), 0);
    EXPECT_EQ(DataPoolIterator_Begin(0), 0);
    EXPECT_EQ(DataPoolIterator_End(0), 0);
    EXPECT_EQ(DataPoolIterator_ArrayBegin(0), 0);
    EXPECT_EQ(DataPoolIterator_ArrayEnd(0), 0);
    EXPECT_EQ(DataPoolIterator_Name(0, &n), nullptr);
    EXPECT_EQ(DataPoolIterator_ToVariable(0), 0);
    EXPECT_EQ(DataPoolIterator_Compare(0, 0), 1);  // so that begin..end of nothing is empty
    EXPECT_EQ(DataPoolIterator_Compare(0, pool), 0);
    EXPECT_EQ(DataPoolIterator_inc(0), 0);
    EXPECT_EQ(DataPoolElementIterator_Clone(0), 0);
    EXPECT_EQ(DataPoolElementIterator_sub(0, 0), 0);
    EXPECT_EQ(DataPoolElementIterator_Compare(0, 0), 1);
    EXPECT_EQ(DataPoolElementIterator_inc(0), 0);
    // none is a plain value with a null image, the form of a failed lookup; out gets some non-null
    // address so that the clearing can be seen.
    DataPoolValue none{}, out{};
    out.image = &n;
    EXPECT_EQ(DataPoolDict_GetKey(0, "a"), 0);
    EXPECT_LT(DataPoolKey_Find(0, 1, &out), 0);
    EXPECT_EQ(out.image, nullptr);
    DataPoolVariable_ToValue(0, &out);
    EXPECT_EQ(out.image, nullptr);
    EXPECT_EQ(DataPoolValue_ToVariable(&none), 0);
    EXPECT_EQ(DataPoolValue_ToVariable(nullptr), 0);
    EXPECT_EQ(DataPoolValue_FindMember(&none, "a", 1), -1);
    EXPECT_EQ(DataPoolValue_MemberAt(nullptr, 0, &out), 0);
    EXPECT_EQ(DataPoolValue_MemberOf(&none, "a", 1, &out), 0);
    EXPECT_EQ(DataPoolValue_IndexOf(&none, 0, &out), 0);
    EXPECT_EQ(DataPoolValue_ToInteger(&none), 0);
    EXPECT_EQ(DataPoolValue_ToFloat(nullptr), 0.0f);
    EXPECT_EQ(DataPoolValue_ToIntegerAt(&none, 0), 0);
    EXPECT_EQ(DataPoolValue_ToFloatAt(&none, 0), 0.0f);
    EXPECT_EQ(DataPoolValue_ToStringW(&none, &wtext, &n), 0);
    EXPECT_EQ(wtext, nullptr);
    EXPECT_EQ(DataPoolValue_Length(&none), 0);
    EXPECT_EQ(DataPoolValue_Category(&none), 0);
    EXPECT_EQ(DataPoolValue_IsDynamicArray(&none), 0);
    DataPoolKey_Release(0);
    DataPool_Release(0);
    DataPoolDict_Release(0);
    DataPoolVariable_Release(0);
    DataPoolIterator_Release(0);
    qarnu_String_Free(0);
    // A handle of another kind is refused, not misread.
    Owned table(Query("dlc_nodes"), DataPoolVariable_Release);
    EXPECT_EQ(DataPoolIterator_ToVariable(table), 0);
    EXPECT_EQ(DataPool_QueryByExpression(table, "dlc_nodes"), 0);
    EXPECT_LT(DataPoolKey_Find(table, 1, nullptr), 0);
    DataPoolKey_Release(table);  // refused: the variable stays
    // Still readable, so the wrong release changed nothing, and the Owned release at the end is
    // the first real one.
    EXPECT_EQ(DataPoolVariable_Length(table), 3);
}

TEST_F(Varnhold, HandlesOutliveTheirPoolOnAnyThread) {
    VarnholdHandle table = Query("dlc_nodes");
    VarnholdHandle it = DataPoolVariable_ArrayBegin(table);
    VarnholdHandle dict = DataPool_BuildDict(pool);
    const uint16_t* text = nullptr;
    int32_t n = 0;
    Owned row(DataPoolVariable_IndexOf(table, 2), DataPoolVariable_Release);
    Owned nameVar(DataPoolVariable_MemberOf(row, "dlc_name"), DataPoolVariable_Release);
    VarnholdHandle str = DataPoolVariable_ToStringW(nameVar, &text, &n);
    DataPoolDict_Release(dict);
    DataPool_Release(pool);
    pool = 0;
    EXPECT_EQ(varnhold::LiveImages(), 1u);  // still held by the handles
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(text), static_cast<std::size_t>(n)), u"dlc_c");
    EXPECT_EQ(DataPoolVariable_Length(table), 3);
    std::thread([&] {
        DataPoolVariable_Release(table);
        DataPoolIterator_Release(it);
        qarnu_String_Free(str);
    }).join();
    // row and nameVar still hold the image. They go when the test body ends, and TearDown then
    // expects 0.
    EXPECT_EQ(varnhold::LiveImages(), 1u);
}

TEST(VarnholdLoad, MissingFileAndForeignFile) {
    // A failure gives a zero handle, and the reason is read from LastError: a missing file differs
    // there from one that opened but has the wrong content.
    EXPECT_EQ(DataPool_CreateFromFileA("/nonexistent/elementdata.dpc", VARNHOLD_LOAD_READONLY), 0);
    EXPECT_NE(varnhold::LastError().find("cannot open"), std::string::npos);
    EXPECT_EQ(DataPool_CreateFromFileA(nullptr, VARNHOLD_LOAD_READONLY), 0);
    const auto dir = std::filesystem::temp_directory_path();
    EXPECT_EQ(DataPool_CreateFromFileA(dir.c_str(), VARNHOLD_LOAD_READONLY), 0);  // a folder
    std::vector<uint8_t> foreign(200, 'x');
    EXPECT_EQ(DataPool_CreateFromFileA(WriteTemp(foreign, "foreign.dpc").c_str(), VARNHOLD_LOAD_READONLY), 0);
    EXPECT_EQ(varnhold::LastError().find("not a .dpc file") != std::string::npos, true)
        << varnhold::LastError();
    EXPECT_EQ(varnhold::LiveHandles(), 0u);
}

// Converters that make their use visible: every unit becomes '#'.
int32_t MarkWcsToMbs(int32_t codePage, const void*, int32_t inputLength, void* output, int32_t outputSize) {
    // The protocol both converters follow: a null output asks for the size, otherwise the result
    // is what was written, and -1 reports an unknown code page or too small a buffer.
    if (codePage != 936) return -1;
    if (!output) return inputLength;
    if (outputSize < inputLength) return -1;
    std::memset(output, '#', static_cast<std::size_t>(inputLength));
    return inputLength;
}
int32_t MarkMbsToWcs(int32_t codePage, const void*, int32_t inputLength, void* output, int32_t outputSize) {
    if (codePage != 936) return -1;
    // Two bytes make one unit here, so the four stored bytes of nameA become two marks.
    const int32_t units = inputLength / 2;
    if (!output) return units;
    if (outputSize < units) return -1;
    for (int32_t i = 0; i < units; ++i) static_cast<char16_t*>(output)[i] = u'#';
    return units;
}

TEST_F(Varnhold, CodePageTextsGoThroughTheHostConverters) {
    Owned name(Query("item_main_language[1].name"), DataPoolVariable_Release);    // UTF-16, non-ASCII
    Owned nameA(Query("item_main_language[0].nameA"), DataPoolVariable_Release);  // CP936 bytes
    Owned ascii(Query("item_main_language[0].name"), DataPoolVariable_Release);
    exp_init_encodingConverter(nullptr, nullptr);
    // Without converters a unit outside ASCII becomes a question mark, and a stored byte outside
    // ASCII becomes U+FFFD: two units give 2 marks, four bytes give 4.
    EXPECT_EQ(Narrow(name), "??");
    EXPECT_EQ(Wide(nameA), u"\uFFFD\uFFFD\uFFFD\uFFFD");
    EXPECT_EQ(Narrow(nameA), "\xC4\xE3\xBA\xC3");  // the stored bytes, unconverted
    exp_init_encodingConverter(MarkWcsToMbs, MarkMbsToWcs);
    EXPECT_EQ(Narrow(name), "##");
    EXPECT_EQ(Wide(nameA), u"##");
    // A converter call would show as four # signs.
    EXPECT_EQ(Narrow(ascii), "Carp");  // ASCII needs no converter
    // The converters belong to the process, not the pool, and would change the texts of later
    // tests.
    exp_init_encodingConverter(nullptr, nullptr);
}

}  // namespace

// Whichever thread makes and releases a pool's variables, the last release (or the pool's, when
// no variable is left) lets the file go at once.
TEST(VarnholdLifetimes, TheLastReleaseOnAnyThreadLetsTheFileGo) {
    const std::string path = WriteTemp(Build(), "lifetimes.dpc").string();
    enum class Maker { Here, EndedThread };
    enum class Releaser { Here, OtherThread, Both };
    struct Case {
        Maker maker;
        bool poolFirst;  // the pool goes before its variables
        Releaser releaser;
    };
    for (const Case& c :
         {Case{Maker::Here, true, Releaser::OtherThread}, Case{Maker::Here, true, Releaser::Both},
          Case{Maker::Here, false, Releaser::OtherThread}, Case{Maker::Here, false, Releaser::Both},
          Case{Maker::EndedThread, true, Releaser::Here},
          Case{Maker::EndedThread, false, Releaser::OtherThread}}) {
        // Three choices packed into one number for the failure message: 110 is EndedThread, pool
        // first, released Here; 2 is Here, pool last, Both.
        SCOPED_TRACE(static_cast<int>(c.maker) * 100 + c.poolFirst * 10 + static_cast<int>(c.releaser));
        VarnholdHandle pool = DataPool_CreateFromFileA(path.c_str(), VARNHOLD_LOAD_READONLY);
        ASSERT_NE(pool, 0);
        std::vector<VarnholdHandle> vars;
        const auto make = [&] {
            const VarnholdHandle table = DataPool_QueryByExpression(pool, "dlc_nodes");
            // Three rows and the table itself make four variables, each able to hold the image
            // alone.
            for (int32_t r = 0; r < 3; ++r) vars.push_back(DataPoolVariable_IndexOf(table, r));
            vars.push_back(table);
        };
        if (c.maker == Maker::Here)
            make();
        else
            std::thread(make).join();
        if (c.poolFirst) DataPool_Release(pool);
        // Step 1 releases everything; the calls with (0, 2) and (1, 2) split the variables into 0,
        // 2 and 1, 3.
        const auto release = [&](std::size_t from, std::size_t step) {
            for (std::size_t i = from; i < vars.size(); i += step) DataPoolVariable_Release(vars[i]);
        };
        switch (c.releaser) {
            case Releaser::Here:
                release(0, 1);
                break;
            case Releaser::OtherThread:
                std::thread(release, 0, 1).join();
                break;
            case Releaser::Both:
                std::thread(release, 0, 2).join();
                // Two variables are still alive, enough to hold the image even where the pool has
                // gone.
                EXPECT_EQ(varnhold::LiveImages(), 1u);
                release(1, 2);
                break;
        }
        if (!c.poolFirst) {
            // No variable is left, so this one image is held by the pool, whose release must let
            // it go.
            EXPECT_EQ(varnhold::LiveImages(), 1u);
            DataPool_Release(pool);
        }
        EXPECT_EQ(varnhold::LiveImages(), 0u);
        EXPECT_EQ(varnhold::LiveHandles(), 0u);
    }
}

// A handle released (here or on another thread) is made again for a later variable, never for
// one still alive; and variables of more files than a thread keeps counts for read the same.
TEST_F(Varnhold, ReusedHandlesNeverAliasLiveOnes) {
    Owned table(Query("dlc_nodes"), DataPoolVariable_Release);
    std::vector<VarnholdHandle> rows, gone;
    for (int32_t i = 0; i < 64; ++i) rows.push_back(DataPoolVariable_IndexOf(table, i % 3));
    // Takes the 32 handles at odd positions out and leaves 0 behind, so a dead handle cannot be
    // read from rows by accident.
    for (std::size_t i = 1; i < rows.size(); i += 2) gone.push_back(std::exchange(rows[i], 0));
    std::thread([&] {
        // Sixteen are released on the other thread and sixteen here, so both ways of giving a
        // handle back come before the new ones made below.
        for (std::size_t i = 0; i < gone.size(); i += 2) DataPoolVariable_Release(gone[i]);
    }).join();
    for (std::size_t i = 1; i < gone.size(); i += 2) DataPoolVariable_Release(gone[i]);
    // Most new handles stand for another row than the old one at that place: position 3 had row 0
    // and now gets row 2. A reused handle that kept its old content would read the wrong stage id.
    for (std::size_t i = 1; i < rows.size(); i += 2) rows[i] = DataPoolVariable_IndexOf(table, 2 - (i % 3));
    std::vector<VarnholdHandle> sorted = rows;
    std::sort(sorted.begin(), sorted.end());
    // Sorted, two equal handles would stand side by side, so finding no such pair proves the 64
    // live ones distinct.
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int32_t row = i % 2 ? 2 - static_cast<int32_t>(i % 3) : static_cast<int32_t>(i % 3);
        Owned id(DataPoolVariable_MemberOf(rows[i], "stage_id"), DataPoolVariable_Release);
        EXPECT_EQ(DataPoolVariable_ToInteger(id), 1 + 4 * row) << i;
        DataPoolVariable_Release(rows[i]);
    }

    std::vector<VarnholdHandle> pools, tables;
    for (int i = 0; i < 12; ++i) {
        pools.push_back(DataPool_CreateFromFileA(path.c_str(), VARNHOLD_LOAD_READONLY));
        tables.push_back(DataPool_QueryByExpression(pools.back(), "dlc_nodes"));
    }
    for (VarnholdHandle p : pools) DataPool_Release(p);
    // The same file was loaded twelve times and each load has an image of its own, now held by its
    // table variable alone; the fixture's image makes 13.
    EXPECT_EQ(varnhold::LiveImages(), 13u);
    for (VarnholdHandle t : tables) {
        EXPECT_EQ(DataPoolVariable_Length(t), 3);
        DataPoolVariable_Release(t);
    }
    EXPECT_EQ(varnhold::LiveImages(), 1u);
}
