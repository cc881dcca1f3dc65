#pragma once
// Size, anchors and edges of a UI rectangle. Written against any rectangle type with the
// engine's UI-rectangle surface (UIRectangle below), so that it serves the engine's UI
// rectangle as it is and test doubles alike.
#include <concepts>

#include "engine/maths/Vector2.h"
#include "engine/maths/Vector3.h"
#include "errors/PlatformExceptions.h"

template <class R>
concept UIRectangle = requires(R& r, const R& c, OrlaxEngine::Vector2 v, OrlaxEngine::Vector3 p) {
    { c.rect().width } -> std::convertible_to<float>;
    { c.rect().height } -> std::convertible_to<float>;
    { c.pivot() } -> std::convertible_to<OrlaxEngine::Vector2>;
    { c.anchorMin() } -> std::convertible_to<OrlaxEngine::Vector2>;
    { c.anchorMax() } -> std::convertible_to<OrlaxEngine::Vector2>;
    { c.offsetMin() } -> std::convertible_to<OrlaxEngine::Vector2>;
    { c.offsetMax() } -> std::convertible_to<OrlaxEngine::Vector2>;
    { c.localPosition() } -> std::convertible_to<OrlaxEngine::Vector3>;
    r.SetPivot(v);
    r.SetAnchorMin(v);
    r.SetAnchorMax(v);
    r.SetOffsetMin(v);
    r.SetOffsetMax(v);
    r.SetLocalPosition(p);
    c.parent();
};

class RectTransformExtensions {
public:
    using Vector2 = OrlaxEngine::Vector2;

    // The size readers, and the size setters through them, fail on an absent rectangle.
    template <UIRectangle R>
    static Vector2 GetSize(const R* trans) {
        const auto r = RectOf(trans);
        return {r.width, r.height};
    }
    template <UIRectangle R>
    static float GetWidth(const R* trans) {
        return RectOf(trans).width;
    }
    template <UIRectangle R>
    static float GetHeight(const R* trans) {
        return RectOf(trans).height;
    }

    // Keeps the pivot where it is.
    template <UIRectangle R>
    static void SetSize(R* trans, Vector2 newSize) {
        const Vector2 d = newSize - GetSize(trans);
        const Vector2 pivot = trans->pivot();
        trans->SetOffsetMin(trans->offsetMin() - Vector2(d.x * pivot.x, d.y * pivot.y));
        trans->SetOffsetMax(trans->offsetMax() + Vector2(d.x * (1.0f - pivot.x), d.y * (1.0f - pivot.y)));
    }
    template <UIRectangle R>
    static void SetWidth(R* trans, float newSize) {
        SetSize(trans, Vector2(newSize, GetHeight(trans)));
    }
    template <UIRectangle R>
    static void SetHeight(R* trans, float newSize) {
        SetSize(trans, Vector2(GetWidth(trans), newSize));
    }

    // Turns the offsets into anchors, so that the rectangle keeps its place and size and
    // stretches with its parent. Nothing when the parent is not a UI rectangle.
    template <UIRectangle R>
    static void AnchorToCorners(R* transform) {
        if (!transform) throw System::ArgumentNullException("transform");
        const R* parent = dynamic_cast<const R*>(transform->parent());
        if (!parent) return;
        const float w = parent->rect().width;
        const float h = parent->rect().height;
        const Vector2 offMin = transform->offsetMin();
        const Vector2 offMax = transform->offsetMax();
        transform->SetAnchorMin(transform->anchorMin() + Vector2(offMin.x / w, offMin.y / h));
        transform->SetAnchorMax(transform->anchorMax() + Vector2(offMax.x / w, offMax.y / h));
        transform->SetOffsetMax(Vector2(0.0f, 0.0f));
        transform->SetOffsetMin(Vector2(0.0f, 0.0f));
    }

    template <UIRectangle R>
    static void SetPivotAndAnchors(R* trans, Vector2 aVec) {
        trans->SetPivot(aVec);
        trans->SetAnchorMin(aVec);
        trans->SetAnchorMax(aVec);
    }

    // Place the rectangle by one corner; the local z stays.
    template <UIRectangle R>
    static void SetBottomLeftPosition(R* trans, Vector2 newPos) {
        PlaceBy(trans, newPos, 0.0f, 0.0f);
    }
    template <UIRectangle R>
    static void SetTopLeftPosition(R* trans, Vector2 newPos) {
        PlaceBy(trans, newPos, 0.0f, 1.0f);
    }
    template <UIRectangle R>
    static void SetBottomRightPosition(R* trans, Vector2 newPos) {
        PlaceBy(trans, newPos, 1.0f, 0.0f);
    }
    template <UIRectangle R>
    static void SetRightTopPosition(R* trans, Vector2 newPos) {
        PlaceBy(trans, newPos, 1.0f, 1.0f);
    }

    template <UIRectangle R>
    static void SetLeft(R* rt, float left) {
        rt->SetOffsetMin(Vector2(left, rt->offsetMin().y));
    }
    template <UIRectangle R>
    static void SetRight(R* rt, float right) {
        rt->SetOffsetMax(Vector2(-right, rt->offsetMax().y));
    }
    template <UIRectangle R>
    static void SetTop(R* rt, float top) {
        rt->SetOffsetMax(Vector2(rt->offsetMax().x, -top));
    }
    template <UIRectangle R>
    static void SetBottom(R* rt, float bottom) {
        rt->SetOffsetMin(Vector2(rt->offsetMin().x, bottom));
    }

private:
    template <UIRectangle R>
    static auto RectOf(const R* trans) {
        if (!trans)
            throw System::NullReferenceException("Object reference not set to an instance of an object.");
        return trans->rect();
    }

    // (cx, cy) is the corner: 0 for left or bottom, 1 for right or top.
    template <UIRectangle R>
    static void PlaceBy(R* trans, Vector2 newPos, float cx, float cy) {
        const Vector2 p = trans->pivot();
        const float w = GetWidth(trans);
        const float h = GetHeight(trans);
        const float x = cx == 0.0f ? newPos.x + p.x * w : newPos.x - (1.0f - p.x) * w;
        const float y = cy == 0.0f ? newPos.y + p.y * h : newPos.y - (1.0f - p.y) * h;
        trans->SetLocalPosition(OrlaxEngine::Vector3(x, y, trans->localPosition().z));
    }
};
