/*
 * Runs a frame camera by camera: features enqueue passes, the passes are sorted by event, and each
 * one fills command buffers that the context applies and records. SetCurrent hooks this into the
 * Presentation phase of the frame. A context lives for one camera and holds the temporary targets
 * its buffers take, keyed by property id, until they are released or Submit returns them. The
 * renderer's pass list and the cameras' own targets belong to the pipeline and outlast a single
 * camera, so the list is cleared before each camera fills it.
 */
#include "engine/rendering/RenderPipeline.h"

#include <algorithm>

#include "engine/detail/FrameServices.h"
#include "engine/objects/Zorvid.h"
#include "engine/rendering/Recorder.h"
#include "engine/rendering/Shader.h"
#include "engine/rendering/Volume.h"
#include "engine/runtime/Screen.h"

namespace OrlaxEngine::Rendering {
namespace {
// A non-owning pointer: whoever sets a pipeline must keep it alive until another one, or null, is
// set.
RenderPipeline*& Current() {
    static RenderPipeline* p = nullptr;
    return p;
}

// Starts with a space because it is appended straight after the blit's source and destination.
// Without a material the record ends at the destination.
std::string MaterialText(const Command& c) {
    if (!c.material) return {};
    return " material " + c.material->name() + " pass " + std::to_string(c.pass);
}
}  // namespace

// A property id is looked up only among the temporaries taken through this context. An id that was
// never taken, or was already released, gives null and does not fall back to the camera target.
std::shared_ptr<Texture> ScriptableRenderContext::Resolve(const RenderTargetIdentifier& id) const {
    if (const int* pid = id.propertyId()) {
        auto it = m_temporaries.find(*pid);
        return it == m_temporaries.end() ? nullptr : it->second;
    }
    if (const auto* t = id.texture()) return *t;
    if (id.isCameraTarget()) return m_cameraTarget;
    return nullptr;
}

void ScriptableRenderContext::ExecuteCommandBuffer(const CommandBuffer& buffer) {
    for (const Command& c : buffer.commands()) {
        switch (c.kind) {
            case Command::Kind::Blit: {
                auto src = Resolve(c.source);
                auto dst = Resolve(c.dest);
                // Pixels are copied only between two different resolved textures. A missing end or
                // a blit onto itself changes nothing but is still recorded, and the material
                // affects only the record's text.
                if (src && dst && src != dst) dst->StretchPixelsFrom(*src);
                Recorder::Add("commandbuffer", buffer.name, "Blit",
                              c.source.ToString() + " -> " + c.dest.ToString() + MaterialText(c));
                break;
            }
            case Command::Kind::GetTemporaryRT: {
                // Taking an id that is already held first gives the old target back. That keeps it
                // from staying lent out with no id leading to it, and lets the request below reuse
                // it when the description is the same.
                if (auto old = m_temporaries.find(c.id); old != m_temporaries.end()) {
                    RenderTexture::ReleaseTemporary(old->second);
                    m_temporaries.erase(old);
                }
                auto rt = RenderTexture::GetTemporary(c.desc);
                // The pool matches on the description, which has no filter mode, so a reused
                // target may still carry its last borrower's filter.
                rt->filterMode = c.filter;
                m_temporaries[c.id] = rt;
                Recorder::Add("commandbuffer", buffer.name, "GetTemporaryRT",
                              Shader::PropertyName(c.id) + " " + std::to_string(c.desc.width) + "x" +
                                  std::to_string(c.desc.height) + " depth " +
                                  std::to_string(c.desc.depthBufferBits));
                break;
            }
            case Command::Kind::ReleaseTemporaryRT: {
                // Releasing an id that is not held leaves the pool alone, but the command is still
                // recorded.
                if (auto it = m_temporaries.find(c.id); it != m_temporaries.end()) {
                    RenderTexture::ReleaseTemporary(it->second);
                    m_temporaries.erase(it);
                }
                Recorder::Add("commandbuffer", buffer.name, "ReleaseTemporaryRT", Shader::PropertyName(c.id));
                break;
            }
            case Command::Kind::SetGlobalTexture:
                // A source that resolves to nothing is passed on as null.
                Shader::SetGlobalTexture(c.id, Resolve(c.source));
                Recorder::Add("commandbuffer", buffer.name, "SetGlobalTexture",
                              Shader::PropertyName(c.id) + "=" + c.source.ToString());
                break;
            case Command::Kind::SetGlobalFloat:
                Shader::SetGlobalFloat(c.id, c.value);
                Recorder::Add("commandbuffer", buffer.name, "SetGlobalFloat",
                              Shader::PropertyName(c.id) + "=" + FloatText(c.value));
                break;
            case Command::Kind::SetGlobalVector:
                Shader::SetGlobalVector(c.id, c.vector);
                Recorder::Add("commandbuffer", buffer.name, "SetGlobalVector",
                              Shader::PropertyName(c.id) + "=" + ValueText(c.vector));
                break;
            case Command::Kind::SetGlobalColor:
                Shader::SetGlobalColor(c.id, c.color);
                Recorder::Add("commandbuffer", buffer.name, "SetGlobalColor",
                              Shader::PropertyName(c.id) + "=" + ValueText(c.color));
                break;
            case Command::Kind::SetRenderTarget: {
                auto t = Resolve(c.dest);
                // The active target is a raw pointer that does not keep the texture alive. A null
                // result, or a texture that is not a RenderTexture, makes the screen active.
                RenderTexture::SetActive(dynamic_cast<RenderTexture*>(t.get()));
                Recorder::Add("commandbuffer", buffer.name, "SetRenderTarget", c.dest.ToString());
                break;
            }
            case Command::Kind::ClearRenderTarget:
                // The fill goes to whichever target is active now, so it depends on an earlier
                // SetRenderTarget. With the screen active no pixels are written. Clearing depth
                // shows up only in the record.
                if (c.clearColor)
                    if (RenderTexture* rt = RenderTexture::active())
                        for (int y = 0; y < rt->height; ++y)
                            for (int x = 0; x < rt->width; ++x) rt->SetPixelAt(x, y, Color32(c.color));
                Recorder::Add("commandbuffer", buffer.name, "ClearRenderTarget",
                              std::string(c.clearDepth ? "depth " : "") + (c.clearColor ? "colour " : "") +
                                  ValueText(c.color));
                break;
            case Command::Kind::DrawMesh:
                Recorder::Add("commandbuffer", buffer.name, "DrawMesh", MaterialText(c));
                break;
        }
    }
}

// Releasing does not touch the map, so the loop can walk it before it is cleared. Once cleared, a
// second Submit has nothing to return.
void ScriptableRenderContext::Submit() {
    // Targets a pass took and never gave back go back to the pool at the end of the camera.
    for (auto& [id, rt] : m_temporaries) RenderTexture::ReleaseTemporary(rt);
    m_temporaries.clear();
}

// The renderer does not own the pass. It must stay alive until the camera's cleanup calls have
// run, and a pass enqueued twice runs twice.
void ScriptableRenderer::EnqueuePass(ScriptableRenderPass* pass) {
    if (pass) m_passes.push_back(pass);
}

RenderPipeline* RenderPipeline::current() {
    return Current();
}

// The frame service is registered once, on the first call, even if that call passes null. The
// callback looks up the current pipeline every time it runs, so later calls only swap the pointer,
// and null stops rendering.
void RenderPipeline::SetCurrent(RenderPipeline* pipeline) {
    static bool registered = false;
    if (!registered) {
        registered = true;
        detail::RegisterFrameService(detail::FramePhase::Presentation, [] {
            if (RenderPipeline* p = Current()) p->Render();
        });
    }
    Current() = pipeline;
}

void RenderPipeline::AddFeature(std::shared_ptr<ScriptableRendererFeature> feature) {
    if (!feature) return;
    if (m_RendererDataList.empty()) {
        m_RendererDataList.push_back(std::make_shared<ScriptableRendererData>());
        m_RendererDataList.back()->name = "Default";
        m_DefaultRendererIndex = 0;
    }
    // An index outside the list falls back to the first renderer: with two renderers and a default
    // index of 5, the feature goes to renderer 0.
    const int index =
        m_DefaultRendererIndex >= 0 && m_DefaultRendererIndex < static_cast<int>(m_RendererDataList.size())
            ? m_DefaultRendererIndex
            : 0;
    m_RendererDataList[static_cast<std::size_t>(index)]->m_RendererFeatures.push_back(std::move(feature));
}

const std::vector<std::shared_ptr<ScriptableRendererFeature>>& RenderPipeline::rendererFeatures() const {
    // The function returns a reference, so the empty result has to outlive the call.
    static const std::vector<std::shared_ptr<ScriptableRendererFeature>> none;
    const int i = m_DefaultRendererIndex;
    return i >= 0 && i < static_cast<int>(m_RendererDataList.size()) &&
                   m_RendererDataList[static_cast<std::size_t>(i)]
               ? m_RendererDataList[static_cast<std::size_t>(i)]->m_RendererFeatures
               : none;
}

// The camera's own choice comes first. An index out of range or a null slot counts as no choice,
// so a camera with index -1 gets the default renderer. The result is null when the default slot is
// unusable too, and the camera then renders without features.
ScriptableRendererData* RenderPipeline::RendererFor(const Camera& camera) const {
    auto at = [this](int i) -> ScriptableRendererData* {
        return i >= 0 && i < static_cast<int>(m_RendererDataList.size())
                   ? m_RendererDataList[static_cast<std::size_t>(i)].get()
                   : nullptr;
    };
    if (ScriptableRendererData* r = at(camera.rendererIndex)) return r;
    return at(m_DefaultRendererIndex);
}

void RenderPipeline::Render() {
    std::vector<Camera*> cams = Camera::allCameras();
    // A stable sort keeps cameras of equal depth in the order allCameras returned them. Lower
    // depths render first.
    std::stable_sort(cams.begin(), cams.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    Render(cams);
}

void RenderPipeline::Render(const std::vector<Camera*>& cameras) {
    // Creation is finished for every renderer before the first camera starts, so AddRenderPasses
    // is not called on a feature that has yet to be created. Inactive features are created too,
    // and m_created remembers them by address so that later frames skip them.
    for (const auto& data : m_RendererDataList)
        if (data)
            for (const auto& f : data->m_RendererFeatures)
                if (f && std::find(m_created.begin(), m_created.end(), f.get()) == m_created.end()) {
                    f->Create();
                    m_created.push_back(f.get());
                }
    for (Camera* c : cameras)
        if (c) RenderCamera(*c);
}

void RenderPipeline::RenderCamera(Camera& camera) {
    ScriptableRenderContext context;
    RenderingData data;
    data.cameraData.camera = &camera;
    data.cameraData.isSceneViewCamera = camera.cameraType == CameraType::SceneView;
    // Without this component the defaults in CameraData stand: shadows on, no depth or opaque
    // texture.
    if (Zorvid* z = camera.zorvid())
        if (const auto* extra = z->GetComponent<UniversalAdditionalCameraData>()) {
            data.cameraData.renderShadows = extra->renderShadows;
            data.cameraData.requiresDepthTexture = extra->requiresDepthTexture;
            data.cameraData.requiresOpaqueTexture = extra->requiresColorTexture;
        }
    data.cameraData.cameraTargetDescriptor = RenderTextureDescriptor{
        camera.pixelWidth(),
        camera.pixelHeight(),
        24,
        camera.allowHDR ? RenderTextureFormat::DefaultHDR : RenderTextureFormat::Default,
        1,
        false};

    // A target texture that is not a RenderTexture counts as none. The camera then draws into its
    // own target, kept by instance id and rebuilt when its width or height differs from the
    // camera's pixel size, for example after a screen resize.
    std::shared_ptr<RenderTexture> target = std::dynamic_pointer_cast<RenderTexture>(camera.targetTexture);
    if (!target) {
        auto& own = m_cameraTargets[camera.GetInstanceID()];
        const auto& d = data.cameraData.cameraTargetDescriptor;
        if (!own || own->width != d.width || own->height != d.height) {
            own = std::make_shared<RenderTexture>(d);
            own->SetName(camera.name() + " target");
        }
        target = own;
    }
    context.SetCameraTarget(target);
    VolumeManager::instance().Update();

    RenderPipelineManager::beginCameraRendering().Invoke(context, &camera);
    Recorder::Add("camera", camera.name(), "Render",
                  std::to_string(data.cameraData.cameraTargetDescriptor.width) + "x" +
                      std::to_string(data.cameraData.cameraTargetDescriptor.height));

    // All cameras share this renderer, so passes left from the previous camera would run again
    // here.
    m_renderer.ClearPasses();
    if (ScriptableRendererData* rd = RendererFor(camera))
        for (auto& f : rd->m_RendererFeatures)
            if (f && f->isActive) f->AddRenderPasses(m_renderer, data);
    // Sorting a copy leaves the renderer's own list in enqueue order. The enum values are the sort
    // keys, so AfterRenderingOpaques (300) runs before BeforeRenderingPostProcessing (550), and
    // passes with the same event keep the order they were enqueued in.
    std::vector<ScriptableRenderPass*> passes = m_renderer.activePasses();
    std::stable_sort(passes.begin(), passes.end(), [](auto* a, auto* b) {
        return static_cast<int>(a->renderPassEvent) < static_cast<int>(b->renderPassEvent);
    });
    CommandBuffer setup("Setup");
    for (auto* p : passes) {
        p->OnCameraSetup(setup, data);
        p->Configure(setup, data.cameraData.cameraTargetDescriptor);
        // The setup commands are applied before Execute, so targets the pass asked for can already
        // be resolved there. The buffer is then cleared, or the next pass would replay these
        // commands.
        context.ExecuteCommandBuffer(setup);
        setup.Clear();
        p->Execute(context, data);
    }
    // Cleanup waits until every pass has executed, so a temporary target taken by an early pass
    // can still be read by a later one. All cleanup commands share one buffer, which must run
    // before Submit returns whatever targets are left.
    for (auto* p : passes) {
        p->FrameCleanup(setup);
        p->OnCameraCleanup(setup);
    }
    context.ExecuteCommandBuffer(setup);
    context.Submit();
    // Listeners run after Submit, so temporary ids no longer resolve in this context, while the
    // camera target still does.
    RenderPipelineManager::endCameraRendering().Invoke(context, &camera);
}

// Each event is a function-local static, built on first use, so listeners can subscribe before a
// pipeline exists.
Event<ScriptableRenderContext&, Camera*>& RenderPipelineManager::beginCameraRendering() {
    static Event<ScriptableRenderContext&, Camera*> e;
    return e;
}

Event<ScriptableRenderContext&, Camera*>& RenderPipelineManager::endCameraRendering() {
    static Event<ScriptableRenderContext&, Camera*> e;
    return e;
}

}  // namespace OrlaxEngine::Rendering
