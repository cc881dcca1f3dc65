/*
 * Captures a camera's picture, blurs it at reduced size and hands a copy to UI panels; a second
 * group of functions edits the active pipeline's renderer list. The feature queues its pass for
 * one camera, and the pass leaves its result in a global texture. Panels share a static count that
 * turns the feature on with the first claim and off with the last. They reach the feature through
 * its static instance, which Create sets. The pipeline functions look up the current pipeline on
 * each call and do nothing to it when there is none.
 */
#include "graphics/UIGrabPass.h"

#include <algorithm>

#include "engine/rendering/Camera.h"
#include "engine/rendering/Shader.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Screen.h"

namespace Orvane::Experimental {

using namespace OrlaxEngine;
using namespace OrlaxEngine::Rendering;

UIGrabPassRenderPass::UIGrabPassRenderPass(UIGrabPassSetting* s)
    : settings(s),
      verticalId(Shader::PropertyToID("_UIGrabPassVerticalBlurredRT")),
      horizontalId(Shader::PropertyToID("_UIGrabPassHorizontalBlurredRT")),
      cacheId(Shader::PropertyToID("_UIGrabPassCacheRT")) {
    // Running after post-processing means the captured picture already includes those effects.
    renderPassEvent = RenderPassEvent::AfterRenderingPostProcessing;
}

void UIGrabPassRenderPass::Setup(RenderTargetIdentifier source, RenderTargetHandle destination) {
    m_Source = source;
    m_Destination = destination;
}

void UIGrabPassRenderPass::Configure(CommandBuffer& cmd, RenderTextureDescriptor d) {
    // The targets only receive colour blits, so they need no depth buffer.
    d.depthBufferBits = 0;
    // The cast drops the fraction: at scale 0.3 a 1920 by 1080 camera gets 576 by 324 targets.
    d.width = static_cast<int>(static_cast<float>(d.width) * settings->renderScale);
    d.height = static_cast<int>(static_cast<float>(d.height) * settings->renderScale);
    cmd.GetTemporaryRT(cacheId, d, FilterMode::Bilinear);
    cmd.GetTemporaryRT(verticalId, d, FilterMode::Bilinear);
    cmd.GetTemporaryRT(horizontalId, d, FilterMode::Bilinear);
}

void UIGrabPassRenderPass::Execute(ScriptableRenderContext& context, RenderingData&) {
    auto cmd = CommandBufferPool::Get(kProfileName);
    // The plain copy shrinks the picture first, so both material passes work on the small size.
    // Each blit writes to a different target from the one it reads, which is why three are needed.
    cmd->Blit(m_Source, verticalId);
    cmd->Blit(verticalId, horizontalId, settings->blurredMaterial, 0);
    cmd->Blit(horizontalId, cacheId, settings->blurredMaterial, 1);
    // The cache target is read back as a global texture by the panels.
    cmd->SetGlobalTexture(cacheId, cacheId);
    context.ExecuteCommandBuffer(*cmd);
    // Emptied after execution so that the pooled buffer does not carry these commands to its next
    // user.
    cmd->Clear();
    CommandBufferPool::Release(cmd);
}

void UIGrabPassRenderPass::FrameCleanup(CommandBuffer& cmd) {
    cmd.ReleaseTemporaryRT(verticalId);
    cmd.ReleaseTemporaryRT(horizontalId);
}

UIGrabPassFeature::~UIGrabPassFeature() {
    // A feature created later may have taken over the instance, and destroying the older one must
    // not clear it.
    if (m_Instance == this) m_Instance = nullptr;
}

void UIGrabPassFeature::Create() {
    m_Instance = this;
    m_GrabPassTexture.Init(k_GrabPassTextureName);
    m_GrabPassRenderPass = std::make_unique<UIGrabPassRenderPass>(&settings);
}

void UIGrabPassFeature::AddRenderPasses(ScriptableRenderer& renderer, RenderingData& data) {
    Camera* cam = data.cameraData.camera;
    // The name is compared only until a camera has matched. After that the stored pointer decides,
    // and other cameras leave without queuing the pass.
    if (!UICamera && cam && cam->name() == settings.uiCameraName) UICamera = cam;
    if (!cam || cam != UICamera) return;
    m_GrabPassRenderPass->settings = &settings;
    m_GrabPassRenderPass->Setup(renderer.cameraColorTarget(), m_GrabPassTexture);
    renderer.EnqueuePass(m_GrabPassRenderPass.get());
}

std::pair<float, float> UIGrabPass::GetCurrResolution() const {
    return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

void UIGrabPass::OnEnable() {
    const auto [w, h] = GetCurrResolution();
    grabPassRenderTexture = std::make_shared<RenderTexture>(static_cast<int>(w * blurredResolutionScale),
                                                            static_cast<int>(h * blurredResolutionScale), 0);
    grabPassRenderTexture->SetName(name() + " grab pass");
    grabPassRenderTexture->anisoLevel = 0;
    // Only the first claim switches the feature on; later panels just raise the count. With no
    // feature instance the count still rises, so each close has a claim to give back.
    if (s_GrabPassObjectCount == 0)
        if (auto* f = UIGrabPassFeature::Instance()) f->SetActive(true);
    ++s_GrabPassObjectCount;
    m_RawImage = GetComponent<UI::RawImage>();
    // Hidden until Update has a snapshot to show.
    if (m_RawImage) m_RawImage->SetEnabled(false);
    m_IsClosed = false;
    m_FrameCount = 0;
}

void UIGrabPass::Update() {
    // The count goes 0, 1, 2 and stays there. The first update only waits, so the camera can
    // render with the feature active; the second copies the picture. Later updates all end here,
    // where the closed flag makes repeated calls harmless.
    if (m_FrameCount > 1) {
        CloseUIGrabPass();
        return;
    }
    if (m_FrameCount == 1) {
        if (auto* f = UIGrabPassFeature::Instance()) f->settings.renderScale = blurredResolutionScale;
        // Copied into the panel's own texture, because the global one is written again by the next
        // grab.
        if (auto cache = Shader::GetGlobalTexture("_UIGrabPassCacheRT"))
            grabPassRenderTexture->StretchPixelsFrom(*cache);
        if (m_RawImage) {
            m_RawImage->texture = grabPassRenderTexture;
            m_RawImage->SetEnabled(true);
        }
    }
    ++m_FrameCount;
}

void UIGrabPass::CloseUIGrabPass() {
    // Both Update and OnDisable get here, so the flag limits each enabling to giving back one
    // claim. With two panels open the count goes 2, 1, 0, and the feature stops at 0.
    if (m_IsClosed) return;
    m_IsClosed = true;
    s_GrabPassObjectCount = std::max(s_GrabPassObjectCount - 1, 0);
    if (s_GrabPassObjectCount == 0)
        if (auto* f = UIGrabPassFeature::Instance()) f->SetActive(false);
}

void UIGrabPass::OnDisable() {
    // Gives the claim back if the panel is disabled before its third update.
    CloseUIGrabPass();
    grabPassRenderTexture.reset();
}

}  // namespace Orvane::Experimental

namespace OrvaneOcean {

using namespace OrlaxEngine;
using OrlaxEngine::Rendering::RenderPipeline;

namespace {
// Logs when there is no pipeline and returns null, so callers must test the result.
RenderPipeline* Active(const char* message = "No Universal Render Pipeline is currently active.") {
    RenderPipeline* p = RenderPipeline::current();
    if (!p) Debug::LogError(message);
    return p;
}
std::string NameOf(const std::shared_ptr<PipelineUtilities::Renderer>& r) {
    return r ? r->name : std::string();
}
}  // namespace

std::shared_ptr<PipelineUtilities::Renderer> PipelineUtilities::GetRenderer() {
    Debug::LogError(
        "PipelineUtilities.GetRenderer() cannot be called in a build, it requires AssetDatabase. References "
        "to renderers "
        "should be saved beforehand!");
    return nullptr;
}

void PipelineUtilities::RefreshRendererList() {
    RenderPipeline* p =
        Active("No pipeline is active, do not display UI that uses this function if it isn't!");
    // Leaving before the clear keeps the lists from the last successful refresh.
    if (!p) return;
    _rendererDisplayList.clear();
    _rendererIndexList.clear();
    _rendererDisplayList.push_back("Default (" + NameOf(GetDefaultRenderer()) + ")");
    // The two lists run in parallel, with -1 standing for the default renderer. Two renderers give
    // the indices -1, 0, 1, so a display position is one more than its renderer index.
    _rendererIndexList.push_back(-1);
    for (std::size_t i = 0; i < p->m_RendererDataList.size(); ++i) {
        _rendererDisplayList.push_back(std::to_string(i) + ": " + NameOf(p->m_RendererDataList[i]));
        _rendererIndexList.push_back(static_cast<int>(i));
    }
}

const std::vector<std::string>& PipelineUtilities::rendererDisplayList() {
    // Rebuilds the shared static list on each call, so references to elements from an earlier call
    // do not survive this one.
    RefreshRendererList();
    return _rendererDisplayList;
}

const std::vector<int>& PipelineUtilities::rendererIndexList() {
    RefreshRendererList();
    return _rendererIndexList;
}

int PipelineUtilities::GetDefaultRendererIndex(const RenderPipeline& asset) {
    return asset.m_DefaultRendererIndex;
}

std::shared_ptr<PipelineUtilities::Renderer> PipelineUtilities::GetDefaultRenderer() {
    // Reads the pipeline directly rather than through Active, so a missing pipeline gives null
    // without a log entry. An index outside the list also gives null.
    RenderPipeline* p = RenderPipeline::current();
    if (!p) return nullptr;
    const int i = p->m_DefaultRendererIndex;
    return i >= 0 && i < static_cast<int>(p->m_RendererDataList.size())
               ? p->m_RendererDataList[static_cast<std::size_t>(i)]
               : nullptr;
}

bool PipelineUtilities::ValidateRenderer(int index) {
    RenderPipeline* p = Active();
    if (!p) return false;
    // An empty slot counts as missing, just like an index out of range. The function only reports
    // this; using the default renderer is left to the caller.
    if (index >= 0 && index < static_cast<int>(p->m_RendererDataList.size()) &&
        p->m_RendererDataList[static_cast<std::size_t>(index)])
        return true;
    Debug::LogWarning("Renderer at <b>index " + std::to_string(index) +
                      "</b> is missing, falling back to Default Renderer. <b>" +
                      NameOf(GetDefaultRenderer()) + "</b>");
    return false;
}

bool PipelineUtilities::IsRendererAdded(const std::shared_ptr<Renderer>& renderer) {
    // Tested first, because a null argument would otherwise match an empty slot in the list.
    if (!renderer) {
        Debug::LogError("Pass is null");
        return false;
    }
    RenderPipeline* p = Active();
    return p && std::find(p->m_RendererDataList.begin(), p->m_RendererDataList.end(), renderer) !=
                    p->m_RendererDataList.end();
}

void PipelineUtilities::AddRendererToPipeline(const std::shared_ptr<Renderer>& renderer) {
    RenderPipeline* p = Active();
    if (!p || !renderer) return;
    auto list = p->m_RendererDataList;  // written back as a new array
    list.push_back(renderer);
    p->m_RendererDataList = std::move(list);
}

void PipelineUtilities::RemoveRendererFromPipeline(const std::shared_ptr<Renderer>& renderer) {
    RenderPipeline* p = Active();
    if (!p || !renderer) return;
    auto list = p->m_RendererDataList;
    // Removes every equal entry, and those behind it move down: without entry 1, entry 2 becomes
    // 1. Working on a copy also keeps the argument valid if it refers to an element of the
    // pipeline's own list.
    std::erase(list, renderer);
    p->m_RendererDataList = std::move(list);
}

void PipelineUtilities::AssignRendererToCamera(Camera& camera, const std::shared_ptr<Renderer>& renderer) {
    RenderPipeline* p = Active();
    if (!p) return;
    auto it = std::find(p->m_RendererDataList.begin(), p->m_RendererDataList.end(), renderer);
    // The first match gives the index; a renderer that is not in the list gives -1, the value the
    // index list uses for the default.
    camera.rendererIndex =
        it == p->m_RendererDataList.end() ? -1 : static_cast<int>(it - p->m_RendererDataList.begin());
}

bool PipelineUtilities::TransparentShadowsEnabled() {
    auto r = GetDefaultRenderer();
    return r && r->shadowTransparentReceive;
}

void PipelineUtilities::AddFeatureTo(Renderer& renderer, std::shared_ptr<Feature> feature) {
    // The feature must not be null and should already have its name, which the log line reads.
    renderer.m_RendererFeatures.push_back(feature);
    // The pipeline creates features it has not seen when it next renders.
    Debug::Log("<b>" + feature->name + "</b> was added to the " + renderer.name + " renderer");
}

}  // namespace OrvaneOcean
