/*
 * Fits panels to Screen::safeArea in three ways that differ in when they react. SafeArea shifts a
 * panel from its starting position and looks for a new orientation about once a second. SafeAreaV2
 * converts the area into its parent's space and recomputes in LateUpdate after a size change.
 * SafeAreaShow compares the area every frame and writes it as anchors, with a log line for each
 * change applied.
 */
#include "presentation/layout/SafeArea.h"

#include "core/reflection/NumberText.h"
#include "engine/objects/Zorvid.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Time.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/UICanvas.h"
#include "engine/ui/UIRectTransform.h"

using namespace OrlaxEngine;

void SafeArea::Start() {
    Panel = GetComponent<RectTransform>();
    // The shifts start from this saved position, so repeated refreshes do not add up.
    if (Panel) localPos = Panel->localPosition();
    Refresh();
}

void SafeArea::Update() {
    time -= Time::deltaTime();
    if (time >= 0) return;
    time = 1;
    if (Screen::orientation() == tmp) return;
    tmp = Screen::orientation();
    Refresh();
}

Rect SafeArea::GetSafeArea() {
    return Screen::safeArea();
}

void SafeArea::Refresh() {
    ApplySafeArea(GetSafeArea());
}

void SafeArea::ApplySafeArea(Rect r) {
    LastSafeArea = r;
    RectTransform* panel = Panel.Get();
    if (!panel) return;
    bool left = leftAlign, right = rightAlign, top = topAlign, bottom = bottomAlign;
    // With no side chosen, the anchors decide: both x anchors at 0 mean left, both at 1 mean
    // right. An axis stretched from 0 to 1 hugs neither side and is not shifted.
    if (!left && !right && !top && !bottom) {
        const Vector2 lo = panel->anchorMin(), hi = panel->anchorMax();
        left = lo.x == 0 && hi.x == 0;
        right = lo.x == 1 && hi.x == 1;
        top = lo.y == 1 && hi.y == 1;
        bottom = lo.y == 0 && hi.y == 0;
    }
    // An inset of 44 with a limit of 30 moves the panel by 30; with -1 it moves by the full 44.
    const auto capped = [](float inset, float max) { return max != -1 && inset > max ? max : inset; };
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    // A corner panel keeps the shifts of both its sides, and its depth is not the safe area's.
    Vector3 p = localPos;
    if (left) p.x += capped(r.x, limit.x);
    if (right) p.x -= capped(w - r.x - r.width, limit.y);
    if (top) p.y -= capped(h - r.y - r.height, limit.z);
    if (bottom) p.y += capped(r.y, limit.w);
    if (left || right || top || bottom) panel->SetLocalPosition(p);
}

void SafeAreaV2::Awake() {
    _rectTransform = GetComponent<RectTransform>();
    UpdateSafeArea(false);
}

void SafeAreaV2::OnEnable() {
    UpdateSafeArea(false);
}

void SafeAreaV2::OnRectTransformDimensionsChange() {
    // Only marks the change. Writing the offsets in UpdateSafeArea may itself raise this callback;
    // the next LateUpdate then finds the same offsets and stops there.
    if (zorvid()->activeInHierarchy()) sizeChanged = true;
}

void SafeAreaV2::LateUpdate() {
    if (!sizeChanged) return;
    sizeChanged = false;
    UpdateSafeArea(false);
}

void SafeAreaV2::UpdateSafeArea(bool force) {
    RectTransform* rt = _rectTransform.Get();
    if (!rt || !zorvid()->activeInHierarchy()) return;
    auto* canvas = zorvid()->GetComponentInParent<UI::Canvas>();
    RectTransform* parent = rt->parent();
    if (!canvas || !parent) return;
    const Rect area = Screen::safeArea();
    const Camera* cam = canvas->eventCamera();
    const auto localMin =
        RectTransformUtility::ScreenPointToLocalPointInRectangle(parent, {area.x, area.y}, cam);
    const auto localMax = RectTransformUtility::ScreenPointToLocalPointInRectangle(
        parent, {area.x + area.width, area.y + area.height}, cam);
    if (!localMin || !localMax) return;
    const Rect pr = parent->rect();
    // Offsets are measured from the parent's own corners, which suits anchors stretched over the
    // parent. If the parent spans x from -500 to 500 and the area from -456 to 460, the offsets
    // are 44 and -40.
    Vector2 offsetMin{localMin->x - pr.x, localMin->y - pr.y};
    Vector2 offsetMax{localMax->x - (pr.x + pr.width), localMax->y - (pr.y + pr.height)};
    const auto moved = [](Vector2 a, Vector2 b) { return (a - b).sqrMagnitude() >= 1e-10f; };
    if (!force && !moved(offsetMin, _lastMin) && !moved(offsetMax, _lastMax)) return;
    // Stored before the ignored sides are replaced, so the comparison above is between safe-area
    // values, not between what the panel received.
    _lastMin = offsetMin;
    _lastMax = offsetMax;
    const Vector2 curMin = rt->offsetMin(), curMax = rt->offsetMax();
    if (_ignoreLeft) offsetMin.x = curMin.x;
    if (_ignoreBottom) offsetMin.y = curMin.y;
    if (_ignoreRight) offsetMax.x = curMax.x;
    if (_ignoreTop) offsetMax.y = curMax.y;
    rt->SetOffsetMin(offsetMin);
    rt->SetOffsetMax(offsetMax);
}

void SafeAreaShow::Awake() {
    Panel = GetComponent<RectTransform>();
    Refresh();
}

void SafeAreaShow::Update() {
    Refresh();
}

Rect SafeAreaShow::GetSafeArea() {
    return Screen::safeArea();
}

void SafeAreaShow::Refresh() {
    const Rect r = GetSafeArea();
    if (r != LastSafeArea) ApplySafeArea(r);
}

void SafeAreaShow::ApplySafeArea(Rect r) {
    LastSafeArea = r;
    RectTransform* panel = Panel.Get();
    if (!panel) return;
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    // Anchors are fractions of the screen: an area from x = 100, 1800 wide, on a 2000 px screen
    // gives 0.05 and 0.95. This fits the safe area only if the parent covers the whole screen.
    panel->SetAnchorMin({r.x / w, r.y / h});
    panel->SetAnchorMax({(r.x + r.width) / w, (r.y + r.height) / h});
    using Framework::FormatGeneral;
    Debug::Log("New safe area applied to " + name() + ": x=" + FormatGeneral(r.x) + ", y=" +
                   FormatGeneral(r.y) + ", w=" + FormatGeneral(r.width) + ", h=" + FormatGeneral(r.height) +
                   " on full extents w=" + std::to_string(Screen::width()) +
                   ", h=" + std::to_string(Screen::height()),
               this);
}
