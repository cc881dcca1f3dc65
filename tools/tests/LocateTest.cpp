/*
 * Finds UI elements from '>'-separated locator texts and from instance ids over a small canvas
 * tree, then reads values from the elements found. A "locator" steps from parent to direct child,
 * while an "offspring_locator" may skip levels; both give a list that the readers take as input.
 * The last test goes the other way, writing each object's path onto it and using that text to find
 * the object again. The tests share the tree built by the fixture, and some add to it or change
 * it.
 */
#include <stdexcept>

#include "UiStandIn.h"
#include "engine/events/Input.h"
#include "engine/runtime/Debug.h"
#include "tools/automation/Locate.h"
#include "tools/automation/LocatorPath.h"

namespace {

using OrlaxEngine::Zorvid;
using Tools::Automation::ElementList;
using Tools::Automation::Locate;

class LocateTest : public toolstest::AutomationTest {
protected:
    LocateTest() { BuildUi(); }
    static std::vector<std::string> Names(const ElementList& list) { return Locate::GetNameList(list); }
    // The JSON key chooses the kind of walk: this helper asks for direct children, and the one
    // below asks for descendants at any depth.
    static ElementList Child(const char* path) { return Locate::LocateTransform({{"locator", path}}); }
    static ElementList Offspring(const char* path) {
        return Locate::LocateTransform({{"offspring_locator", path}});
    }
};

// Empty segments have to survive the split because the child walk gives them a meaning: all active
// children of the current elements.
TEST_F(LocateTest, SplittingKeepsEmptySegments) {
    EXPECT_EQ(Locate::Split("A>>B"), (std::vector<std::string>{"A", "", "B"}));
    EXPECT_EQ(Locate::Split("A>"), (std::vector<std::string>{"A", ""}));
    EXPECT_EQ(Locate::Split(""), (std::vector<std::string>{""}));
}

TEST_F(LocateTest, ChildWalks) {
    EXPECT_EQ(Child("UICanvas>Default>BattlePanel>btn_cast"), ElementList{cast->transform()});
    EXPECT_TRUE(Child("UICanvas>Default>Hidden>btn_cast").empty());  // inactive on the way
    EXPECT_TRUE(Child("UICanvas>Default>Hidden").empty());
    // The trailing empty segment selects Default's active children, so the inactive "Hidden" is
    // missing from the list.
    EXPECT_EQ(Names(Child("UICanvas>Default>")), (std::vector<std::string>{"BattlePanel", "Deep"}));
    // Two empty segments go down two levels, collecting the children of both BattlePanel and Deep.
    EXPECT_EQ(Names(Child("UICanvas>Default>>")).size(), 5u + 1u);  // panel's five and Deep's Inner
    EXPECT_TRUE(Child("UICanvas/Default>BattlePanel").empty());     // the '/' root walks its segment twice
    EXPECT_TRUE(Child("Nothing>Default").empty());
    // With neither key present the result is an empty list, not an error.
    EXPECT_TRUE(Locate::LocateTransform(nlohmann::ordered_json::object()).empty());
    // "locator" wins over "offspring_locator".
    EXPECT_EQ(Locate::LocateTransform(
                  {{"offspring_locator", "UICanvas>btn_cast"}, {"locator", "UICanvas>Default"}}),
              ElementList{defaults->transform()});
}

TEST_F(LocateTest, DescendantWalksTakeTheFirstHitAndFailWithoutARoot) {
    OrlaxEngine::LogCapture log;
    EXPECT_EQ(Offspring("UICanvas>btn_cast"), ElementList{cast->transform()});
    EXPECT_TRUE(log.Has("curTransform:btn_cast"));
    // Naming Inner on the way narrows the search to its subtree, so the deeper button is found in
    // place of the panel's.
    EXPECT_EQ(Offspring("UICanvas>Inner>btn_cast"), ElementList{deepCast->transform()});
    // A direct child of the name is preferred over a deeper one met earlier.
    Zorvid* direct = Box("btn_cast", Zorvid::Find("UICanvas/Default/Deep"));
    EXPECT_EQ(Offspring("Deep>btn_cast"), ElementList{direct->transform()});
    // An unknown root throws here, while the child walk above answers the same case with an empty
    // list.
    EXPECT_THROW(Offspring("Nothing>btn_cast"), std::runtime_error);
}

TEST_F(LocateTest, InstanceIdWalksSkipInactiveObjects) {
    // One active object, one inactive object and an id that belongs to nothing; the last two are
    // passed over without an error.
    const std::vector<int> ids = {cast->GetInstanceID(), hiddenCast->GetInstanceID(), 987654};
    EXPECT_EQ(Locate::GetTransformListByInstanceID(ids, ""), ElementList{cast->transform()});
    // The second argument is a path walked from each object found. The inactive one is dropped
    // before the walk, so only the panel's toggle is returned.
    EXPECT_EQ(
        Locate::GetTransformListByInstanceID({panel->GetInstanceID(), hidden->GetInstanceID()}, "toggle"),
        ElementList{toggle->transform()});
    // An empty path returns the object itself, not its children.
    EXPECT_EQ(Names(Locate::GetTransformListByInstanceID({defaults->GetInstanceID()}, "")),
              (std::vector<std::string>{"Default"}));
}

TEST_F(LocateTest, ReadersSkipOrFailOnMissingComponents) {
    const ElementList mixed = {cast->transform(), slider->transform(), input->transform()};
    // The slider has no text and is passed over, so this result can be shorter than its input and
    // its positions need not match. The slider and toggle readers below throw at an element
    // without their component.
    EXPECT_EQ(Locate::GetTextList(mixed), (std::vector<std::string>{"Cast 鱼", "typed"}));
    EXPECT_THROW(Locate::GetSliderValueList(mixed), std::runtime_error);
    EXPECT_THROW(Locate::GetToggleIsOnList(mixed), std::runtime_error);
    cast->GetComponent<OrlaxEngine::UI::Image>()->sprite = nullptr;
    EXPECT_THROW(Locate::GetImgNameList(mixed), std::runtime_error);
    // The root's parent is none: reading its id fails.
    EXPECT_THROW(Locate::GetInstanceIDList(Locate::GetParentTransformList({canvas->transform()})),
                 std::runtime_error);
    const auto positions = Locate::GetPositionList({cast->transform()}, {800, 600}, nullptr);
    ASSERT_EQ(positions.size(), 1u);
    // Positions are fractions of the given 800 by 600 size, so 0.5 and 0.5 is the middle of the
    // screen.
    EXPECT_FLOAT_EQ(positions[0][0], 0.5f);
    EXPECT_FLOAT_EQ(positions[0][1], 0.5f);
}

TEST_F(LocateTest, TheKeyRWritesLocatorPathsUnderTheCanvas) {
    using Tools::Automation::LocatorPath;
    // Feeds one frame's input and runs that frame, with R either held or released.
    const auto press = [this](bool down) {
        OrlaxEngine::InputFrame frame;
        if (down) frame.keysHeld.insert(OrlaxEngine::KeyCode::R);
        OrlaxEngine::Input::Feed(frame);
        Frame();
    };
    press(true);
    ASSERT_NE(defaults->GetComponent<LocatorPath>(), nullptr);
    EXPECT_EQ(defaults->GetComponent<LocatorPath>()->locatorPath, "UICanvas>Default");
    EXPECT_EQ(hiddenCast->GetComponent<LocatorPath>()->locatorPath,
              "UICanvas>Default>Hidden>btn_cast");  // inactive too
    EXPECT_EQ(cast->GetComponent<LocatorPath>()->instanceId, cast->GetInstanceID());
    // The locator text written finds the object again.
    EXPECT_EQ(Child(cast->GetComponent<LocatorPath>()->locatorPath.c_str()), ElementList{cast->transform()});
    // Created after the first pass, so it carries no path until R is pressed again.
    Zorvid* later = Box("later", panel);
    // The release makes the next press a new one; holding R on would not be a fresh key down.
    press(false);
    press(true);
    ASSERT_NE(later->GetComponent<LocatorPath>(), nullptr);
    EXPECT_EQ(later->GetComponent<LocatorPath>()->locatorPath, "UICanvas>Default>BattlePanel>later");
}

}  // namespace
