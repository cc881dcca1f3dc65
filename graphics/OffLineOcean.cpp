/*
 * Turns the wave field's current vertices and normals into textures, and builds flat grid meshes.
 * The two map getters share Bake and read whatever the last Tick left behind, so Init and Tick
 * come first; MakeMesh is independent of the field.
 */
#include "graphics/OffLineOcean.h"

#include "engine/maths/Color.h"

namespace OffLineFFT {

using OrlaxEngine::Color;
using OrlaxEngine::Texture2D;
using OrlaxEngine::Vector3;

namespace {
// The field's rows are N + 1 long but only N are baked: with N = 64, pixel (1, 0) reads vertex 65,
// and vertex 64 is skipped.
template <class F>
std::shared_ptr<Texture2D> Bake(const detail::WaveField& f, const char* name, F pixel) {
    auto tex = std::make_shared<Texture2D>(f.N, f.N);
    tex->SetName(name);
    for (int i = 0; i < f.N; ++i)
        for (int j = 0; j < f.N; ++j) tex->SetPixel(i, j, pixel(static_cast<std::size_t>(j + i * f.Nplus1)));
    tex->Apply();
    return tex;
}
}  // namespace

std::shared_ptr<Texture2D> OffLineOcean::GetDisplacementMap() const {
    return Bake(*this, "Displacement", [this](std::size_t v) {
        const Vector3 p = m_vertices[v];
        // A displacement of 2 is stored as 0.75; a reader recovers it as value × 8 - 4. Nothing is
        // clamped here.
        return Color{(p.x + 4) * 0.125f, (p.y + 4) * 0.125f, (p.z + 4) * 0.125f, 1};
    });
}

std::shared_ptr<Texture2D> OffLineOcean::GetNormalMap() const {
    return Bake(*this, "Normal", [this](std::size_t v) {
        Vector3 n = m_normals[v];
        const float len = n.magnitude();
        // A degenerate normal becomes zero and is stored as mid-grey (0.5, 0.5, 0.5).
        n = len > 0.00001f ? n / len : Vector3::zero();
        return Color{n.x * 0.5f + 0.5f, n.y * 0.5f + 0.5f, n.z * 0.5f + 0.5f, 1};
    });
}

// Here size counts vertices per side, one unit apart, and must be at least 2, since size - 1
// divides the UVs.
std::shared_ptr<OrlaxEngine::Mesh> OffLineOcean::MakeMesh(int size) {
    auto mesh = std::make_shared<OrlaxEngine::Mesh>("Ocean");
    std::vector<Vector3> vertices, normals;
    std::vector<OrlaxEngine::Vector2> uv;
    for (int j = 0; j < size; ++j)
        for (int i = 0; i < size; ++i) {
            vertices.push_back({static_cast<float>(i), 0, static_cast<float>(j)});
            uv.push_back({static_cast<float>(i) / static_cast<float>(size - 1),
                          static_cast<float>(j) / static_cast<float>(size - 1)});
            normals.push_back({0, 1, 0});
        }
    std::vector<int> tris;
    tris.reserve(static_cast<std::size_t>(6 * (size - 1) * (size - 1)));
    for (int i = 0; i < size - 1; ++i)
        for (int j = 0; j < size - 1; ++j) {
            // For size 3 the first cell gives 0, 3, 1 and 3, 4, 1.
            const int a = i + j * size;
            tris.insert(tris.end(), {a, a + size, a + 1, a + size, a + size + 1, a + 1});
        }
    // A 65 × 65 tile fits 16-bit indices; larger ones need 32.
    if (size * size > 65535) mesh->indexFormat = OrlaxEngine::IndexFormat::UInt32;
    mesh->SetVertices(std::move(vertices));
    mesh->SetUVs(0, std::move(uv));
    mesh->SetNormals(std::move(normals));
    mesh->SetTriangles(tris);
    return mesh;
}

}  // namespace OffLineFFT
