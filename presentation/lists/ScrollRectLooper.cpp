#include "presentation/lists/ScrollRectLooper.h"

#include <cmath>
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
}  // namespace

void ScrollRectLooper::Awake() {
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
    const float pitchX = static_cast<float>(cellSize.x + spacing.x),
                pitchY = static_cast<float>(cellSize.y + spacing.y);
    int cells = 0;
    if (scrollType == ScrollType::Vertical) {
        horizontalCount = pitchX > 0 ? static_cast<int>(std::floor(w / pitchX)) : 0;
        verticalCount = pitchY > 0 ? static_cast<int>(std::ceil(h / pitchY)) : 0;
        cells = horizontalCount * (verticalCount + 2);
    } else {
        horizontalCount = pitchX > 0 ? static_cast<int>(std::ceil(w / pitchX)) : 0;
        verticalCount = pitchY > 0 ? static_cast<int>(std::floor(h / pitchY)) : 0;
        cells = verticalCount * (horizontalCount + 2);
    }
    Transform* parent = templ->transform()->parent();
    for (int i = 0; i < cells; ++i) {
        Zorvid* copy = Cloning::Instantiate(*templ, parent);
        copy->transform()->SetLocalPosition(Vector3::zero());
        copy->transform()->SetLocalScale(Vector3::one());
        auto* view = copy->AddComponent<ScrollRectLooperView>();
        view->index = i;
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
        const float x =
            static_cast<float>(left + cellSize.x / 2 + (i % horizontalCount) * (cellSize.x + spacing.x));
        const float y =
            static_cast<float>(-top - cellSize.y / 2 - (i / horizontalCount) * (cellSize.y + spacing.y));
        cell->transform()->SetLocalPosition({x, y, cell->transform()->localPosition().z});
    }
}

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
    const float height = static_cast<float>((count + horizontalCount - 1) / horizontalCount) *
                         static_cast<float>(spacing.y + cellSize.y);
    // Resizing re-anchors every cell under the content; the same height changes nothing.
    if (cached.y != height) content->SetSizeDelta({cached.x, height});
    Debug::Log("cached = " + SizeText(cached) + "    height = " + Framework::NumberToString(height));
}
