// The fight helper and the fixed-point types as the scripts see them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "battle/CBattleHelper.h"
#include "engine/runtime/Debug.h"
#include "script/binding/LuaState.h"
#include "script/binding/LuaTable.h"
#include "scriptapi/BattleBindings.h"

using Framework::Value;

namespace {

// Runs short Lua chunks against the bound fight helper and fixed-point types and compares what
// comes back as text. The fixture binds a fresh Lua state for each test, and Eval passes a chunk
// through it and reads one string back. Larger scripts go straight to the state and leave globals
// behind, which later Eval calls in the same test pick up. The library's class-wide values live in
// C++ statics rather than in the state, so a test that changes them has to put them back.
class BattleBindings : public ::testing::Test {
protected:
    // The state is a member, so it is fully built before this body binds the fight classes into
    // it.
    BattleBindings() {
        OrlaxEngine::Debug::SetEcho(false);
        BindBattle(state);
    }
    std::string Eval(const std::string& chunk) {
        // The chunk becomes a function body, so it must return something: tostring raises an error
        // when given no argument at all. tostring looks only at the first result, which is why
        // chunks with several results join them into one string themselves.
        state.DoString("__result = tostring((function() " + chunk + " end)())");
        return state.GetTable("_G")->GetValue("__result").AsString();
    }

    Orvane::Lua::LuaState state;
};

}  // namespace

TEST_F(BattleBindings, HelperCodecLookupsPullAndStreams) {
    // DecodeCMD hands its four parts back as separate Lua results, so the second check names each
    // one and joins them. Flags that are both true there complement the mixed pair encoded here.
    EXPECT_EQ(Eval("return BattleCore.CBattleHelper.EncodeCMD(2, 1, true, false)"), "38");  // 0x26
    EXPECT_EQ(Eval("local r, s, h, u = BattleCore.CBattleHelper.DecodeCMD(0x0B) "
                   "return r .. ' ' .. s .. ' ' .. tostring(h) .. ' ' .. tostring(u)"),
              "4 -1 true true");
    // Directions are unit vectors at a scale of 1000, with x as the sine and z as the cosine: -60
    // degrees gives -0.866 and 0.5, hence -866 and 500.
    EXPECT_EQ(Eval("return BattleCore.CBattleHelper.GetDashForceDir(-60):Serialize('')"), "-866|0|500");
    EXPECT_EQ(Eval("return BattleCore.CBattleHelper.GetRodTipPosXY(100):Serialize('')"), "17014|0|3000");
    EXPECT_EQ(Eval("local d, v = BattleCore.CBattleHelper.GetRodForceByPosAngle(FIXEDMATH.FInt3.New(0, 0, "
                   "30000), 0) "
                   "return d:Serialize('') .. ' ' .. v"),
              "0|0|-1000 27000");
    // The script stream leaves the battle stream alone.
    BattleCore::CBattleHelper::SetCRandomSeed(5489);
    // Seeding and drawing from the script stream happens between seeding the battle stream and its
    // first draw. If both used one generator, CRandomRange would return the second number of seed
    // 1 instead of the first of seed 5489.
    EXPECT_EQ(Eval("BattleCore.CBattleHelper.SetRandomSeed(1) BattleCore.CBattleHelper.RandomRange(0, 9) "
                   "return BattleCore.CBattleHelper.CRandomRange(0, 9)"),
              "2");
    // A reversed range raises no error; its first argument comes back.
    EXPECT_EQ(Eval("return BattleCore.CBattleHelper.CRandomRange(7, 3)"), "7");
    EXPECT_EQ(Eval("return BattleCore.CBattleHelper.New() ~= nil"), "true");
    // The bad index must appear in the error text, so pcall's second result is returned rather
    // than its success flag.
    EXPECT_THAT(Eval("local ok, e = pcall(BattleCore.CBattleHelper.EncodeCMD, 9, 1, false, false) return e"),
                ::testing::HasSubstr("rod index 9"));
}

TEST_F(BattleBindings, FixedPointValuesAndOperators) {
    struct Case {
        const char* chunk;
        const char* expected;
    };
    // Values carry three decimals: 1.5 is stored as 1500. The constants differ in kind, though.
    // FInt.one has the raw value 1, so -2 + one is -2000 + 1 = -1999, while FInt3.one holds 1000
    // in each part, so (1000, 2000, 3000) + forward - one is (0, 1000, 3000). The argument of
    // Serialize is what a zero value returns, which is why the nil case yields nil.
    for (const Case& c : {
             // Rounding depends on the operator. Dividing by an integer rounds halves away from
             // zero: 7, -7 and 5 over 2 give 4, -4 and 3. Multiplying by a fraction takes halves
             // to the even neighbour: 10, 20 and 30 times 0.25 give 2.5, 5 and 7.5, stored as 2, 5
             // and 8. FInt division leaves the raw quotient unscaled, 7 / 2 = 3.5 giving 4. Item
             // answers z for an index past the end, so Item(7) reads 5.
             Case{"return FIXEDMATH.FInt.New(1.5).i", "1500"},
             Case{"local a = FIXEDMATH.FInt.New(0.007) a.i = 7 return (a / FIXEDMATH.FInt.New(0.002)).i",
                  "4"},
             Case{"return (FIXEDMATH.FInt.New(1.5) * FIXEDMATH.FFactor.New(1, 3)).i", "500"},
             Case{"return (-FIXEDMATH.FInt.New(2) + FIXEDMATH.FInt.one).i", "-1999"},
             Case{"return FIXEDMATH.FInt.New(1.5) == FIXEDMATH.FInt.New(1.5)", "true"},
             Case{"return FIXEDMATH.FInt.New(0):Serialize(nil)", "nil"},
             Case{"local f = FIXEDMATH.FInt.New(0) f:Deserialize(' -42 ') return f", "-42"},
             Case{"return FIXEDMATH.FInt.Max(FIXEDMATH.FInt.New(1), "
                  "FIXEDMATH.FInt.New(2)):CompareTo(FIXEDMATH.FInt.one)",
                  "1"},
             Case{"return FIXEDMATH.FFactor.pi", "3.1416"},
             Case{"return (FIXEDMATH.FFactor.New(1, 2) + 1):Serialize('')", "3:2"},
             Case{"return (3 * FIXEDMATH.FFactor.New(1, 2)).i", "2"},
             Case{"return FIXEDMATH.FFactor.Parse('2:4') == FIXEDMATH.FFactor.New(1, 2)", "true"},
             Case{"return FIXEDMATH.FFactor.New(7, 2).roundInt", "4"},
             Case{"local v = FIXEDMATH.FInt2.New(3000, 4000) return v.magnitude .. ' ' .. (v * "
                  "2):Serialize('')",
                  "5000 6000|8000"},
             Case{"return FIXEDMATH.FInt2.ToInt3XZ(FIXEDMATH.FInt2.New(1, 2)):Serialize('')", "1|0|2"},
             Case{"local a = FIXEDMATH.FInt3.New(1000, 2000, 3000) local b = FIXEDMATH.FInt3.forward "
                  "return (a + b - FIXEDMATH.FInt3.one):Serialize('')",
                  "0|1000|3000"},
             Case{"return (FIXEDMATH.FInt3.New(10, 20, 30) * 3):Serialize('')", "30|60|90"},
             Case{"return (FIXEDMATH.FInt3.New(10, 20, 30) * 0.25):Serialize('')", "2|5|8"},
             Case{"return (FIXEDMATH.FInt3.New(7, -7, 5) / 2):Serialize('')", "4|-4|3"},
             Case{"return (FIXEDMATH.FInt3.New(1, 2, 3) * FIXEDMATH.FInt3.New(4, 5, 6)):Serialize('')",
                  "4|10|18"},
             Case{"return FIXEDMATH.FInt3.Dot(FIXEDMATH.FInt3.right, FIXEDMATH.FInt3.up)", "0"},
             Case{"return FIXEDMATH.FInt3.Cross(FIXEDMATH.FInt3.right, FIXEDMATH.FInt3.up):Serialize('')",
                  "0|0|1000"},
             Case{"local v = FIXEDMATH.FInt3.New(0, 0, 5) v:Item(0, 9) return v:Item(0) .. v:Item(7)", "95"},
             Case{"return FIXEDMATH.FInt3.New(3000, 0, 4000):NormalizeToNoModify(1000):Serialize('')",
                  "600|0|800"},
             Case{"return FIXEDMATH.FInt3.forward:RotateY(90):Serialize('')", "1000|0|0"},
             Case{"return FIXEDMATH.FInt3.Parse('empty') == FIXEDMATH.FInt3.zero", "true"},
             Case{"return FIXEDMATH.FInt3.New(1500, 0, -250)", "1.5,0,-0.25"},
             Case{"return FIXEDMATH.FInt3.New(1, 2, 3):Equals(FIXEDMATH.FInt3.New(1, 2, 3))", "true"},
             Case{"return FIXEDMATH.FInt3.New(1, 2, 3):Equals(nil)", "false"},
         }) {
        EXPECT_EQ(Eval(c.chunk), c.expected) << c.chunk;
    }
    // Operands of the wrong kind are script errors, not crashes.
    for (const char* bad : {"return FIXEDMATH.FInt3.one * 'x'", "return FIXEDMATH.FInt.one + 1",
                            "return FIXEDMATH.FInt3.one:Equals(FIXEDMATH.FInt.one)"}) {
        // The parentheses around pcall keep only its success flag. Equals accepts nil and answers
        // false, yet raises an error for a value of another type; likewise FFactor adds a plain
        // number while FInt does not.
        EXPECT_EQ(Eval(std::string("return (pcall(function() ") + bad + " end))"), "false") << bad;
    }
}

TEST_F(BattleBindings, RawConstructorAndEngineVectors) {
    struct Case {
        const char* chunk;
        const char* expected;
    };
    for (const Case& c : {
             // 9007199254740993 is 2^53 + 1, the first whole number a double cannot hold, so these
             // rows fail if a raw value passes through a Lua number on the way in or out. Engine
             // vectors go the other way and are scaled by 1000 for each part: 0.0025 becomes 2.5
             // and is stored as 2. The integer part of a factor drops toward zero, -5/2 giving -2.
             Case{"return FIXEDMATH.FInt.New(1500LL):Serialize('')",
                  "1500"},  // a 64-bit integer is the raw value
             Case{"return FIXEDMATH.FInt.New(1500):Serialize('')", "1500000"},  // a number is scaled
             Case{"return FIXEDMATH.FInt.New(-9007199254740993LL):Serialize('')", "-9007199254740993"},
             Case{"return FIXEDMATH.FInt.New(7ULL):Serialize('')", "7"},
             Case{"local f = FIXEDMATH.FInt.New(0) f.i = 9007199254740993LL return f:Serialize('')",
                  "9007199254740993"},
             Case{"return FIXEDMATH.FFactor.New(31416LL, 10000):Serialize('')", "31416:10000"},
             Case{"local v = FIXEDMATH.FInt2.New(1500, -250).vec2 return ('%.7g %.7g'):format(v.x, v.y)",
                  "1.5 -0.25"},
             Case{"local v = FIXEDMATH.FInt3.New(1500, 0, 2000).vec3 return ('%.7g %g %g'):format(v.x, v.y, "
                  "v.z)",
                  "1.5 0 2"},
             Case{"return FIXEDMATH.FInt3.New({x = 1.5, y = 0.0025, z = -0.25}):Serialize('')",
                  "1500|2|-250"},
             Case{"return (FIXEDMATH.FInt3.New(10, 20, 30) * {x = 0.5, y = 2, z = 0.25}):Serialize('')",
                  "5|40|8"},
             Case{"return FIXEDMATH.FFactor.New(3, 4).Inverse:Serialize('')", "4:3"},
             Case{"local f = FIXEDMATH.FFactor.New(-5, 2) return f.integer .. ' ' .. f.single .. ' ' .. "
                  "tostring(f.IsNegative) .. ' ' .. tostring(f.IsZero)",
                  "-2 -2.5 true false"},
         }) {
        EXPECT_EQ(Eval(c.chunk), c.expected) << c.chunk;
    }
    // A 64-bit value out of the raw range, or a cdata that is no integer, is refused.
    for (const char* bad : {"return FIXEDMATH.FInt.New(18446744073709551615ULL)",
                            "return FIXEDMATH.FInt2.New(ffi.new('int[1]'), 0)"}) {
        // The first value is 2^64 - 1, beyond the signed 64-bit range. The second is an array,
        // which is cdata like the LL literals but has no integer value.
        EXPECT_EQ(Eval(std::string("return (pcall(function() ") + bad + " end))"), "false") << bad;
    }
}

TEST_F(BattleBindings, ClassWideValuesAreSharedByEveryUser) {
    // Copies taken before the scripts overwrite the statics. A pi left at 3 would skew angles in
    // later tests of the same process: 1.5708 radians times 180 / 3 is 94.2 degrees, not 90.
    const FIXEDMATH::FFactor pi = FIXEDMATH::FFactor::pi;
    const FIXEDMATH::FInt2 zero2 = FIXEDMATH::FInt2::zero;
    Orvane::Lua::LuaState other;
    BindBattle(other);

    // An assignment reaches the library (and so the host's own maths) and every other state.
    state.DoString("FIXEDMATH.FFactor.pi = FIXEDMATH.FFactor.New(3, 1)");
    EXPECT_EQ(FIXEDMATH::FFactor::pi.nom, 3);
    EXPECT_EQ(FIXEDMATH::FFactor::pi.den, 1);
    other.DoString("__result = FIXEDMATH.FFactor.pi:Serialize('')");
    EXPECT_EQ(other.GetTable("_G")->GetValue("__result").AsString(), "3:1");
    // forward to right is a quarter turn: 90 degrees with pi 31416/10000, 94 with pi 3
    EXPECT_EQ(
        Eval("return FIXEDMATH.FInt3.RotationAngleXZ2D(FIXEDMATH.FInt3.right, FIXEDMATH.FInt3.forward)"),
        "94");

    // The value read is a copy: changing it leaves the class-wide value alone.
    EXPECT_EQ(Eval("local p = FIXEDMATH.FFactor.pi p.nom = 7 return FIXEDMATH.FFactor.pi.nom"), "3");
    // Restoring from C++ also shows that scripts read the live static: the next Eval sees the old
    // pi without binding again.
    FIXEDMATH::FFactor::pi = pi;
    EXPECT_EQ(Eval("return FIXEDMATH.FFactor.pi:Serialize('')"), "31416:10000");

    state.DoString("FIXEDMATH.FInt2.zero = FIXEDMATH.FInt2.New(4, 5)");
    // Parse answers 'empty' with the current FInt2.zero, so the replaced value shows up here.
    EXPECT_EQ(Eval("return FIXEDMATH.FInt2.Parse('empty'):Serialize('')"), "4|5");
    FIXEDMATH::FInt2::zero = zero2;

    // The library's read-only values refuse assignment.
    for (const char* bad : {"FIXEDMATH.FInt3.zero = FIXEDMATH.FInt3.one",
                            "FIXEDMATH.FInt.one = FIXEDMATH.FInt.zero", "FIXEDMATH.FFactor.pi = 3"}) {
        // The last row fails for another reason than the first two: pi can be assigned, but only
        // from an FFactor.
        EXPECT_EQ(Eval(std::string("return (pcall(function() ") + bad + " end))"), "false") << bad;
    }
    // The zero vector adds no text, so the single 1 is the raw value of FInt.one, unchanged by the
    // refused assignment.
    EXPECT_EQ(Eval("return FIXEDMATH.FInt3.zero:Serialize('') .. FIXEDMATH.FInt.one:Serialize('')"), "1");
    EXPECT_EQ(FIXEDMATH::FFactor::pi.nom, 31416);
}

TEST_F(BattleBindings, RecorderSamplesAScriptFight) {
    // fight and recorder are left global on purpose, because the Eval calls below use them. The
    // force is given as 500LL, a raw value, so it reads back as 500 rather than 500000.
    state.DoString(R"(
        local entity = BattleCore.CFishEntity.New()
        entity:InitMode(true, 30)
        entity:Logic_SetFishForce(FIXEDMATH.FInt3.New(0, 0, 1000), FIXEDMATH.FInt.New(500LL))
        fight = {context = {currentFishObj = {FishEntity = entity, AI = 116}}}
        recorder = Tools.BattleDebugger.BattleDebugData.New()
        recorder:RecordFrame(1)  -- no fight given yet
        recorder:Init(fight)
        recorder:RecordFrame(7)
        fight.context.currentFishObj.AI = 5
        recorder:RecordFrame(8, 'x')
    )");
    EXPECT_EQ(Eval("return recorder._luabattle == fight and recorder.isLuaBattle"), "true");
    // Three frames were asked for, but the one before Init left nothing behind.
    EXPECT_EQ(Eval("return recorder:GetBufferLength()"), "2");
    // Frames count from 1 with the newest first, so index 2 is tick 7. Its AI is still 116
    // although the fish was changed to 5 afterwards: a frame holds values sampled at its tick.
    EXPECT_EQ(Eval("local f = recorder:GetFrame(2) return f.tick .. ' ' .. f.fishdata.AI .. ' ' .. "
                   "f.fishdata.FishForceDir:Serialize('') .. ' ' .. f.fishdata.FishForceSize.i"),
              "7 116 0|0|1000 500");
    EXPECT_EQ(Eval("return recorder:GetFrame(1).fishdata.AI"), "5");
    EXPECT_EQ(Eval("return recorder:GetFrame(3)"), "nil");
    EXPECT_EQ(Eval("return Tools.BattleDebugger.FishData.Create(fight.context.currentFishObj).AI"), "5");

    // A fish without an entity, or a fight without its context, is an error.
    for (const char* bad :
         {"Tools.BattleDebugger.FishData.Create({FishEntity = 5, AI = 1})",
          "Tools.BattleDebugger.FishData.Create({AI = 1})", "fight.context = nil recorder:RecordFrame(9)"}) {
        // The row that clears fight.context has to stay last, since it breaks the fight for
        // whatever samples it next.
        EXPECT_EQ(Eval(std::string("return (pcall(function() ") + bad + " end))"), "false") << bad;
    }
    EXPECT_EQ(Eval("recorder:Clear() return recorder:GetBufferLength()"), "0");
}
