#pragma once
// The layout rectangle of a UI object, kept beside its Transform: anchors (fractions of the
// parent's rectangle), a size delta added to the anchors' span, and a pivot. The anchored
// position is the pivot's offset from the anchors' reference point and lives in the
// Transform's local position, so moving either moves both. A root rectangle, or one whose
// parent has none, lays out in the screen centred on its parent's origin. Changing a
// rectangle keeps the anchored positions of the rectangles below it, and each rectangle whose
// size changed hears OnRectTransformDimensionsChange.
#include <array>
#include <functional>

#include "engine/maths/Rect.h"
#include "engine/maths/Vector2.h"
#include "engine/maths/Vector3.h"
#include "engine/objects/Component.h"

namespace OrlaxEngine {

class Transform;

class RectTransform : public Component {
public:
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Edge { Left = 0, Right = 1, Top = 2, Bottom = 3 };

    // The rectangle relative to the pivot.
    Rect rect() const;
    Vector2 sizeDelta() const { return m_sizeDelta; }
    void SetSizeDelta(Vector2 v);
    Vector2 anchoredPosition() const;
    void SetAnchoredPosition(Vector2 v);
    Vector3 anchoredPosition3D() const;
    void SetAnchoredPosition3D(Vector3 v);

    Vector2 pivot() const { return m_pivot; }
    Vector2 anchorMin() const { return m_anchorMin; }
    Vector2 anchorMax() const { return m_anchorMax; }
    // The anchored position and size delta stay: the rectangle moves with the new values.
    void SetPivot(Vector2 v);
    void SetAnchorMin(Vector2 v);
    void SetAnchorMax(Vector2 v);

    // Lower-left and upper-right corners relative to their anchors.
    Vector2 offsetMin() const;
    Vector2 offsetMax() const;
    void SetOffsetMin(Vector2 v);
    void SetOffsetMax(Vector2 v);

    // Sets the size along one axis, whatever the anchors stretch.
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Anchors the axis to one parent edge, inset from it by inset, with the given size.
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

    // Corners from lower left, clockwise.
    std::array<Vector3, 4> GetLocalCorners() const;
    std::array<Vector3, 4> GetWorldCorners() const;

    Vector3 localPosition() const;
    void SetLocalPosition(Vector3 p);

    // The parent object's rectangle; null for a root or a parent without one.
    RectTransform* parent() const;

private:
    Rect ParentRect() const;
    Vector2 AnchorReference() const;
    // Runs a change, then restores the anchored positions below and reports size changes.
    void Change(const std::function<void()>& change);

    Vector2 m_pivot{0.5f, 0.5f};
    Vector2 m_anchorMin{0.5f, 0.5f};
    Vector2 m_anchorMax{0.5f, 0.5f};
    Vector2 m_sizeDelta{100.0f, 100.0f};
};

}  // namespace OrlaxEngine
