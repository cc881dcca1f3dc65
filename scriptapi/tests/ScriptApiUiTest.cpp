/*
 * Builds a grid of three cells in C++, has a script force the layout pass, and checks that
 * positions and sizes cross the script boundary both ways.
 */
#include "engine/objects/Zorvid.h"
#include "engine/ui/UILayout.h"
#include "engine/ui/UIRectTransform.h"
#include "testing/script/ScriptApiFixture.h"

using OrlaxEngine::RectTransform;
using OrlaxEngine::Vector2;
using OrlaxEngine::Zorvid;

namespace {
class UiScriptTest : public scriptapi::ScriptApiTest {};
}  // namespace

TEST_F(UiScriptTest, LayoutRebuildAndRectanglesFromScript) {
    Zorvid* grid = Zorvid::Create("grid");
    grid->AddComponent<RectTransform>()->SetSizeDelta({100, 100});
    auto* layout = grid->AddComponent<OrlaxEngine::UI::GridLayoutGroup>();
    layout->cellSize = {40, 40};
    layout->constraint = OrlaxEngine::UI::GridLayoutGroup::Constraint::FixedColumnCount;
    for (int i = 0; i < 3; ++i) {
        Zorvid* cell = Zorvid::Create("cell" + std::to_string(i));
        cell->transform()->SetParent(grid->transform(), false);
        cell->AddComponent<RectTransform>();
    }
    // pos is left global so that Text can read it after the chunk ends. With 40-unit cells the
    // third one has x = 40 / 2 = 20 and y = -(40 + 40 / 2) = -60, since y grows upwards.
    Run(R"(
        Orvane.Lua.Util.ForceRebuildLayoutImmediate(OrlaxEngine.Zorvid.Find('grid').transform)
        local cell = OrlaxEngine.Zorvid.Find('grid/cell2'):GetComponent(OrlaxEngine.RectTransform)
        pos = cell.anchoredPosition
        cell.sizeDelta = {x = 10, y = 12}
    )");
    // Two columns: the third cell starts the second row, its pivot half a cell in.
    EXPECT_EQ(Text("pos.x .. ',' .. pos.y"), "20,-60");
    // The script assigned a plain table, so the native read shows that it became a Vector2.
    EXPECT_EQ(Zorvid::Find("grid/cell2")->GetComponent<RectTransform>()->sizeDelta(), Vector2(10, 12));
}
