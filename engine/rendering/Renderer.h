#pragma once
// Renderers: records of what would be drawn, with the material logic code relies on (a shared
// material, or a per-renderer copy made on first access to `material`), property blocks and
// world bounds.
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/AnimationCurve.h"
#include "engine/maths/Bounds.h"
#include "engine/maths/Color.h"
#include "engine/objects/Component.h"
#include "engine/objects/Ref.h"
#include "engine/objects/Transform.h"
#include "engine/rendering/Material.h"
#include "engine/rendering/Mesh.h"

namespace OrlaxEngine {

enum class ShadowCastingMode { Off = 0, On = 1, TwoSided = 2, ShadowsOnly = 3 };

class Renderer : public Component {
public:
    std::vector<std::shared_ptr<Material>> sharedMaterials;
    std::shared_ptr<Material> sharedMaterial() const {
        return sharedMaterials.empty() ? nullptr : sharedMaterials[0];
    }
    void SetSharedMaterial(std::shared_ptr<Material> m);
    // This renderer's own copy of the first material, made on first access.
    std::shared_ptr<Material> material();
    std::vector<std::shared_ptr<Material>> materials();  // copies of all, made on first access
    void SetMaterial(std::shared_ptr<Material> m);

    void SetPropertyBlock(const MaterialPropertyBlock& block);
    void SetPropertyBlock(const MaterialPropertyBlock& block, int materialIndex);
    void GetPropertyBlock(MaterialPropertyBlock& out) const;
    void GetPropertyBlock(MaterialPropertyBlock& out, int materialIndex) const;
    bool HasPropertyBlock() const { return !m_block.isEmpty(); }

    ShadowCastingMode shadowCastingMode = ShadowCastingMode::On;
    bool receiveShadows = true;
    int sortingOrder = 0;
    std::string sortingLayerName = "Default";
    unsigned renderingLayerMask = 1;
    bool forceRenderingOff = false;

    // World-space bounds: the local bounds under the object's transform.
    virtual Bounds localBounds() const { return Bounds(); }
    Bounds bounds() const;

private:
    std::vector<bool> m_owned;  // which materials are this renderer's own copies
    MaterialPropertyBlock m_block;
    std::vector<MaterialPropertyBlock> m_slotBlocks;  // per material slot
};

class MeshFilter : public Component {
public:
    std::shared_ptr<Mesh> sharedMesh;
    // A copy of the shared mesh for this filter alone, made on first access.
    std::shared_ptr<Mesh> mesh();

private:
    bool m_owned = false;
};

class MeshRenderer : public Renderer {
public:
    Bounds localBounds() const override;
};

class SkinnedMeshRenderer : public Renderer {
public:
    std::shared_ptr<Mesh> sharedMesh;
    std::vector<Ref<Transform>> bones;
    Ref<Transform> rootBone;
    bool updateWhenOffscreen = false;
    Bounds localBounds() const override { return sharedMesh ? sharedMesh->bounds : Bounds(); }
};

class LineRenderer : public Renderer {
public:
    int positionCount() const { return static_cast<int>(m_positions.size()); }
    void SetPositionCount(int n);
    // Inline: a line's owner sets every point each frame, and a call would spill its sums.
    void SetPosition(int index, Vector3 p) {  // outside the count: ignored
        if (index >= 0 && index < positionCount()) m_positions[static_cast<std::size_t>(index)] = p;
    }
    Vector3 GetPosition(int index) const {
        return index >= 0 && index < positionCount() ? m_positions[static_cast<std::size_t>(index)]
                                                     : Vector3::zero();
    }
    void SetPositions(std::vector<Vector3> positions) { m_positions = std::move(positions); }
    const std::vector<Vector3>& positions() const { return m_positions; }
    float startWidth = 1, endWidth = 1, widthMultiplier = 1;
    AnimationCurve widthCurve;
    Color startColor = Color::white(), endColor = Color::white();
    bool useWorldSpace = true;
    bool loop = false;
    // Width at a fraction 0..1 along the line: the curve when set, else start to end.
    float WidthAt(float t) const;
    Bounds localBounds() const override;

private:
    std::vector<Vector3> m_positions;
};

// A trail: the object's world positions of the last `time` seconds, a point whenever it moved
// at least minVertexDistance.
class TrailRenderer : public Renderer {
public:
    float time = 5;
    float minVertexDistance = 0.1f;
    bool emitting = true;
    bool autodestruct = false;
    float startWidth = 1, endWidth = 1;
    int positionCount() const { return static_cast<int>(m_points.size()); }
    Vector3 GetPosition(int index) const;
    void Clear() { m_points.clear(); }

protected:
    void LateUpdate() override;

private:
    struct Point {
        Vector3 position;
        float born;
    };
    std::vector<Point> m_points;
};

}  // namespace OrlaxEngine
