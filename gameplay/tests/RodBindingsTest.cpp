/*
 * Checks that Lua scripts can build and use a rod through the registered bindings. The fixture
 * registers the script API and the gameplay bindings before it binds the Lua state, and removes
 * them in reverse order. The test runs one chunk first, then reads the outcome through Text or
 * finds the rod from C++ by its name.
 */
#include <gtest/gtest.h>

#include "GameplayFixture.h"
#include "core/Value.h"
#include "engine/Transform.h"
#include "gameplay/bind/GameplayBindings.h"
#include "gameplay/pool/SfxAssetLoader.h"
#include "gameplay/rod/RodController.h"
#include "script/ScriptApi.h"
#include "script/binding/LuaBinder.h"
#include "script/binding/LuaState.h"
#include "script/binding/LuaTable.h"

namespace {

class RodBindingsTest : public gameplaytest::GameplayTest {
protected:
    RodBindingsTest() {
        Orvane::Lua::ScriptApi::Register();
        Gameplay::RegisterScriptBindings();
        Orvane::Lua::LuaBinder::Bind(lua);
    }
    ~RodBindingsTest() override {
        Gameplay::UnregisterScriptBindings();
        Orvane::Lua::ScriptApi::Unregister();
    }
    std::string Text(const std::string& expression) {
        // The parentheses cut an expression with several results down to its first, and the global
        // __result carries it to the next line.
        lua.DoString("__result = (" + expression + ")");
        return lua.GetTable("_G")->GetValue("__result").ToString();
    }
    Orvane::Lua::LuaState lua;
};

}  // namespace

TEST_F(RodBindingsTest, ScriptsSetUpTheRodAndUseItsHelpers) {
    // rod, dir, value, curve and loader stay global because Text looks at them from later chunks.
    // The two out parameters of GetRodForceByPosAngle come back as two results.
    lua.DoString(R"(
        local go = OrlaxEngine.Zorvid.New('rod')
        local start = OrlaxEngine.Zorvid.New('tip')
        rod = go:AddComponent('Gameplay.RodController')
        rod.RodLineStart = start.transform
        rod.RodLineEnd = start.transform
        rod:InitRod()
        rod:setLineBlend(1.5)
        rod:SetRodLookAtWeight(2)
        dir, value = Gameplay.BattleHelper.GetRodForceByPosAngle({x = 0, y = 0, z = -1}, 0, 2)
        curve = Gameplay.LineSmooth.MakeSmoothCurve({{x = 0, y = 0, z = 0}, {x = 2, y = 0, z = 0}}, 1)
        loader = go:AddComponent('Gameplay.Pool.SfxAssetLoader')
    )");
    EXPECT_EQ(Text("rod:getLineBlend()"), "1.5");
    EXPECT_EQ(Text("rod:GetLookAtWeight()"), "1");
    EXPECT_EQ(Text("rod:GetLineRenderer() ~= nil"), "True");
    EXPECT_EQ(Text("rod.transformLookAt.zorvid.name"), "RodLookat");
    // At angle 0 and length 2 the tip is at (0, 0, 2), which is 3 away from z = -1.
    EXPECT_EQ(Text("value"), "3");
    EXPECT_EQ(Text("dir.z"), "1");
    EXPECT_EQ(Text("#curve"), "2");
    EXPECT_EQ(Text("loader.localScale.x"), "1");
    EXPECT_EQ(Text("Gameplay.Pool.SfxAssetLoader.RootPath()"), "Assets/InBundle/UI/Sfx/UI_Moldel/{0}.moldel");
    auto* rod = OrlaxEngine::Zorvid::Find("rod")->GetComponent<Gameplay::RodController>();
    ASSERT_NE(rod, nullptr);
    EXPECT_TRUE(rod->IsInit());
    EXPECT_EQ(rod->RodLines().size(), 1u);
}
