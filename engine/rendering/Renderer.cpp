/*
 * Gives renderers and mesh filters private copies of shared assets on demand, and computes bounds,
 * line widths and trails. Reading material, materials or mesh replaces a shared asset with a copy
 * the first time, and an ownership flag makes later reads return that same copy. World bounds are
 * built from the localBounds of the concrete renderer. Trails age and grow in LateUpdate, using
 * the player's clock.
 */
#include "engine/rendering/Renderer.h"

#include <algorithm>

#include "engine/runtime/Time.h"

namespace OrlaxEngine {

void Renderer::SetSharedMaterial(std::shared_ptr<Material> m) {
    if (sharedMaterials.empty()) sharedMaterials.resize(1);
    sharedMaterials[0] = std::move(m);
    // The new material is shared, so the next material() call must copy it again rather than hand
    // it out for editing.
    if (!m_owned.empty()) m_owned[0] = false;
}

std::shared_ptr<Material> Renderer::material() {
    if (sharedMaterials.empty() || !sharedMaterials[0]) return nullptr;
    // Resizing keeps the flags already set and marks added slots as not owned.
    m_owned.resize(sharedMaterials.size(), false);
    if (!m_owned[0]) {
        auto copy = std::make_shared<Material>(*sharedMaterials[0]);
        copy->SetName(sharedMaterials[0]->name() + " (Instance)");
        sharedMaterials[0] = std::move(copy);
        m_owned[0] = true;
    }
    return sharedMaterials[0];
}

// The returned vector is a copy but its pointers are the renderer's own: editing a material
// affects this renderer, while replacing an element does not.
std::vector<std::shared_ptr<Material>> Renderer::materials() {
    m_owned.resize(sharedMaterials.size(), false);
    for (std::size_t i = 0; i < sharedMaterials.size(); ++i)
        if (sharedMaterials[i] && !m_owned[i]) {
            auto copy = std::make_shared<Material>(*sharedMaterials[i]);
            copy->SetName(sharedMaterials[i]->name() + " (Instance)");
            sharedMaterials[i] = std::move(copy);
            m_owned[i] = true;
        }
    return sharedMaterials;
}

void Renderer::SetMaterial(std::shared_ptr<Material> m) {
    SetSharedMaterial(std::move(m));
    m_owned.resize(sharedMaterials.size(), false);
    // Set after SetSharedMaterial, which clears the flag. The given material now counts as this
    // renderer's own, so material() returns it without copying.
    m_owned[0] = true;
}

void Renderer::SetPropertyBlock(const MaterialPropertyBlock& block) {
    m_block = block;
}
void Renderer::SetPropertyBlock(const MaterialPropertyBlock& block, int materialIndex) {
    if (materialIndex < 0) return;
    // Setting index 2 on an empty list makes three slots, the first two with empty blocks.
    if (static_cast<std::size_t>(materialIndex) >= m_slotBlocks.size())
        m_slotBlocks.resize(static_cast<std::size_t>(materialIndex) + 1);
    m_slotBlocks[static_cast<std::size_t>(materialIndex)] = block;
}
void Renderer::GetPropertyBlock(MaterialPropertyBlock& out) const {
    out = m_block;
}
// An index without a slot overwrites out with an empty block, so no old values remain in it.
void Renderer::GetPropertyBlock(MaterialPropertyBlock& out, int materialIndex) const {
    out = materialIndex >= 0 && static_cast<std::size_t>(materialIndex) < m_slotBlocks.size()
              ? m_slotBlocks[static_cast<std::size_t>(materialIndex)]
              : MaterialPropertyBlock{};
}

Bounds Renderer::bounds() const {
    const Bounds local = localBounds();
    Transform* t = transform();
    if (!t) return local;
    // The eight corners under the object's placement.
    Bounds out(t->TransformPoint(local.min()), Vector3::zero());
    // The bits of i pick a side per axis: i = 5 (binary 101) takes high x, low y, high z. All
    // eight corners are needed because a rotation can make any of them the outermost. The box
    // starts at a real corner with no size, so it does not stretch to the origin.
    for (int i = 0; i < 8; ++i) {
        const Vector3 lo = local.min(), hi = local.max();
        out.Encapsulate(t->TransformPoint({i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z}));
    }
    return out;
}

// A filter without a mesh gets a new empty one. A shared mesh is copied field by field, so changes
// to the result do not reach other users of the original.
std::shared_ptr<Mesh> MeshFilter::mesh() {
    if (!sharedMesh) {
        sharedMesh = std::make_shared<Mesh>();
        m_owned = true;
    } else if (!m_owned) {
        auto copy = std::make_shared<Mesh>(sharedMesh->name() + " Instance");
        copy->SetVertices(sharedMesh->vertices());
        copy->indexFormat = sharedMesh->indexFormat;
        copy->SetNormals(sharedMesh->normals());
        copy->SetTangents(sharedMesh->tangents());
        copy->SetColors(sharedMesh->colors());
        copy->SetUVs(0, sharedMesh->uv());
        copy->SetUVs(1, sharedMesh->uv2());
        copy->SetSubMeshCount(sharedMesh->subMeshCount());
        for (int s = 0; s < sharedMesh->subMeshCount(); ++s)
            copy->SetIndices(sharedMesh->GetTriangles(s), sharedMesh->GetTopology(s), s, false);
        // Copied last, so the original's bounds replace whatever the setters above left.
        copy->bounds = sharedMesh->bounds;
        sharedMesh = std::move(copy);
        m_owned = true;
    }
    return sharedMesh;
}

Bounds MeshRenderer::localBounds() const {
    auto* f = GetComponent<MeshFilter>();
    return f && f->sharedMesh ? f->sharedMesh->bounds : Bounds();
}

// A negative count empties the line. Shrinking drops points from the end and keeps the rest.
void LineRenderer::SetPositionCount(int n) {
    m_positions.resize(static_cast<std::size_t>(std::max(n, 0)));
}

// A curve with keys takes the place of the start and end widths. Without one, widths 1 and 3 at t
// = 0.25 give 1.5, and a multiplier of 2 makes that 3.
float LineRenderer::WidthAt(float t) const {
    t = std::clamp(t, 0.0f, 1.0f);
    const float w =
        widthCurve.length() > 0 ? widthCurve.Evaluate(t) : startWidth + (endWidth - startWidth) * t;
    return w * widthMultiplier;
}

Bounds LineRenderer::localBounds() const {
    if (m_positions.empty()) return Bounds();
    Bounds b(m_positions[0], Vector3::zero());
    for (const Vector3& p : m_positions) b.Encapsulate(p);
    return b;
}

Vector3 TrailRenderer::GetPosition(int index) const {
    return index >= 0 && index < positionCount() ? m_points[static_cast<std::size_t>(index)].position
                                                 : Vector3::zero();
}

void TrailRenderer::LateUpdate() {
    const float now = Time::time();
    // Old points are removed before the emitting check, so a trail that has stopped emitting still
    // fades out.
    std::erase_if(m_points, [&](const Point& p) { return now - p.born > time; });
    if (!emitting || !transform()) return;
    const Vector3 pos = transform()->position();
    // Distance is measured from the last kept point, not the last frame, so slow movement adds up:
    // with a minimum of 0.1, steps of 0.04 add a point on the third. An empty trail takes a point
    // even when the object stands still.
    if (m_points.empty() || (pos - m_points.back().position).magnitude() >= minVertexDistance)
        m_points.push_back({pos, now});
}

}  // namespace OrlaxEngine
