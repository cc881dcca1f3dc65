/*
 * Stores a mesh as CPU-side arrays and derives its bounds, normals and tangents from them.
 * Vertices go in first, because SetIndices checks every index against the current vertex count;
 * normals come next, since the tangent pass reads them. MeshData is the second way in: a caller
 * declares a vertex layout, fills raw byte streams and indices, and
 * ApplyAndDisposeWritableMeshData decodes them into the same arrays. The half-float conversions
 * serve Float16 attributes in those streams. Bad arguments are reported with
 * std::invalid_argument.
 */
#include "engine/rendering/Mesh.h"

#include <cmath>
#include <cstring>
#include <stdexcept>

#include "engine/rendering/Recorder.h"

namespace OrlaxEngine {

// Only the vertices and bounds change here. Normals, tangents, uvs and indices stay as they were,
// and the indices are not checked again against the new vertex count.
void Mesh::SetVertices(std::vector<Vector3> v) {
    m_vertices = std::move(v);
    RecalculateBounds();
}

void Mesh::SetUVs(int channel, std::vector<Vector2> uv) {
    if (channel < 0 || channel > 1) throw std::invalid_argument("uv channel must be 0 or 1");
    m_uv[channel] = std::move(uv);
}

// Sub-meshes that survive the resize keep their indices, new ones start empty with triangle
// topology, and those past n are dropped. At least one remains, so sub-mesh 0 is a valid target.
void Mesh::SetSubMeshCount(int n) {
    if (n < 1) n = 1;
    m_subMeshes.resize(static_cast<std::size_t>(n));
}

std::vector<int> Mesh::triangles() const {
    std::vector<int> out;
    for (const auto& s : m_subMeshes)
        if (s.topology == MeshTopology::Triangles) out.insert(out.end(), s.indices.begin(), s.indices.end());
    return out;
}

// Returns the stored indices whatever the topology, unlike triangles(), which skips line and point
// sub-meshes.
std::vector<int> Mesh::GetTriangles(int subMesh) const {
    if (subMesh < 0 || subMesh >= subMeshCount()) throw std::invalid_argument("sub-mesh index out of range");
    return m_subMeshes[static_cast<std::size_t>(subMesh)].indices;
}

// An index must pass both the vertex count and the format limit: on a 16-bit mesh with 70000
// vertices, index 66000 names a real vertex but still throws.
void Mesh::CheckIndices(const std::vector<int>& indices) const {
    const int limit = indexFormat == IndexFormat::UInt16 ? 65535 : INT32_MAX;
    for (int i : indices)
        if (i < 0 || i >= vertexCount() || i > limit)
            throw std::invalid_argument("mesh index " + std::to_string(i) + " outside the " +
                                        std::to_string(vertexCount()) + " vertices");
}

void Mesh::SetTriangles(const std::vector<int>& tris, int subMesh, bool calculateBounds) {
    if (tris.size() % 3 != 0) throw std::invalid_argument("triangle index count must be a multiple of 3");
    SetIndices(tris, MeshTopology::Triangles, subMesh, calculateBounds);
}

// Replaces the whole sub-mesh, topology included. Both checks run before the assignment, so a
// rejected call leaves the old indices in place. The bounds cover all vertices, not just those the
// indices use.
void Mesh::SetIndices(const std::vector<int>& indices, MeshTopology topology, int subMesh,
                      bool calculateBounds) {
    if (subMesh < 0 || subMesh >= subMeshCount()) throw std::invalid_argument("sub-mesh index out of range");
    CheckIndices(indices);
    m_subMeshes[static_cast<std::size_t>(subMesh)] = SubMesh{indices, topology};
    if (calculateBounds) RecalculateBounds();
}

MeshTopology Mesh::GetTopology(int subMesh) const {
    if (subMesh < 0 || subMesh >= subMeshCount()) throw std::invalid_argument("sub-mesh index out of range");
    return m_subMeshes[static_cast<std::size_t>(subMesh)].topology;
}

SubMeshDescriptor Mesh::GetSubMesh(int index) const {
    if (index < 0 || index >= subMeshCount()) throw std::invalid_argument("sub-mesh index out of range");
    // Each sub-mesh owns its own index list, so the start is computed as if the lists were joined
    // in order: with 6 and 9 indices ahead of it, sub-mesh 2 starts at 15. The bounds and vertex
    // count returned are those of the whole mesh.
    int start = 0;
    for (int i = 0; i < index; ++i)
        start += static_cast<int>(m_subMeshes[static_cast<std::size_t>(i)].indices.size());
    const auto& s = m_subMeshes[static_cast<std::size_t>(index)];
    return {start, static_cast<int>(s.indices.size()), s.topology, 0, bounds, vertexCount()};
}

void Mesh::RecalculateBounds() {
    if (m_vertices.empty()) {
        bounds = Bounds();
        return;
    }
    // Starting from a real vertex rather than zero keeps the origin out of the box when the mesh
    // lies away from it.
    Vector3 lo = m_vertices[0], hi = m_vertices[0];
    for (const Vector3& v : m_vertices) {
        lo = Vector3::Min(lo, v);
        hi = Vector3::Max(hi, v);
    }
    bounds.SetMinMax(lo, hi);
}

void Mesh::RecalculateNormals() {
    std::vector<Vector3> n(m_vertices.size(), Vector3::zero());
    for (const auto& s : m_subMeshes) {
        if (s.topology != MeshTopology::Triangles) continue;
        for (std::size_t i = 0; i + 2 < s.indices.size(); i += 3) {
            const auto a = static_cast<std::size_t>(s.indices[i]),
                       b = static_cast<std::size_t>(s.indices[i + 1]),
                       c = static_cast<std::size_t>(s.indices[i + 2]);
            // The engine winds front faces clockwise seen from the front (left-handed space).
            const Vector3 face = Vector3::Cross(m_vertices[b] - m_vertices[a], m_vertices[c] - m_vertices[a]);
            n[a] += face;
            n[b] += face;
            n[c] += face;
        }
    }
    for (Vector3& v : n) v = v.normalized();
    m_normals = std::move(n);
}

void Mesh::RecalculateTangents() {
    const std::size_t count = m_vertices.size();
    // Without a normal and a uv for every vertex there is nothing to solve, so each vertex gets
    // the same default tangent along x.
    if (m_normals.size() != count || m_uv[0].size() != count) {
        m_tangents.assign(count, Vector4{1, 0, 0, 1});
        return;
    }
    std::vector<Vector3> tan(count, Vector3::zero()), bitan(count, Vector3::zero());
    for (const auto& s : m_subMeshes) {
        if (s.topology != MeshTopology::Triangles) continue;
        for (std::size_t i = 0; i + 2 < s.indices.size(); i += 3) {
            const std::size_t idx[3] = {static_cast<std::size_t>(s.indices[i]),
                                        static_cast<std::size_t>(s.indices[i + 1]),
                                        static_cast<std::size_t>(s.indices[i + 2])};
            const Vector3 e1 = m_vertices[idx[1]] - m_vertices[idx[0]],
                          e2 = m_vertices[idx[2]] - m_vertices[idx[0]];
            const Vector2 d1 = m_uv[0][idx[1]] - m_uv[0][idx[0]], d2 = m_uv[0][idx[2]] - m_uv[0][idx[0]];
            // Solves e1 = t * d1.x + b * d1.y and e2 = t * d2.x + b * d2.y for the directions in
            // which u and v grow. With d1 = (1, 0) and d2 = (0, 1) the determinant is 1, t is e1
            // and b is e2. A zero determinant means the uvs span no area, and the triangle is
            // skipped to avoid dividing by zero.
            const float det = d1.x * d2.y - d2.x * d1.y;
            if (det == 0) continue;
            const float r = 1.0f / det;
            const Vector3 t = (e1 * d2.y - e2 * d1.y) * r, b = (e2 * d1.x - e1 * d2.x) * r;
            for (std::size_t k : idx) tan[k] += t, bitan[k] += b;
        }
    }
    m_tangents.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const Vector3 nn = m_normals[i];
        // Removes the part of the summed tangent that lies along the normal, so the result is
        // perpendicular to it. A vertex that gathered no tangent falls back to the x axis.
        Vector3 t = (tan[i] - nn * Vector3::Dot(nn, tan[i])).normalized();
        if (t.sqrMagnitude() == 0) t = Vector3{1, 0, 0};
        // w records handedness: it is -1 where the uvs are mirrored, so that cross(normal,
        // tangent) * w points the way v grows.
        const float w = Vector3::Dot(Vector3::Cross(nn, t), bitan[i]) < 0 ? -1.0f : 1.0f;
        m_tangents[i] = Vector4{t.x, t.y, t.z, w};
    }
}

void Mesh::Clear(bool) {
    m_vertices.clear();
    m_normals.clear();
    m_tangents.clear();
    m_colors.clear();
    m_uv[0].clear();
    m_uv[1].clear();
    // One empty sub-mesh is left, so SetTriangles works straight after a clear.
    m_subMeshes.assign(1, SubMesh{});
    bounds = Bounds();
}

void Mesh::UploadMeshData(bool markNoLongerReadable) {
    Recorder::Add("mesh", name(), "UploadMeshData", std::to_string(vertexCount()) + " vertices");
    if (markNoLongerReadable) isReadable = false;
}

namespace {
int FormatSize(VertexAttributeFormat f) {
    return f == VertexAttributeFormat::Float32 ? 4 : (f == VertexAttributeFormat::Float16 ? 2 : 1);
}
}  // namespace

std::uint16_t FloatToHalf(float f) {
    std::uint32_t x;
    std::memcpy(&x, &f, 4);
    const std::uint32_t sign = (x >> 16) & 0x8000u;
    const std::uint32_t absx = x & 0x7FFFFFFFu;
    // Infinity keeps a zero mantissa, while a NaN gets a mantissa bit set so that it does not turn
    // into infinity.
    if (absx >= 0x7F800000u)
        return static_cast<std::uint16_t>(sign | 0x7C00u | (absx > 0x7F800000u ? 0x200u : 0));
    if (absx >= 0x477FF000u)
        return static_cast<std::uint16_t>(sign | 0x7C00u);  // rounds past the largest half
    if (absx < 0x38800000u) {                               // a subnormal half (or zero)
        const float scaled = std::fabs(f) * 16777216.0f;    // 2^24: units of the smallest subnormal
        // Rounding up to 1024 units is fine: 0x400 is exactly the bit pattern of the smallest
        // normal half.
        return static_cast<std::uint16_t>(sign | static_cast<std::uint32_t>(std::nearbyint(scaled)));
    }
    const std::uint32_t mant = absx & 0x7FFFFFu;
    // Rebiases the exponent from 127 to 15, a difference of 112, and keeps the top 10 of 23
    // mantissa bits. For 1.0f the exponent field 127 becomes 15, giving 0x3C00.
    std::uint32_t h = ((absx >> 23) - 112u) << 10 | (mant >> 13);
    const std::uint32_t rest = mant & 0x1FFFu;
    // A carry out of the mantissa runs into the exponent, which is the correct result: just below
    // 2.0, 0x3FFF becomes 0x4000, which is 2.0.
    if (rest > 0x1000u || (rest == 0x1000u && (h & 1u))) ++h;  // to nearest, ties to even
    return static_cast<std::uint16_t>(sign | h);
}

float HalfToFloat(std::uint16_t h) {
    const std::uint32_t sign = (h & 0x8000u) << 16;
    const std::uint32_t exp = (h >> 10) & 0x1Fu, mant = h & 0x3FFu;
    float f;
    if (exp == 0) {
        // Zero and subnormal halves have no implicit leading bit, so the value is simply mant *
        // 2^-24. Negating afterwards preserves negative zero.
        f = std::ldexp(static_cast<float>(mant), -24);
        if (sign) f = -f;
        return f;
    }
    // Exponent 31 marks infinity or NaN and maps to the all-ones float exponent; other values are
    // rebiased by 112, so 0x3C00 gives 15 + 112 = 127, which is 1.0f.
    const std::uint32_t bits =
        exp == 31 ? (sign | 0x7F800000u | (mant << 13)) : (sign | ((exp + 112u) << 23) | (mant << 13));
    std::memcpy(&f, &bits, 4);
    return f;
}

void Mesh::MeshData::SetVertexBufferParams(int vertexCount, std::vector<VertexAttributeDescriptor> layout) {
    if (vertexCount < 0 || vertexCount > (1 << 24)) throw std::invalid_argument("vertex count out of range");
    for (const auto& a : layout)
        if (a.stream < 0 || a.stream > 3 || a.dimension < 1 || a.dimension > 4)
            throw std::invalid_argument("bad vertex attribute layout");
    m_vertexCount = vertexCount;
    // The layout must be stored before the streams are sized, because the stream count and strides
    // are computed from it. Every stream is reset to zero bytes, so earlier contents and pointers
    // into them are lost.
    m_layout = std::move(layout);
    m_streams.assign(static_cast<std::size_t>(vertexBufferCount()), {});
    for (int s = 0; s < vertexBufferCount(); ++s)
        m_streams[static_cast<std::size_t>(s)].assign(
            static_cast<std::size_t>(vertexCount) * static_cast<std::size_t>(GetVertexBufferStride(s)), 0);
}

void Mesh::MeshData::SetIndexBufferParams(int indexCount, IndexFormat format) {
    if (indexCount < 0 || indexCount > (1 << 26)) throw std::invalid_argument("index count out of range");
    m_indices.assign(static_cast<std::size_t>(indexCount), 0);
    m_indexFormat = format;
}

// Counts up to the highest stream used: a layout that only names stream 2 yields three streams,
// the first two with stride 0 and no bytes.
int Mesh::MeshData::vertexBufferCount() const {
    int n = 0;
    for (const auto& a : m_layout) n = std::max(n, a.stream + 1);
    return n;
}

int Mesh::MeshData::GetVertexBufferStride(int stream) const {
    int stride = 0;
    for (const auto& a : m_layout)
        if (a.stream == stream) stride += FormatSize(a.format) * a.dimension;
    return stride;
}

std::vector<std::uint8_t>& Mesh::MeshData::GetVertexData(int stream) {
    if (stream < 0 || stream >= static_cast<int>(m_streams.size()))
        throw std::invalid_argument("no such vertex stream");
    return m_streams[static_cast<std::size_t>(stream)];
}

// Flags accumulate over calls and are combined with those given when the data is applied. The
// descriptor's index range is checked only then, so index data may be filled in later.
void Mesh::MeshData::SetSubMesh(int index, SubMeshDescriptor desc, unsigned flags) {
    m_flags |= flags;
    if (index < 0 || index >= subMeshCount) throw std::invalid_argument("sub-mesh index out of range");
    if (m_subMeshes.size() < static_cast<std::size_t>(subMeshCount))
        m_subMeshes.resize(static_cast<std::size_t>(subMeshCount));
    m_subMeshes[static_cast<std::size_t>(index)] = desc;
}

std::unique_ptr<Mesh::MeshData> Mesh::AllocateWritableMeshData() {
    return std::make_unique<MeshData>();
}

// Takes ownership of the data, which is freed on return or on a throw. Everything is decoded and
// checked in local arrays first, so a rejected data set leaves the mesh untouched.
void Mesh::ApplyAndDisposeWritableMeshData(std::unique_ptr<MeshData> data, Mesh& mesh, unsigned flags) {
    if (!data) throw std::invalid_argument("no mesh data");
    const auto n = static_cast<std::size_t>(data->m_vertexCount);
    std::vector<Vector3> pos, nor;
    std::vector<Vector4> tan;
    std::vector<Color> col;
    std::vector<Vector2> uv0, uv1;
    std::vector<int> offsets(data->m_layout.size());
    // Attributes are packed without padding in layout order, separately per stream. Float32 x 3
    // followed by Float16 x 2 in one stream gives offsets 0 and 12 and a stride of 16.
    std::vector<int> running(static_cast<std::size_t>(data->vertexBufferCount()), 0);
    for (std::size_t i = 0; i < data->m_layout.size(); ++i) {
        const auto& a = data->m_layout[i];
        offsets[i] = running[static_cast<std::size_t>(a.stream)];
        running[static_cast<std::size_t>(a.stream)] += FormatSize(a.format) * a.dimension;
    }
    for (std::size_t i = 0; i < data->m_layout.size(); ++i) {
        const auto& a = data->m_layout[i];
        const auto& bytes = data->m_streams[static_cast<std::size_t>(a.stream)];
        const std::size_t stride = static_cast<std::size_t>(data->GetVertexBufferStride(a.stream));
        auto component = [&](std::size_t v, int c) -> float {
            const std::size_t at = v * stride + static_cast<std::size_t>(offsets[i]) +
                                   static_cast<std::size_t>(c * FormatSize(a.format));
            if (a.format == VertexAttributeFormat::UNorm8) return bytes[at] / 255.0f;
            if (a.format == VertexAttributeFormat::Float16) {
                std::uint16_t h;
                std::memcpy(&h, &bytes[at], 2);
                return HalfToFloat(h);
            }
            float f;
            // Copied bytewise because a packed attribute need not be aligned for a float.
            std::memcpy(&f, &bytes[at], 4);
            return f;
        };
        auto read = [&](std::size_t v, int c) {
            // Components the layout does not supply read as 0, except the fourth, which reads as
            // 1: a three-component colour comes out opaque.
            return c < a.dimension ? component(v, c) : (c == 3 ? 1.0f : 0.0f);
        };
        for (std::size_t v = 0; v < n; ++v) {
            switch (a.attribute) {
                case VertexAttribute::Position:
                    pos.push_back({read(v, 0), read(v, 1), read(v, 2)});
                    break;
                case VertexAttribute::Normal:
                    nor.push_back({read(v, 0), read(v, 1), read(v, 2)});
                    break;
                case VertexAttribute::Tangent:
                    tan.push_back({read(v, 0), read(v, 1), read(v, 2), read(v, 3)});
                    break;
                case VertexAttribute::Color:
                    col.push_back({read(v, 0), read(v, 1), read(v, 2), read(v, 3)});
                    break;
                case VertexAttribute::TexCoord0:
                    uv0.push_back({read(v, 0), read(v, 1)});
                    break;
                case VertexAttribute::TexCoord1:
                    uv1.push_back({read(v, 0), read(v, 1)});
                    break;
            }
        }
    }
    const int subs = std::max(1, data->subMeshCount);
    std::vector<SubMesh> subMeshes(static_cast<std::size_t>(subs));
    for (int s = 0; s < subs && s < static_cast<int>(data->m_subMeshes.size()); ++s) {
        const auto& d = data->m_subMeshes[static_cast<std::size_t>(s)];
        if (d.indexStart < 0 || d.indexCount < 0 ||
            static_cast<std::size_t>(d.indexStart) + static_cast<std::size_t>(d.indexCount) >
                data->m_indices.size())
            throw std::invalid_argument("sub-mesh outside the index buffer");
        auto& out = subMeshes[static_cast<std::size_t>(s)];
        out.topology = d.topology;
        for (int k = 0; k < d.indexCount; ++k) {
            // The sum is taken in 64 bits so that a large index or a negative baseVertex cannot
            // wrap into the valid range. The stored index already includes baseVertex.
            const std::int64_t idx =
                std::int64_t(data->m_indices[static_cast<std::size_t>(d.indexStart + k)]) + d.baseVertex;
            if (idx < 0 || idx >= static_cast<std::int64_t>(n) ||
                (data->m_indexFormat == IndexFormat::UInt16 && idx > 65535))
                throw std::invalid_argument("mesh index outside the vertices");
            out.indices.push_back(static_cast<int>(idx));
        }
    }
    mesh.indexFormat = data->m_indexFormat;
    mesh.m_vertices = std::move(pos);
    // Without a position attribute the mesh still gets n vertices, which keeps vertexCount() in
    // step with the checked indices.
    mesh.m_vertices.resize(n);
    mesh.m_normals = std::move(nor);
    mesh.m_tangents = std::move(tan);
    mesh.m_colors = std::move(col);
    mesh.m_uv[0] = std::move(uv0);
    mesh.m_uv[1] = std::move(uv1);
    mesh.m_subMeshes = std::move(subMeshes);
    // With recalculation off, the first sub-mesh's bounds stand for the whole mesh; if no sub-mesh
    // was set, the mesh keeps its previous bounds.
    if ((flags | data->m_flags) & MeshUpdateFlags::DontRecalculateBounds) {
        if (!data->m_subMeshes.empty()) mesh.bounds = data->m_subMeshes[0].bounds;
    } else {
        mesh.RecalculateBounds();
    }
}

}  // namespace OrlaxEngine
