/*
 * Centres a page-sized grid cell in the view and moves the content by whole pages. Awake and
 * Update keep the grid's padding matched to the view's size. OnEndDrag picks a page from where the
 * content was left and tweens to it, while SetCurrentPage jumps there at once; both shrink the
 * previous page, update the indicator, enlarge the new page and raise onScroll last. prevPageIndex
 * links one change to the next, and the stored tweens let a new change stop those still running.
 */
#include "presentation/lists/PagingScrollViewController.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/Tween.h"
#include "engine/animation/Tweens.h"
#include "engine/objects/Object.h"
#include "engine/objects/Transform.h"
#include "engine/objects/Zorvid.h"
#include "engine/ui/UIRectTransform.h"
#include "engine/ui/UIScrollRect.h"
#include "engine/ui/UIToggle.h"
#include "presentation/detail/IntRange.h"

using namespace OrlaxEngine;

namespace {
// Halves go to the even neighbour, as the layout's rounding does; beyond the int range the
// nearest end (a content dragged far past the last page snaps to it).
int RoundEven(float v) {
    return Presentation::detail::SaturatingInt(std::nearbyint(static_cast<double>(v)));
}
}  // namespace

// Looked up on first use, and again if the cached reference has become null.
RectTransform* ViewController::CachedRectTransform() {
    if (!cachedRectTransform.Get()) cachedRectTransform = zorvid()->GetComponent<RectTransform>();
    return cachedRectTransform.Get();
}

UI::ScrollRect* PagingScrollViewController::CachedScrollRect() {
    if (!cachedScrollRect.Get()) cachedScrollRect = zorvid()->GetComponent<UI::ScrollRect>();
    return cachedScrollRect.Get();
}

UI::GridLayoutGroup* PagingScrollViewController::Grid() {
    UI::ScrollRect* scroll = CachedScrollRect();
    RectTransform* content = scroll ? scroll->content.Get() : nullptr;
    return content ? content->zorvid()->GetComponent<UI::GridLayoutGroup>() : nullptr;
}

// Each direct child of the content counts as one page, in the same numbering that SetScale uses to
// fetch a page.
int PagingScrollViewController::PageCount() {
    UI::ScrollRect* scroll = CachedScrollRect();
    RectTransform* content = scroll ? scroll->content.Get() : nullptr;
    return content ? content->transform()->childCount() : 0;
}

void PagingScrollViewController::Awake() {
    onScroll = std::make_shared<PagingScrollEvent>();
    UpdateView();
}

void PagingScrollViewController::Update() {
    RectTransform* own = CachedRectTransform();
    if (!own) return;
    const Rect r = own->rect();
    // Only a change of size matters to the padding, so a view that merely moves is left alone.
    if (r.width != currentViewRect.width || r.height != currentViewRect.height) UpdateView();
}

void PagingScrollViewController::UpdateView() {
    RectTransform* own = CachedRectTransform();
    if (!own) return;
    currentViewRect = own->rect();
    UI::GridLayoutGroup* grid = Grid();
    if (!grid) return;
    // Equal padding on both sides centres a page: a view 500 wide with cells 400 wide gets (500 -
    // 400) * 0.5 = 50 left and right.
    const int horizontal = RoundEven((currentViewRect.width - grid->cellSize.x) * 0.5f);
    const int vertical = RoundEven((currentViewRect.height - grid->cellSize.y) * 0.5f);
    grid->padding = {horizontal, horizontal, vertical, vertical};
}

void PagingScrollViewController::SetScale(int index, float scale, bool animated) {
    UI::ScrollRect* scroll = CachedScrollRect();
    RectTransform* content = scroll ? scroll->content.Get() : nullptr;
    Transform* page = content ? content->transform()->GetChild(index) : nullptr;
    if (!page) return;
    // A tween still running on this page would overwrite the scale set below, so it is killed
    // first. An index without a page has already returned.
    if (auto running = m_scaling.find(page); running != m_scaling.end()) {
        if (running->second) running->second->Kill();
        m_scaling.erase(running);
    }
    if (animated)
        m_scaling[page] = Tweening::Tweens::DOScale(page, scale, animationDuration);
    else
        page->SetLocalScale({scale, scale, scale});
}

void PagingScrollViewController::OnEndDrag(EventSystems::PointerEventData& eventData) {
    UI::ScrollRect* scroll = CachedScrollRect();
    UI::GridLayoutGroup* grid = Grid();
    if (!scroll || !grid || !scroll->content.Get()) return;
    scroll->StopMovement();
    RectTransform* content = scroll->content.Get();
    const int pages = PageCount();
    if (!scroll->horizontal && !scroll->vertical) return;
    if (pages == 0) return;  // nothing to snap to
    const bool horizontal = scroll->horizontal;
    // Later pages lie to the right or below, so the content moves towards negative x but positive
    // y. With cells 400 wide and spacing 20 the pitch is -420: content left at x = -800 gives 1.9,
    // which rounds to page 2, whose resting place is -840. If both axes are enabled, horizontal
    // wins.
    const float pitch =
        horizontal ? -(grid->cellSize.x + grid->spacing.x) : grid->cellSize.y + grid->spacing.y;
    Vector2 at = content->anchoredPosition();
    int n = RoundEven((horizontal ? at.x : at.y) / pitch);
    const float delta = horizontal ? eventData.delta.x : eventData.delta.y;
    // A flick too short to reach the next page still turns it if the last movement was at least 4
    // units. From page 1 at x = -430 the rounding stays at 1, but a delta of -10 makes it 2.
    if (n == prevPageIndex && std::fabs(delta) >= 4) {
        content->SetAnchoredPosition(horizontal ? Vector2(at.x + delta, at.y) : Vector2(at.x, at.y + delta));
        if (horizontal)
            n = delta <= 0 ? n + 1 : n - 1;
        else
            n = delta >= 0 ? n + 1 : n - 1;
    }
    // A flick on the first or last page steps outside the range. The zero-page return above keeps
    // the upper bound from falling below the lower.
    n = std::clamp(n, 0, pages - 1);
    // If the page has not changed, this tween is killed by the SetScale call for n further down,
    // and the page ends at inScale.
    SetScale(prevPageIndex, 1, true);
    prevPageIndex = n;
    // Read again because the flick may have moved the content since the first reading.
    at = content->anchoredPosition();
    if (m_snap) m_snap->Kill();
    m_snap = Tweening::Tweens::DOAnchorPos(
        content, horizontal ? Vector2(pitch * n, at.y) : Vector2(at.x, pitch * n), animationDuration);
    if (PageControl* control = pageControl.Get()) control->SetCurrentPage(n);
    SetScale(n, inScale, true);
    if (onScroll) onScroll->Invoke(n);  // none before the component wakes
}

void PagingScrollViewController::SetCurrentPage(int index) {
    UI::ScrollRect* scroll = CachedScrollRect();
    UI::GridLayoutGroup* grid = Grid();
    if (!scroll || !grid || !scroll->content.Get()) return;
    scroll->StopMovement();
    if (!scroll->horizontal && !scroll->vertical) return;
    RectTransform* content = scroll->content.Get();
    if (m_snap) m_snap->Kill();  // a snap still running would carry the content back
    m_snap = nullptr;
    // With no pages the upper bound becomes 0, so index 0 is used and the listeners are still
    // told, unlike after a drag.
    index = std::clamp(index, 0, std::max(PageCount() - 1, 0));
    SetScale(prevPageIndex, 1, false);
    prevPageIndex = index;
    const Vector2 at = content->anchoredPosition();
    if (scroll->horizontal)
        content->SetAnchoredPosition({-(grid->cellSize.x + grid->spacing.x) * index, at.y});
    else
        content->SetAnchoredPosition({at.x, (grid->cellSize.y + grid->spacing.y) * index});
    if (PageControl* control = pageControl.Get()) control->SetCurrentPage(index);
    SetScale(index, inScale, false);
    // Raised last, so a listener finds the content, indicator and prevPageIndex already on the new
    // page.
    if (onScroll) onScroll->Invoke(index);
}
