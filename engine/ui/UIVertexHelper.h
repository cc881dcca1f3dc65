/*
 * Collects a mesh as two growing lists: vertices, and the integer indices that join them three at
 * a time. Vertices go in first, because a triangle is checked against those already present. Clear
 * empties both lists together, so no index outlives its vertex.
 */
#pragma once
// The vertices and triangles a UI widget would draw, built by its PopulateMesh.
#include <array>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "engine/maths/Color32.h"
#include "engine/maths/Vector2.h"
#include "engine/maths/Vector3.h"
#include "engine/maths/Vector4.h"

namespace OrlaxEngine::UI {

struct UIVertex {
    Vector3 position;
    Vector3 normal{0, 0, -1};
    Color32 color{255, 255, 255, 255};
    Vector2 uv0;
    // Further texture channels a shader may read (zero unless a widget fills them).
    Vector4 uv1, uv2, uv3;
};

inline UIVertex Vertex(Vector3 position, Color32 color, Vector2 uv) {
    UIVertex v;
    v.position = position;
    v.color = color;
    v.uv0 = uv;
    return v;
}

class VertexHelper {
public:
    int currentVertCount() const { return static_cast<int>(m_verts.size()); }
    int currentIndexCount() const { return static_cast<int>(m_indices.size()); }
    void Clear() {
        m_verts.clear();
        m_indices.clear();
    }
    void AddVert(const UIVertex& v) { m_verts.push_back(v); }
    void AddVert(Vector3 position, Color32 color, Vector2 uv) {
        m_verts.push_back(Vertex(position, color, uv));
    }
    void AddTriangle(int a, int b, int c) {
        // All three corners are tested before anything is stored, so a throw leaves the index list
        // as it was and its length a multiple of three.
        for (int i : {a, b, c})
            if (i < 0 || i >= currentVertCount()) throw std::out_of_range("triangle index past the vertices");
        m_indices.insert(m_indices.end(), {a, b, c});
    }
    // Four vertices from lower left clockwise, as two triangles.
    void AddUIVertexQuad(const std::array<UIVertex, 4>& quad) {
        // Taken before the vertices go in, since indices count from the start of the whole mesh:
        // with 4 vertices present the triangles are 4,5,6 and 6,7,4.
        const int start = currentVertCount();
        for (const UIVertex& v : quad) AddVert(v);
        AddTriangle(start, start + 1, start + 2);
        AddTriangle(start + 2, start + 3, start);
    }
    // Hands out a copy, so an edit takes effect only through SetUIVertex. A negative i becomes a
    // huge size_t and at() throws.
    UIVertex PopulateUIVertex(int i) const { return m_verts.at(static_cast<std::size_t>(i)); }
    void SetUIVertex(const UIVertex& v, int i) { m_verts.at(static_cast<std::size_t>(i)) = v; }
    const std::vector<UIVertex>& vertices() const { return m_verts; }
    const std::vector<int>& indices() const { return m_indices; }

private:
    std::vector<UIVertex> m_verts;
    std::vector<int> m_indices;
};

}  // namespace OrlaxEngine::UI
