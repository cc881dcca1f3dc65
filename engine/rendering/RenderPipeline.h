#pragma once
// The recording render pipeline: for every camera, in depth order, it raises the camera
// rendering events, lets each renderer feature enqueue its passes, and runs the passes in the
// order of their render-pass events (configure, execute, clean up). Passes execute command
// buffers through the render context, which applies and records them. Nothing is drawn; each
// camera render is recorded on the "camera" channel.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/events/Event.h"
#include "engine/rendering/Camera.h"
#include "engine/rendering/CommandBuffer.h"

namespace OrlaxEngine::Rendering {

enum class RenderPassEvent {
    BeforeRendering = 0,
    BeforeRenderingShadows = 50,
    BeforeRenderingOpaques = 250,
    AfterRenderingOpaques = 300,
    BeforeRenderingSkybox = 350,
    BeforeRenderingTransparents = 450,
    AfterRenderingTransparents = 500,
    BeforeRenderingPostProcessing = 550,
    AfterRenderingPostProcessing = 600,
    AfterRendering = 1000,
};

// The pipeline's settings on a camera's object: what the camera renders besides its colour.
// A camera without one renders shadows and no extra textures.
class UniversalAdditionalCameraData : public Component {
public:
    bool renderShadows = true;
    bool requiresDepthTexture = false;
    bool requiresColorTexture = false;  // the opaque texture
};

struct CameraData {
    Camera* camera = nullptr;
    RenderTextureDescriptor cameraTargetDescriptor;
    bool isSceneViewCamera = false;
    // From the camera's UniversalAdditionalCameraData.
    bool renderShadows = true;
    bool requiresDepthTexture = false;
    bool requiresOpaqueTexture = false;
};

struct RenderingData {
    CameraData cameraData;
};

class ScriptableRenderContext {
public:
    // Applies the buffer's commands now, in order.
    void ExecuteCommandBuffer(const CommandBuffer& buffer);
    void Submit();
    // The texture a target names now: a temporary target by its id, a texture, or the camera's
    // colour target. Null when nothing is bound.
    std::shared_ptr<Texture> Resolve(const RenderTargetIdentifier& id) const;
    void SetCameraTarget(std::shared_ptr<RenderTexture> target) { m_cameraTarget = std::move(target); }

private:
    std::shared_ptr<RenderTexture> m_cameraTarget;
    std::map<int, std::shared_ptr<RenderTexture>> m_temporaries;
};

class ScriptableRenderer;

class ScriptableRenderPass {
public:
    virtual ~ScriptableRenderPass() = default;
    RenderPassEvent renderPassEvent = RenderPassEvent::AfterRenderingOpaques;
    virtual void OnCameraSetup(CommandBuffer&, RenderingData&) {}
    virtual void Configure(CommandBuffer&, RenderTextureDescriptor) {}
    virtual void Execute(ScriptableRenderContext& context, RenderingData& renderingData) = 0;
    virtual void FrameCleanup(CommandBuffer&) {}
    virtual void OnCameraCleanup(CommandBuffer&) {}
    void ConfigureTarget(RenderTargetIdentifier target) { m_target = target; }
    const RenderTargetIdentifier& colorAttachment() const { return m_target; }

private:
    RenderTargetIdentifier m_target = BuiltinRenderTextureType::CameraTarget;
};

class ScriptableRenderer {
public:
    void EnqueuePass(ScriptableRenderPass* pass);
    RenderTargetIdentifier cameraColorTarget() const { return BuiltinRenderTextureType::CameraTarget; }
    const std::vector<ScriptableRenderPass*>& activePasses() const { return m_passes; }
    void ClearPasses() { m_passes.clear(); }

private:
    std::vector<ScriptableRenderPass*> m_passes;
};

class ScriptableRendererFeature {
public:
    virtual ~ScriptableRendererFeature() = default;
    std::string name;
    bool isActive = true;
    virtual void Create() = 0;
    virtual void AddRenderPasses(ScriptableRenderer& renderer, RenderingData& renderingData) = 0;
    void SetActive(bool active) { isActive = active; }
};

// A renderer of the pipeline asset: its features, and whether transparent objects receive
// shadows.
struct ScriptableRendererData {
    std::string name;
    std::vector<std::shared_ptr<ScriptableRendererFeature>> m_RendererFeatures;
    bool shadowTransparentReceive = true;
};

class RenderPipeline {
public:
    // The asset's renderers; cameras render with the default one unless they name another.
    std::vector<std::shared_ptr<ScriptableRendererData>> m_RendererDataList;
    int m_DefaultRendererIndex = 0;
    // The asset's render scale: camera targets relative to the camera's pixel size.
    float renderScale = 1;

    // The pipeline the player renders with; none renders nothing.
    static RenderPipeline* current();
    static void SetCurrent(RenderPipeline* pipeline);

    // Adds to the default renderer (made, named "Default", when the asset has none). Features
    // are created (Create) the first time the pipeline renders after they were added.
    void AddFeature(std::shared_ptr<ScriptableRendererFeature> feature);
    const std::vector<std::shared_ptr<ScriptableRendererFeature>>& rendererFeatures() const;

    // One frame: every enabled camera on an active object, by depth (then creation order).
    void Render();
    void Render(const std::vector<Camera*>& cameras);

private:
    void RenderCamera(Camera& camera);
    ScriptableRendererData* RendererFor(const Camera& camera) const;
    std::vector<const ScriptableRendererFeature*> m_created;
    std::map<int, std::shared_ptr<RenderTexture>> m_cameraTargets;  // by camera instance id
    ScriptableRenderer m_renderer;
};

class RenderPipelineManager {
public:
    static Event<ScriptableRenderContext&, Camera*>& beginCameraRendering();
    static Event<ScriptableRenderContext&, Camera*>& endCameraRendering();
};

}  // namespace OrlaxEngine::Rendering
