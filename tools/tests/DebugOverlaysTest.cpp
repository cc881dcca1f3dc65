// The scripts' text overlay, the debug-window layout helper and the components of test scenes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/events/Input.h"
#include "engine/objects/Transform.h"
#include "engine/objects/Zorvid.h"
#include "engine/rendering/Renderer.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Player.h"
#include "engine/runtime/Screen.h"
#include "engine/ui/IMGUI.h"
#include "testing/script/BoundState.h"
#include "tools/debug/GUIRectHelper.h"
#include "tools/debug/SceneTestComponents.h"
#include "tools/debug/ServerTimerDisplay.h"

namespace {

using OrlaxEngine::GUI;
using OrlaxEngine::Rect;
using OrlaxEngine::Zorvid;
using Tools::GUIRectHelper;

// Compares with a small tolerance because positions such as 36.8 are sums of floats and need not
// be exact.
void ExpectRect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.x, x, 1e-4f);
    EXPECT_NEAR(r.y, y, 1e-4f);
    EXPECT_NEAR(r.width, w, 1e-4f);
    EXPECT_NEAR(r.height, h, 1e-4f);
}

// Each rectangle starts 2 past the end of the one before, down the column or along the row. From y
// = 1 with a height of 15.9 the next starts at 1 + 15.9 + 2 = 18.9; in the row, x goes from 1 to 1
// + 60 + 2 = 63.
TEST(GUIRectHelperTest, ColumnAndRowLayoutsAndTheirArea) {
    GUIRectHelper column;
    ExpectRect(column.GetRect(), 1, 1, 60, 15.9f);
    ExpectRect(column.GetRect(), 1, 18.9f, 60, 15.9f);
    ExpectRect(column.GetRect(), 1, 36.8f, 60, 15.9f);
    ExpectRect(column.CurrentAreaRect(), 1, 1, 60, 52.7f);  // (1, 1) to (61, 53.7)
    ExpectRect(column.LastRect(), 1, 36.8f, 60, 15.9f);

    GUIRectHelper row;
    row.SetIsHorizontal(true);
    ExpectRect(row.GetRect(), 1, 1, 60, 15.9f);
    ExpectRect(row.GetRect(), 63, 1, 60, 15.9f);
    // Only the width is given, so the height stays at the default of 15.9.
    ExpectRect(row.GetRect(10), 125, 1, 10, 15.9f);
    row.SetLastRect({125, -5, 10, 30});  // replaces the last one and widens the area
    ExpectRect(row.CurrentAreaRect(), 1, -5, 134, 31);

    // Initialize starts a column again from the new origin and defaults.
    row.Initialize(Rect(10, 20, 30, 5));
    EXPECT_FALSE(row.IsHorizontal());
    // The first rectangle sits 1 in from the given origin on both axes, and the size passed to
    // Initialize becomes the new default.
    ExpectRect(row.GetRect(), 11, 21, 30, 5);
    // The y comes from the previous rectangle, 21 + 5 + 2 = 28, and not from the size asked for
    // here.
    ExpectRect(row.GetRect(8, 2), 11, 28, 8, 2);
    // Only the two rectangles handed out since Initialize are counted, so the row's earlier
    // entries are gone.
    EXPECT_EQ(row.m_Dict.size(), 2u);
}

// A narrow character takes half the font size and a wide one the full size. At size 14, "abc" is 3
// x 7 = 21 and the wide character with "a" is 14 + 7; at size 20, "ab" is 2 x 10.
TEST(GUIRectHelperTest, StringWidthAndLineHeightOfTheDefaultFont) {
    GUIRectHelper helper;
    EXPECT_EQ(helper.DefaultFont()->name(), "Arial");
    EXPECT_EQ(helper.DefaultFont()->fontSize(), 14);
    EXPECT_FLOAT_EQ(helper.GetGUIStringWidth("abc"), 21);
    EXPECT_FLOAT_EQ(helper.GetGUIStringWidth("鱼a"), 14 + 7);
    auto big = OrlaxEngine::Font::CreateDynamicFontFromOSFont("Arial", 20);
    EXPECT_FLOAT_EQ(helper.GetGUIStringWidth("ab", big.get()), 20);
    EXPECT_FLOAT_EQ(helper.GetDefaultFontLineHeight(), 16);
    // The shared helper is one per type argument, so windows that use different types do not
    // disturb each other's layout.
    EXPECT_NE(&Tools::GUIRectHelperFor<int>::Instance(), &Tools::GUIRectHelperFor<float>::Instance());
    EXPECT_EQ(&Tools::GUIRectHelperFor<int>::Instance(), &Tools::GUIRectHelperFor<int>::Instance());
}

// Runs a player on a hand-driven clock at a fixed screen size. The script service has to be
// installed before a test runs script text that calls DrawOn, and it is removed again afterwards.
class DebugOverlayTest : public ::testing::Test {
protected:
    DebugOverlayTest() {
        OrlaxEngine::Debug::SetEcho(false);
        OrlaxEngine::Screen::SetResolution(800, 600);
        Tools::ServerTimerDisplay::InstallScriptService();
    }
    ~DebugOverlayTest() override { Tools::ServerTimerDisplay::RemoveScriptService(); }
    // The given keys are the complete set held in this frame, so calling it without arguments
    // releases everything. Input and clock are set before the step because the components read
    // them during it.
    void Frame(std::vector<OrlaxEngine::KeyCode> keys = {}) {
        OrlaxEngine::InputFrame input;
        for (auto key : keys) input.keysHeld.insert(key);
        OrlaxEngine::Input::Feed(input);
        // Without this, labels drawn in earlier frames would still be in the list and a hidden
        // overlay would look visible.
        GUI::ClearCalls();
        clock->Advance(0.02);
        player.Step();
    }
    std::vector<GUI::Call> Labels() const {
        std::vector<GUI::Call> out;
        for (const auto& c : GUI::calls())
            if (c.kind == "Label") out.push_back(c);
        return out;
    }
    // Must stay declared before player, which is constructed from it.
    std::shared_ptr<OrlaxEngine::ManualClock> clock = std::make_shared<OrlaxEngine::ManualClock>();
    OrlaxEngine::Player player{clock};
};

TEST_F(DebugOverlayTest, DrawOnShowsHidesAndSkipsAnEmptyText) {
    luatest::RunInBoundState("Orvane.Lua.Util.DrawOn(true, '12:00:05')");
    Frame();
    auto labels = Labels();
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0].text, "12:00:05");
    // The label starts 20 in from the top left and runs to the screen's edges: 800 - 20 = 780 and
    // 600 - 20 = 580.
    ExpectRect(labels[0].position, 20, 20, 780, 580);
    EXPECT_EQ(labels[0].style.fontSize, 40);
    EXPECT_EQ(labels[0].style.textColor, OrlaxEngine::Color::white());
    EXPECT_EQ(labels[0].style.alignment, OrlaxEngine::UI::TextAnchor::UpperLeft);
    Zorvid* object = Zorvid::Find(Tools::ServerTimerDisplay::OBJECT_NAME);
    ASSERT_NE(object, nullptr);

    luatest::RunInBoundState("Orvane.Lua.Util.DrawOn(false, '12:00:05')");
    Frame();
    EXPECT_TRUE(Labels().empty());
    // Hiding disables the component and keeps its object, which the next DrawOn uses again.
    EXPECT_FALSE(object->GetComponent<Tools::ServerTimerDisplay>()->enabled());

    luatest::RunInBoundState("Orvane.Lua.Util.DrawOn(true, '')");
    Frame();
    EXPECT_TRUE(Labels().empty());
    // An empty text turns the overlay on but draws no label, so enabled and visible are separate
    // states.
    EXPECT_TRUE(object->GetComponent<Tools::ServerTimerDisplay>()->enabled());
    EXPECT_EQ(Zorvid::Find(Tools::ServerTimerDisplay::OBJECT_NAME), object);  // one object, kept
}

TEST_F(DebugOverlayTest, SceneTestKeysStartTheirLoadsInOrder) {
    std::vector<std::pair<std::string, bool>> loads;
    // Replaces the static loader with a recorder, so no scene is really loaded and the order of
    // the requests can be compared.
    Framework::Test::SceneManTest::loadSceneBackground = [&](const std::string& scene, bool fromBundle) {
        loads.emplace_back(scene, fromBundle);
        return true;
    };
    Zorvid::Create("scene test")->AddComponent<Framework::Test::SceneManTest>();
    // One frame without keys comes first, so that the keys in the next frame count as newly
    // pressed.
    Frame();
    Frame({OrlaxEngine::KeyCode::T, OrlaxEngine::KeyCode::E});
    Frame({OrlaxEngine::KeyCode::T, OrlaxEngine::KeyCode::E});  // held, not down again
    Frame({OrlaxEngine::KeyCode::R});
    // Both keys of the first press start a load in that same frame, the repeated frame adds
    // nothing, and R adds the third.
    EXPECT_EQ(loads, (std::vector<std::pair<std::string, bool>>{
                         {"A02_0desert", true}, {"A01_1ship", true}, {"A01_0ship", true}}));
    // The recorder refers to a local variable of this test, so it must not stay in the static
    // after the test ends.
    Framework::Test::SceneManTest::loadSceneBackground = nullptr;
}

TEST_F(DebugOverlayTest, BoneListsGoToTheDataFolder) {
    // The process id in the name keeps test runs that overlap from sharing a folder.
    const auto dir = std::filesystem::temp_directory_path() / ("bone_list_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string previous = OrlaxEngine::Application::persistentDataPath();
    OrlaxEngine::Application::SetPersistentDataPath(dir.string());

    Zorvid* root = Zorvid::Create("Root");
    Zorvid* spine = Zorvid::Create("Spine");
    Zorvid* hidden = Zorvid::Create("Hidden");
    Zorvid* head = Zorvid::Create("Head");
    spine->transform()->SetParent(root->transform(), false);
    head->transform()->SetParent(spine->transform(), false);
    hidden->transform()->SetParent(root->transform(), false);
    hidden->SetActive(false);
    auto* skinned = Zorvid::Create("Body")->AddComponent<OrlaxEngine::SkinnedMeshRenderer>();
    // The order is deliberately not that of the hierarchy, so the second file shows whether the
    // array's own order is kept.
    skinned->bones = {head->transform(), root->transform()};
    auto* list = Zorvid::Create("lister")->AddComponent<Tools::BoneNameList>();
    list->RootBone = root->transform();
    list->mr = skinned;
    Frame();
    // Both keys go down in one frame, and both files are expected from it.
    Frame({OrlaxEngine::KeyCode::S, OrlaxEngine::KeyCode::D});

    // Reads in binary so that line ends are compared exactly. A file that was not written reads as
    // an empty string and fails the comparison.
    const auto read = [&](const char* name) {
        std::ifstream in(dir / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    // The hierarchy list goes from parent to child and leaves out the inactive "Hidden"; the
    // renderer's list below follows its bones array.
    EXPECT_EQ(read("bone.txt"), "Root\nSpine\nHead\n");
    EXPECT_EQ(read("bone_mr.txt"), "Head\nRoot\n");
    OrlaxEngine::Application::SetPersistentDataPath(previous);
    std::filesystem::remove_all(dir);
}

}  // namespace
