#pragma once
// Automatic layout: a grid of equal cells for the active children, and a fitter that sizes
// a rectangle to its preferred size (from a layout group or a text on the object).
// LayoutRebuilder runs them under a rectangle at once, children before parents.
#include "engine/maths/Vector2.h"
#include "engine/objects/Component.h"

namespace OrlaxEngine {
class RectTransform;
}

namespace OrlaxEngine::UI {

struct RectOffset {
    int left = 0, right = 0, top = 0, bottom = 0;
    int horizontal() const { return left + right; }
    int vertical() const { return top + bottom; }
};

// A component that lays out its own rectangle or children when the layout is rebuilt:
// horizontal first, then vertical.
class ILayoutController {
public:
    virtual ~ILayoutController() = default;
    virtual void SetLayoutHorizontal() = 0;
    virtual void SetLayoutVertical() = 0;
};

class LayoutGroup : public Component {
public:
    RectOffset padding;
    virtual void SetLayout() = 0;
    virtual Vector2 preferredSize() const = 0;
};

class GridLayoutGroup : public LayoutGroup {
public:
    enum class Corner { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Constraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };

    Vector2 cellSize{100, 100};
    Vector2 spacing;
    Corner startCorner = Corner::UpperLeft;
    Axis startAxis = Axis::Horizontal;
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;

    // Cells fill rows (or columns, by startAxis) from the start corner.
    void SetLayout() override;
    Vector2 preferredSize() const override;
    // Columns and rows for n children.
    void GridSize(int n, int& columns, int& rows) const;
};

class ContentSizeFitter : public Component {
public:
    enum class FitMode { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    void SetLayout();
};

struct LayoutRebuilder {
    static void ForceRebuildLayoutImmediate(RectTransform* root);
};

}  // namespace OrlaxEngine::UI
