// The host's start chain: bundles, search paths, loader, binding start-up, looper, "Main.lua" and
// Main0 ... Main9 one per frame with the loading bar; and the failures that stop it.
#include <fstream>

#include "script/binding/LuaLooper.h"
#include "testing/script/LuaHostFixture.h"

using namespace luatest;
using Orvane::Lua::LuaScriptMgr;
using ::testing::ElementsAreArray;

namespace {

// Main.lua defining Main0 ... Main<last>, each noting itself.
std::string MainDefining(int last) {
    // Lua makes a fresh i for each pass of the loop, so every closure notes its own number.
    // MainDefining(3) gives Main0 to Main3 and leaves Main4 undefined.
    return "Probe.Note('main')\n"
           "for i = 0, " +
           std::to_string(last) + " do _G['Main' .. i] = function() Probe.Note('Main' .. i) end end\n";
}

}  // namespace

TEST_F(LuaHostTest, MainThenNumberedFunctionsOnePerFrameWithTheBar) {
    WriteScripts(MainDefining(9));
    // No Lua state exists until Start() runs; the same getter is checked for a non-null state at
    // the end.
    EXPECT_EQ(LuaScriptMgr::GetMainState(), nullptr);
    Starter* starter = Start();
    ASSERT_TRUE(starter->done) << ::testing::PrintToString(log.Texts(OrlaxEngine::LogType::Exception));

    // Five frames of set-up steps, then "Main.lua" and Main0 in one frame, then one per frame.
    const int first = startFrame + 6;
    // With startFrame at 10, first is 16: "16:main" and "16:Main0" share that frame, and Main9
    // lands on 25.
    std::vector<std::string> expected{std::to_string(first) + ":main"};
    for (int i = 0; i <= 9; ++i) expected.push_back(std::to_string(first + i) + ":Main" + std::to_string(i));
    EXPECT_THAT(journal, ElementsAreArray(expected));

    // Each step adds 0.07 * 0.005 = 0.00035 to 0.75, so Main3 gives 0.75105 and Main9 gives
    // 0.75315.
    const float values[] = {0.75f,    0.75035f, 0.7507f,  0.75105f, 0.7514f,
                            0.75175f, 0.7521f,  0.75245f, 0.7528f,  0.75315f};
    ASSERT_EQ(bar.size(), 10u);
    for (int i = 0; i < 10; ++i) {
        EXPECT_FLOAT_EQ(bar[i][0], values[i]) << i;
        EXPECT_EQ(bar[i][0], bar[i][1]);
        EXPECT_EQ(bar[i][2], 0.0f);
    }
    // An exact comparison, unlike the tolerant one in the loop: it pins the order of the float
    // operations, because another grouping could round differently.
    EXPECT_EQ(bar.back()[0], 0.75f + 9.0f * 0.07f * 0.005f);  // single precision, as computed

    EXPECT_NE(LuaScriptMgr::GetMainState(), nullptr);
    EXPECT_EQ(LuaScriptMgr::Instance().GetCharID(), "none");
    ASSERT_NE(LuaScriptMgr::RootObject(), nullptr);
    EXPECT_EQ(LuaScriptMgr::RootObject()->name(), "LuaScriptMgr");
    EXPECT_NE(LuaScriptMgr::GetLooper(), nullptr);
    EXPECT_EQ(log.Count(OrlaxEngine::LogType::Error) + log.Count(OrlaxEngine::LogType::Exception), 0u);
}

// The chain runs Main0 to Main3, then looks for Main4 and ends with an error log rather than an
// exception. The bar holds four entries, the last 0.75 + 3 * 0.00035 = 0.75105, so the failed step
// adds none.
TEST_F(LuaHostTest, MissingNumberedFunctionStopsTheChain) {
    WriteScripts(MainDefining(3));
    Starter* starter = Start();
    EXPECT_FALSE(starter->done);
    ASSERT_EQ(journal.size(), 5u);  // main, Main0 ... Main3
    EXPECT_THAT(journal.back(), ::testing::EndsWith(":Main3"));
    ASSERT_EQ(bar.size(), 4u);
    EXPECT_FLOAT_EQ(bar.back()[0], 0.75105f);
    EXPECT_TRUE(log.Has(OrlaxEngine::LogType::Error, "Lua function Main4 not exists"));
}

TEST_F(LuaHostTest, ScriptErrorIsReportedWithItsTraceback) {
    WriteScripts(
        "local function explode() error('the cast snapped') end\n"
        "function Main0() explode() end\n");
    Starter* starter = Start();
    EXPECT_FALSE(starter->done);
    // Main0 was entered but failed, and the bar stayed empty: a step shows on the bar once its
    // function has returned normally.
    EXPECT_TRUE(bar.empty());
    const auto lines = log.Texts(OrlaxEngine::LogType::Exception);
    // The message and its traceback arrive as one log entry, so the three checks below all read
    // the same text.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_THAT(lines[0], ::testing::HasSubstr("Main.lua:1: the cast snapped"));
    EXPECT_THAT(lines[0], ::testing::HasSubstr("stack traceback:"));
    EXPECT_THAT(lines[0], ::testing::HasSubstr("in function 'explode'"));
}

TEST_F(LuaHostTest, BundleFaultsStopTheStartBeforeAnyScriptRuns) {
    struct Case {
        const char* name;
        // Takes the fixture as a parameter, so the lambdas in the table need no capture; the loop
        // passes in *this.
        std::function<void(LuaHostTest&)> arrange;
        const char* logged;
    };
    const Case cases[] = {
        {"missing binding bundle",
         [](LuaHostTest& t) {
             t.WriteScripts(MainDefining(9));
             std::filesystem::remove(t.dir / "bundles/b_sarvik.bundle");
         },
         "cannot open the script bundle"},
        {"duplicate key across bundles",
         [](LuaHostTest& t) {
             // The second entry uses the same key as the real main script. Its note would show up
             // in the journal if either copy were run.
             t.WriteScripts(MainDefining(9), {}, {{GameEntry("main"), "Probe.Note('impostor')"}});
         },
         "two script entries have the key"},
        {"damaged entry",
         [](LuaHostTest& t) {
             // No script asks for zz_last, so this case also shows that a bad entry stops the
             // start even when nothing loads it.
             t.WriteScripts(MainDefining(9), {{GameEntry("zz_last"), "return 'intact text'"}});
             // Flip the last byte of the data: the final entry's bytes no longer match its CRC.
             std::fstream f(t.dir / "bundles/b_lua.bundle", std::ios::in | std::ios::out | std::ios::binary);
             f.seekg(-1, std::ios::end);
             char c = 0;
             f.get(c);
             // get() moved the position past the byte, so it is set back to overwrite that same
             // byte; a file stream also needs a seek between reading and writing.
             f.seekp(-1, std::ios::end);
             // XOR with a non-zero constant changes whatever byte was there: 0x27, for one,
             // becomes 0x7D.
             f.put(static_cast<char>(c ^ 0x5A));
         },
         "Load Lua From Bundle Failed:"},
        {"binding start-up script missing",
         [](LuaHostTest& t) {
             // Both bundles are written directly here, so that b_sarvik exists and opens but holds
             // an unrelated entry in place of the start-up script.
             t.WriteBundle("b_lua", {{GameEntry("main"), MainDefining(9)}});
             t.WriteBundle("b_sarvik", {{SarvikEntry("other"), "return 1"}});
         },
         "module 'sarvik' not found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange(*this);
        Starter* starter = Start();
        EXPECT_FALSE(starter->done);
        EXPECT_TRUE(journal.empty());
        EXPECT_TRUE(Logged(c.logged)) << ::testing::PrintToString(log.Texts(OrlaxEngine::LogType::Exception));
        // The next case needs a host started from nothing. The log is cleared as well, or a
        // message from this case could satisfy the next one's check.
        LuaScriptMgr::DestroyInstance();
        journal.clear();
        log.Clear();
    }
}

TEST_F(LuaHostTest, LooperDrivesTheFrameEventsAndSurvivesAFailingHandler) {
    // The handlers are added in the order update, late, fixed, to show that the looper and not
    // registration sets the running order. The late handler gets owner as its self argument, hence
    // the tag it notes.
    WriteScripts(
        MainDefining(9) +
        "UpdateBeat:Add(function(dt, udt) Probe.Note(string.format('update %.2f %.2f', dt, udt)) end)\n"
        "UpdateBeat:Add(function() error('broken handler') end)\n"
        "local owner = { tag = 'late' }\n"
        "LateUpdateBeat:Add(function(self) Probe.Note(self.tag) end, owner)\n"
        "FixedUpdateBeat:Add(function(fdt) Probe.Note(string.format('fixed %.2f', fdt)) end)\n");
    ASSERT_TRUE(Start()->done);
    // Drops the notes of main and Main0 to Main9, so that the counts below cover driven frames
    // alone.
    journal.clear();
    log.Clear();
    Frame(0.02);
    const int f = OrlaxEngine::Time::frameCount();
    // Fixed comes before update and update before late. The late note also proves that the handler
    // which raised an error did not end the frame.
    EXPECT_THAT(journal,
                ElementsAreArray({std::to_string(f) + ":fixed 0.02", std::to_string(f) + ":update 0.02 0.02",
                                  std::to_string(f) + ":late"}));
    const auto errors = log.Texts(OrlaxEngine::LogType::Exception);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0], ::testing::HasSubstr("broken handler"));
    EXPECT_THAT(errors[0], ::testing::HasSubstr("stack traceback:"));
    Frame(0.02);
    // Three notes from each of the two frames.
    EXPECT_EQ(journal.size(), 6u);  // the next frame runs them all again
}
