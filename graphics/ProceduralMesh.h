#pragma once
// Four ways of building a mesh in code: plain arrays, writable mesh data in one stream per
// attribute or interleaved (half-precision tangents and uv), and a square grid of separate quads
// filled by a parallel mesh job, one row per work item.
#include <cstdint>
#include <memory>

#include "engine/jobs/JobSystem.h"
#include "engine/maths/Bounds.h"
#include "engine/maths/Vector2.h"
#include "engine/maths/Vector3.h"
#include "engine/maths/Vector4.h"
#include "engine/objects/Component.h"
#include "engine/rendering/Mesh.h"

namespace ProceduralMeshes {

using OrlaxEngine::Bounds;
using OrlaxEngine::Vector2;
using OrlaxEngine::Vector3;
using OrlaxEngine::Vector4;

struct Vertex {
    Vector3 position;
    Vector3 normal;
    Vector4 tangent;
    Vector2 texCoord0;
};

struct IMeshStreams {
    virtual ~IMeshStreams() = default;
    virtual void Setup(OrlaxEngine::Mesh::MeshData& meshData, Bounds bounds, int vertexCount,
                       int indexCount) = 0;
    virtual void SetVertex(int index, const Vertex& vertex) = 0;
    virtual void SetTriangle(int index, int a, int b, int c) = 0;
};

struct IMeshGenerator {
    virtual ~IMeshGenerator() = default;
    virtual Bounds bounds() const = 0;
    virtual int VertexCount() const = 0;
    virtual int IndexCount() const = 0;
    virtual int JobLength() const = 0;
    int Resolution = 1;
    virtual void Execute(int i, IMeshStreams& streams) const = 0;
};

namespace Streams {

struct TriangleUInt16 {
    std::uint16_t a, b, c;
    // Each index truncated to 16 bits.
    static TriangleUInt16 From(int x, int y, int z) {
        return {static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y), static_cast<std::uint16_t>(z)};
    }
};

class SingleStream : public IMeshStreams {
public:
    void Setup(OrlaxEngine::Mesh::MeshData& meshData, Bounds bounds, int vertexCount,
               int indexCount) override;
    void SetVertex(int index, const Vertex& vertex) override;
    void SetTriangle(int index, int a, int b, int c) override;

private:
    std::uint8_t* stream0 = nullptr;
    std::uint32_t* triangles = nullptr;
};

class MultiStream : public IMeshStreams {
public:
    void Setup(OrlaxEngine::Mesh::MeshData& meshData, Bounds bounds, int vertexCount,
               int indexCount) override;
    void SetVertex(int index, const Vertex& vertex) override;
    void SetTriangle(int index, int a, int b, int c) override;

private:
    Vector3* stream0 = nullptr;
    Vector3* stream1 = nullptr;
    Vector4* stream2 = nullptr;
    Vector2* stream3 = nullptr;
    std::uint32_t* triangles = nullptr;
};

}  // namespace Streams

namespace Generators {

class SquareGrid : public IMeshGenerator {
public:
    Bounds bounds() const override { return Bounds(Vector3::zero(), {1, 0, 1}); }
    int VertexCount() const override { return 4 * Resolution * Resolution; }
    int IndexCount() const override { return 6 * Resolution * Resolution; }
    int JobLength() const override { return Resolution; }
    void Execute(int z, IMeshStreams& streams) const override;
};

}  // namespace Generators

template <class G, class S>
struct MeshJob {
    G generator;
    S streams;
    // Sets the generator's resolution, gives mesh its bounds, sets up the streams and schedules
    // one work item per row in batches of 1 after the dependency.
    static OrlaxEngine::JobHandle ScheduleParallel(OrlaxEngine::Mesh& mesh,
                                                   OrlaxEngine::Mesh::MeshData& meshData, int resolution,
                                                   const OrlaxEngine::JobHandle& dependency,
                                                   std::shared_ptr<MeshJob>* keep = nullptr) {
        auto job = std::make_shared<MeshJob>();
        job->generator.Resolution = resolution;
        mesh.bounds = job->generator.bounds();
        job->streams.Setup(meshData, job->generator.bounds(), job->generator.VertexCount(),
                           job->generator.IndexCount());
        if (keep) *keep = job;
        return OrlaxEngine::JobSystem::Default().ScheduleParallelFor(
            job->generator.JobLength(), 1, [job](int i) { job->Execute(i); }, dependency);
    }
    void Execute(int i) { generator.Execute(i, streams); }
};

}  // namespace ProceduralMeshes

// The grid of separate quads, built by the mesh job once per enabling.
class ProceduralMesh : public OrlaxEngine::Component {
public:
    int resolution = 50;
    std::shared_ptr<OrlaxEngine::Mesh> mesh;
    // The most quads per side a 16-bit mesh can hold.
    static constexpr int kMaxResolution = 127;

protected:
    void Awake() override;
    void Update() override;
    void OnValidate() override { SetEnabled(true); }
};

// The unit quad, three ways.
class SimpleProceduralMesh : public OrlaxEngine::Component {
protected:
    void OnEnable() override;
};

class AdvancedMultiStreamProceduralMesh : public OrlaxEngine::Component {
protected:
    void OnEnable() override;
};

class AdvancedSingleStreamProceduralMesh : public OrlaxEngine::Component {
public:
    struct Vertex {
        OrlaxEngine::Vector3 position;
        OrlaxEngine::Vector3 normal;
        std::uint16_t tangent[4];    // half
        std::uint16_t texCoord0[2];  // half
    };

protected:
    void OnEnable() override;
};
