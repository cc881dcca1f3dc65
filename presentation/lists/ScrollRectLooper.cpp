/*
 * Fills a scroll view with a fixed grid of template copies and sizes its content to the active
 * ones. Awake runs Create, which derives rows and columns from the viewport and makes the hidden
 * cells; Start then places them by index through UpdatePosition, which needs the column count from
 * Create. When layout runs, SetLayoutVertical counts the active children and sets the content
 * height. Only vertical scrolling gets positions and a height here; the horizontal type gets just
 * its cells.
 */
#include "presentation/lists/ScrollRectLooper.h"

#include <cmath>
#include <limits>
#include <string>

#include "core/reflection/Value.h"
#include "engine/objects/Cloning.h"
#include "engine/objects/Transform.h"
#include "engine/objects/Zorvid.h"
#include "engine/runtime/Debug.h"
#include "engine/ui/UIRectTransform.h"
#include "engine/ui/UIScrollRect.h"

using namespace OrlaxEngine;

namespace {
std::string RectText(const Rect& r) {
    return "(x:" + Framework::NumberToString(r.x) + ", y:" + Framework::NumberToString(r.y) +
           ", width:" + Framework::NumberToString(r.width) +
           ", height:" + Framework::NumberToString(r.height) + ")";
}
std::string SizeText(Vector2 v) {
    return "(" + Framework::NumberToString(v.x) + ", " + Framework::NumberToString(v.y) + ")";
}

// Rows, columns and cells of absurd sizes (no int holds them) come to none.
int CountOf(double v) {
    // NaN fails both comparisons, so it comes to 0 as well.
    return v > std::numeric_limits<int>::min() && v < std::numeric_limits<int>::max() ? static_cast<int>(v)
                                                                                      : 0;
}
}  // namespace

void ScrollRectLooper::Awake() {
    // Create only appends, so the list must be empty first for indexes to match places in it.
    scrollList.clear();
    Create();
}

void ScrollRectLooper::Start() {
    UpdatePosition();
}

void ScrollRectLooper::Create() {
    UI::ScrollRect* scroll = scrollrect.Get();
    Zorvid* templ = model.Get();
    if (!scroll || !templ) return;
    RectTransform* view =
        scroll->viewport.Get() ? scroll->viewport.Get() : scroll->zorvid()->GetComponent<RectTransform>();
    const Rect viewRect = view ? view->rect() : Rect();
    Debug::Log(RectText(viewRect));
    const float w = viewRect.width - static_cast<float>(left) - static_cast<float>(right);
    const float h = viewRect.height;
    // Summed as doubles, since two large ints could overflow; a pitch of zero or less gives a
    // count of 0 instead of a division by zero.
    const double pitchX = static_cast<double>(cellSize.x) + spacing.x,
                 pitchY = static_cast<double>(cellSize.y) + spacing.y;
    int cells = 0;
    if (scrollType == ScrollType::Vertical) {
        // A 350 by 450 viewport with no padding and 100 by 100 cells without spacing gives
        // floor(3.5) = 3 columns and ceil(4.5) = 5 rows, so 3 * (5 + 2) = 21 cells. Padding wider
        // than the viewport makes the column count negative, which UpdatePosition and
        // SetLayoutVertical turn away.
        horizontalCount = pitchX > 0 ? CountOf(std::floor(w / static_cast<float>(pitchX))) : 0;
        verticalCount = pitchY > 0 ? CountOf(std::ceil(h / static_cast<float>(pitchY))) : 0;
        cells = CountOf(static_cast<double>(horizontalCount) * (static_cast<double>(verticalCount) + 2));
    } else {
        horizontalCount = pitchX > 0 ? CountOf(std::ceil(w / static_cast<float>(pitchX))) : 0;
        verticalCount = pitchY > 0 ? CountOf(std::floor(h / static_cast<float>(pitchY))) : 0;
        cells = CountOf(static_cast<double>(verticalCount) * (static_cast<double>(horizontalCount) + 2));
    }
    Transform* parent = templ->transform()->parent();
    for (int i = 0; i < cells; ++i) {
        Zorvid* copy = Cloning::Instantiate(*templ, parent);
        copy->transform()->SetLocalPosition(Vector3::zero());
        copy->transform()->SetLocalScale(Vector3::one());
        auto* view = copy->AddComponent<ScrollRectLooperView>();
        view->index = i;
        // Cells start inactive, so SetLayoutVertical leaves them out until they are switched on.
        copy->SetActive(false);
        scrollList.emplace_back(view);
    }
    templ->SetActive(false);
}

void ScrollRectLooper::UpdatePosition() {
    // A viewport narrower than one cell has no column: nothing can be placed.
    if (scrollType != ScrollType::Vertical || horizontalCount <= 0) return;
    for (const auto& ref : scrollList) {
        ScrollRectLooperView* cell = ref.Get();
        if (!cell) continue;
        const int i = cell->index;
        // Wide: a template's sizes may exceed what an int sum holds.
        const double x =
            static_cast<double>(left) + cellSize.x / 2 +
            static_cast<double>(i % horizontalCount) * (static_cast<double>(cellSize.x) + spacing.x);
        // Rows go down in negative y. With 3 columns of 100 by 100 cells and no padding or
        // spacing, index 4 is column 1, row 1, and goes to (150, -150).
        const double y =
            -static_cast<double>(top) - cellSize.y / 2 -
            static_cast<double>(i / horizontalCount) * (static_cast<double>(cellSize.y) + spacing.y);
        cell->transform()->SetLocalPosition(
            {static_cast<float>(x), static_cast<float>(y), cell->transform()->localPosition().z});
    }
}

// Counts direct children by their own active flag, whatever the state of their parents.
int ScrollRectLooper::GetActiveChildCount(const Transform& transform) {
    int n = 0;
    for (int i = 0; i < transform.childCount(); ++i)
        if (transform.GetChild(i)->zorvid()->activeSelf()) ++n;
    return n;
}

void ScrollRectLooper::SetLayoutHorizontal() {
    Debug::Log("SetLayoutHorizontal");
}

void ScrollRectLooper::SetLayoutVertical() {
    UI::ScrollRect* scroll = scrollrect.Get();
    if (!scroll || scroll->horizontal || horizontalCount <= 0 || !scroll->content.Get()) return;
    const int count = GetActiveChildCount(*transform());
    Debug::Log("activeChildCount = " + std::to_string(count));
    RectTransform* content = scroll->content.Get();
    const Vector2 cached = content->sizeDelta();
    // Rounds up to whole rows: 7 active cells in 3 columns give (7 + 2) / 3 = 3 rows, 300 high at
    // a pitch of 100.
    const float height = static_cast<float>((count + horizontalCount - 1) / horizontalCount) *
                         static_cast<float>(static_cast<double>(spacing.y) + cellSize.y);
    // Resizing re-anchors every cell under the content; the same height changes nothing.
    if (cached.y != height) content->SetSizeDelta({cached.x, height});
    Debug::Log("cached = " + SizeText(cached) + "    height = " + Framework::NumberToString(height));
}
