/*
 * Holds callbacks keyed by a grid entry's number and runs each at most once, when a scroll event
 * or ManualRefresh finds that entry in or near the viewport. Awake finds the enclosing scroll
 * view, caches its viewport, content and grid, and subscribes OnScrollMove, which asks
 * VisibleRange what is due. Registering does not test the entry, so one already in view waits for
 * the next scroll or refresh.
 */
#include "presentation/lists/LateSetActiveGroup.h"

#include <cmath>

#include "engine/objects/Transform.h"
#include "engine/objects/Zorvid.h"
#include "engine/ui/UILayout.h"
#include "engine/ui/UIRectTransform.h"
#include "engine/ui/UIScrollRect.h"
#include "presentation/detail/IntRange.h"
#include "script/binding/LuaFunction.h"

namespace UI {

using namespace OrlaxEngine;

void LateSetActiveGroup::Awake() {
    auto* scroll = zorvid()->GetComponentInParent<OrlaxEngine::UI::ScrollRect>(true);
    scrollRect = scroll;
    if (!scroll) return;
    viewportTr =
        scroll->viewport.Get() ? scroll->viewport.Get() : scroll->zorvid()->GetComponent<RectTransform>();
    contentTr = scroll->content.Get();
    if (RectTransform* content = contentTr.Get())
        gridLayoutGroup = content->zorvid()->GetComponent<OrlaxEngine::UI::GridLayoutGroup>();
    m_listener = scroll->onValueChanged.Add([this](Vector2 p) { OnScrollMove(p); });
}

// The listener captures this, so it has to leave the scroll view before the component goes;
// m_listener is zero when nothing was subscribed.
void LateSetActiveGroup::OnDestroy() {
    if (auto* scroll = scrollRect.Get(); scroll && m_listener) scroll->onValueChanged.Remove(m_listener);
    m_listener = 0;
}

void LateSetActiveGroup::RegisterLateShow(int listIndex, std::shared_ptr<Orvane::Lua::LuaFunction> callback) {
    needShowItemList.push_back({listIndex, std::move(callback), {}});
}

void LateSetActiveGroup::RegisterLateShow(int listIndex, std::function<void()> callback) {
    needShowItemList.push_back({listIndex, nullptr, std::move(callback)});
}

// The bounds are entry numbers counted from 1, with a spare row below the viewport. With 3
// columns, cells 100 high, no spacing or padding, y = 250 and a viewport 300 high, first is 3 * 2
// + 1 = 7 and last is 3 * (5 + 2) = 21. If a part is missing, the range 0 to -1 admits no index.
void LateSetActiveGroup::VisibleRange(int& first, int& last) const {
    first = 0;
    last = -1;
    const RectTransform* content = contentTr.Get();
    const RectTransform* viewport = viewportTr.Get();
    const auto* grid = gridLayoutGroup.Get();
    if (!content || !viewport || !grid) return;
    const float y = content->transform()->localPosition().y;
    const float t = static_cast<float>(grid->padding.top), s = grid->spacing.y, c = grid->cellSize.y;
    const int k = grid->constraintCount;
    const float pitch = s + c;
    if (pitch <= 0) return;
    // Wide and saturated: a content scrolled beyond what an int row count holds is past every entry.
    first = Presentation::detail::SaturatingInt(static_cast<double>(k) * std::floor((y - t - s) / pitch) + 1);
    last = Presentation::detail::SaturatingInt(
        static_cast<double>(k) * (std::floor((y + viewport->rect().height - t + s) / pitch) + 2));
}

void LateSetActiveGroup::OnScrollMove(Vector2) {
    int first = 0, last = -1;
    VisibleRange(first, last);
    std::vector<LateSetActiveConfig> due;
    // Walking backwards keeps the remaining indices valid after each erase; it also means
    // callbacks run in reverse order of registration.
    for (std::size_t i = needShowItemList.size(); i-- > 0;) {
        const int index = needShowItemList[i].listIndex;
        if (index < first || index > last) continue;
        due.push_back(std::move(needShowItemList[i]));
        needShowItemList.erase(needShowItemList.begin() + static_cast<std::ptrdiff_t>(i));
    }
    // Taken out first: a callback may register or clear entries.
    for (const LateSetActiveConfig& entry : due) {
        if (entry.callback && entry.callback->IsAlive()) entry.callback->Call({});
        if (entry.native) entry.native();
    }
}

}  // namespace UI
