#pragma once
// Command buffers: a list of render commands that a render context executes. Executing one
// allocates and releases temporary targets from the render-texture pool, writes global shader
// state, copies pixels for blits (no shader runs: a blit through a material copies its source)
// and records every command on the "commandbuffer" channel.
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/maths/Color.h"
#include "engine/rendering/Material.h"
#include "engine/rendering/RenderTexture.h"

namespace OrlaxEngine::Rendering {

enum class BuiltinRenderTextureType { None = 0, CameraTarget = 2 };

// A render target by shader property id (a temporary target), by texture, or the camera's own.
class RenderTargetIdentifier {
public:
    RenderTargetIdentifier() = default;
    RenderTargetIdentifier(int propertyId) : m_target(propertyId) {}
    RenderTargetIdentifier(BuiltinRenderTextureType t) : m_target(t) {}
    RenderTargetIdentifier(std::shared_ptr<Texture> texture) : m_target(std::move(texture)) {}
    RenderTargetIdentifier(std::shared_ptr<RenderTexture> texture)
        : m_target(std::shared_ptr<Texture>(std::move(texture))) {}

    const int* propertyId() const { return std::get_if<int>(&m_target); }
    const std::shared_ptr<Texture>* texture() const {
        return std::get_if<std::shared_ptr<Texture>>(&m_target);
    }
    bool isCameraTarget() const {
        auto* b = std::get_if<BuiltinRenderTextureType>(&m_target);
        return b && *b == BuiltinRenderTextureType::CameraTarget;
    }
    std::string ToString() const;

private:
    std::variant<BuiltinRenderTextureType, int, std::shared_ptr<Texture>> m_target =
        BuiltinRenderTextureType::None;
};

// A named temporary target: its id is the property id of its name.
struct RenderTargetHandle {
    int id = 0;
    void Init(std::string_view name);
    RenderTargetIdentifier Identifier() const { return RenderTargetIdentifier(id); }
};

struct Command {
    enum class Kind {
        Blit,
        GetTemporaryRT,
        ReleaseTemporaryRT,
        SetGlobalTexture,
        SetGlobalFloat,
        SetGlobalVector,
        SetGlobalColor,
        SetRenderTarget,
        ClearRenderTarget,
        DrawMesh
    };
    Kind kind = Kind::Blit;
    RenderTargetIdentifier source, dest;
    std::shared_ptr<Material> material;
    int pass = -1;
    int id = 0;
    RenderTextureDescriptor desc;
    FilterMode filter = FilterMode::Point;
    float value = 0;
    Vector4 vector;
    Color color;
    bool clearDepth = false, clearColor = false;
};

class CommandBuffer {
public:
    CommandBuffer() = default;
    explicit CommandBuffer(std::string name) : name(std::move(name)) {}
    std::string name;

    void Blit(RenderTargetIdentifier source, RenderTargetIdentifier dest,
              std::shared_ptr<Material> mat = nullptr, int pass = -1);
    void GetTemporaryRT(int nameId, int width, int height, int depthBuffer = 0,
                        FilterMode filter = FilterMode::Point,
                        RenderTextureFormat format = RenderTextureFormat::Default);
    void GetTemporaryRT(int nameId, const RenderTextureDescriptor& desc,
                        FilterMode filter = FilterMode::Point);
    void ReleaseTemporaryRT(int nameId);
    void SetGlobalTexture(int nameId, RenderTargetIdentifier value);
    void SetGlobalTexture(std::string_view name, RenderTargetIdentifier value);
    void SetGlobalFloat(int nameId, float value);
    void SetGlobalFloat(std::string_view name, float value);
    void SetGlobalVector(int nameId, Vector4 value);
    void SetGlobalColor(int nameId, Color value);
    void SetRenderTarget(RenderTargetIdentifier target);
    void ClearRenderTarget(bool clearDepth, bool clearColor, Color backgroundColor);
    void Clear() { m_commands.clear(); }
    int sizeInBytes() const { return static_cast<int>(m_commands.size() * sizeof(Command)); }
    const std::vector<Command>& commands() const { return m_commands; }

private:
    std::vector<Command> m_commands;
};

// Buffers handed out by name and given back after use.
class CommandBufferPool {
public:
    static std::shared_ptr<CommandBuffer> Get(std::string name = {});
    static void Release(const std::shared_ptr<CommandBuffer>& buffer);
    static int pooledCount();
};

}  // namespace OrlaxEngine::Rendering
