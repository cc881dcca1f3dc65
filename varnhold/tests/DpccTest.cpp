// The table compiler, run by the build on tests/data/items.json and here on bad sources.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "SampleTables.h"
#include "varnhold/VarnholdDebug.h"

using namespace sample;

namespace {

// The pool is declared before the values read from it, and C++ destroys locals in reverse, so the
// variables and the dictionary are released first and the pool last.
TEST(Dpcc, CompiledFixtureReadsBack) {
    Owned pool(DataPool_CreateFromFileA(VARNHOLD_FIXTURE_DIR "/items.dpc", VARNHOLD_LOAD_READONLY),
               DataPool_Release);
    ASSERT_NE(pool.get(), 0) << varnhold::LastError();
    const auto query = [&](const char* e) { return DataPool_QueryByExpression(pool, e); };
    Owned table(query("item_main_language"), DataPoolVariable_Release);
    EXPECT_EQ(DataPoolVariable_Length(table), 3);
    Owned name(query("item_main_language[0].name"), DataPoolVariable_Release);
    EXPECT_EQ(Wide(name), u"\u9CA4\u9C7C");
    Owned legacy(query("item_main_language[0].legacy"), DataPoolVariable_Release);
    // The same two characters as in the wide name, kept as bytes: two for each in this code page,
    // four in total.
    EXPECT_EQ(Narrow(legacy), "\xC0\xF0\xD3\xE3");  // code page 936
    Owned weight(query("item_main_language[0].weight"), DataPoolVariable_Release);
    EXPECT_FLOAT_EQ(DataPoolVariable_ToFloat(weight), 2.5f);
    Owned positional(query("item_main_language[0].rewards[1].count"), DataPoolVariable_Release);
    EXPECT_EQ(DataPoolVariable_ToInteger(positional), 4);
    Owned grid(query("item_main_language[0].grid"), DataPoolVariable_Release);
    EXPECT_EQ(Wide(grid), u"[[1, 2], [3, 0]]");
    Owned flags(query("item_main_language[0].info.flags"), DataPoolVariable_Release);
    EXPECT_EQ(DataPoolVariable_Category(flags), 13);
    EXPECT_EQ(DataPoolVariable_ToInteger(flags), 5);
    Owned defaulted(query("item_main_language[2].name"), DataPoolVariable_Release);
    EXPECT_EQ(Wide(defaulted), u"");
    Owned dict(DataPool_BuildDict(pool), DataPoolDict_Release);
    // The return value is the number of distinct keys; the lookup then answers with a row index,
    // so key 11 sits in the last of the three rows. Null out pointers are accepted.
    EXPECT_EQ(DataPoolDict_SetKeyOfArray(dict, "item_main_language", "item_main_language", "tpId"), 3);
    EXPECT_EQ(DataPoolDict_FindByKey(dict, "item_main_language", 11, nullptr, nullptr), 2);
}

// Runs the compiler on one source and returns what it wrote to stderr, leaving the exit result in
// status. The three files are reused from case to case.
std::string RunOn(const std::string& json, int& status) {
    const auto dir = TestDir();
    std::filesystem::create_directories(dir);
    const auto src = dir / "bad.json", out = dir / "bad.dpc", err = dir / "bad.err";
    // The temporary stream closes at the end of this statement, so the compiler process finds the
    // source complete.
    std::ofstream(src) << json;
    // An output left by an earlier run would make the check below report a file this run did not
    // write.
    std::filesystem::remove(out);
    const std::string cmd =
        std::string(DPCC_PATH " ") + src.string() + " " + out.string() + " 2> " + err.string();
    status = std::system(cmd.c_str());
    EXPECT_FALSE(std::filesystem::exists(out)) << "no output after a failure";
    std::ostringstream text;
    text << std::ifstream(err).rdbuf();
    return text.str();
}

TEST(Dpcc, BadSourcesNameTheirFault) {
    struct Case {
        const char* json;
        const char* message;
    };
    // Messages are matched as substrings, so a case quotes just the telling part. 256 is one above
    // the largest byte, and t[0].a in its message reads as table t, row 0, member a.
    const Case cases[] = {
        {R"({"tables": {"t": {"row": {"a": "byte"}, "rows": [{"a": 256}]}}})",
         "t[0].a: integer out of range"},
        {R"({"tables": {"t": {"row": {"a": "byte"}, "rows": [{"b": 1}]}}})", "t[0]: no member \"b\""},
        {R"({"tables": {"t": {"row": {"a": "nothing"}}}})", "unknown type \"nothing\""},
        {R"({"tables": {"t": {"row": {"a": "string"}, "keys": ["a"]}}})", "key column \"a\" is no integer"},
        {R"({"tables": {"t": {"row": {"a.b": "byte"}}}})", "bad member name"},
        {R"({"tables": {"t": {"row": {"a": "dword[2]"}, "rows": [{"a": [1, 2, 3]}]}}})", "more elements"},
        {R"({"tables": {"t": {"row": {"a": "stringa"}, "rows": [{"a": "\u00e9\u00e9\ud83d\ude00"}]}}})",
         "no form in code page"},
        {R"({"tables": [)", "parse error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        int status = 0;
        const std::string err = RunOn(c.json, status);
        EXPECT_NE(status, 0);
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
    }
}

TEST(DpcWriter, RejectsWhatTheFormatCannotHold) {
    varnhold::DpcWriter w;
    const auto b = w.Scalar(Category::BYTE);
    EXPECT_THROW(w.Record({{"a", b}, {"a", b}}), varnhold::DpcError);
    EXPECT_THROW(w.Scalar(Category::STRUCT), varnhold::DpcError);
    EXPECT_THROW(w.DynamicArray(w.Record({})), varnhold::DpcError);
    const auto row = w.Record({{"s", w.Scalar(Category::STRING)}});
    // Adding the row succeeds; the text is checked in Build, where the path to the value goes into
    // the message.
    w.AddTable("t", row, {L({T("\xFF")})});
    try {
        w.Build();
        // Without this a Build that threw nothing would let the test pass.
        FAIL();
    } catch (const varnhold::DpcError& e) {
        EXPECT_STREQ(e.what(), "t[0].s: text is not UTF-8");
    }
}

}  // namespace
