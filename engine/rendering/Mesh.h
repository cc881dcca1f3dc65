#pragma once
// A mesh that holds its data: vertices, 16-bit (or 32-bit) triangle indices per sub-mesh,
// normals, tangents, colours and up to two uv sets, with the engine's recalculations. Writable
// mesh data gives code raw vertex streams with a declared layout, applied in one step.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/maths/Bounds.h"
#include "engine/maths/Color.h"
#include "engine/maths/Vector2.h"
#include "engine/maths/Vector3.h"
#include "engine/maths/Vector4.h"
#include "engine/objects/Object.h"

namespace OrlaxEngine {

enum class IndexFormat { UInt16 = 0, UInt32 = 1 };
enum class MeshTopology { Triangles = 0, Lines = 3, Points = 5 };

enum class VertexAttribute { Position = 0, Normal, Tangent, Color, TexCoord0, TexCoord1 };
enum class VertexAttributeFormat { Float32 = 0, Float16 = 1, UNorm8 = 2 };

// What applying mesh data skips.
enum MeshUpdateFlags : unsigned { Default = 0, DontValidateIndices = 1, DontRecalculateBounds = 8 };

// IEEE half precision, round to nearest even (and back).
std::uint16_t FloatToHalf(float f);
float HalfToFloat(std::uint16_t h);

struct VertexAttributeDescriptor {
    VertexAttribute attribute = VertexAttribute::Position;
    VertexAttributeFormat format = VertexAttributeFormat::Float32;
    int dimension = 3;
    int stream = 0;
};

struct SubMeshDescriptor {
    int indexStart = 0;
    int indexCount = 0;
    MeshTopology topology = MeshTopology::Triangles;
    int baseVertex = 0;
    Bounds bounds;  // used when bounds are not recalculated
    int vertexCount = 0;
};

class Mesh : public Object {
public:
    Mesh() : Object("Mesh") {}
    using Object::Object;

    IndexFormat indexFormat = IndexFormat::UInt16;
    bool isReadable = true;

    const std::vector<Vector3>& vertices() const { return m_vertices; }
    void SetVertices(std::vector<Vector3> v);
    int vertexCount() const { return static_cast<int>(m_vertices.size()); }
    const std::vector<Vector3>& normals() const { return m_normals; }
    void SetNormals(std::vector<Vector3> n) { m_normals = std::move(n); }
    const std::vector<Vector4>& tangents() const { return m_tangents; }
    void SetTangents(std::vector<Vector4> t) { m_tangents = std::move(t); }
    const std::vector<Color>& colors() const { return m_colors; }
    void SetColors(std::vector<Color> c) { m_colors = std::move(c); }
    const std::vector<Vector2>& uv() const { return m_uv[0]; }
    void SetUVs(int channel, std::vector<Vector2> uv);
    const std::vector<Vector2>& uv2() const { return m_uv[1]; }

    int subMeshCount() const { return static_cast<int>(m_subMeshes.size()); }
    void SetSubMeshCount(int n);
    // All sub-meshes' triangles, in order.
    std::vector<int> triangles() const;
    std::vector<int> GetTriangles(int subMesh) const;
    // Throws std::invalid_argument for an index outside the vertices, a count that is not a
    // multiple of 3, or an index past 65535 on a 16-bit mesh.
    void SetTriangles(const std::vector<int>& tris, int subMesh = 0, bool calculateBounds = true);
    void SetIndices(const std::vector<int>& indices, MeshTopology topology, int subMesh = 0,
                    bool calculateBounds = true);
    MeshTopology GetTopology(int subMesh) const;
    SubMeshDescriptor GetSubMesh(int index) const;

    Bounds bounds;
    void RecalculateBounds();
    // Area-weighted face normals averaged at each vertex (vertices are not welded).
    void RecalculateNormals();
    // From the first uv set; needs normals and uvs.
    void RecalculateTangents();
    void MarkDynamic() { m_dynamic = true; }
    bool isDynamic() const { return m_dynamic; }
    void Clear(bool keepVertexLayout = true);
    void UploadMeshData(bool markNoLongerReadable);

    // Writable mesh data (one mesh per data set here).
    class MeshData {
    public:
        void SetVertexBufferParams(int vertexCount, std::vector<VertexAttributeDescriptor> layout);
        void SetIndexBufferParams(int indexCount, IndexFormat format);
        int vertexCount() const { return m_vertexCount; }
        int vertexBufferCount() const;
        int GetVertexBufferStride(int stream) const;
        // Raw bytes of one stream, vertexCount × stride long.
        std::vector<std::uint8_t>& GetVertexData(int stream);
        template <class T>
        T* GetVertexDataAs(int stream) {
            return reinterpret_cast<T*>(GetVertexData(stream).data());
        }
        std::vector<std::uint32_t>& GetIndexData() { return m_indices; }
        IndexFormat indexFormat() const { return m_indexFormat; }
        int subMeshCount = 1;
        void SetSubMesh(int index, SubMeshDescriptor desc, unsigned flags = MeshUpdateFlags::Default);
        const std::vector<VertexAttributeDescriptor>& layout() const { return m_layout; }

    private:
        friend class Mesh;
        int m_vertexCount = 0;
        std::vector<VertexAttributeDescriptor> m_layout;
        std::vector<std::vector<std::uint8_t>> m_streams;
        std::vector<std::uint32_t> m_indices;
        IndexFormat m_indexFormat = IndexFormat::UInt16;
        std::vector<SubMeshDescriptor> m_subMeshes;
        unsigned m_flags = MeshUpdateFlags::Default;
    };
    static std::unique_ptr<MeshData> AllocateWritableMeshData();
    // Decodes the streams into this mesh's arrays; throws std::invalid_argument for a layout
    // the engine cannot read or sub-meshes outside the indices.
    static void ApplyAndDisposeWritableMeshData(std::unique_ptr<MeshData> data, Mesh& mesh,
                                                unsigned flags = MeshUpdateFlags::Default);

private:
    void CheckIndices(const std::vector<int>& indices) const;
    std::vector<Vector3> m_vertices;
    std::vector<Vector3> m_normals;
    std::vector<Vector4> m_tangents;
    std::vector<Color> m_colors;
    std::vector<Vector2> m_uv[2];
    struct SubMesh {
        std::vector<int> indices;
        MeshTopology topology = MeshTopology::Triangles;
    };
    std::vector<SubMesh> m_subMeshes{1};
    bool m_dynamic = false;
};

}  // namespace OrlaxEngine
