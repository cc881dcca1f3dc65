// Util and BitUtil: value tables from the edge cases, calls by name, files kept inside the data
// folder, and the members as scripts reach them.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "script/LuaScriptMgr.h"
#include "scriptapi/BitUtil.h"
#include "scriptapi/Util.h"
#include "testing/script/ScriptApiFixture.h"

using Framework::Value;
using Orvane::Lua::BitUtil;
using Orvane::Lua::LuaException;
using Orvane::Lua::Util;

namespace {

// Lengths count UTF-16 units, 1 for ASCII and 2 for others. The country id is nonzero just for
// texts of exactly two units: their codes are written side by side, with 63 (the question mark)
// for a non-ASCII unit, so "CN" gives 67 and 78, hence 6778. Uid keeps what follows the last
// underscore, or the whole text when there is none.
TEST(UtilValues, TextMeasuresAndIds) {
    struct Case {
        const char* text;
        int32_t length;
        int32_t countryId;
        const char* uid;
    };
    const Case cases[] = {
        {"abc", 3, 0, "abc"},
        {"a\xC3\xA9"
         "b",
         4, 0,
         "a\xC3\xA9"
         "b"},                 // one non-ASCII character counts 2
        {"a?b", 3, 0, "a?b"},  // a real question mark counts 1
        {"\xF0\x9F\x90\x9F"
         "a",
         5, 0,
         "\xF0\x9F\x90\x9F"
         "a"},  // outside the basic plane: two units, 4
        {"\xF0\x9F\x90\x9F", 4, 6363, "\xF0\x9F\x90\x9F"},
        {"\xE6\xB1\x89\xE5\xAD\x97", 4, 6363, "\xE6\xB1\x89\xE5\xAD\x97"},
        {"CN", 2, 6778, "CN"},
        {"C", 1, 0, "C"},
        {"CNX", 3, 0, "CNX"},
        {"\xC3\xA9"
         "1",
         3, 6349,
         "\xC3\xA9"
         "1"},
        {"abc_12_345", 10, 0, "345"},
        {"12345", 5, 0, "12345"},
        {"tail_", 5, 0, ""},
        {"", 0, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Util::GetTextLength(c.text), c.length);
        EXPECT_EQ(Util::GetCountryAutoID(c.text), c.countryId);
        EXPECT_EQ(Util::Uid(c.text), c.uid);
    }
}

// Type 1 rounds up, so -12.5 gives -12. Type 2 keeps one decimal. Types 3 and 4 first divide by
// ten: 3 rounds down (-5 becomes -0.5, then -1%), while 4 keeps the decimal. The other types
// tested, 0 and 9, print the plain number.
TEST(UtilValues, PropertyFormats) {
    struct Case {
        double value;
        int type;
        const char* text;
    };
    const Case cases[] = {
        {12.34, 1, "13"},
        {-12.5, 1, "-12"},
        {12.34, 2, "12.3"},
        {0.25, 2, "0.3"},  // exact tie: away from
                           // zero
        {-0.25, 2, "-0.3"},
        {0.35, 2, "0.3"},  // 0.35 lies below the tie in binary
        {9.96, 2, "10.0"},
        {125, 3, "12%"},
        {-5, 3, "-1%"},
        {125, 4, "12.5%"},
        {7.5, 9, "7.5"},
        {1e15, 0, "1E+15"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.value) + " type " + std::to_string(c.type));
        EXPECT_EQ(Util::GetPropertyFormat(c.value, c.type), c.text);
    }
}

TEST(UtilValues, Conversions) {
    // Halves go to the even neighbour, so 2.5 and 3.5 become 2 and 4. Text must hold a whole
    // number: "1.5" is refused below, not rounded.
    EXPECT_EQ(Util::Int(Value(2.5)), 2);
    EXPECT_EQ(Util::Int(Value(3.5)), 4);
    EXPECT_EQ(Util::Int(Value(-2.5)), -2);
    EXPECT_EQ(Util::Int(Value(" -7 ")), -7);
    EXPECT_EQ(Util::Int(Value("+5")), 5);
    EXPECT_EQ(Util::Int(Value(true)), 1);
    EXPECT_EQ(Util::Int(Value()), 0);
    EXPECT_THROW(Util::Int(Value("1.5")), std::invalid_argument);
    EXPECT_THROW(Util::Int(Value("x")), std::invalid_argument);
    // 2^31 is one past the largest 32-bit value; it must raise an error instead of wrapping to a
    // negative number.
    EXPECT_THROW(Util::Int(Value(int64_t{1} << 31)), std::out_of_range);
    EXPECT_THROW(Util::Int(Value(std::nan(""))), std::out_of_range);
    // This is 2^53 + 1, which a double cannot hold, so the text has to be parsed as an integer
    // directly.
    EXPECT_EQ(Util::Long(Value("9007199254740993")), 9007199254740993LL);
    EXPECT_EQ(Util::Long(Value(-7.5)), -8);

    EXPECT_FLOAT_EQ(Util::Float(Value(1.005)), 1.0f);  // 1.005 is just below the tie as a float
    // The nearest float to 2.345 lies slightly above the tie, so this one goes up.
    EXPECT_FLOAT_EQ(Util::Float(Value(2.345)), 2.35f);
    EXPECT_FLOAT_EQ(Util::Float(Value(0.125)), 0.12f);  // an exact tie goes to even
    EXPECT_FLOAT_EQ(Util::Float(Value("3.14159")), 3.14f);
    EXPECT_THROW(Util::Float(Value("pi")), std::invalid_argument);
}

TEST(UtilValues, BitOperations) {
    // Just the low five bits of the count matter: 33 shifts by 1 here, and 40 below shifts by 8.
    // Right shifts copy the sign bit, so -1 stays -1.
    EXPECT_EQ(BitUtil::LeftShift(1, 33), 2);
    EXPECT_EQ(BitUtil::RightShift(-8, 1), -4);
    EXPECT_EQ(BitUtil::LeftShift(1, 31), INT32_MIN);
    EXPECT_EQ(BitUtil::RightShift(-1, 40), -1);
    EXPECT_EQ(BitUtil::RightShift(INT32_MIN, 31), -1);
    EXPECT_EQ(BitUtil::And(12, 10), 8);
    EXPECT_EQ(BitUtil::Or(12, 10), 14);
    EXPECT_EQ(BitUtil::Xor(12, 10), 6);
}

TEST(UtilValues, HashesAddressesAndPaths) {
    EXPECT_EQ(Util::md5(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(Util::md5("abc"), "900150983cd24fb0d6963f7d28e17f72");
    struct Ip {
        const char* text;
        bool ok;
    };
    // An address needs exactly four parts from 0 to 255, without leading zeros, and the match
    // covers the whole text, so extra characters on either end fail.
    const Ip ips[] = {{"192.168.1.1", true}, {"255.255.255.255", true}, {"0.0.0.0", true},
                      {"256.1.1.1", false},  {"1.2.3", false},          {"01.2.3.4", false},
                      {"1.2.3.4abc", false}, {"x1.2.3.4", false},       {"1.2.3.4.5", false}};
    for (const Ip& ip : ips) EXPECT_EQ(Util::IsIPAddress(ip.text), ip.ok) << ip.text;

    // Dots turn into folders, but a final ".lua" in either case is taken off first and added back
    // in lower case; the case of the other parts is kept.
    EXPECT_EQ(Util::FileLuaPath("a.b"), "LuaUI/a/b.lua");
    EXPECT_EQ(Util::FileLuaPath("a.b.lua"), "LuaUI/a/b.lua");
    EXPECT_EQ(Util::FileLuaPath("A.B.LUA"), "LuaUI/A/B.lua");
}

TEST(UtilValues, HostNameLookUp) {
    // The resolver may give IPv4, IPv6 or both for this name, so the test checks the form of each
    // address and not a fixed value.
    const std::vector<std::string> all = Util::GetAllIPFromHostName("localhost");
    ASSERT_FALSE(all.empty());
    for (const std::string& ip : all)
        EXPECT_TRUE(Util::IsIPAddress(ip) || ip.find(':') != std::string::npos) << ip;
    EXPECT_EQ(Util::GetIPFromHostName("localhost", false), all.front());
    // With true, several addresses count as ambiguous and throw; with false the first one wins.
    // The case can be tested just where the machine returns more than one.
    if (all.size() > 1) {
        EXPECT_THROW(Util::GetIPFromHostName("localhost", true), std::invalid_argument);
    }
}

TEST(UtilNoState, CallsDoNothingBeforeTheHostStarts) {
    // The calls below would really run if an earlier test had left a main state behind, so stop
    // here in that case.
    ASSERT_EQ(Orvane::Lua::LuaScriptMgr::GetMainState(), nullptr);
    OrlaxEngine::LogCapture log;
    EXPECT_NO_THROW(Util::CallFunction("Anything"));
    EXPECT_EQ(Util::CallFunctionLazy("Anything"), std::nullopt);
    EXPECT_EQ(Util::CallMethodLazy("M", "F"), std::nullopt);
    EXPECT_NO_THROW(Util::ExecuteLuaSnippets("error('never runs')"));
    // Without a state even the missing function goes unlogged, unlike in CallsByName, where a
    // state exists.
    EXPECT_EQ(log.Count(), 0u);
}

class UtilScriptTest : public scriptapi::ScriptApiTest {};

TEST_F(UtilScriptTest, ScriptsReachMembersAndFields) {
    EXPECT_EQ(Text("Orvane.Lua.Util.Uid('abc_12_345')"), "345");
    EXPECT_EQ(Text("Orvane.Lua.BitUtil.LeftShift(1, 33)"), "2");
    EXPECT_EQ(Text("Orvane.Lua.BitUtil.RightShift(-8, 1)"), "-4");
    EXPECT_EQ(Text("Orvane.Lua.BitUtil.And(0xFFFFFFFF, 5)"), "5");  // wraps to 32 bits
    EXPECT_EQ(Text("Orvane.Lua.Util.Random(4, 5)"), "4");           // integers: [4, 5)
    EXPECT_EQ(Text("Orvane.Lua.Util.Random(0.5, 0.5)"), "0.5");     // reals: [min, max]

    // Fields are live in both directions: the script writes one that C++ reads, then C++ writes
    // one that the script reads.
    Run("Orvane.Lua.Util.ScreenRawSizeW = 640");
    EXPECT_EQ(Util::ScreenRawSizeW, 640);
    Util::_deviceID = "dev-1";
    EXPECT_EQ(Text("Orvane.Lua.Util._deviceID"), "dev-1");
    EXPECT_EQ(Text("Orvane.Lua.Util.DataPath"), "c:/orvaneluaframework/");
    EXPECT_THROW(Run("Orvane.Lua.Util.DataPath = 'x'"), LuaException);  // a read-only property
    // These are statics that outlive the fixture, so clear them for later tests.
    Util::ScreenRawSizeW = 0;
    Util::_deviceID.clear();

    // The result and the position come back as two return values; on failure the position is still
    // a table of zeros, not nil.
    Run("ok, pos = Orvane.Lua.Util.WorldPosToScreenPos(nil, {x = 1, y = 2, z = 3})");
    EXPECT_EQ(Global("ok"), Value(false));
    EXPECT_EQ(Text("pos.x + pos.y + pos.z"), "0");
    // The std::invalid_argument seen in the direct calls reaches the caller of a script as a
    // LuaException.
    EXPECT_THROW(Run("Orvane.Lua.Util.Int('x')"), LuaException);

    // The interpreter's 64-bit integers are numbers to the untyped conversions too.
    EXPECT_EQ(Eval("Orvane.Lua.Util.Int(5LL)"), Value(5));
    EXPECT_EQ(Eval("Orvane.Lua.Util.Long(-7LL)"), Value(-7));
    EXPECT_EQ(Eval("Orvane.Lua.Util.Float(3ULL)"), Value(3));
    // 2^32 would turn into 0 if cut to 32 bits. Int refuses it, whereas BitUtil wraps its
    // arguments.
    EXPECT_THROW(Run("Orvane.Lua.Util.Int(4294967296LL)"), LuaException);
}

TEST_F(UtilScriptTest, CallsByName) {
    Run(R"(
        calls = {}
        Mod = {}
        function Mod.Add(a, b) calls[#calls + 1] = a + b; return a + b, 'sum' end
        function Boom() error('boom') end
    )");
    const Value args[] = {Value(2), Value(3)};
    Util::CallFunction("Mod.Add", args);
    EXPECT_EQ(Text("calls[1]"), "5");
    // The module and function are passed separately here, and both return values arrive in order.
    const auto results = Util::CallMethodLazy("Mod", "Add", args);
    ASSERT_TRUE(results);
    EXPECT_EQ(*results, (Framework::ValueArray{Value(5), Value("sum")}));

    // A missing function is logged and gives nullopt, while an error raised inside an existing one
    // is thrown to the caller.
    EXPECT_EQ(Util::CallFunctionLazy("Mod.Missing"), std::nullopt);
    EXPECT_TRUE(Logged("Lua function Mod.Missing not exists"));
    EXPECT_THROW(Util::CallFunction("Boom"), LuaException);

    // Drops the missing-function message so that the count below covers the snippet alone.
    log.Clear();
    // Unlike CallFunction, a failing snippet does not throw: its error ends up as one log entry
    // with the stack traceback.
    Util::ExecuteLuaSnippets("local x = nil; x.field = 1");
    ASSERT_EQ(log.Texts(OrlaxEngine::LogType::Error).size(), 1u);
    const std::string line = log.Texts(OrlaxEngine::LogType::Error)[0];
    EXPECT_EQ(line.rfind("Lua exception : ", 0), 0u) << line;
    EXPECT_NE(line.find("\n stack traceback:"), std::string::npos) << line;

    // A script receives the results as one table, not as several return values: r[1] is 4 + 5 = 9
    // and r[2] is 'sum'.
    Run("r = Orvane.Lua.Util.CallFunctionLazy('Mod.Add', 4, 5)");
    EXPECT_EQ(Text("r[1] .. r[2]"), "9sum");
}

TEST_F(UtilScriptTest, FilesStayInsideTheDataFolder) {
    // A missing file is made with the default text; the second open reads it back.
    EXPECT_EQ(Util::FileOpen("cfg/app.json"), Util::DEFAULT_FILE_TEXT);
    // The cfg folder did not have to exist: opening the file creates it too.
    EXPECT_TRUE(std::filesystem::exists(dir / "cfg/app.json"));
    EXPECT_EQ(Util::FileOpen("cfg/app.json"), Util::DEFAULT_FILE_TEXT);
    Util::FileWrite("cfg/app.json", "{\"version\":\"2\"}");
    EXPECT_EQ(Util::GetFileText("cfg/app.json"), "{\"version\":\"2\"}");
    EXPECT_EQ(Util::md5file("cfg/app.json"), Util::md5("{\"version\":\"2\"}"));

    // Reads fall back to the packaged copy.
    const auto streaming = dir.parent_path() / "StreamingAssets";
    std::filesystem::create_directories(streaming);
    // The temporary stream closes at the end of the statement, so the text is on disk before it is
    // read.
    std::ofstream(streaming / "only_packaged.txt") << "packaged";
    // The streaming path is shared by the whole process, so it is put back after the read.
    const std::string previous = OrlaxEngine::Application::streamingAssetsPath();
    OrlaxEngine::Application::SetStreamingAssetsPath(streaming.string());
    EXPECT_EQ(Util::GetFileText("only_packaged.txt"), "packaged");
    OrlaxEngine::Application::SetStreamingAssetsPath(previous);

    // Each path is refused in the manner of its call: FileOpen gives the default text, FileWrite
    // returns quietly, and GetFileText and md5file throw. "a/../../b" starts inside but climbs one
    // level above the folder.
    for (const char* bad : {"../outside.txt", "/etc/hostname", "a/../../b", "C:/x", ""}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(Util::FileOpen(bad), Util::DEFAULT_FILE_TEXT);
        Util::FileWrite(bad, "x");
        EXPECT_THROW(Util::GetFileText(bad), std::runtime_error);
        // A try block is used because the message prefix is checked as well as the type.
        // ADD_FAILURE reports the case where nothing was thrown.
        try {
            Util::md5file(bad);
            ADD_FAILURE() << "md5file accepted the path";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()).rfind("md5file() fail, error:", 0), 0u);
        }
    }
    // FileWrite reports nothing, so the absence of the file beside the data folder is what shows
    // that it wrote nothing.
    EXPECT_FALSE(std::filesystem::exists(dir.parent_path() / "outside.txt"));
    // A file that is merely absent gets the same error prefix; md5file does not create it as
    // FileOpen would.
    try {
        Util::md5file("missing.bin");
        ADD_FAILURE() << "no error for a missing file";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()).rfind("md5file() fail, error:", 0), 0u);
    }
    EXPECT_THROW(Run("Orvane.Lua.Util.GetFileText('../x')"), LuaException);
}

}  // namespace
