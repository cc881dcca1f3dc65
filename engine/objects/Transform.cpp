/*
 * Stores placement relative to the parent and derives the world matrix, rotation and scale from it
 * on demand. A change only marks the subtree stale; Refresh later rebuilds one transform from its
 * parent's placement. World-space setters convert into the parent's space and store local values.
 * Sibling order is the order of the list holding the transform: its parent's children, or the
 * scene's roots when it has no parent.
 */
#include "engine/objects/Transform.h"

#include <algorithm>

#include "engine/detail/PlacementChanges.h"
#include "engine/detail/World.h"
#include "engine/objects/Zorvid.h"
#include "engine/runtime/Debug.h"

namespace OrlaxEngine {
namespace {

// A parent axis scaled to 0 yields a local scale of 0, not an infinity or NaN that would spread
// into the matrices.
float SafeDiv(float a, float b) {
    return b == 0.0f ? 0.0f : a / b;
}

}  // namespace

Transform::Transform() = default;

// The parent's matrix goes on the left, so local values are read in its space: local (1,0,0) under
// an unrotated parent at (10,0,0) with scale 2 lands at (12,0,0). Rotations are normalized to stop
// rounding errors growing down deep hierarchies.
void Transform::Refresh() const {
    const Matrix4x4 local = Matrix4x4::TRS(m_localPosition, m_localRotation, m_localScale);
    if (m_parent) {
        const WorldPlacement& up = m_parent->Placement();
        m_world.matrix = up.matrix * local;
        m_world.rotation = Quaternion::Normalize(up.rotation * m_localRotation);
        m_world.scale = Vector3::Scale(up.scale, m_localScale);
    } else {
        m_world.matrix = local;
        m_world.rotation = m_localRotation;
        m_world.scale = m_localScale;
    }
    m_worldStale = false;
}

// Notes one placement change for the whole subtree, while MarkStale does the recursion.
void Transform::MarkSubtreeStale() {
    MarkStale();
    detail::NotePlacementChange();
}

void Transform::MarkStale() {
    m_worldStale = true;
    m_inverseStale = true;
    ++m_worldVersion;
    // Refreshing a child goes through its parent's placement first, so nothing below a stale child
    // can be fresh and that branch can be skipped. Versions in a skipped branch do not advance
    // again.
    for (Transform* c : m_children)
        if (!c->m_worldStale) c->MarkStale();
}

Matrix4x4 Transform::worldToLocalMatrix() const {
    const WorldPlacement& w = Placement();
    // The inverse has its own flag, so it is computed only for callers that need it.
    if (m_inverseStale) {
        m_worldInverse = w.matrix.inverse();
        m_inverseStale = false;
    }
    return m_worldInverse;
}

// Uses the parent's matrix alone, because a transform's own rotation and scale do not affect where
// its origin lies.
Vector3 Transform::position() const {
    return m_parent ? m_parent->localToWorldMatrix().MultiplyPoint3x4(m_localPosition) : m_localPosition;
}

void Transform::SetPosition(Vector3 p) {
    SetLocalPosition(m_parent ? m_parent->worldToLocalMatrix().MultiplyPoint3x4(p) : p);
}

Quaternion Transform::rotation() const {
    return Placement().rotation;
}

void Transform::SetRotation(Quaternion r) {
    r = Quaternion::Normalize(r);
    // Removes the parent's turn: for 90 degrees in the world under a parent at 30 about the same
    // axis, the local turn is 60.
    m_localRotation = m_parent ? Quaternion::Normalize(Quaternion::Inverse(m_parent->rotation()) * r) : r;
    Moved();
}

void Transform::SetPositionAndRotation(Vector3 p, Quaternion r) {
    SetPosition(p);
    SetRotation(r);
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->m_parent) t = t->m_parent;
    return t;
}

// A transform counts as its own child, and SetParent relies on this to refuse itself as parent.
bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->m_parent)
        if (t == ancestor) return true;
    return false;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    Zorvid* z = zorvid();
    if (!z || parent == m_parent) return;
    if (parent && parent->IsChildOf(this)) {
        Debug::LogError("Cannot make '" + z->name() + "' a child of itself or of one of its descendants.");
        return;
    }
    if (parent && (!parent->zorvid() || !parent->zorvid()->IsAlive())) return;
    // World values must be read before detaching, while the old parent still defines them.
    Vector3 worldPos = position();
    Quaternion worldRot = rotation();
    Vector3 worldScale = lossyScale();

    detail::World& world = *z->m_world;
    world.Detach(this);
    if (parent) {
        parent->m_children.push_back(this);
        m_parent = parent;
        MarkSubtreeStale();
        if (parent->zorvid()->m_scene != z->m_scene) world.MoveSubtreeToScene(z, parent->zorvid()->m_scene);
    } else {
        z->m_scene->roots.push_back(this);
    }
    // Without this the local values stay and the object may jump. World scale 6 under a parent of
    // scale 2 becomes local 3.
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        Vector3 ps = parent ? parent->lossyScale() : Vector3::one();
        SetLocalScale(
            {SafeDiv(worldScale.x, ps.x), SafeDiv(worldScale.y, ps.y), SafeDiv(worldScale.z, ps.z)});
    }
    // Active state depends on the ancestors, so it is refreshed once links and placement are
    // final.
    world.RefreshActive(z);
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return m_children[static_cast<std::size_t>(index)];
}

// Walks down one name at a time, skipping empty parts, so "/a//b" equals "a/b". The first child
// with a matching name is taken without backtracking: if it lacks the next part, a later sibling
// of the same name is not tried. An empty path gives null.
Transform* Transform::Find(std::string_view path) const {
    const Transform* t = this;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t slash = path.find('/', start);
        if (slash == std::string_view::npos) slash = path.size();
        std::string_view part = path.substr(start, slash - start);
        start = slash + 1;
        if (part.empty()) continue;
        const Transform* next = nullptr;
        for (Transform* c : t->m_children)
            if (c->zorvid()->name() == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        t = next;
    }
    return t == this ? nullptr : const_cast<Transform*>(t);
}

std::vector<Transform*>& Transform::SiblingList() {
    if (m_parent) return m_parent->m_children;
    return zorvid()->m_scene->roots;
}

int Transform::GetSiblingIndex() const {
    auto& list = const_cast<Transform*>(this)->SiblingList();
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? 0 : static_cast<int>(it - list.begin());
}

void Transform::SetSiblingIndex(int index) {
    auto& list = SiblingList();
    auto it = std::find(list.begin(), list.end(), this);
    if (it == list.end()) return;
    list.erase(it);
    // The index applies to the list after removal: moving A to 2 in A, B, C, D gives B, C, A, D.
    std::size_t at = static_cast<std::size_t>(std::clamp(index, 0, static_cast<int>(list.size())));
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), this);
}

void Transform::SetAsLastSibling() {
    // The size is one past the last slot after removal, and the clamp brings it back to the end.
    SetSiblingIndex(static_cast<int>(SiblingList().size()));
}

void Transform::DetachChildren() {
    // Iterates over a copy, since each SetParent call changes m_children.
    std::vector<Transform*> children = m_children;
    for (Transform* c : children) c->SetParent(nullptr, true);
}

}  // namespace OrlaxEngine
