#pragma once
// Placement of a Zorvid: local position, rotation and scale under an optional parent, with
// ordered children. World values are derived through the parent chain when first asked for
// and kept until this transform or one above it changes.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/maths/Matrix4x4.h"
#include "engine/maths/Quaternion.h"
#include "engine/maths/Vector3.h"
#include "engine/objects/Component.h"

namespace OrlaxEngine {

class Transform final : public Component {
public:
    Transform();

    Vector3 localPosition() const { return m_localPosition; }
    void SetLocalPosition(Vector3 p) {
        m_localPosition = p;
        Moved();
    }
    Quaternion localRotation() const { return m_localRotation; }
    void SetLocalRotation(Quaternion r) {
        m_localRotation = Quaternion::Normalize(r);
        Moved();
    }
    Vector3 localScale() const { return m_localScale; }
    void SetLocalScale(Vector3 s) {
        m_localScale = s;
        Moved();
    }
    Vector3 localEulerAngles() const { return m_localRotation.eulerAngles(); }
    void SetLocalEulerAngles(Vector3 deg) { SetLocalRotation(Quaternion::Euler(deg)); }

    Vector3 position() const;
    void SetPosition(Vector3 worldPosition);
    Quaternion rotation() const;
    void SetRotation(Quaternion worldRotation);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void SetEulerAngles(Vector3 deg) { SetRotation(Quaternion::Euler(deg)); }
    void SetPositionAndRotation(Vector3 p, Quaternion r);
    // Product of the local scales up the chain (exact without rotated non-uniform parents).
    Vector3 lossyScale() const { return Placement().scale; }

    Vector3 forward() const { return rotation() * Vector3::forward(); }
    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }

    Matrix4x4 localToWorldMatrix() const { return Placement().matrix; }
    Matrix4x4 worldToLocalMatrix() const;
    Vector3 TransformPoint(Vector3 p) const { return localToWorldMatrix().MultiplyPoint3x4(p); }
    Vector3 InverseTransformPoint(Vector3 p) const { return worldToLocalMatrix().MultiplyPoint3x4(p); }
    Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(Vector3 d) const { return Quaternion::Inverse(rotation()) * d; }
    Vector3 TransformVector(Vector3 v) const { return localToWorldMatrix().MultiplyVector(v); }
    Vector3 InverseTransformVector(Vector3 v) const { return worldToLocalMatrix().MultiplyVector(v); }

    Transform* parent() const { return m_parent; }
    Transform* root();
    // Null parent makes the object a root of its scene. Keeping world placement recomputes
    // the local values; otherwise the local values stay and the world placement moves.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    bool IsChildOf(const Transform* ancestor) const;  // true for itself too

    int childCount() const { return static_cast<int>(m_children.size()); }
    Transform* GetChild(int index) const;  // null when out of range
    // Path of child names separated by "/", inactive children included; null if none.
    Transform* Find(std::string_view path) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    void DetachChildren();

    // Changes whenever the world placement may have changed (this transform's or an
    // ancestor's local values, or its parent): a value kept with it is still good while equal.
    std::uint64_t worldVersion() const { return m_worldVersion; }

private:
    friend class Zorvid;
    friend class detail::World;
    std::vector<Transform*>& SiblingList();

    struct WorldPlacement {
        Matrix4x4 matrix;
        Quaternion rotation;
        Vector3 scale;
    };
    const WorldPlacement& Placement() const {
        if (m_worldStale) Refresh();
        return m_world;
    }
    void Refresh() const;
    // A stale transform's whole subtree is stale, so the walk stops at the first stale one.
    void Moved() {
        if (!m_worldStale) MarkSubtreeStale();
    }
    void MarkSubtreeStale();
    void MarkStale();

    Transform* m_parent = nullptr;
    std::vector<Transform*> m_children;
    Vector3 m_localPosition;
    Quaternion m_localRotation;
    Vector3 m_localScale = Vector3::one();

    mutable WorldPlacement m_world;
    mutable Matrix4x4 m_worldInverse;
    mutable bool m_worldStale = true;
    mutable bool m_inverseStale = true;
    std::uint64_t m_worldVersion = 1;
};

}  // namespace OrlaxEngine
