/*
 * Declares the effect features, the passes they own and the component that times the splash. A
 * feature creates its pass in Create and enqueues it in AddRenderPasses, so Create has to come
 * first. Three passes derive from TwoBlitPass, which fixes the order of work and leaves the switch
 * and the material values to them; the rain pass stands apart because it needs several targets.
 * Grading and splash keep their values in static members, shared by all instances of the feature.
 */
#pragma once
// Full-screen effects as renderer features of the recording pipeline: rain drops (optionally
// over a blurred scene), colour grading through a look-up strip on the main camera, a timed water
// splash on every camera, and brightness / saturation / contrast from the volume stack.
#include <memory>
#include <string>

#include "engine/animation/AnimationCurve.h"
#include "engine/objects/Component.h"
#include "engine/rendering/Material.h"
#include "engine/rendering/RenderPipeline.h"
#include "engine/rendering/Shader.h"
#include "engine/rendering/Volume.h"

namespace Orvane::Experimental {

using OrlaxEngine::Material;
using OrlaxEngine::Rendering::RenderingData;
using OrlaxEngine::Rendering::RenderPassEvent;
using OrlaxEngine::Rendering::RenderTargetIdentifier;
using OrlaxEngine::Rendering::ScriptableRenderContext;
using OrlaxEngine::Rendering::ScriptableRenderer;
using OrlaxEngine::Rendering::ScriptableRendererFeature;
using OrlaxEngine::Rendering::ScriptableRenderPass;

// Apart from the event, these values can change between frames, as the pass reads them at each
// execution.
struct RainDropSettings {
    RenderPassEvent renderPassEvent = RenderPassEvent::AfterRenderingTransparents;
    std::shared_ptr<Material> blurMaterial;
    std::shared_ptr<Material> rainMaterial;
    bool blur = false;
    // Number of halvings: 2 blurs at a quarter of the width and height, 0 at full size.
    int blurDownSampleNum = 2;
    // Multiplied by the downsampling scale, so a smaller blur target also gets a smaller sample
    // offset.
    float blurSpreadSize = 3;
    // Each iteration costs two more blits; 0 leaves just the downsampled copy.
    int blurIterations = 3;
    // Higher means a larger rain target; beyond 4 nothing more is gained.
    int rtQuality = 3;
    // Fade and intensity reach the rain shader as x and y of _Params.
    float fade = 1;
    float intensity = 1.75f;
};

class RainDrop : public ScriptableRendererFeature {
public:
    class CustomRenderPass : public ScriptableRenderPass {
    public:
        CustomRenderPass(const RainDropSettings* settings, std::string tag);
        // Not owned. It points at the settings member of the enclosing RainDrop.
        const RainDropSettings* settings;
        std::string profilerTag;
        int sourceId_copy = 0;
        RenderTargetIdentifier sourceRT_copy;
        // Size and format of the camera target, recorded by Configure so that Execute can derive
        // its smaller targets.
        int sourceRT_width = 0, sourceRT_height = 0;
        OrlaxEngine::RenderTextureFormat sourceRT_format = OrlaxEngine::RenderTextureFormat::Default;
        int blurBufferId = 0, blurTempBufferId = 0, rainDropBufferId = 0, srcTexPropId = 0, paramsPropId = 0;
        // Both the image read at the start and the target of the final blit.
        RenderTargetIdentifier source;
        void Setup(RenderTargetIdentifier src) { source = src; }
        void Configure(OrlaxEngine::Rendering::CommandBuffer& cmd,
                       OrlaxEngine::RenderTextureDescriptor d) override;
        void Execute(ScriptableRenderContext& context, RenderingData& data) override;
        void FrameCleanup(OrlaxEngine::Rendering::CommandBuffer&) override {}
        // The rain target's divisor, 5 − rtQuality, never below 1.
        int Divisor() const;
    };

    // Declared before the pass, so it is destroyed after the pass that points to it.
    RainDropSettings settings;
    std::unique_ptr<CustomRenderPass> scriptablePass;
    void Create() override;
    void AddRenderPasses(ScriptableRenderer& renderer, RenderingData& data) override;
};

// Shared by the three two-blit effects: copy the camera colour through the material into
// "_TemporaryColorTexture1" and back, in a buffer of the pass's name.
class TwoBlitPass : public ScriptableRenderPass {
public:
    explicit TwoBlitPass(std::string bufferName);
    // Set through Setup before the pass is enqueued; the Render overrides dereference it
    // unchecked.
    std::shared_ptr<Material> m_Material;
    RenderTargetIdentifier m_ColorAttachment;
    OrlaxEngine::Rendering::RenderTargetHandle m_TemporaryColorTexture01;
    // Has to be called each time before enqueuing, since the colour target belongs to the current
    // renderer.
    void Setup(RenderTargetIdentifier source, std::shared_ptr<Material> material);
    void Execute(ScriptableRenderContext& context, RenderingData& data) override;
    // Sets the effect's material values; false skips the blits.
    virtual bool Render(OrlaxEngine::Rendering::CommandBuffer& cmd, RenderingData& data) = 0;

protected:
    // A cheap early exit: false means that no command buffer is taken and Render is not called.
    virtual bool Enabled() const { return true; }
    void Blits(OrlaxEngine::Rendering::CommandBuffer& cmd, RenderingData& data);

private:
    std::string m_bufferName;
};

// Colour grading for the main camera, with its strengths read from the static fields of
// SimpleLutRendererFeature.
class SimpleLutPass : public TwoBlitPass {
public:
    SimpleLutPass();
    static constexpr const char* MainCameraTag = "MainCamera";
    // Height and width belong together: the strip holds lutHeight square tiles in a row, so the
    // width must be 16 · 16 = 256.
    static constexpr int lutHeight = 16;
    static constexpr int lutWidth = 256;
    bool Render(OrlaxEngine::Rendering::CommandBuffer& cmd, RenderingData& data) override;

protected:
    bool Enabled() const override;
};

class SimpleLutRendererFeature : public ScriptableRendererFeature {
public:
    // Static, so grading can be switched or tuned without a pointer to the feature; the pass
    // checks it when it executes.
    static inline bool IsEnable = true;
    static inline float Intensity = 1;
    static inline float PostExposure = 1;
    std::shared_ptr<OrlaxEngine::Shader> shader;  // not read
    std::unique_ptr<SimpleLutPass> postPass;
    std::shared_ptr<Material> _Material;
    void Create() override;
    void AddRenderPasses(ScriptableRenderer& renderer, RenderingData& data) override;
};

// Water splash whose strength, progress and decay come from the static fields of
// SimpleScreenWaterRendererFeature.
class SimpleScreenWaterPass : public TwoBlitPass {
public:
    SimpleScreenWaterPass();
    bool Render(OrlaxEngine::Rendering::CommandBuffer& cmd, RenderingData& data) override;

protected:
    bool Enabled() const override;
};

class SimpleScreenWaterRendererFeature : public ScriptableRendererFeature {
public:
    // Off until a splash starts; the manager switches it on and, when the time is up, off again.
    static inline bool IsEnable = false;
    // Intensity and SplashAnim are overwritten from the curves in each update of a running splash,
    // so values set by hand do not last; Decay is set once as the splash starts.
    static inline float Intensity = 1;
    static inline float SplashAnim = 1;
    static inline float Decay = 1;
    std::shared_ptr<OrlaxEngine::Shader> shader;  // not read
    std::unique_ptr<SimpleScreenWaterPass> postPass;
    std::shared_ptr<Material> _Material;
    void Create() override;
    void AddRenderPasses(ScriptableRenderer& renderer, RenderingData& data) override;
};

// Drives the splash: two seconds of curves after ShowSplash.
class SimpleScreenWaterManager : public OrlaxEngine::Component {
public:
    // The first manager awake, or null when there is none; it is cleared when that manager is
    // destroyed.
    static SimpleScreenWaterManager* Instance;
    OrlaxEngine::AnimationCurve animCurve_disp;
    OrlaxEngine::AnimationCurve animCurve_splash;
    bool Show = false;
    // Curves made for this length must be rebuilt if it changes, because they are evaluated at the
    // timer's seconds and not at a fraction.
    float ScreenWaterTimeMax = 2;
    float ScreenWaterTimer = 0;
    void ShowSplash();
    void ShowSplashDecay(float decay);

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;
};

}  // namespace Orvane::Experimental

namespace OrlaxEngine::Rendering::Universal {

// Volume settings for the last effect. The constructor registers the three parameters with the
// base class.
class BrightnessSaturationContrast : public VolumeComponent {
public:
    BrightnessSaturationContrast() {
        Register(brightness);
        Register(saturation);
        Register(contrast);
    }
    ClampedFloatParameter brightness{0, 0, 3};
    ClampedFloatParameter saturation{0, 0, 3};
    ClampedFloatParameter contrast{0, 0, 3};
    bool IsTileCompatible() const override { return false; }
};

class AdditionPostProcessPass : public Orvane::Experimental::TwoBlitPass {
public:
    AdditionPostProcessPass();
    // Borrowed from the volume stack and fetched again at each execution; null when the stack has
    // no such component.
    BrightnessSaturationContrast* m_BrightnessSaturationContrast = nullptr;
    void Execute(ScriptableRenderContext& context, RenderingData& data) override;
    bool Render(CommandBuffer& cmd, RenderingData& data) override;
};

class AdditionPostProcessRendererFeature : public ScriptableRendererFeature {
public:
    // The feature does nothing while this is null; the material is built from its name.
    std::shared_ptr<Shader> shader;
    std::unique_ptr<AdditionPostProcessPass> postPass;
    std::shared_ptr<Material> _Material;
    void Create() override;
    void AddRenderPasses(ScriptableRenderer& renderer, RenderingData& data) override;
};

}  // namespace OrlaxEngine::Rendering::Universal
