/*
 * Runs widget components through a live script state and checks the outcome from both sides. The
 * fixture registers the script API and the widget bindings, then binds them into its own state.
 * The test has one Lua chunk build and drive the components, then compares script expressions as
 * text and reads the same components from C++.
 */
#include <gtest/gtest.h>

#include "engine/objects/Zorvid.h"
#include "engine/runtime/Player.h"
#include "presentation/input/GentlyRotation.h"
#include "presentation/widgets/PointerWidgets.h"
#include "presentation/widgets/SmallComponents.h"
#include "presentation/widgets/WidgetBindings.h"
#include "script/binding/LuaBinder.h"
#include "script/binding/LuaState.h"
#include "script/binding/LuaTable.h"
#include "scriptapi/ScriptApi.h"

namespace {

class WidgetBindingsTest : public ::testing::Test {
protected:
    // Both registrations come before Bind, so the state is bound with the script API and the
    // widget classes already registered.
    WidgetBindingsTest() {
        Orvane::Lua::ScriptApi::Register();
        UI::RegisterWidgetBindings();
        Orvane::Lua::LuaBinder::Bind(lua);
    }
    // Undoes the registrations in reverse order. This body runs before the members are destroyed,
    // so the state still exists while the bindings are withdrawn.
    ~WidgetBindingsTest() override {
        UI::UnregisterWidgetBindings();
        Orvane::Lua::ScriptApi::Unregister();
    }
    // Evaluates an expression by storing it in the global __result and reading that back through
    // _G. Booleans come out as "True" or "False".
    std::string Text(const std::string& expression) {
        lua.DoString("__result = (" + expression + ")");
        return lua.GetTable("_G")->GetValue("__result").ToString();
    }
    OrlaxEngine::Player player{std::make_shared<OrlaxEngine::ManualClock>()};
    Orvane::Lua::LuaState lua;
};

TEST_F(WidgetBindingsTest, ScriptsDriveTheButtonAndTheSwipeAndTuneTheRotation) {
    // Apart from go, the names are globals on purpose: Text and the later chunk reach them by
    // name.
    lua.DoString(R"(
        local go = OrlaxEngine.Zorvid.New('ui')
        vb = go:AddComponent('UI.VirtualButton')
        seen = ''
        vb.OnButtonDown = function(b, e) seen = seen .. 'down' .. e.pointerId end
        clickId = vb:add_OnButtonClick(function(b, e) seen = seen .. ' click' end)
        vb:OnPointerDown(nil)
        held = vb.isHold
        vb:SetInteractable(false)
        vb.isOn = false
        dd = go:AddComponent('UI.DragDir')
        dd.DirValue = 0.9
        pad = go:AddComponent('UI.GamePadBtn')
        pad.BtnName = 'Fire1'
        rot = go:AddComponent('Framework.Utils.OrlaxEx.GentlyRotation')
        rot.maxXAngle = 0
        rot:SaveInitAngle()
        empty = go:AddComponent('OrlaxEngine.UI.Empty4Raycast')
        pass = go:AddComponent('TransimButton')
    )");
    // One OnPointerDown(nil) yields both parts: the assigned handler adds "down" and pointer id 0,
    // the added one " click".
    EXPECT_EQ(Text("seen"), "down0 click");
    EXPECT_EQ(Text("held"), "True");
    EXPECT_EQ(Text("vb.isInteractable"), "False");
    EXPECT_EQ(Text("vb.OnButtonDown"), "True");
    EXPECT_EQ(Text("vb.cdProgress"), "0");
    OrlaxEngine::Zorvid* go = OrlaxEngine::Zorvid::Find("ui");
    ASSERT_NE(go, nullptr);
    EXPECT_FALSE(go->GetComponent<UI::VirtualButton>()->isOn);
    EXPECT_FLOAT_EQ(go->GetComponent<UI::DragDir>()->DirValue, 0.9f);
    EXPECT_EQ(go->GetComponent<UI::GamePadBtn>()->BtnName, "Fire1");
    EXPECT_EQ(go->GetComponent<Framework::Utils::OrlaxEx::GentlyRotation>()->maxXAngle, 0);
    EXPECT_NE(go->GetComponent<OrlaxEngine::UI::Empty4Raycast>(), nullptr);
    EXPECT_NE(go->GetComponent<TransimButton>(), nullptr);
    lua.DoString("vb.OnButtonDown = nil; vb:remove_OnButtonClick(clickId)");
    EXPECT_EQ(go->GetComponent<UI::VirtualButton>()->OnButtonDown.Count(), 0u);
    EXPECT_EQ(go->GetComponent<UI::VirtualButton>()->OnButtonClick.Count(), 0u);
}

}  // namespace
