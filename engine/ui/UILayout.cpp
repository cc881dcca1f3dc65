/*
 * Places grid cells and fits rectangles to their content, on demand. A rebuild goes depth first,
 * so a parent is laid out after everything below it; on one object the fitters run first, then the
 * layout groups, then other layout controllers. The grid derives its column and row counts in
 * GridSize for both placing and measuring, so the two agree.
 */
#include "engine/ui/UILayout.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/objects/Transform.h"
#include "engine/objects/Zorvid.h"
#include "engine/ui/UIRectTransform.h"
#include "engine/ui/UIText.h"

namespace OrlaxEngine::UI {
namespace {

// Direct children in sibling order, without inactive ones or those lacking a RectTransform; their
// index here decides their cell.
std::vector<RectTransform*> ActiveChildren(const Component& c) {
    std::vector<RectTransform*> out;
    Transform* t = c.transform();
    for (int i = 0; t && i < t->childCount(); ++i) {
        Transform* child = t->GetChild(i);
        if (!child->zorvid()->activeInHierarchy()) continue;
        if (auto* rt = child->GetComponent<RectTransform>()) out.push_back(rt);
    }
    return out;
}

}  // namespace

void GridLayoutGroup::GridSize(int n, int& columns, int& rows) const {
    const auto* rt = GetComponent<RectTransform>();
    const float width = rt ? rt->rect().width : 0;
    const float height = rt ? rt->rect().height : 0;
    columns = 1;
    rows = 1;
    if (constraint == Constraint::FixedColumnCount) {
        columns = std::max(1, constraintCount);
        // Integer division rounded up: 5 children in 2 columns give (5 + 1) / 2 = 3 rows.
        rows = (n + columns - 1) / columns;
    } else if (constraint == Constraint::FixedRowCount) {
        rows = std::max(1, constraintCount);
        columns = (n + rows - 1) / rows;
    } else if (startAxis == Axis::Horizontal) {
        // n cells have only n - 1 gaps, so one spacing is added to the width before dividing.
        // Width 320, cell 100, spacing 10 and no padding give 330 / 110 = 3 columns. The 0.001
        // keeps an exact fit from being rounded down, and at least one column remains however
        // narrow the rectangle.
        columns =
            std::max(1, static_cast<int>(std::floor((width - padding.horizontal() + spacing.x + 0.001f) /
                                                    (cellSize.x + spacing.x))));
        rows = (n + columns - 1) / columns;
    } else {
        rows = std::max(1, static_cast<int>(std::floor((height - padding.vertical() + spacing.y + 0.001f) /
                                                       (cellSize.y + spacing.y))));
        columns = (n + rows - 1) / rows;
    }
    // An empty grid has no cells, so its preferred size is the padding alone.
    if (n == 0) rows = columns = 0;
}

Vector2 GridLayoutGroup::preferredSize() const {
    int cols, rows;
    GridSize(static_cast<int>(ActiveChildren(*this).size()), cols, rows);
    return {padding.horizontal() + cols * cellSize.x + std::max(0, cols - 1) * spacing.x,
            padding.vertical() + rows * cellSize.y + std::max(0, rows - 1) * spacing.y};
}

void GridLayoutGroup::SetLayout() {
    const std::vector<RectTransform*> children = ActiveChildren(*this);
    const auto* self = GetComponent<RectTransform>();
    if (!self) return;
    int cols, rows;
    GridSize(static_cast<int>(children.size()), cols, rows);
    const bool right = startCorner == Corner::UpperRight || startCorner == Corner::LowerRight;
    const bool lower = startCorner == Corner::LowerLeft || startCorner == Corner::LowerRight;
    for (std::size_t i = 0; i < children.size(); ++i) {
        const int idx = static_cast<int>(i);
        // Filling by rows with 3 columns, index 4 lands in column 1, row 1. The loop runs only
        // with children, so neither divisor is zero.
        int col = startAxis == Axis::Horizontal ? idx % cols : idx / rows;
        int row = startAxis == Axis::Horizontal ? idx / cols : idx % rows;
        // Other start corners mirror the index across the full grid, so a partly filled last row
        // starts from the right side too.
        if (right) col = cols - 1 - col;
        if (lower) row = rows - 1 - row;
        RectTransform* c = children[i];
        // Cells sit in the parent's rectangle from its upper-left corner.
        c->SetAnchorMin({0, 1});
        c->SetAnchorMax({0, 1});
        c->SetSizeDelta(cellSize);
        // The position is that of the pivot, hence the pivot share of the cell. Column 1 with cell
        // 100, spacing 10, no padding and pivot 0.5 gives x = 110 + 50 = 160.
        const float x = padding.left + col * (cellSize.x + spacing.x) + cellSize.x * c->pivot().x;
        // Measured downwards from the top edge and negated below, as y points up.
        const float y = padding.top + row * (cellSize.y + spacing.y) + cellSize.y * (1 - c->pivot().y);
        c->SetAnchoredPosition({x, -y});
    }
}

void ContentSizeFitter::SetLayout() {
    auto* rt = GetComponent<RectTransform>();
    if (!rt) return;
    // The current size is the fallback when the object has neither a layout group nor a text; a
    // group takes precedence over a text.
    Vector2 preferred = rt->rect().size();
    if (auto* group = GetComponent<LayoutGroup>())
        preferred = group->preferredSize();
    else if (auto* text = GetComponent<Text>())
        preferred = {text->preferredWidth(), text->preferredHeight()};
    // Each axis is fitted on its own, and MinSize shrinks it to 0.
    if (horizontalFit != FitMode::Unconstrained)
        rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal,
                                      horizontalFit == FitMode::MinSize ? 0.0f : preferred.x);
    if (verticalFit != FitMode::Unconstrained)
        rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical,
                                      verticalFit == FitMode::MinSize ? 0.0f : preferred.y);
}

namespace {
void Rebuild(Transform* t) {
    // Children come first because their layout may change sizes that the parent's layout then
    // works with.
    for (int i = 0; i < t->childCount(); ++i) Rebuild(t->GetChild(i));
    if (!t->zorvid()->activeInHierarchy()) return;
    // Fitters go before groups because a flexible grid counts its columns or rows from the
    // rectangle's current size.
    for (auto* f : t->GetComponents<ContentSizeFitter>())
        if (f->isActiveAndEnabled()) f->SetLayout();
    for (auto* g : t->GetComponents<LayoutGroup>())
        if (g->isActiveAndEnabled()) g->SetLayout();
    for (auto* c : t->GetComponents<Component>()) {
        // ILayoutController is not a Component, so implementers are found by casting each
        // component.
        auto* controller = dynamic_cast<ILayoutController*>(c);
        if (!controller || !c->isActiveAndEnabled()) continue;
        controller->SetLayoutHorizontal();
        controller->SetLayoutVertical();
    }
}
}  // namespace

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* root) {
    if (root && root->transform()) Rebuild(root->transform());
}

}  // namespace OrlaxEngine::UI
