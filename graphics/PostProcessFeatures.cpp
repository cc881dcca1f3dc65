/*
 * Records the draw commands of the screen effects and runs the timer of the water splash. Each
 * frame a feature hands its pass the camera colour target and enqueues it; the pass then records
 * its blits into a pooled command buffer, submits it and gives it back. The rain pass has its own
 * chain of targets, while the other three share TwoBlitPass and differ in when they run and which
 * material values they set. Static fields on the features carry the switches and strengths, and
 * the splash manager writes those of the water effect as its timer advances.
 */
#include "graphics/PostProcessFeatures.h"

#include <algorithm>

#include "engine/rendering/Camera.h"
#include "engine/runtime/Time.h"

namespace Orvane::Experimental {

using namespace OrlaxEngine;
using namespace OrlaxEngine::Rendering;

// --- rain ---------------------------------------------------------------------------------

RainDrop::CustomRenderPass::CustomRenderPass(const RainDropSettings* s, std::string tag)
    : settings(s), profilerTag(std::move(tag)) {
    // Copied once here, whereas the other settings are read through the pointer at each execution;
    // a later change of the event needs a new pass.
    renderPassEvent = s->renderPassEvent;
}

// The default quality 3 gives 2, a half-size rain target; 4 and above give full size, and 0 gives
// a fifth.
int RainDrop::CustomRenderPass::Divisor() const {
    return std::max(5 - settings->rtQuality, 1);
}

// Must run before Execute, which relies on the size, format and property ids stored here.
void RainDrop::CustomRenderPass::Configure(CommandBuffer& cmd, RenderTextureDescriptor d) {
    sourceRT_width = d.width;
    sourceRT_height = d.height;
    sourceRT_format = d.colorFormat;
    sourceId_copy = Shader::PropertyToID("_SourceRT_Copy");
    cmd.GetTemporaryRT(sourceId_copy, d.width, d.height, 0, FilterMode::Bilinear, d.colorFormat);
    sourceRT_copy = RenderTargetIdentifier(sourceId_copy);
    ConfigureTarget(sourceRT_copy);
    blurBufferId = Shader::PropertyToID("_BlurBuffer");
    blurTempBufferId = Shader::PropertyToID("_BlurTempBuffer");
    rainDropBufferId = Shader::PropertyToID("_RainDropBuffer");
    srcTexPropId = Shader::PropertyToID("_SrcTex");
    paramsPropId = Shader::PropertyToID("_Params");
}

void RainDrop::CustomRenderPass::Execute(ScriptableRenderContext& context, RenderingData&) {
    const RainDropSettings& s = *settings;
    auto cmd = CommandBufferPool::Get(profilerTag);
    // The scene is copied first because the last blit writes to source, which cannot be sampled at
    // the same time.
    cmd->Blit(source, sourceRT_copy);
    if (s.blur) {
        // A shift outside 0..30 is undefined; a negative one blurs at full size.
        const int shift = std::clamp(s.blurDownSampleNum, 0, 30);
        // With the default shift of 2 the scale is 1/4, and a 1920 by 1080 source blurs at 480 by
        // 270.
        const float scale = 1.0f / static_cast<float>(1 << shift);
        const int w = sourceRT_width >> shift, h = sourceRT_height >> shift;
        cmd->SetGlobalFloat("_DownSampleValue", s.blurSpreadSize * scale);
        cmd->GetTemporaryRT(blurBufferId, w, h, 0, FilterMode::Bilinear, sourceRT_format);
        cmd->Blit(sourceRT_copy, blurBufferId, s.blurMaterial, 0);
        // Each round goes to the temporary buffer with pass 1 and back with pass 2, so the result
        // is in blurBufferId whatever the count. The sample value widens by one a round: with
        // spread 3 and scale 0.25 it is 0.75, 1.75, 2.75.
        for (int i = 0; i < s.blurIterations; ++i) {
            cmd->SetGlobalFloat("_DownSampleValue", s.blurSpreadSize * scale + static_cast<float>(i));
            cmd->GetTemporaryRT(blurTempBufferId, w, h, 0, FilterMode::Bilinear, sourceRT_format);
            cmd->Blit(blurBufferId, blurTempBufferId, s.blurMaterial, 1);
            cmd->Blit(blurTempBufferId, blurBufferId, s.blurMaterial, 2);
        }
        cmd->ReleaseTemporaryRT(blurTempBufferId);
    }
    // The first rain pass gets the sharp copy as _SrcTex, even when blur is on.
    cmd->SetGlobalTexture(srcTexPropId, sourceRT_copy);
    cmd->SetGlobalVector(paramsPropId, Vector4{s.fade, s.intensity, 0, 0});
    const int d = Divisor();
    // Only the rain is drawn at reduced size; the final blit stretches it over the full-size
    // source.
    cmd->GetTemporaryRT(rainDropBufferId, sourceRT_width / d, sourceRT_height / d, 0, FilterMode::Bilinear,
                        sourceRT_format);
    cmd->Blit(sourceRT_copy, rainDropBufferId, s.rainMaterial, 0);
    // Rebound between the two rain passes, so that the second one combines the drops with the
    // blurred scene.
    if (s.blur) cmd->SetGlobalTexture(srcTexPropId, blurBufferId);
    cmd->Blit(rainDropBufferId, source, s.rainMaterial, 1);
    // The blur buffer has to live until here, as the blit above still samples it.
    if (s.blur) cmd->ReleaseTemporaryRT(blurBufferId);
    cmd->ReleaseTemporaryRT(rainDropBufferId);
    context.ExecuteCommandBuffer(*cmd);
    // Emptied after submission, so the buffer goes back to the pool without this frame's commands.
    cmd->Clear();
    CommandBufferPool::Release(cmd);
}

void RainDrop::Create() {
    // The pass points at this feature's settings, so the feature must stay at its address while
    // the pass exists.
    scriptablePass = std::make_unique<CustomRenderPass>(&settings, "RainDrop");
}

// Needs Create to have run. The target is passed anew on each call, so the pass follows the camera
// being rendered.
void RainDrop::AddRenderPasses(ScriptableRenderer& renderer, RenderingData&) {
    scriptablePass->Setup(renderer.cameraColorTarget());
    renderer.EnqueuePass(scriptablePass.get());
}

// --- the two-blit effects ------------------------------------------------------------------

TwoBlitPass::TwoBlitPass(std::string bufferName) : m_bufferName(std::move(bufferName)) {
    renderPassEvent = RenderPassEvent::AfterRenderingTransparents;
    m_TemporaryColorTexture01.Init("_TemporaryColorTexture1");
}

void TwoBlitPass::Setup(RenderTargetIdentifier source, std::shared_ptr<Material> material) {
    m_ColorAttachment = source;
    m_Material = std::move(material);
}

// A target cannot be read and written in one blit, so the material draws into the temporary
// texture and a plain copy brings the result back.
void TwoBlitPass::Blits(CommandBuffer& cmd, RenderingData& data) {
    RenderTextureDescriptor d = data.cameraData.cameraTargetDescriptor;
    // Only colour is carried over, so the temporary texture needs no depth.
    d.depthBufferBits = 0;
    // The texture has the camera target's size, so texels map one to one and point filtering loses
    // nothing.
    cmd.GetTemporaryRT(m_TemporaryColorTexture01.id, d, FilterMode::Point);
    cmd.Blit(m_ColorAttachment, m_TemporaryColorTexture01.Identifier(), m_Material);
    cmd.Blit(m_TemporaryColorTexture01.Identifier(), m_ColorAttachment);
}

// Enabled is asked before a buffer is taken, then Render sets the material and decides about the
// blits. When Render declines, the buffer is still submitted and returned to the pool.
void TwoBlitPass::Execute(ScriptableRenderContext& context, RenderingData& data) {
    if (!Enabled()) return;
    auto cmd = CommandBufferPool::Get(m_bufferName);
    if (Render(*cmd, data)) Blits(*cmd, data);
    cmd->ReleaseTemporaryRT(m_TemporaryColorTexture01.id);
    context.ExecuteCommandBuffer(*cmd);
    CommandBufferPool::Release(cmd);
}

SimpleLutPass::SimpleLutPass() : TwoBlitPass("SimpleLut Pass") {}
bool SimpleLutPass::Enabled() const {
    return SimpleLutRendererFeature::IsEnable;
}

bool SimpleLutPass::Render(CommandBuffer&, RenderingData& data) {
    Camera* cam = data.cameraData.camera;
    // Grading is limited to the camera with the main tag, so other cameras keep their colours.
    if (data.cameraData.isSceneViewCamera || !cam || !cam->CompareTag(MainCameraTag)) return false;
    static const int postExposure = Shader::PropertyToID("_PostExposure");
    static const int contribution = Shader::PropertyToID("_LutContribution");
    static const int params = Shader::PropertyToID("_Lut_Params");
    m_Material->SetFloat(contribution, SimpleLutRendererFeature::Intensity);
    m_Material->SetFloat(postExposure, SimpleLutRendererFeature::PostExposure);
    // The strip is 16 tiles of 16 by 16 side by side, which makes the vector 1/256, 1/16, 15, 1:
    // the texel size and the highest tile index.
    m_Material->SetVector(params, Vector4{1.0f / lutWidth, 1.0f / lutHeight, lutHeight - 1.0f, 1});
    return true;
}

void SimpleLutRendererFeature::Create() {
    postPass = std::make_unique<SimpleLutPass>();
}

void SimpleLutRendererFeature::AddRenderPasses(ScriptableRenderer& renderer, RenderingData&) {
    // Render uses the material without a check, so no pass may be enqueued without one.
    if (!_Material) return;
    postPass->Setup(renderer.cameraColorTarget(), _Material);
    renderer.EnqueuePass(postPass.get());
}

SimpleScreenWaterPass::SimpleScreenWaterPass() : TwoBlitPass("SimpleScreenWater Pass") {}
bool SimpleScreenWaterPass::Enabled() const {
    return SimpleScreenWaterRendererFeature::IsEnable;
}

// There is no camera tag test here, unlike the colour grading, so each camera but the scene view
// gets the splash.
bool SimpleScreenWaterPass::Render(CommandBuffer&, RenderingData& data) {
    if (data.cameraData.isSceneViewCamera) return false;
    m_Material->SetFloat("_Power", SimpleScreenWaterRendererFeature::Intensity);
    m_Material->SetFloat("_Splash", SimpleScreenWaterRendererFeature::SplashAnim);
    m_Material->SetFloat("_Decay", SimpleScreenWaterRendererFeature::Decay);
    return true;
}

void SimpleScreenWaterRendererFeature::Create() {
    postPass = std::make_unique<SimpleScreenWaterPass>();
}

void SimpleScreenWaterRendererFeature::AddRenderPasses(ScriptableRenderer& renderer, RenderingData&) {
    if (!_Material) return;
    postPass->Setup(renderer.cameraColorTarget(), _Material);
    renderer.EnqueuePass(postPass.get());
}

SimpleScreenWaterManager* SimpleScreenWaterManager::Instance = nullptr;

// The first manager to wake becomes the shared one and survives scene changes; later ones leave
// Instance as it is.
void SimpleScreenWaterManager::Awake() {
    if (!Instance) {
        Instance = this;
        if (zorvid()) Object::DontDestroyOnLoad(zorvid());
    }
}

void SimpleScreenWaterManager::OnDestroy() {
    // Update would normally end the splash; without this line, destroying the manager midway would
    // leave the water on screen.
    SimpleScreenWaterRendererFeature::IsEnable = false;
    if (Instance == this) Instance = nullptr;
}

void SimpleScreenWaterManager::ShowSplash() {
    ShowSplashDecay(1);
}

// Calling this during a running splash restarts it from zero with the new decay.
void SimpleScreenWaterManager::ShowSplashDecay(float decay) {
    Show = true;
    ScreenWaterTimer = 0;
    SimpleScreenWaterRendererFeature::Decay = decay;
    SimpleScreenWaterRendererFeature::IsEnable = true;
}

void SimpleScreenWaterManager::Update() {
    if (!Show) return;
    ScreenWaterTimer += Time::deltaTime();
    // The curves are read before the end test, so the last frame still gets values for its own
    // time.
    SimpleScreenWaterRendererFeature::Intensity = animCurve_disp.Evaluate(ScreenWaterTimer);
    SimpleScreenWaterRendererFeature::SplashAnim = animCurve_splash.Evaluate(ScreenWaterTimer);
    // The test is strict: at exactly ScreenWaterTimeMax the effect stays on for one more update.
    if (ScreenWaterTimer > ScreenWaterTimeMax) {
        SimpleScreenWaterRendererFeature::IsEnable = false;
        Show = false;
    }
}

}  // namespace Orvane::Experimental

namespace OrlaxEngine::Rendering::Universal {

AdditionPostProcessPass::AdditionPostProcessPass() : TwoBlitPass("AdditionalPostProcessing Pass") {}

void AdditionPostProcessPass::Execute(ScriptableRenderContext& context, RenderingData& data) {
    // Looked up before the base class runs, because Render, called from there, reads the pointer.
    m_BrightnessSaturationContrast =
        VolumeManager::instance().stack.GetComponent<BrightnessSaturationContrast>();
    TwoBlitPass::Execute(context, data);
}

bool AdditionPostProcessPass::Render(CommandBuffer&, RenderingData& data) {
    auto* bsc = m_BrightnessSaturationContrast;
    // An absent or inactive volume component skips the blits, so the image stays untouched.
    if (!bsc || !bsc->IsActive() || data.cameraData.isSceneViewCamera) return false;
    m_Material->SetFloat("_Brightness", bsc->brightness.value());
    m_Material->SetFloat("_Saturation", bsc->saturation.value());
    m_Material->SetFloat("_Contrast", bsc->contrast.value());
    return true;
}

void AdditionPostProcessRendererFeature::Create() {
    postPass = std::make_unique<AdditionPostProcessPass>();
}

void AdditionPostProcessRendererFeature::AddRenderPasses(ScriptableRenderer& renderer, RenderingData&) {
    if (!shader) return;
    // Made on the first call that has a shader and kept, so later frames reuse one material.
    if (!_Material) {
        _Material = std::make_shared<Material>(shader->name());
        _Material->shader = shader->name();
    }
    postPass->Setup(renderer.cameraColorTarget(), _Material);
    renderer.EnqueuePass(postPass.get());
}

}  // namespace OrlaxEngine::Rendering::Universal
