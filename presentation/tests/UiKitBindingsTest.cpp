// The scripts' side of the fitted label, the language helper hook, the tip tool, the animator
// group, the fly-to movement and the spin.
#include <gtest/gtest.h>

#include <memory>

#include "engine/animation/Animator.h"
#include "engine/assets/Assets.h"
#include "engine/objects/Transform.h"
#include "engine/objects/Zorvid.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Player.h"
#include "engine/ui/UIRectTransform.h"
#include "presentation/layout/LayoutAdapters.h"
#include "presentation/layout/LayoutBindings.h"
#include "presentation/text/FittedText.h"
#include "presentation/text/LanguageHelper.h"
#include "presentation/text/TextBindings.h"
#include "presentation/visual/AnimatorGroup.h"
#include "presentation/visual/Motion.h"
#include "presentation/visual/VisualBindings.h"
#include "script/binding/LuaBinder.h"
#include "script/binding/LuaState.h"
#include "script/binding/LuaTable.h"
#include "scriptapi/ScriptApi.h"

namespace {

using namespace OrlaxEngine;

// Runs Lua chunks against real components in a state private to each test, while the bindings are
// registered outside that state and must be taken out again afterwards.
class UiKitBindingsTest : public ::testing::Test {
protected:
    // Every binding set is registered before Bind is called on the Lua state. The destructor
    // unregisters them in reverse order, while lua, being a member, still exists.
    UiKitBindingsTest() {
        Debug::SetEcho(false);
        Orvane::Lua::ScriptApi::Register();
        Presentation::RegisterTextBindings();
        Presentation::RegisterLayoutBindings();
        Presentation::RegisterVisualBindings();
        Orvane::Lua::LuaBinder::Bind(lua);
    }
    ~UiKitBindingsTest() override {
        Presentation::UnregisterVisualBindings();
        Presentation::UnregisterLayoutBindings();
        Presentation::UnregisterTextBindings();
        Orvane::Lua::ScriptApi::Unregister();
    }
    // Evaluates one expression by storing it in the global __result and reading that back as a
    // string. Each call is a chunk of its own, so it sees the globals of earlier scripts but not
    // their locals; that is why the scripts below leave shown, side and heard global.
    std::string Text(const std::string& expression) {
        lua.DoString("__result = (" + expression + ")");
        return lua.GetTable("_G")->GetValue("__result").ToString();
    }
    // The clock is advanced first, so the step that follows sees the new time.
    void Frame(double seconds = 0.25) {
        clock->Advance(seconds);
        player.Step();
    }
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    Player player{clock};
    Orvane::Lua::LuaState lua;
};

TEST_F(UiKitBindingsTest, ScriptsFitLabelsAndAttachLanguageHelpers) {
    Zorvid* z = Zorvid::Create("title");
    z->AddComponent<RectTransform>()->SetSizeDelta({400, 27.5f});
    // Best fit has to be set while the object is inactive, because the label captures its fitting
    // settings when it wakes.
    z->SetActive(false);
    auto* label = z->AddComponent<TextForCHS>();
    label->resizeTextForBestFit = true;
    z->SetActive(true);
    LogCapture logs;
    lua.DoString(R"(
        local t = OrlaxEngine.Zorvid.Find('title')
        local label = t:GetComponent('TextForCHS')
        label.text = 'short line'
        shown = label.text
        Orvane.Lua.Util.AddLanguageHelper(t.transform, '', '', 7)
    )");
    EXPECT_EQ(Text("shown"), "short line");
    // Assigning text from Lua runs the size search too: a box 27.5 high takes a line of size 27.
    EXPECT_EQ(label->fontSize, 27);
    ASSERT_NE(z->GetComponent<LanguageHelper>(), nullptr);
    // The helper is added and keeps its id even though the record cannot be read. The object has
    // no parent, so the logged path is just its name.
    EXPECT_EQ(z->GetComponent<LanguageHelper>()->id, 7);
    EXPECT_TRUE(logs.Has(LogType::Log, "[LanguageHelper]  id : 7 t_panellanguage error.  title"))
        << "no tables open";
}

TEST_F(UiKitBindingsTest, ScriptsPlaceTipsRunSequencesAndMoveItems) {
    Zorvid* frame = Zorvid::Create("frame");
    frame->AddComponent<RectTransform>()->SetSizeDelta({2000, 1000});
    Zorvid* tips = Zorvid::Create("tips");
    tips->transform()->SetParent(frame->transform(), false);
    tips->AddComponent<RectTransform>()->SetSizeDelta({200, 100});
    frame->AddComponent<::UI::TipsPosTool>();
    Zorvid* goods = Zorvid::Create("goods");
    // The goods stand left of and above the frame's position, which makes the tool choose side 3
    // for the tip.
    goods->transform()->SetPosition({-300, 200, 0});

    auto controller = std::make_shared<RuntimeAnimatorController>("items");
    controller->states = {"pop"};
    Zorvid* group = Zorvid::Create("group");
    // The items get their animators before the group component is added, and both share one
    // controller that knows only the state pop.
    for (const char* name : {"a", "b"}) {
        Zorvid* item = Zorvid::Create(name);
        item->transform()->SetParent(group->transform(), false);
        item->AddComponent<Animator>()->runtimeAnimatorController = controller;
    }
    group->AddComponent<::UI::AnimatorGroup>();
    Zorvid* coin = Zorvid::Create("coin");
    coin->AddComponent<::UI::ItemMove>();
    coin->AddComponent<SimpleRotate>();

    // PlaySequence takes the finishing callback first, then the one for ends, then the one for
    // starts. heard must exist before the call, as start0 is reported from within it. PlayItems
    // takes a Lua list of indexes counted from 0 and reports nothing.
    lua.DoString(R"(
        local tool = OrlaxEngine.Zorvid.Find('frame'):GetComponent('UI.TipsPosTool')
        tool.frameRect = OrlaxEngine.Zorvid.Find('frame'):GetComponent('OrlaxEngine.RectTransform')
        tool.tips = OrlaxEngine.Zorvid.Find('tips'):GetComponent('OrlaxEngine.RectTransform')
        tool:SetTipsPos(OrlaxEngine.Zorvid.Find('goods').transform, 1, {x = 0, y = 0}, {x = 0, y = 0, z = 0})
        side = tool.tipsPos

        heard = {}
        local g = OrlaxEngine.Zorvid.Find('group'):GetComponent('UI.AnimatorGroup')
        g:PlaySequence(0.5, 'pop', function() heard[#heard + 1] = 'done' end,
                       function(i) heard[#heard + 1] = 'end' .. i end,
                       function(i) heard[#heard + 1] = 'start' .. i end)
        g:PlayItems('pop', {1, 0})

        local coin = OrlaxEngine.Zorvid.Find('coin')
        coin:GetComponent('SimpleRotate').speed = 90
        coin:GetComponent('UI.ItemMove'):Move(OrlaxEngine.Zorvid.Find('frame').transform,
            OrlaxEngine.Zorvid.Find('goods').transform, 0.5, function() heard[#heard + 1] = 'arrived' end, 0)
    )");
    EXPECT_EQ(Text("side"), "3") << "RDown";
    // Six frames make 1.5 s. At 0.5 s the first item ends and the second starts; the coin's flight
    // also lasts 0.5 s, but its arrival is reported a frame later, at 0.75 s; the second end and
    // done follow at 1 s. An end carries the number of items finished, so it is one ahead of the
    // matching start.
    for (int i = 0; i < 6; ++i) Frame();
    EXPECT_EQ(Text("table.concat(heard, ',')"), "start0,end1,start1,arrived,end2,done");
    EXPECT_NEAR(coin->transform()->position().x, -300, 1e-3f);
    EXPECT_EQ(coin->GetComponent<SimpleRotate>()->speed, 90.0f);
}

}  // namespace
