/*
 * Loads table files into a DataPool and checks what callers get back: variables reached by name,
 * index or key, iterators over members and elements, and counts of live library handles. A test
 * loads first, sets a key on a table before looking rows up by it, and releases the pool before it
 * ends. One test writes its own files so that it can vary the column order. The last two call
 * static text converters that need no pool.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <thread>
#include <vector>

#include "datapool/ANativeRuntime.h"
#include "datapool/DataPool.h"
#include "datapool/DataPoolElementIterator.h"
#include "testing/datapool/DataFolder.h"
#include "varnhold/DpcWriter.h"
#include "varnhold/VarnholdDebug.h"

using OrlaxEngine::LogCapture;
using OrlaxEngine::LogType;

namespace {

class DataPoolTest : public ::testing::Test {
protected:
    // gtest calls this after the body's locals are gone, so a handle still counted here was
    // leaked, not merely in use.
    void TearDown() override { EXPECT_EQ(varnhold::LiveHandles(), 0u); }
    DataFolder folder{"elementdata.dpc"};
};

TEST_F(DataPoolTest, MissingFileLoadsNothing) {
    LogCapture log;
    DataPool pool;
    EXPECT_FALSE(pool.Load("missing.dpc", DataPool::DataPoolLoad::ReadOnly));
    EXPECT_TRUE(log.Has(LogType::Log, folder.Path().string() + "/missing.dpc"));
    EXPECT_TRUE(log.Has(LogType::Log, "****** cobj:0"));
    // With nothing loaded the pool's iterators are null pointers, so begin() may be dereferenced
    // only after a successful load. Query and FindByKey need no such check: they answer with an
    // invalid variable and an empty optional.
    EXPECT_EQ(pool.begin(), nullptr);
    EXPECT_EQ(pool.end(), nullptr);
    EXPECT_FALSE(pool.Query("common_language").IsValid());
    EXPECT_FALSE(pool.FindByKey("common_language", 140).has_value());
    pool.Release();
}

TEST_F(DataPoolTest, QueryMembersAndKeys) {
    LogCapture log;
    DataPool pool;
    ASSERT_TRUE(pool.Load("elementdata.dpc", DataPool::DataPoolLoad::ReadOnly));
    EXPECT_TRUE(log.Has(LogType::Log, "****** cobj:" + std::to_string(pool.cobj())));
    // Returns the number of rows keyed, 3 here, the same as the table's length further down. The
    // key lookups below depend on this call having named the key member.
    EXPECT_EQ(pool.SetKeyOfArray("common_language", "common_language", "templateID"), 3);

    EXPECT_FALSE(pool.FindByKey("common_language", 999).has_value());
    auto record = pool.FindByKey("common_language", 147);
    ASSERT_TRUE(record.has_value());
    ASSERT_TRUE(record->IsValid());
    EXPECT_EQ((*record)["t_panellanguage"].ToString(), "Catch up");
    EXPECT_EQ((*record)["templateID"].ToInterger(), 147);
    EXPECT_EQ(record->VariableName(), "common_language");
    EXPECT_EQ(record->GetTypeCategory(), DataPool::TypeCategory::STRUCT);

    // An absent member is an invalid variable whose readers give 0 and empty text, so a caller
    // that must tell absent from zero or empty has to ask IsValid().
    const DataPoolVariable absent = (*record)["nope"];
    EXPECT_FALSE(absent.IsValid());
    EXPECT_EQ(absent.ToInterger(), 0);
    EXPECT_EQ(absent.ToString(), "");

    const DataPoolVariable empty = pool.Query("item_main_language")[0]["empty"];
    ASSERT_TRUE(empty.IsValid());
    EXPECT_EQ(empty.ToString(), "");  // and its library text was freed: TearDown counts handles

    const DataPoolVariable table = pool.Query("common_language");
    EXPECT_EQ(table.GetLength(), 3);
    EXPECT_TRUE(table.IsDynamicArray());
    EXPECT_FALSE(table[3].IsValid());
    pool.Release();
}

// A keyed record is borrowed from its pool (no handle until one is asked for); Own() makes it
// outlive the pool. Members read by index as by name.
TEST_F(DataPoolTest, KeyedRecordsAreBorrowedUntilOwned) {
    DataPool pool;
    ASSERT_TRUE(pool.Load("elementdata.dpc", DataPool::DataPoolLoad::ReadOnly));
    pool.SetKeyOfArray("common_language", "common_language", "templateID");
    pool.SetKeyOfArray("dlc_nodes", "dlc_nodes", "weight");
    const std::size_t before = varnhold::LiveHandles();
    auto record = pool.FindByKey("common_language", 147);
    auto dlc = pool.FindByKey("dlc_nodes", 20);
    ASSERT_TRUE(record && dlc);
    EXPECT_EQ(varnhold::LiveHandles(), before) << "a keyed lookup makes no handle";
    // MemberIndex lets a caller resolve a name once and read by number afterwards. An unknown name
    // gives -1, which ToIntergerAt reads as 0, so the two can be chained without a check between
    // them.
    const int32_t id = record->MemberIndex("templateID");
    EXPECT_EQ(record->ToIntergerAt(id), 147);
    EXPECT_EQ(record->MemberAt(record->MemberIndex("t_panellanguage")).ToString(), "Catch up");
    EXPECT_EQ(record->MemberIndex("nope"), -1);
    EXPECT_EQ(record->ToIntergerAt(-1), 0);
    EXPECT_EQ((*dlc)["group"].ToString(), "b");
    // Keys match exactly: the weights are 10, 20 and 30, and 21 finds nothing rather than its
    // nearest row.
    EXPECT_FALSE(pool.FindByKey("dlc_nodes", 21).has_value());

    DataPoolVariable name = (*record)["t_panellanguage"];
    // Own() must come before Release(), while the borrowed data is still there. It adds one
    // handle, which the move hands to the new variable, leaving the source invalid.
    name.Own();
    EXPECT_EQ(varnhold::LiveHandles(), before + 1);
    DataPoolVariable moved = std::move(name);
    EXPECT_FALSE(name.IsValid());
    pool.Release();
    EXPECT_EQ(moved.ToString(), "Catch up") << "an owned variable keeps the data";
}

// Reads by name and by index stay right however the members fall in the pool's memory of them:
// many columns of one table, a nested record (a float column in one file, an integer in the
// other), and a reload of the same table laid out otherwise.
TEST_F(DataPoolTest, MembersByNameFollowTheLoadedLayout) {
    // Writes table t with three rows of id, c0 to c39 and pos. A cell's value comes from its
    // column's name, not its place: with reversed set, the first column after id is c39 and holds
    // 239 in row 2, just what c39 holds in the forward file. The same expectations therefore fit
    // both layouts.
    const auto write = [&](const char* file, bool reversed) {
        varnhold::DpcWriter w;
        const auto sdw = w.Scalar(varnhold::Category::SDWORD);
        const auto f = w.Scalar(varnhold::Category::FLOAT);
        std::vector<std::pair<std::string, varnhold::DpcWriter::TypeId>> columns{{"id", sdw}};
        for (int c = 0; c < 40; ++c) columns.emplace_back("c" + std::to_string(reversed ? 39 - c : c), sdw);
        columns.emplace_back("pos", w.Record({{"x", reversed ? sdw : f}, {"y", sdw}}));
        std::vector<varnhold::DpcValue> rows;
        for (int r = 0; r < 3; ++r) {
            std::vector<varnhold::DpcValue> row{varnhold::DpcValue::Int(r)};
            for (int c = 0; c < 40; ++c)
                row.push_back(varnhold::DpcValue::Int(r * 100 + (reversed ? 39 - c : c)));
            row.push_back(varnhold::DpcValue::List({varnhold::DpcValue::Int(7), varnhold::DpcValue::Int(r)}));
            rows.push_back(varnhold::DpcValue::List(std::move(row)));
        }
        w.AddTable("t", w.Record(columns), std::move(rows), {"id"});
        const auto bytes = w.Build();
        // The stream is a temporary, destroyed at the end of the statement, which flushes and
        // closes the file before a pool opens it.
        std::ofstream(folder.Path() / file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    };
    write("forward.dpc", false);
    write("reversed.dpc", true);
    DataPool pool;
    // One pool takes the three files in turn. Going back to the forward file shows that nothing
    // remembered from the reversed layout survives a reload.
    for (const char* file : {"forward.dpc", "reversed.dpc", "forward.dpc"}) {
        SCOPED_TRACE(file);
        ASSERT_TRUE(pool.Load(file, DataPool::DataPoolLoad::ReadOnly));
        ASSERT_EQ(pool.SetKeyOfArray("t", "t", "id"), 3);
        // The second pass repeats the same reads, so an answer remembered from the first is
        // checked as well as a fresh one.
        for (int pass = 0; pass < 2; ++pass) {
            for (int r = 0; r < 3; ++r) {
                const auto row = pool.FindByKey("t", r);
                ASSERT_TRUE(row);
                for (int c = 0; c < 40; ++c)
                    ASSERT_EQ((*row)["c" + std::to_string(c)].ToInterger(), r * 100 + c) << c;
                EXPECT_EQ((*row)["pos"]["y"].ToInterger(), r);
                EXPECT_EQ((*row)["pos"]["x"].ToInterger(), 7);
                EXPECT_FALSE((*row)["c40"].IsValid());
                for (int c = 0; c < 40; ++c)
                    ASSERT_EQ(row->ToIntergerAt(row->MemberIndex("c" + std::to_string(c))), r * 100 + c) << c;
                EXPECT_EQ((*row)["pos"].ToIntergerAt(0), 7);
                EXPECT_EQ((*row)["pos"].ToIntergerAt(1), r);
                // id is member 0, c0 to c39 are 1 to 40 and pos is 41, so 42 is the first index
                // out of range and reads as 0.
                EXPECT_EQ(row->ToIntergerAt(42), 0);
            }
        }
        pool.Release();
    }
}

TEST_F(DataPoolTest, WalksMembersAndElements) {
    DataPool pool;
    ASSERT_TRUE(pool.Load("elementdata.dpc", DataPool::DataPoolLoad::ReadOnly));
    // The pool's own iterators are the same objects every time and stand on its first table.
    EXPECT_EQ(pool.begin().get(), pool.begin().get());
    EXPECT_EQ(pool.begin()->VariableName(), "common_language");
    EXPECT_FALSE(*pool.begin() == *pool.end());
    const DataPoolVariable row = pool.Query("dlc_nodes")[1];
    std::vector<std::string> names;
    const DataPoolIterator end = row.end();
    for (DataPoolIterator m = row.begin(); m != end; ++m) names.push_back(m.VariableName());
    EXPECT_EQ(names, (std::vector<std::string>{"id", "group", "weight"}));

    const DataPoolVariable table = pool.Query("dlc_nodes");
    const DataPoolElementIterator first = table.array_begin(), last = table.array_end();
    EXPECT_EQ(last - first, 3);
    std::vector<int32_t> weights;
    for (DataPoolElementIterator e = first.Clone(); e != last; ++e)
        weights.push_back(e.ToVariable()["weight"].ToInterger());
    EXPECT_EQ(weights, (std::vector<int32_t>{10, 20, 30}));
    EXPECT_EQ(first.VariableName(), "dlc_nodes");

    // Walking an invalid variable ends at once.
    const DataPoolVariable invalid;
    // The cap of 5 makes a broken end test show up as a wrong count rather than an endless loop.
    int steps = 0;
    for (DataPoolIterator m = invalid.begin(); m != invalid.end() && steps < 5; ++m) ++steps;
    EXPECT_EQ(steps, 0);
    pool.Release();
}

TEST_F(DataPoolTest, VariablesOutliveTheirPoolAndDieOnAnotherThread) {
    auto pool = std::make_unique<DataPool>();
    ASSERT_TRUE(pool->Load("elementdata.dpc", DataPool::DataPoolLoad::ReadOnly));
    auto keep = std::make_unique<DataPoolVariable>(pool->Query("tips_language")[1]);
    auto walker = std::make_unique<DataPoolElementIterator>(pool->Query("tips_language").array_begin());
    pool->Release();
    pool.reset();
    EXPECT_EQ((*keep)["text"].ToString(), "Main tip 11");
    // The lambda works on the test's locals by reference, so join() has to finish before anything
    // is counted. Zero live images then shows that dropping the last holders frees the data, even
    // on a thread that did not load it.
    std::thread([&] {
        keep.reset();
        walker.reset();
    }).join();
    EXPECT_EQ(varnhold::LiveImages(), 0u);
}

TEST(DataPoolText, DecodersOfRawPointers) {
    const char16_t wide[] = u"h\u00e9\U0001F41F";
    // The length counts bytes, not characters: two single UTF-16 units and one surrogate pair make
    // 4 units, or 8 bytes. The UTF-8 result is 1 + 2 + 4 = 7 bytes.
    EXPECT_EQ(DataPoolVariable::IntPtrToStringW(wide, 8), "h\xC3\xA9\xF0\x9F\x90\x9F");
    const char16_t lone[] = {0xD800, u'x'};
    // A high surrogate with no partner becomes U+FFFD, three bytes in UTF-8, and the x after it is
    // kept.
    EXPECT_EQ(DataPoolVariable::IntPtrToStringW(lone, 4), "\xEF\xBF\xBDx");
    EXPECT_EQ(DataPoolVariable::IntPtrToStringASCII("a\xE9z", 3), "a?z");
    EXPECT_EQ(DataPoolVariable::IntPtrToStringASCII(nullptr, 3), "");
}

TEST(ANativeRuntimeTest, ConverterContract) {
    const std::u16string text = u"\u9CA4\u9C7C fish";  // 4 bytes in code page 936, then 5 ASCII
    // The converters count wide text in UTF-16 units, here 2 + 5 = 7. A null output buffer asks
    // for the size needed.
    const auto len = static_cast<int32_t>(text.size());
    EXPECT_EQ(ANativeRuntime::WcsToMbsConverter(936, text.data(), len, nullptr, 0), 9);
    char out[16];
    std::memset(out, 'Z', sizeof out);
    EXPECT_EQ(ANativeRuntime::WcsToMbsConverter(936, text.data(), len, out, 8), -1);
    EXPECT_EQ(out[0], 'Z');  // untouched
    EXPECT_EQ(ANativeRuntime::WcsToMbsConverter(936, text.data(), len, out, 9), 9);
    EXPECT_EQ(std::string(out, 9), "\xC0\xF0\xD3\xE3 fish");
    EXPECT_EQ(out[9], 'Z');  // no terminator

    char16_t back[16];
    EXPECT_EQ(ANativeRuntime::MbsToWcsConverter(936, out, 9, nullptr, 0), len);
    EXPECT_EQ(ANativeRuntime::MbsToWcsConverter(936, out, 9, back, len - 1), -1);
    // Capacity on the way back is in wide units too: 6 is refused and 7 is enough, so no room for
    // a terminator is needed.
    EXPECT_EQ(ANativeRuntime::MbsToWcsConverter(936, out, 9, back, len), len);
    EXPECT_EQ(std::u16string(back, static_cast<std::size_t>(len)), text);

    // What the code page lacks, and bytes that are no text, are replaced, not dropped.
    const std::u16string foreign = u"\U0001F41F";
    EXPECT_EQ(ANativeRuntime::WcsToMbsConverter(936, foreign.data(), 2, out, 16), 1);
    EXPECT_EQ(out[0], '?');
    EXPECT_EQ(ANativeRuntime::MbsToWcsConverter(936, "\xFF", 1, back, 16), 1);
    EXPECT_EQ(back[0], u'\uFFFD');
    EXPECT_EQ(ANativeRuntime::WcsToMbsConverter(123456, text.data(), len, nullptr, 0), -1);  // unknown page
    EXPECT_EQ(ANativeRuntime::WcsToMbsConverter(1252, u"\u00e9", 1, out, 16), 1);            // another page
    EXPECT_EQ(out[0], '\xE9');
}

}  // namespace
