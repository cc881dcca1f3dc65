/*
 * Derives a rectangle from its parent's rectangle, the anchors, the size delta and the pivot. Only
 * the local position is stored, in the Transform; the anchored position is computed from it and
 * the anchor reference point. Setters that alter the shape run inside Change, which keeps the
 * anchored positions of all rectangles below and then tells components on resized objects.
 */
#include "engine/ui/UIRectTransform.h"

#include <vector>

#include "engine/objects/Transform.h"
#include "engine/objects/Zorvid.h"
#include "engine/runtime/Screen.h"

namespace OrlaxEngine {
namespace {

// A rectangle's anchored position and size before a change, to restore the one and compare the
// other.
struct Kept {
    RectTransform* rt;
    Vector2 anchored;
    Vector2 size;
};

void Collect(Transform* t, std::vector<Kept>& out) {
    for (int i = 0; i < t->childCount(); ++i) {
        Transform* c = t->GetChild(i);
        if (auto* rt = c->GetComponent<RectTransform>())
            out.push_back({rt, rt->anchoredPosition(), rt->rect().size()});
        // Descends through objects without a RectTransform too, so rectangles further down are
        // also recorded.
        Collect(c, out);
    }
}

}  // namespace

RectTransform* RectTransform::parent() const {
    Transform* t = transform();
    Transform* p = t ? t->parent() : nullptr;
    return p ? p->GetComponent<RectTransform>() : nullptr;
}

// Without a RectTransform directly above, the parent is a screen-sized rectangle centred on the
// origin.
Rect RectTransform::ParentRect() const {
    if (const RectTransform* p = parent()) return p->rect();
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    return {-w * 0.5f, -h * 0.5f, w, h};
}

Rect RectTransform::rect() const {
    const Rect p = ParentRect();
    // The anchors take a share of the parent and the size delta adds to it: parent 800, anchors 0
    // to 1 and delta -20 give 780.
    const float w = p.width * (m_anchorMax.x - m_anchorMin.x) + m_sizeDelta.x;
    const float h = p.height * (m_anchorMax.y - m_anchorMin.y) + m_sizeDelta.y;
    // The origin is the pivot, so at pivot 0.5 that width starts at -390.
    return {-m_pivot.x * w, -m_pivot.y * h, w, h};
}

Vector2 RectTransform::AnchorReference() const {
    const Rect p = ParentRect();
    // The point between the anchors at the pivot's fraction, in the parent's local space. Anchors
    // 0.5 and 1 with pivot 0.5 give 0.75, which is x = 200 in an 800 wide parent starting at -400.
    const Vector2 a = m_anchorMin + (m_anchorMax - m_anchorMin) * m_pivot;
    return {p.x + p.width * a.x, p.y + p.height * a.y};
}

Vector3 RectTransform::localPosition() const {
    return transform() ? transform()->localPosition() : Vector3();
}

void RectTransform::SetLocalPosition(Vector3 p) {
    if (transform()) transform()->SetLocalPosition(p);
}

Vector2 RectTransform::anchoredPosition() const {
    const Vector3 p = localPosition();
    return Vector2(p.x, p.y) - AnchorReference();
}

void RectTransform::SetAnchoredPosition(Vector2 v) {
    const Vector2 at = AnchorReference() + v;
    // Only x and y are anchored; z is carried over.
    SetLocalPosition({at.x, at.y, localPosition().z});
}

Vector3 RectTransform::anchoredPosition3D() const {
    const Vector2 a = anchoredPosition();
    return {a.x, a.y, localPosition().z};
}

void RectTransform::SetAnchoredPosition3D(Vector3 v) {
    SetAnchoredPosition({v.x, v.y});
    const Vector3 p = localPosition();
    SetLocalPosition({p.x, p.y, v.z});
}

void RectTransform::Change(const std::function<void()>& change) {
    std::vector<Kept> kept;
    // Entry 0 is this rectangle and its descendants follow; the loops below rely on that.
    kept.push_back({this, anchoredPosition(), rect().size()});
    if (transform()) Collect(transform(), kept);
    change();
    // Descendants' reference points may have moved with this rectangle, so their anchored
    // positions are set again. Entry 0 is left out because the change itself decides where this
    // rectangle goes.
    for (std::size_t i = 1; i < kept.size(); ++i) kept[i].rt->SetAnchoredPosition(kept[i].anchored);
    for (const Kept& k : kept) {
        // A change that only moves a rectangle sends no notification.
        if (k.rt->rect().size() == k.size || !k.rt->zorvid()) continue;
        for (const auto& c : k.rt->zorvid()->components())
            if (c->isActiveAndEnabled()) c->OnRectTransformDimensionsChange();
    }
}

void RectTransform::SetSizeDelta(Vector2 v) {
    // The anchor reference does not depend on the size delta, so the pivot stays in place and the
    // rectangle grows around it.
    Change([&] { m_sizeDelta = v; });
}

void RectTransform::SetPivot(Vector2 v) {
    Change([&] {
        // Read before the pivot changes, since the reference point depends on it when the anchors
        // differ; setting it again afterwards keeps the value the same. The two anchor setters
        // follow the same order.
        const Vector2 a = anchoredPosition();
        m_pivot = v;
        SetAnchoredPosition(a);
    });
}

void RectTransform::SetAnchorMin(Vector2 v) {
    Change([&] {
        const Vector2 a = anchoredPosition();
        m_anchorMin = v;
        SetAnchoredPosition(a);
    });
}

void RectTransform::SetAnchorMax(Vector2 v) {
    Change([&] {
        const Vector2 a = anchoredPosition();
        m_anchorMax = v;
        SetAnchoredPosition(a);
    });
}

// The lower-left corner measured from the lower-left anchor: position 10, size delta 100 and pivot
// 0.5 give -40, while offsetMax gives 60.
Vector2 RectTransform::offsetMin() const {
    return anchoredPosition() - m_sizeDelta * m_pivot;
}

Vector2 RectTransform::offsetMax() const {
    return anchoredPosition() + m_sizeDelta * (Vector2::one() - m_pivot);
}

void RectTransform::SetOffsetMin(Vector2 v) {
    // The upper-right corner stays put. Moving the offset from -40 to -20 makes d = 20, so the
    // size delta goes from 100 to 80 and, at pivot 0.5, the position from 10 to 20; offsetMax is
    // still 60.
    Change([&] {
        const Vector2 d = v - offsetMin();
        const Vector2 a = anchoredPosition();
        m_sizeDelta -= d;
        SetAnchoredPosition(a + d * (Vector2::one() - m_pivot));
    });
}

void RectTransform::SetOffsetMax(Vector2 v) {
    // The mirror case: the lower-left corner stays, so the position moves by the pivot's share of
    // d.
    Change([&] {
        const Vector2 d = v - offsetMax();
        const Vector2 a = anchoredPosition();
        m_sizeDelta += d;
        SetAnchoredPosition(a + d * m_pivot);
    });
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const int i = static_cast<int>(axis);
    const Rect p = ParentRect();
    const float parentSize = i == 0 ? p.width : p.height;
    // Solves rect() for the size delta: with parent 800 and anchors 0 to 0.5, a size of 500 needs
    // 500 - 400 = 100. The other axis is unchanged.
    Vector2 s = m_sizeDelta;
    (i == 0 ? s.x : s.y) =
        size - parentSize * ((i == 0 ? m_anchorMax.x - m_anchorMin.x : m_anchorMax.y - m_anchorMin.y));
    SetSizeDelta(s);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    const bool vertical = edge == Edge::Top || edge == Edge::Bottom;
    const bool fromEnd = edge == Edge::Top || edge == Edge::Right;
    Change([&] {
        const float anchor = fromEnd ? 1.0f : 0.0f;
        // Read before the anchors move, to keep the other axis; the chosen axis is overwritten
        // below.
        Vector2 a = anchoredPosition();
        float& minA = vertical ? m_anchorMin.y : m_anchorMin.x;
        float& maxA = vertical ? m_anchorMax.y : m_anchorMax.x;
        // Both anchors go to the same edge, so the size delta equals the size.
        minA = anchor;
        maxA = anchor;
        (vertical ? m_sizeDelta.y : m_sizeDelta.x) = size;
        const float pivot = vertical ? m_pivot.y : m_pivot.x;
        (vertical ? a.y : a.x) = fromEnd ? -inset - size * (1.0f - pivot) : inset + size * pivot;
        // From the right edge, inset 10, size 100 and pivot 0.5 give -60, which puts the right
        // side 10 inside the parent.
        SetAnchoredPosition(a);
    });
}

// Lower left, upper left, upper right, lower right, relative to the pivot.
std::array<Vector3, 4> RectTransform::GetLocalCorners() const {
    const Rect r = rect();
    return {Vector3(r.xMin(), r.yMin(), 0), Vector3(r.xMin(), r.yMax(), 0), Vector3(r.xMax(), r.yMax(), 0),
            Vector3(r.xMax(), r.yMin(), 0)};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    auto c = GetLocalCorners();
    // Without a Transform the corners stay in local space.
    if (transform())
        for (auto& p : c) p = transform()->TransformPoint(p);
    return c;
}

}  // namespace OrlaxEngine
