/*
 * Builds meshes by writing vertex and index data directly. For the grid, a generator computes
 * vertices and triangles row by row and hands them to a stream writer, which knows the memory
 * layout; the component runs that as a job, waits for it, applies the data to its mesh and
 * disables itself. The three quad components build the same unit quad on each enable, one through
 * the mesh's setter calls and two by filling raw buffers. In each case the mesh ends up on the
 * object's MeshFilter, which is added if absent.
 */
#include "graphics/ProceduralMesh.h"

#include <cstring>

#include "engine/objects/Zorvid.h"
#include "engine/rendering/Renderer.h"
#include "engine/runtime/Debug.h"

namespace ProceduralMeshes {

using namespace OrlaxEngine;

namespace {
// The last number is the stream. In the single layout all attributes share stream 0, at 12 + 12 +
// 16 + 8 = 48 bytes a vertex; in the multi layout each attribute has a stream of its own.
std::vector<VertexAttributeDescriptor> Layout(bool multi) {
    return {{VertexAttribute::Position, VertexAttributeFormat::Float32, 3, 0},
            {VertexAttribute::Normal, VertexAttributeFormat::Float32, 3, multi ? 1 : 0},
            {VertexAttribute::Tangent, VertexAttributeFormat::Float32, 4, multi ? 2 : 0},
            {VertexAttribute::TexCoord0, VertexAttributeFormat::Float32, 2, multi ? 3 : 0}};
}

// Sizes the buffers for both writers. It must run before they fetch their data pointers, which
// refer to the buffers allocated here.
void SetupCommon(Mesh::MeshData& d, Bounds bounds, int vertexCount, int indexCount, bool multi) {
    d.SetVertexBufferParams(vertexCount, Layout(multi));
    d.SetIndexBufferParams(indexCount, IndexFormat::UInt16);
    d.subMeshCount = 1;
    SubMeshDescriptor sub;
    sub.indexCount = indexCount;
    sub.bounds = bounds;
    sub.vertexCount = vertexCount;
    // Recalculation and index validation are skipped because the vertices and indices are not
    // written yet; the caller's bounds stand instead.
    d.SetSubMesh(0, sub, MeshUpdateFlags::DontRecalculateBounds | MeshUpdateFlags::DontValidateIndices);
}
}  // namespace

namespace Streams {

void SingleStream::Setup(Mesh::MeshData& d, Bounds bounds, int vertexCount, int indexCount) {
    SetupCommon(d, bounds, vertexCount, indexCount, false);
    // Raw pointers into the mesh data, valid only while that data is neither resized nor disposed.
    stream0 = d.GetVertexData(0).data();
    triangles = d.GetIndexData().data();
}

// Copies the whole record at once, so the fields of Vertex must lie in the order of the layout
// without padding. Vertex 3 starts at byte 144.
void SingleStream::SetVertex(int index, const Vertex& v) {
    // Interleaved: position, normal, tangent, uv (48 bytes a vertex).
    std::memcpy(stream0 + static_cast<std::size_t>(index) * 48, &v, 48);
}

void SingleStream::SetTriangle(int index, int a, int b, int c) {
    const TriangleUInt16 t = TriangleUInt16::From(a, b, c);
    // Each index takes one 32-bit slot here although the mesh format is UInt16, so triangle 5
    // starts at slot 15.
    std::uint32_t* at = triangles + static_cast<std::size_t>(index) * 3;
    at[0] = t.a, at[1] = t.b, at[2] = t.c;
}

void MultiStream::Setup(Mesh::MeshData& d, Bounds bounds, int vertexCount, int indexCount) {
    SetupCommon(d, bounds, vertexCount, indexCount, true);
    stream0 = d.GetVertexDataAs<Vector3>(0);
    stream1 = d.GetVertexDataAs<Vector3>(1);
    stream2 = d.GetVertexDataAs<Vector4>(2);
    stream3 = d.GetVertexDataAs<Vector2>(3);
    triangles = d.GetIndexData().data();
}

// Each attribute goes to the same element of its own array, so no byte offsets are needed.
void MultiStream::SetVertex(int index, const Vertex& v) {
    const auto i = static_cast<std::size_t>(index);
    stream0[i] = v.position;
    stream1[i] = v.normal;
    stream2[i] = v.tangent;
    stream3[i] = v.texCoord0;
}

void MultiStream::SetTriangle(int index, int a, int b, int c) {
    const TriangleUInt16 t = TriangleUInt16::From(a, b, c);
    std::uint32_t* at = triangles + static_cast<std::size_t>(index) * 3;
    at[0] = t.a, at[1] = t.b, at[2] = t.c;
}

}  // namespace Streams

namespace Generators {

// Writes row z of the grid. Quads share no vertices, so each row fills its own range of vertices
// and triangles and rows can run in parallel without overlapping writes. With resolution 0 the
// loop does not run.
void SquareGrid::Execute(int z, IMeshStreams& streams) const {
    const int r = Resolution;
    const float fr = static_cast<float>(r);
    for (int x = 0; x < r; ++x) {
        // Four vertices and two triangles a quad: at resolution 2, the first quad of row 1 gets
        // vertex 8 and triangle 4.
        const int vi = 4 * (z * r + x), ti = 2 * (z * r + x);
        // Centres the grid on the origin with side 1. At resolution 2, column 0 spans -0.5 to 0
        // and column 1 spans 0 to 0.5.
        const float x0 = static_cast<float>(x) / fr - 0.5f, x1 = static_cast<float>(x + 1) / fr - 0.5f;
        const float z0 = static_cast<float>(z) / fr - 0.5f, z1 = static_cast<float>(z + 1) / fr - 0.5f;
        Vertex v;
        v.normal = {0, 1, 0};
        v.tangent = {1, 0, 0, -1};
        // Corner order is near left, near right, far left, far right; the triangle indices below
        // depend on it.
        const Vector2 corners[4] = {{x0, z0}, {x1, z0}, {x0, z1}, {x1, z1}};
        for (int k = 0; k < 4; ++k) {
            v.position = {corners[k].x, 0, corners[k].y};
            v.texCoord0 = corners[k];
            streams.SetVertex(vi + k, v);
        }
        // Both triangles run clockwise seen from above, which matches the upward normal, and share
        // the diagonal between corners 1 and 2.
        streams.SetTriangle(ti, vi, vi + 2, vi + 1);
        streams.SetTriangle(ti + 1, vi + 1, vi + 2, vi + 3);
    }
}

}  // namespace Generators
}  // namespace ProceduralMeshes

using namespace OrlaxEngine;

// The filter gets the still empty mesh here; Update fills that same object, so it need not be
// assigned again.
void ProceduralMesh::Awake() {
    mesh = std::make_shared<Mesh>("Procedural Mesh");
    auto* f = GetComponent<MeshFilter>();
    if (!f && zorvid()) f = zorvid()->AddComponent<MeshFilter>();
    if (f) f->sharedMesh = mesh;
}

// Runs once per enabling, since both ways out disable the component. Enabling it again rebuilds
// the mesh with the current resolution.
void ProceduralMesh::Update() {
    if (resolution > kMaxResolution) {
        // 4·128² vertices would not fit 16-bit indices.
        Debug::LogError("ProceduralMesh resolution " + std::to_string(resolution) + " is above " +
                        std::to_string(kMaxResolution));
        // Without this the error would be logged again every frame.
        SetEnabled(false);
        return;
    }
    auto data = Mesh::AllocateWritableMeshData();
    using Job = ProceduralMeshes::MeshJob<ProceduralMeshes::Generators::SquareGrid,
                                          ProceduralMeshes::Streams::SingleStream>;
    std::shared_ptr<Job> job;
    // A negative resolution counts as 0. Complete blocks until the rows are written, which must
    // happen before the data is moved into the mesh.
    Job::ScheduleParallel(*mesh, *data, std::max(resolution, 0), {}, &job).Complete();
    // Saved across the apply and put back afterwards, so the mesh keeps the bounds it had once the
    // job was done.
    const Bounds b = mesh->bounds;
    Mesh::ApplyAndDisposeWritableMeshData(std::move(data), *mesh, MeshUpdateFlags::DontRecalculateBounds);
    mesh->bounds = b;
    SetEnabled(false);
}

namespace {
// Corners in the order lower left, lower right, upper left, upper right. The uv lists and
// kQuadTriangles follow the same order.
const std::vector<Vector3> kQuad{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
const std::vector<int> kQuadTriangles{0, 2, 1, 1, 2, 3};

// Reuses the object's filter or adds one; with neither a filter nor an object, the mesh is simply
// released.
void Assign(Component& c, std::shared_ptr<Mesh> mesh) {
    auto* f = c.GetComponent<MeshFilter>();
    if (!f && c.zorvid()) f = c.zorvid()->AddComponent<MeshFilter>();
    if (f) f->sharedMesh = std::move(mesh);
}

// The two advanced quads: 16-bit indices, half tangents and uv, fixed bounds.
std::shared_ptr<Mesh> HalfQuad(bool interleaved) {
    auto data = Mesh::AllocateWritableMeshData();
    // Stream of the normals: shared with the positions when interleaved, the second stream
    // otherwise.
    const int s = interleaved ? 0 : 1;
    data->SetVertexBufferParams(
        4, {{VertexAttribute::Position, VertexAttributeFormat::Float32, 3, 0},
            {VertexAttribute::Normal, VertexAttributeFormat::Float32, 3, interleaved ? 0 : 1},
            {VertexAttribute::Tangent, VertexAttributeFormat::Float16, 4, interleaved ? 0 : 2},
            {VertexAttribute::TexCoord0, VertexAttributeFormat::Float16, 2, interleaved ? 0 : 3}});
    const Vector2 uv[4] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    // The tangent (1, 0, 0, -1) as half floats, the same for all four corners because the quad is
    // flat.
    const std::uint16_t tangent[4] = {FloatToHalf(1), FloatToHalf(0), FloatToHalf(0), FloatToHalf(-1)};
    for (int v = 0; v < 4; ++v) {
        const Vector3 n{0, 0, -1};
        const std::uint16_t t[2] = {FloatToHalf(uv[v].x), FloatToHalf(uv[v].y)};
        if (interleaved) {
            // This record must match the layout declared above byte for byte: 12 + 12 + 8 + 4 = 36
            // bytes a vertex.
            AdvancedSingleStreamProceduralMesh::Vertex rec{kQuad[static_cast<std::size_t>(v)], n, {}, {}};
            std::memcpy(rec.tangent, tangent, sizeof tangent);
            std::memcpy(rec.texCoord0, t, sizeof t);
            std::memcpy(data->GetVertexData(0).data() + static_cast<std::size_t>(v) * sizeof rec, &rec,
                        sizeof rec);
        } else {
            data->GetVertexDataAs<Vector3>(0)[v] = kQuad[static_cast<std::size_t>(v)];
            data->GetVertexDataAs<Vector3>(s)[v] = n;
            // Half data is copied as bytes with the stride of its stream: four halves make 8
            // bytes, two make 4.
            std::memcpy(data->GetVertexData(2).data() + static_cast<std::size_t>(v) * 8, tangent, 8);
            std::memcpy(data->GetVertexData(3).data() + static_cast<std::size_t>(v) * 4, t, 4);
        }
    }
    data->SetIndexBufferParams(6, IndexFormat::UInt16);
    std::copy(kQuadTriangles.begin(), kQuadTriangles.end(), data->GetIndexData().begin());
    data->subMeshCount = 1;
    SubMeshDescriptor sub;
    sub.indexCount = 6;
    // Centre and size of a quad from 0 to 1 in x and y, flat in z. They are given by hand as the
    // flag below turns off the calculation.
    sub.bounds = Bounds({0.5f, 0.5f, 0}, {1, 1, 0});
    sub.vertexCount = 4;
    data->SetSubMesh(0, sub, MeshUpdateFlags::DontRecalculateBounds);
    auto mesh = std::make_shared<Mesh>("Procedural Mesh");
    Mesh::ApplyAndDisposeWritableMeshData(std::move(data), *mesh);
    return mesh;
}
}  // namespace

// The plain route, with full floats and whole lists. Every list needs four entries in kQuad's
// order, and the normal points to -z, the side from which the triangles run clockwise.
void SimpleProceduralMesh::OnEnable() {
    auto mesh = std::make_shared<Mesh>("Procedural Mesh");
    mesh->SetVertices(kQuad);
    mesh->SetNormals(std::vector<Vector3>(4, Vector3{0, 0, -1}));
    mesh->SetTangents(std::vector<Vector4>(4, Vector4{1, 0, 0, -1}));
    mesh->SetUVs(0, {{0, 0}, {1, 0}, {0, 1}, {1, 1}});
    mesh->SetTriangles(kQuadTriangles);
    Assign(*this, std::move(mesh));
}

// Separate streams: positions, normals, tangents and uv each in their own buffer.
void AdvancedMultiStreamProceduralMesh::OnEnable() {
    Assign(*this, HalfQuad(false));
}
// The same quad with all attributes of a vertex side by side in stream 0.
void AdvancedSingleStreamProceduralMesh::OnEnable() {
    Assign(*this, HalfQuad(true));
}
