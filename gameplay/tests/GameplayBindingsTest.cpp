/*
 * Checks that Lua scripts can build and drive the gameplay components, and that C++ and Lua see
 * the same state. The fixture registers and binds the script types, then each test runs a chunk
 * that creates objects and leaves results in globals. Eval and Text read those globals back one
 * expression at a time. Some tests also cross the other way: C++ calls a handler set by a script,
 * or hands a script an object it goes on changing. Class values such as the stick's and the tag
 * table outlive a test, so they are reset by hand.
 */
#include <gtest/gtest.h>

#include <memory>

#include "GameplayFixture.h"
#include "core/reflection/Value.h"
#include "engine/events/EventSystem.h"
#include "engine/events/Raycasters.h"
#include "engine/rendering/Camera.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIRectTransform.h"
#include "gameplay/bind/GameplayBindings.h"
#include "gameplay/input/TouchControls.h"
#include "gameplay/markers/SceneMarkers.h"
#include "gameplay/rod/RodController.h"
#include "script/binding/LuaBinder.h"
#include "script/binding/LuaStack.h"
#include "script/binding/LuaState.h"
#include "script/binding/LuaTable.h"
#include "scriptapi/ScriptApi.h"

namespace {

class BindingsTest : public gameplaytest::GameplayTest {
protected:
    // The types are registered first, so that Bind finds them when it fills this state.
    BindingsTest() {
        Orvane::Lua::ScriptApi::Register();
        Gameplay::RegisterScriptBindings();
        Orvane::Lua::LuaBinder::Bind(lua);
    }
    ~BindingsTest() override {
        Gameplay::UnregisterScriptBindings();
        Orvane::Lua::ScriptApi::Unregister();
        // HorizontalValue belongs to the class, not to one stick, so a value left here would leak
        // into the next test.
        Gameplay::Joystick::HorizontalValue = 0;
    }
    // Runs the expression as its own chunk, so it sees globals but no locals of earlier chunks.
    // The parentheses keep only the first result.
    Framework::Value Eval(const std::string& expression) {
        lua.DoString("__result = (" + expression + ")");
        return lua.GetTable("_G")->GetValue("__result");
    }

    std::string Text(const std::string& expression) { return Eval(expression).ToString(); }

    Orvane::Lua::LuaState lua;
};

}  // namespace

TEST_F(BindingsTest, ScriptsReachTheComponentsTheirFieldsAndClassValues) {
    // A class value is bound as a function: HorizontalValue(0.5) writes it and HorizontalValue()
    // reads it.
    lua.DoString(R"(
        local go = OrlaxEngine.Zorvid.New('area')
        rect = go:AddComponent('Gameplay.ElseBattleRect')
        rect.FishNodePos = {x = 30, y = 0, z = 10}
        rect:SetFishNode(90, 0)
        clicks = 0
        local click = go:AddComponent('Gameplay.TouchClick')
        click.onClick = function(c) clicks = clicks + 1 end
        Gameplay.Joystick.HorizontalValue(0.5)
    )");
    // The half turn comes out as -180, so 180 itself is outside the result range.
    EXPECT_EQ(Text("Gameplay.QuatTools.ToBiPolar(180)"), "-180");
    // -2 outweighs 1, so the result is the whole negative y axis. Plain normalising would give
    // about -0.89 instead.
    EXPECT_EQ(Text("Gameplay.QuatTools.GetAxis({x = 0, y = -2, z = 1}).y"), "-1");
    EXPECT_EQ(Text("rect.FishNodePos.x"), "30");
    EXPECT_EQ(Text("rect:GetFishDirAngle()"), "90");
    EXPECT_EQ(Text("Gameplay.Joystick.HorizontalValue()"), "0.5");
    EXPECT_EQ(Gameplay::Joystick::HorizontalValue, 0.5f);
    auto* click = OrlaxEngine::Zorvid::Find("area")->GetComponent<Gameplay::TouchClick>();
    // Stops the test if the component is missing or the script's handler did not arrive, since
    // calling an empty function would throw.
    ASSERT_TRUE(click && click->onClick);
    // Calls the Lua function from C++; it adds one to the script's global counter.
    click->onClick(click);
    EXPECT_EQ(Text("clicks"), "1");
    // select('#') counts the values passed to it. The inner call comes last in the argument list,
    // so both of its results are passed on and counted.
    EXPECT_EQ(Text("select('#', Gameplay.HUDLocator.WorldPosToScreenPos({x = 0, y = 0, z = 0}))"), "2");
}

TEST_F(BindingsTest, ScriptsDriveTheFishEntityAndTheEntityController) {
    // Logic positions are whole numbers in thousandths, so 1000 stands for 1 unit. The LL suffix
    // makes a 64-bit integer rather than a Lua number. The fish is moved to (0, 0, 8000) before
    // the rod force is asked for, so that it lies straight ahead.
    lua.DoString(R"(
        local go = OrlaxEngine.Zorvid.New('hooked')
        fish = go:AddComponent('Gameplay.Entity.FishEntity')
        fish:InitMode(true, 40)
        fish:Logic_ResetValue(FIXEDMATH.FInt3.New(1000, 2000, 8000))
        fish:Logic_SetFishForce(FIXEDMATH.FInt3.New(1000, 0, 0), FIXEDMATH.FInt.New(5LL))
        flat = fish:Visual_GetPos(true)
        fishForce = fish:Logic_GetFishForceValue()
        fish:Logic_ResetValue(FIXEDMATH.FInt3.New(0, 0, 8000))
        dir, force = fish:Logic_GetRodForceByAngle(0)
        crab = OrlaxEngine.Zorvid.New('crab')
        ctrl = crab:AddComponent('Gameplay.Entity.CommonEntityController')
        ctrl.pos = {x = 3, y = 4, z = 5}
        ctrl.rot = {x = 0, y = 0, z = 0, w = 1}
        ctrl:Sync()
        ornament = ctrl:ShowOrnament('', nil, '', {x = 0, y = 0, z = 0}, {x = 0, y = 0, z = 0, w = 1})
    )");
    // The x of 1000 becomes 1 in the visual position, and passing true flattens the height of 2000
    // to 0.
    EXPECT_EQ(Text("flat.x"), "1");
    EXPECT_EQ(Text("flat.y"), "0");
    EXPECT_EQ(Text("fishForce.i"), "5");
    // The logic position stays in thousandths, unlike the visual one above.
    EXPECT_EQ(Text("fish:Logic_GetPos(true).z"), "8000");
    // The fish is at positive z, so the rod pulls it back along negative z with a direction of
    // length 1000.
    EXPECT_EQ(Text("dir.z"), "-1000");
    EXPECT_EQ(Text("force"), "5000");
    EXPECT_EQ(Text("fish.syncPosSpeed"), "1");
    // Rounded to tenths, because a float near 0.2 would not print as exactly 0.2: 0.2 * 10 + 0.5
    // is 2.5, and the floor is 2.
    EXPECT_EQ(Text("math.floor(ctrl.syncSpeed * 10 + 0.5)"), "2");
    EXPECT_EQ(Text("ornament"), "0");
    // Sync carried the controller's pos over to the object's transform.
    EXPECT_EQ(Text("crab.transform.position.z"), "5");
    // TickPhysic on a fish without InitMode must raise a script error. The message is kept in err
    // and checked at the end of the test to name the missing call.
    lua.DoString(
        "ok, err = pcall(function() "
        "OrlaxEngine.Zorvid.New('early'):AddComponent('Gameplay.Entity.FishEntity'):TickPhysic(0.1) end)");
    // tostring runs inside Lua and gives a lower-case word, whereas a boolean read through Text
    // comes out as "True" or "False".
    EXPECT_EQ(Text("tostring(ok)"), "false");
    // The fight recorder reads the hooked fish's forces from a script fish record.
    lua.DoString(R"(
        fish:Logic_SetFishForce(FIXEDMATH.FInt3.New(0, 0, 1000), FIXEDMATH.FInt.New(7LL))
        sample = Tools.BattleDebugger.FishData.Create({FishEntity = fish, AI = 3})
    )");
    // The recorder takes the force set just before it, 7, and not the earlier 5.
    EXPECT_EQ(Text("sample.FishForceSize.i"), "7");
    EXPECT_EQ(Text("sample.FishForceDir.z"), "1000");
    EXPECT_EQ(Text("sample.AI"), "3");
    EXPECT_NE(Text("err").find("InitMode"), std::string::npos);
}

TEST_F(BindingsTest, ScriptsSetUpTheRodAndUseItsHelpers) {
    // The line ends and hand bones are assigned before InitRod, which sets the rod up from them.
    lua.DoString(R"(
        local go = OrlaxEngine.Zorvid.New('rod')
        local start = OrlaxEngine.Zorvid.New('tip')
        rod = go:AddComponent('Gameplay.RodController')
        rod.RodLineStart = start.transform
        rod.RodLineEnd = start.transform
        rod.handBones = {OrlaxEngine.Zorvid.New('Palm').transform}
        rod:InitRod()
        rod:setLineBlend(1.5)
        rod:SetRodLookAtWeight(2)
        dir, value = Gameplay.BattleHelper.GetRodForceByPosAngle({x = 0, y = 0, z = -1}, 0, 2)
        curve = Gameplay.LineSmooth.MakeSmoothCurve({{x = 0, y = 0, z = 0}, {x = 2, y = 0, z = 0}}, 1)
        loader = go:AddComponent('Gameplay.Pool.SfxAssetLoader')
    )");
    EXPECT_EQ(Text("rod:getLineBlend()"), "1.5");
    // A weight of 2 is cut to 1, while the line blend of 1.5 above is kept as given.
    EXPECT_EQ(Text("rod:GetLookAtWeight()"), "1");
    EXPECT_EQ(Text("rod:GetLineRenderer() ~= nil"), "True");
    EXPECT_EQ(Text("rod.transformLookAt.zorvid.name"), "RodLookat");
    // The dictionary is keyed by the bone object's name, so the list entry called Palm is found as
    // handBoneDict.Palm.
    EXPECT_EQ(Text("rod.handBoneDict.Palm.zorvid.name"), "Palm");
    EXPECT_EQ(Text("value"), "3");
    // The position lies at z = -1 and the angle is 0, so the force points the opposite way,
    // towards positive z.
    EXPECT_EQ(Text("dir.z"), "1");
    // Two input points with a smoothness of 1 give two points back, so nothing is inserted between
    // them.
    EXPECT_EQ(Text("#curve"), "2");
    EXPECT_EQ(Text("loader.localScale.x"), "1");
    EXPECT_EQ(Text("Gameplay.Pool.SfxAssetLoader.RootPath()"), "Assets/InBundle/UI/Sfx/UI_Moldel/{0}.moldel");
    auto* rod = OrlaxEngine::Zorvid::Find("rod")->GetComponent<Gameplay::RodController>();
    ASSERT_NE(rod, nullptr);
    EXPECT_TRUE(rod->IsInit());
    EXPECT_EQ(rod->RodLines().size(), 1u);
}

TEST_F(BindingsTest, ScriptsDriveTheStickThroughItsPointerHandlersAndReachTheEnumerations) {
    using OrlaxEngine::Zorvid;
    Zorvid* area = Zorvid::Create("stick");
    area->AddComponent<OrlaxEngine::RectTransform>()->SetSizeDelta({2000, 2000});
    Zorvid* bg = Zorvid::Create("bg");
    bg->transform()->SetParent(area->transform());
    // The background is 400 wide, so its edge is 200 from the centre; the stick values below
    // follow from this.
    bg->AddComponent<OrlaxEngine::RectTransform>()->SetSizeDelta({400, 400});
    bg->AddComponent<OrlaxEngine::UI::Image>();
    Zorvid* knob = Zorvid::Create("knob");
    knob->transform()->SetParent(bg->transform());
    knob->AddComponent<OrlaxEngine::RectTransform>();
    knob->AddComponent<OrlaxEngine::UI::Image>();
    // The object stays inactive until both images are assigned, so the stick does not wake without
    // them.
    lua.DoString(R"(
        local area = OrlaxEngine.Zorvid.Find('stick')
        local bg = OrlaxEngine.Zorvid.Find('stick/bg'):GetComponent(OrlaxEngine.UI.Image)
        local knob = OrlaxEngine.Zorvid.Find('stick/bg/knob'):GetComponent(OrlaxEngine.UI.Image)
        area:SetActive(false)
        stick = area:AddComponent('Gameplay.Joystick')
        stick.jsContainer = bg
        stick.joystick = knob
        area:SetActive(true)
    )");
    Frame();  // the stick takes its own rectangle at start
    auto press = std::make_shared<OrlaxEngine::EventSystems::PointerEventData>();
    const OrlaxEngine::Vector3 centre = bg->transform()->position();
    // 100 to the right of the centre over a half width of 200 gives the expected value of 0.5.
    press->position = {centre.x + 100, centre.y};
    // Push leaves the event data on the Lua stack and lua_setglobal pops it into a global. Both
    // sides share the object, so later changes in C++ reach the script.
    Orvane::Lua::Push(lua.L(), press);
    lua_setglobal(lua.L(), "press");
    // The value is saved between press and release, because the release sets it back to 0. A drag
    // without data must then leave it at 0.
    lua.DoString(R"(
        stick:OnPointerDown(press)
        down = Gameplay.Joystick.HorizontalValue()
        stick:OnPointerUp(press)
        stick:OnDrag(nil)
    )");
    EXPECT_EQ(Text("down"), "0.5");
    EXPECT_EQ(Text("Gameplay.Joystick.HorizontalValue()"), "0");

    // Pointer data the script kept past its raycaster: the handler goes on without a press camera.
    Zorvid* eye = Zorvid::Create("eye");
    eye->AddComponent<OrlaxEngine::Camera>();
    // The raycaster is destroyed with its object on the next line, so the event data keeps a
    // reference to a dead component.
    press->pointerPressRaycast.module = eye->AddComponent<OrlaxEngine::EventSystems::PhysicsRaycaster>();
    OrlaxEngine::Object::DestroyImmediate(eye);
    Frame();
    lua.DoString("stick:OnDrag(press)");
    // The press position has not changed, so the drag gives 0.5 again even without the camera.
    EXPECT_EQ(Text("Gameplay.Joystick.HorizontalValue()"), "0.5");
    EXPECT_EQ(Text("stick.joystick.zorvid.name"), "knob");
    EXPECT_EQ(Text("stick.baseRect ~= nil"), "True");
    EXPECT_EQ(Text("Gameplay.e_JoystickType.Floating"), "1");
    EXPECT_EQ(Text("FishCollectionNode.UIType.fish_info_bottom"), "3");
    // The enumeration's values can be reached through the owning class as well as through UIType.
    EXPECT_EQ(Text("FishCollectionNode.fish_info_left"), "1");

    lua.DoString(R"(
        local cam = OrlaxEngine.Zorvid.New('vcam')
        noise = cam:AddComponent('Gameplay.CameraNoiseCtrl')
        noise:SetAmplitude(2)
    )");
    EXPECT_EQ(Text("noise.vCamera == nil"), "True");
    // With no virtual camera to act on, the amplitude of 2 is not kept and reads as 0.
    EXPECT_EQ(Text("noise:GetAmplitude()"), "0");
}

TEST_F(BindingsTest, ScriptsReadTheBackgroundAndTagRegistriesAsTables) {
    // Both objects are switched off while their fields are filled, so that the dictionaries are
    // built on waking from a complete list and a set tag.
    lua.DoString(R"(
        local host = OrlaxEngine.Zorvid.New('scene')
        host:SetActive(false)
        bg = host:AddComponent('FishSceneBG')
        bg.BGList = {OrlaxEngine.Zorvid.New('sea'), OrlaxEngine.Zorvid.New('lake')}
        host:SetActive(true)
        local tagged = OrlaxEngine.Zorvid.New('dock')
        tagged:SetActive(false)
        tagged:AddComponent('StaticTagNode').Tag = 'pier'
        tagged:SetActive(true)
        bg:SetSceneBG('lake')
    )");
    EXPECT_EQ(Text("bg.BGDict.sea.name"), "sea");
    // SetSceneBG switches on the background with the given name and leaves the other one off.
    EXPECT_EQ(Text("bg.BGDict.lake.activeSelf"), "True");
    EXPECT_EQ(Text("bg.BGDict.sea.activeSelf"), "False");
    // The table is keyed by the tag, pier, and the entry is the object that carries it, dock.
    EXPECT_EQ(Text("StaticTagNode.TagDict().pier.name"), "dock");
    OrlaxEngine::Object::DestroyImmediate(OrlaxEngine::Zorvid::Find("dock"));
    // Destroying the object takes its tag out of the table, so a script does not find a dead
    // entry.
    EXPECT_EQ(Text("StaticTagNode.TagDict().pier == nil"), "True");
    // The table belongs to the class and outlives this test, so it is emptied for the next one.
    Gameplay::StaticTagNode::TagDict.clear();
}
