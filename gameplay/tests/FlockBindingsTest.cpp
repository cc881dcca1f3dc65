/*
 * Drives a fish school from Lua and checks what the scripts and the flock end up holding. The
 * fixture registers the script types and binds them into one Lua state, and each test runs a chunk
 * that builds the objects and leaves them in Lua globals. Later expressions read those globals
 * back as text to compare. The first test covers calls that do their work, the second covers calls
 * with unusable arguments, with a frame stepped after each.
 */
#include "FlockFixture.h"
#include "core/reflection/Value.h"
#include "gameplay/bind/GameplayBindings.h"
#include "script/binding/LuaBinder.h"
#include "script/binding/LuaState.h"
#include "script/binding/LuaTable.h"
#include "scriptapi/ScriptApi.h"

using namespace flocktest;

namespace {

class FlockBindingsTest : public FlockTest {
protected:
    // Both registrations come before Bind, so the gameplay types are already registered when this
    // state is bound.
    FlockBindingsTest() {
        Orvane::Lua::ScriptApi::Register();
        Gameplay::RegisterScriptBindings();
        Orvane::Lua::LuaBinder::Bind(lua);
    }
    // Undoes the registrations in reverse order. C++ then destroys lua before the base destructor
    // shuts the player down, so the script state closes while the player still exists.
    ~FlockBindingsTest() override {
        Gameplay::UnregisterScriptBindings();
        Orvane::Lua::ScriptApi::Unregister();
    }
    // Stores the expression in the global __result and reads it back. The parentheses cut several
    // results down to the first.
    std::string Text(const std::string& expression) {
        lua.DoString("__result = (" + expression + ")");
        return lua.GetTable("_G")->GetValue("__result").ToString();
    }
    Orvane::Lua::LuaState lua;
};

TEST_F(FlockBindingsTest, ScriptsBuildASchoolAndEditItsRecords) {
    // Names without "local" are globals on purpose: each later expression is its own chunk and
    // could not see a local.
    lua.DoString(R"(
        local root = OrlaxEngine.Zorvid.New('flock')
        flock = root:AddComponent('FishFlock.FishFlockController')
        local go = OrlaxEngine.Zorvid.New('school')
        group = go:AddComponent('FishFlock.FishGroup')
        group.prePositions = {{x = 1, y = 2, z = 3}}
        group.targetPointsAmount = {x = 3, y = 4}
        flock:AddFishGroup(group)
        fishA = OrlaxEngine.Zorvid.New('a').transform
        fishB = OrlaxEngine.Zorvid.New('b').transform
        group:AddFish(fishA, 1)
        group:AddFish(fishB, 1)
        local record = group.fishesData[2]
        record.position = {x = 9, y = 0, z = 0}
        record.isControlledByGroup = false
        group:UpdateFishDataByTransform(record)
        group:SetScale(0, 2)
        removed = group:RemoveFish(fishA)
    )");
    EXPECT_EQ(Text("#flock.fishGroups"), "1");
    EXPECT_EQ(Text("group.groupAnchor.z"), "3");
    EXPECT_EQ(Text("group.targetPointsAmount.x"), "3");
    // SetScale counts from 0, so index 0 is fishA, while Lua lists count from 1, so fishesData[2]
    // above is fishB.
    EXPECT_EQ(Text("fishA.localScale.x"), "2");
    EXPECT_EQ(Text("removed"), "True");
    EXPECT_EQ(Text("group:GetFishCount()"), "1");
    // Removing fishA moved fishB's edited record from place 2 to place 1.
    EXPECT_EQ(Text("group.fishesData[1].position.x"), "9");
    EXPECT_EQ(Text("group.fishesData[1].isControlledByGroup"), "False");
    EXPECT_EQ(Text("group:FindFishIndexByTransform(fishB)"), "0");
    EXPECT_EQ(Text("FishFlock.FlockComputationMode.CPU_AND_ONE_THREAD"), "1");

    // The record list is a field of the group: a script may replace it whole.
    lua.DoString(R"(
        local records = group.fishesData
        records[2] = {position = {x = 4, y = 5, z = 6}, speed = 3, transform = fishA}
        group.fishesData = records
    )");
    EXPECT_EQ(Text("group:GetFishCount()"), "2");
    EXPECT_EQ(Text("group.fishesData[2].position.y"), "5");
    EXPECT_EQ(Text("group.fishesData[2].speed"), "3");
    // fishA was removed above and returns as the second record, which is index 1 for the lookup.
    EXPECT_EQ(Text("group:FindFishIndexByTransform(fishA)"), "1");
    lua.DoString("group.fishesData = {}");
    EXPECT_EQ(Text("group:GetFishCount()"), "0");
}

TEST_F(FlockBindingsTest, CallsThatCannotServeFailAsScriptErrorsOrChangeNothing) {
    lua.DoString(R"(
        local root = OrlaxEngine.Zorvid.New('flock')
        flock = root:AddComponent('FishFlock.FishFlockController')
        local go = OrlaxEngine.Zorvid.New('school')
        go.transform:SetParent(root.transform)
        group = go:AddComponent('FishFlock.FishGroup')
        flock:AddFishGroup(group)
        group:AddFish(OrlaxEngine.Zorvid.New('a').transform, 1)
    )");
    struct Case {
        const char* call;
        // Whether pcall should succeed. Rows with true must also leave the school unchanged.
        bool ok;
    };
    for (Case c :
         {Case{"group:Init(nil)", false}, Case{"group:SetScale(0/0, 1)", false},
          Case{"group:SetScale(1e300, 1)", false}, Case{"group:UpdateFishDataByTransform(nil)", false},
          Case{"group:RemoveFish(nil)", true}, Case{"group:RemoveFish(-1)", true},
          Case{"group:AddFish(nil, 1)", true}, Case{"group:AddFish(group.transform, 1)", true},
          Case{"group:AddFish(flock.transform, 1)", true}, Case{"flock:AddFishGroup(nil)", true},
          Case{"group.currentTargetPosIndex = 99", true}}) {
        // pcall turns a script error into ok == false, so the loop goes on to the next row.
        lua.DoString(std::string("ok = pcall(function() ") + c.call + " end)");
        EXPECT_EQ(Text("ok"), c.ok ? "True" : "False") << c.call;
        // A frame after each call lets the flock run on whatever state the call left behind.
        player.Step(0.1f, 0.1f);
    }
    EXPECT_EQ(Text("group:GetFishCount()"), "1");
    EXPECT_EQ(Text("#flock.fishGroups"), "1");
    EXPECT_EQ(Text("group.transform.parent == flock.transform"), "True");
}

}  // namespace
