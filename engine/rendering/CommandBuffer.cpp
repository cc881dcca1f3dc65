/*
 * Records render commands for later: a recording call ends in one Command appended to the list, so
 * call order is list order and nothing takes effect at the call itself. Command has fields for all
 * kinds; a method fills those its kind uses and leaves the rest at their defaults, so a reader
 * must look at kind first. The pool at the end recycles buffers: Release empties one and Get hands
 * it out again under a new name.
 */
#include "engine/rendering/CommandBuffer.h"

#include <algorithm>

#include "engine/rendering/Shader.h"

namespace OrlaxEngine::Rendering {

std::string RenderTargetIdentifier::ToString() const {
    // An id with no known name prints as a number, such as "#12". A null texture prints "none",
    // which differs from the "None" of an identifier that has no target.
    if (const int* id = propertyId())
        return Shader::PropertyName(*id).empty() ? "#" + std::to_string(*id) : Shader::PropertyName(*id);
    if (const auto* t = texture()) return *t ? (*t)->name() : std::string("none");
    return isCameraTarget() ? "CameraTarget" : "None";
}

void RenderTargetHandle::Init(std::string_view name) {
    id = Shader::PropertyToID(name);
}

void CommandBuffer::Blit(RenderTargetIdentifier source, RenderTargetIdentifier dest,
                         std::shared_ptr<Material> mat, int pass) {
    Command c;
    c.kind = Command::Kind::Blit;
    c.source = std::move(source);
    c.dest = std::move(dest);
    c.material = std::move(mat);
    c.pass = pass;
    m_commands.push_back(std::move(c));
}

void CommandBuffer::GetTemporaryRT(int nameId, int width, int height, int depthBuffer, FilterMode filter,
                                   RenderTextureFormat format) {
    // Packs the loose arguments into a descriptor and forwards, so both overloads record the same
    // command.
    GetTemporaryRT(nameId, RenderTextureDescriptor{width, height, depthBuffer, format, 1, false}, filter);
}

void CommandBuffer::GetTemporaryRT(int nameId, const RenderTextureDescriptor& desc, FilterMode filter) {
    Command c;
    c.kind = Command::Kind::GetTemporaryRT;
    c.id = nameId;
    c.desc = desc;
    c.filter = filter;
    m_commands.push_back(std::move(c));
}

void CommandBuffer::ReleaseTemporaryRT(int nameId) {
    Command c;
    c.kind = Command::Kind::ReleaseTemporaryRT;
    c.id = nameId;
    m_commands.push_back(std::move(c));
}

void CommandBuffer::SetGlobalTexture(int nameId, RenderTargetIdentifier value) {
    Command c;
    c.kind = Command::Kind::SetGlobalTexture;
    c.id = nameId;
    // The texture to bind travels in source, while SetRenderTarget puts its target in dest; code
    // that executes the list must read the matching field.
    c.source = std::move(value);
    m_commands.push_back(std::move(c));
}
void CommandBuffer::SetGlobalTexture(std::string_view name, RenderTargetIdentifier value) {
    SetGlobalTexture(Shader::PropertyToID(name), std::move(value));
}

void CommandBuffer::SetGlobalFloat(int nameId, float value) {
    Command c;
    c.kind = Command::Kind::SetGlobalFloat;
    c.id = nameId;
    c.value = value;
    m_commands.push_back(std::move(c));
}
void CommandBuffer::SetGlobalFloat(std::string_view name, float value) {
    SetGlobalFloat(Shader::PropertyToID(name), value);
}

void CommandBuffer::SetGlobalVector(int nameId, Vector4 value) {
    Command c;
    c.kind = Command::Kind::SetGlobalVector;
    c.id = nameId;
    c.vector = value;
    m_commands.push_back(std::move(c));
}

void CommandBuffer::SetGlobalColor(int nameId, Color value) {
    Command c;
    c.kind = Command::Kind::SetGlobalColor;
    c.id = nameId;
    c.color = value;
    m_commands.push_back(std::move(c));
}

void CommandBuffer::SetRenderTarget(RenderTargetIdentifier target) {
    Command c;
    c.kind = Command::Kind::SetRenderTarget;
    c.dest = std::move(target);
    m_commands.push_back(std::move(c));
}

void CommandBuffer::ClearRenderTarget(bool clearDepth, bool clearColor, Color backgroundColor) {
    Command c;
    c.kind = Command::Kind::ClearRenderTarget;
    c.clearDepth = clearDepth;
    c.clearColor = clearColor;
    // Shares the color field with SetGlobalColor; kind tells which meaning applies.
    c.color = backgroundColor;
    m_commands.push_back(std::move(c));
}

namespace {
struct BufferPool {
    std::vector<std::shared_ptr<CommandBuffer>> free;
};
BufferPool& Pool() {
    static BufferPool p;
    return p;
}
}  // namespace

std::shared_ptr<CommandBuffer> CommandBufferPool::Get(std::string name) {
    auto& p = Pool();
    std::shared_ptr<CommandBuffer> b;
    if (!p.free.empty()) {
        // Takes the buffer released last. The moved-from slot is null, so it has to be popped at
        // once.
        b = std::move(p.free.back());
        p.free.pop_back();
    } else {
        b = std::make_shared<CommandBuffer>();
    }
    // Replaces the name left by the previous user, since Clear drops only the commands.
    b->name = std::move(name);
    return b;
}

void CommandBufferPool::Release(const std::shared_ptr<CommandBuffer>& buffer) {
    if (!buffer) return;
    auto& p = Pool();
    // A second release of the same buffer is ignored. Without this check it would sit in the list
    // twice, and two later Get calls would share one buffer.
    if (std::find(p.free.begin(), p.free.end(), buffer) != p.free.end()) return;
    // Emptied before it is pooled, so Get can hand it out without clearing. The caller's pointer
    // still reaches the pooled buffer and must not be used to record after this.
    buffer->Clear();
    p.free.push_back(buffer);
}

// Counts idle buffers only, not those still handed out.
int CommandBufferPool::pooledCount() {
    return static_cast<int>(Pool().free.size());
}

}  // namespace OrlaxEngine::Rendering
