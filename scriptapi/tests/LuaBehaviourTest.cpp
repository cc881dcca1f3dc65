// LuaBehaviour: the script table named like the object gets its fields and lifecycle calls,
// clicks and pointer events reach script functions, and released functions are never called.
#include <gtest/gtest.h>

#include "engine/ui/UIButton.h"
#include "engine/ui/UIEventTrigger.h"
#include "engine/ui/UIInputField.h"
#include "engine/ui/UIRectTransform.h"
#include "script/LuaBehaviour.h"
#include "script/UILuaEvent.h"
#include "script/binding/LuaFunction.h"
#include "testing/script/ScriptApiFixture.h"

using Framework::Value;
using OrlaxEngine::Zorvid;
using OrlaxEngine::EventSystems::EventTrigger;
using OrlaxEngine::EventSystems::EventTriggerType;
using OrlaxEngine::EventSystems::PointerEventData;
using Orvane::Lua::LuaBehaviour;
using Orvane::Lua::LuaException;

namespace {

// Drives LuaBehaviour and UILuaEvent from both sides: C++ creates objects, presses buttons and
// raises events, while scripts register functions and note what they hear in global tables. The
// script table must exist before the component is added, because adding it already fills the
// table's fields and calls Awake and OnEnable. Start and the end of a destruction are seen only
// after Frame. The noted calls are then compared as one joined string, so their order counts as
// much as their number.
class LuaBehaviourTest : public scriptapi::ScriptApiTest {
protected:
    // A table that notes every call it gets, in order, in `calls`.
    void NotingTable(const std::string& name) {
        // An existing calls list is kept, so several tables can note into one sequence. A call
        // with an argument is noted with the name of that object, as in Awake(Fish); one without
        // is noted bare.
        Run("calls = calls or {}\n" + name + " = {}\n" +
            "for _, f in ipairs({'Awake', 'Start', 'OnEnable', 'OnDisable', 'OnClick', 'OnDestroy'}) do\n" +
            name +
            "[f] = function(arg) calls[#calls + 1] = f .. (arg and ('(' .. arg.name .. ')') or '') end\nend");
    }
    std::string Calls() { return Text("table.concat(calls, ',')"); }
};

TEST_F(LuaBehaviourTest, TheTableGetsTheObjectAndItsLifecycle) {
    NotingTable("Fish");
    Zorvid* fish = Zorvid::Create("Fish");
    auto* behaviour = fish->AddComponent<LuaBehaviour>();
    EXPECT_EQ(Calls(), "Awake(Fish),OnEnable");
    // The object is looked up a second time so that the next check compares two separately
    // obtained script values for equality, not one value with itself.
    Run("Zorvid_Fish = OrlaxEngine.Zorvid.Find('Fish')");
    EXPECT_EQ(Eval("Fish.zorvid == Zorvid_Fish"), Value(true));
    EXPECT_EQ(Eval("Fish.transform == nil"), Value(true));  // not a UI object
    EXPECT_EQ(Eval("Fish.script.zorvid.name"), Value("Fish"));

    // Start comes with this first frame and is not repeated when the object is switched off and on
    // again. OnClick and OnClickEvent both end in the table's OnClick, the latter passing the
    // object along.
    Frame();
    fish->SetActive(false);
    fish->SetActive(true);
    behaviour->OnClick();
    behaviour->OnClickEvent(fish);
    Zorvid::Destroy(fish);
    Frame();
    EXPECT_EQ(Calls(),
              "Awake(Fish),OnEnable,Start,OnDisable,OnEnable,OnClick,OnClick(Fish),OnDisable,OnDestroy");
    EXPECT_EQ(Eval("sarvik.isnull(Fish.zorvid)"), Value(true));  // the table outlives the object

    // A UI object's table gets its rectangle; scripts add the component themselves too.
    Run("Panel = {}\n"
        "local go = OrlaxEngine.Zorvid.New('Panel')\n"
        "go:AddComponent(OrlaxEngine.RectTransform)\n"
        "go:AddComponent(LuaBehaviour)");
    // The rectangle is added before LuaBehaviour, so it is already there when the table's fields
    // are filled.
    EXPECT_EQ(Eval("Panel.transform:GetWidth()"), Value(100));
}

TEST_F(LuaBehaviourTest, AnObjectWithoutATableFailsItsCreation) {
    // Calls() joins this list and would fail on nil, so it is created by hand where NotingTable is
    // not used.
    Run("calls = {}");
    Zorvid::Create("Stray")->AddComponent<LuaBehaviour>();
    // The missing table is logged and does not throw, and no lifecycle function runs.
    EXPECT_TRUE(Logged("Lua table Stray not exists"));
    EXPECT_EQ(Calls(), "");
}

TEST_F(LuaBehaviourTest, ClicksReachTheScriptUntilReleased) {
    NotingTable("Shop");
    Zorvid* shop = Zorvid::Create("Shop");
    // The button sits on an object of its own, so it outlives Shop and can still be pressed while
    // Shop is being destroyed.
    Zorvid* buy = Zorvid::Create("Buy");
    auto* button = buy->AddComponent<OrlaxEngine::UI::Button>();
    auto* behaviour = shop->AddComponent<LuaBehaviour>();
    // OnDestroy is replaced after the component was created and the new function still runs, so
    // the behaviour cannot be holding on to the one it found at creation. A click function
    // receives the object that carries the button, hence the name Buy.
    Run(R"(
        clicks = {}
        local buy = OrlaxEngine.Zorvid.Find('Buy')
        Shop.script:AddClick(buy, function(go) clicks[#clicks + 1] = go.name end)
        Shop.script:AddClick(Shop.zorvid, function() clicks[#clicks + 1] = 'no button' end)
        function Shop.OnDestroy() clicks[#clicks + 1] = 'destroy'; Shop.buy:Press() end
        Shop.buy = buy:GetComponent(OrlaxEngine.UI.Button)
    )");
    EXPECT_EQ(behaviour->ClickCount(), 1u);  // the object without a button registers nothing
    button->Press();
    button->Press();
    EXPECT_EQ(Text("table.concat(clicks, ',')"), "Buy,Buy");
    EXPECT_THROW(Run("Shop.script:AddClick(Shop.buy.zorvid, function() end)"),
                 LuaException);  // registered already
    // The refused second registration must not leave a listener on the button either.
    EXPECT_EQ(button->onClick.Count(), 1u);

    Run("Shop.script:RemoveClick(Shop.buy.zorvid)");
    EXPECT_EQ(button->onClick.Count(), 0u);  // detached, not merely released
    button->Press();
    // Removal frees the button's place, so the same object can be registered again without the
    // error seen above.
    Run("Shop.script:AddClick(Shop.buy.zorvid, function() clicks[#clicks + 1] = 'again' end)");
    button->Press();
    EXPECT_EQ(Text("table.concat(clicks, ',')"), "Buy,Buy,again");

    // Destruction releases the functions before OnDestroy, which presses the button in vain.
    Zorvid::Destroy(shop);
    Frame();
    EXPECT_EQ(Text("table.concat(clicks, ',')"), "Buy,Buy,again,destroy");
}

TEST_F(LuaBehaviourTest, PointerEventsGoToTheirListeners) {
    NotingTable("Map");
    Zorvid* map = Zorvid::Create("Map");
    auto* behaviour = map->AddComponent<LuaBehaviour>();
    // A listener's kind can be given as a name or as an enum value. 'press' is no known name, and
    // it is registered without an error.
    Run(R"(
        heard = {}
        local go = Map.zorvid
        Map.script:AddEventListener(go, function(e) heard[#heard + 1] = 'click' .. e.pointerId end, 'click')
        Map.script:AddEventListener(go, function(e) heard[#heard + 1] = 'drag' .. e.delta.x end, 'drag')
        Map.script:AddEventListener(go, function(e) heard[#heard + 1] = 'down' end, OrlaxEngine.EventSystems.EventTriggerType.PointerDown)
        Map.script:AddEventListener(go, function(e) heard[#heard + 1] = 'press' end, 'press')
    )");
    // The test adds no trigger itself; registering a listener brings one in. ASSERT is used
    // because the lines below dereference the pointer.
    auto* trigger = map->GetComponent<EventTrigger>();
    ASSERT_NE(trigger, nullptr);
    EXPECT_EQ(trigger->triggers.size(), 3u);  // "press" kept its function but got no entry
    EXPECT_EQ(behaviour->ListenerCount(), 4u);
    PointerEventData data;
    data.pointerId = 3;
    data.delta = {2, 0};
    trigger->Raise(EventTriggerType::PointerClick, data);
    trigger->Raise(EventTriggerType::Drag, data);
    trigger->Raise(EventTriggerType::PointerDown, data);
    // No listener was registered for PointerUp, so this raise must leave the list as it is.
    trigger->Raise(EventTriggerType::PointerUp, data);
    EXPECT_EQ(Text("table.concat(heard, ',')"), "click3,drag2,down");

    // Released functions stay silent although their entries remain.
    Run("Map.script:ClearClick()");
    // ClearClick drops the event listeners as well as the clicks, including the 'press' function
    // that never got an entry.
    EXPECT_EQ(behaviour->ListenerCount(), 0u);
    trigger->Raise(EventTriggerType::PointerClick, data);
    EXPECT_EQ(Text("table.concat(heard, ',')"), "click3,drag2,down");

    // RemoveEventListener takes every entry, also those other code added.
    bool other = false;
    // This entry comes from C++ and is unknown to the behaviour, yet it goes too, so code sharing
    // an object's trigger loses its entries here.
    trigger->triggers.push_back({EventTriggerType::PointerClick, [&](PointerEventData&) { other = true; }});
    Run("Map.script:RemoveEventListener(Map.zorvid)");
    EXPECT_TRUE(trigger->triggers.empty());
    trigger->Raise(EventTriggerType::PointerClick, data);
    EXPECT_FALSE(other);

    // A nil object or a nil function is logged and ignored; the script carries on without an
    // error.
    Run("Map.script:AddEventListener(nil, function() end, 'click')");
    EXPECT_TRUE(Logged("LuaBehaviour AddEventListener : zorvid is nil ... "));
    Run("Map.script:AddEventListener(Map.zorvid, nil, 'click')");
    EXPECT_TRUE(Logged("LuaBehaviour AddEventListener : lua function is nil ... "));
}

TEST_F(LuaBehaviourTest, InputFieldEventsReachScriptsUntilReleased) {
    Run("typed = {}\n"
        "function OnType(text) typed[#typed + 1] = 'type:' .. text end\n"
        "function OnSubmit(text) typed[#typed + 1] = 'submit:' .. text end");
    Zorvid* box = Zorvid::Create("box");
    auto* field = box->AddComponent<OrlaxEngine::UI::InputField>();
    auto* events = box->AddComponent<Orvane::Lua::UILuaEvent>();
    // UILuaEvent finds the input field on its own object, so the field is added to the box first.
    // SetText then raises the change event and EndEdit the submit event.
    events->InputOnValueChange(State().GetFunction("OnType"));
    events->InputOnSubmit(State().GetFunction("OnSubmit"));
    field->SetText("carp");
    field->EndEdit();
    EXPECT_EQ(Text("table.concat(typed, ',')"), "type:carp,submit:carp");

    events->Release();
    EXPECT_TRUE(events->functions.empty());
    // An empty function list alone would not show this: the listener must also be gone from the
    // field.
    EXPECT_EQ(field->onValueChanged.Count(), 0u);
    field->SetText("pike");
    field->EndEdit();
    EXPECT_EQ(Text("table.concat(typed, ',')"), "type:carp,submit:carp");

    auto* lonely = Zorvid::Create("lonely")->AddComponent<Orvane::Lua::UILuaEvent>();
    // With no field on the object the call only logs.
    lonely->InputOnValueChange(State().GetFunction("OnType"));
    EXPECT_TRUE(Logged("Can not find \"input\" script ... "));
    EXPECT_EQ(lonely->functions.size(), 1u);  // kept, to be released
}

}  // namespace
