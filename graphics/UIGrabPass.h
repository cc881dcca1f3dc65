/*
 * Declares the blur feature with its pass and panel component, and helpers for the pipeline's
 * renderers. The feature owns both the settings and the pass, and the pass reads the settings
 * through a plain pointer, so changes made by a panel reach it without a copy. Panels and feature
 * have no direct links: they meet through static members and a global texture. The feature
 * templates all build on one lookup in the default renderer.
 */
#pragma once
// One blurred snapshot of what the UI camera shows, for a panel's raw image: the panel claims
// the grab-pass feature when enabled, copies the snapshot in its second frame and lets the
// feature go in its third. The feature renders only for the camera named in its settings.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/objects/Component.h"
#include "engine/rendering/Material.h"
#include "engine/rendering/RenderPipeline.h"
#include "engine/rendering/RenderTexture.h"
#include "engine/ui/UIImage.h"

namespace Orvane::Experimental {

struct UIGrabPassSetting {
    // Fraction of the camera's width and height used for the blur targets; smaller values cost
    // less and look softer.
    float renderScale = 0.3f;
    std::string uiCameraName;
    std::shared_ptr<OrlaxEngine::Material> blurredMaterial;
};

class UIGrabPassRenderPass : public OrlaxEngine::Rendering::ScriptableRenderPass {
public:
    explicit UIGrabPassRenderPass(UIGrabPassSetting* settings);
    // Not owned: it points into the feature, which must outlive its use here.
    UIGrabPassSetting* settings;
    OrlaxEngine::Rendering::RenderTargetIdentifier m_Source;
    OrlaxEngine::Rendering::RenderTargetHandle m_Destination;
    static constexpr const char* kProfileName = "UI Grab Pass";
    // Shader property ids that also name the temporary targets; cacheId is in addition the global
    // texture that panels read.
    int verticalId, horizontalId, cacheId;
    void Setup(OrlaxEngine::Rendering::RenderTargetIdentifier source,
               OrlaxEngine::Rendering::RenderTargetHandle destination);
    void Configure(OrlaxEngine::Rendering::CommandBuffer& cmd,
                   OrlaxEngine::RenderTextureDescriptor d) override;
    void Execute(OrlaxEngine::Rendering::ScriptableRenderContext& context,
                 OrlaxEngine::Rendering::RenderingData& data) override;
    void FrameCleanup(OrlaxEngine::Rendering::CommandBuffer& cmd) override;
};

class UIGrabPassFeature : public OrlaxEngine::Rendering::ScriptableRendererFeature {
public:
    static constexpr const char* k_GrabPassTextureName = "_UIGrabPassTexture";
    // Null before Create has run and after the current instance is destroyed, so callers test it.
    static UIGrabPassFeature* Instance() { return m_Instance; }
    ~UIGrabPassFeature() override;
    UIGrabPassSetting settings;
    std::unique_ptr<UIGrabPassRenderPass> m_GrabPassRenderPass;
    OrlaxEngine::Rendering::RenderTargetHandle m_GrabPassTexture;
    // Found by name on first match and kept from then on; not owned.
    OrlaxEngine::Camera* UICamera = nullptr;
    void Create() override;
    void AddRenderPasses(OrlaxEngine::Rendering::ScriptableRenderer& renderer,
                         OrlaxEngine::Rendering::RenderingData& data) override;

private:
    static inline UIGrabPassFeature* m_Instance = nullptr;
};

class UIGrabPass : public OrlaxEngine::Component {
public:
    // Sizes the panel's own texture from the screen, and is copied to the feature's renderScale
    // when the snapshot is taken.
    float blurredResolutionScale = 0.3f;
    std::shared_ptr<OrlaxEngine::RenderTexture> grabPassRenderTexture;
    OrlaxEngine::UI::RawImage* m_RawImage = nullptr;
    // Shared by all panels: the number of claims not yet given back. The feature is switched only
    // when it leaves or returns to zero.
    static inline int s_GrabPassObjectCount = 0;
    int m_FrameCount = 0;
    // True once this enabling has given back its claim; OnEnable clears it.
    bool m_IsClosed = false;

    std::pair<float, float> GetCurrResolution() const;
    void CloseUIGrabPass();

protected:
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;
};

}  // namespace Orvane::Experimental

namespace OrvaneOcean {

// Utilities over the active pipeline's renderer list and its default renderer's features.
class PipelineUtilities {
public:
    static constexpr const char* renderDataListFieldName = "m_RendererDataList";
    using Renderer = OrlaxEngine::Rendering::ScriptableRendererData;
    using Feature = OrlaxEngine::Rendering::ScriptableRendererFeature;

    static std::shared_ptr<Renderer> GetRenderer();  // logs: needs the editor's asset database
    static void RefreshRendererList();
    // This and the next accessor each refresh both lists, so entries at the same position belong
    // together.
    static const std::vector<std::string>& rendererDisplayList();
    static const std::vector<int>& rendererIndexList();
    static int GetDefaultRendererIndex(const OrlaxEngine::Rendering::RenderPipeline& asset);
    static std::shared_ptr<Renderer> GetDefaultRenderer();
    static bool ValidateRenderer(int index);
    static bool IsRendererAdded(const std::shared_ptr<Renderer>& renderer);
    static void AddRendererToPipeline(const std::shared_ptr<Renderer>& renderer);
    static void RemoveRendererFromPipeline(const std::shared_ptr<Renderer>& renderer);
    static void AssignRendererToCamera(OrlaxEngine::Camera& camera,
                                       const std::shared_ptr<Renderer>& renderer);
    static bool TransparentShadowsEnabled();

    template <class T>
    static std::shared_ptr<T> GetRenderFeature() {
        auto r = GetDefaultRenderer();
        if (!r) return nullptr;
        // Returns the first feature that is a T or derives from it. Empty entries fail the cast
        // and are skipped.
        for (auto& f : r->m_RendererFeatures)
            if (auto t = std::dynamic_pointer_cast<T>(f)) return t;
        return nullptr;
    }
    template <class T>
    static bool RenderFeatureAdded() {
        return GetRenderFeature<T>() != nullptr;
    }
    template <class T>
    static bool IsRenderFeatureEnabled() {
        // False both when the feature is absent and when it is present but inactive.
        auto f = GetRenderFeature<T>();
        return f && f->isActive;
    }
    template <class T>
    static void ToggleRenderFeature(std::optional<bool> enabled = std::nullopt) {
        // Without an argument the state is flipped; with one it is set to that value. Only the
        // first matching feature changes.
        if (auto f = GetRenderFeature<T>()) f->SetActive(enabled.value_or(!f->isActive));
    }
    template <class T>
    static void AddRenderFeature(std::string featureName) {
        auto r = GetDefaultRenderer();
        // Checked before the feature is made, so nothing is created without a default renderer. T
        // must be default-constructible and derive from Feature.
        if (!r) return;
        auto f = std::make_shared<T>();
        f->name = featureName;
        AddFeatureTo(*r, f);
    }

private:
    static void AddFeatureTo(Renderer& renderer, std::shared_ptr<Feature> feature);
    static inline std::vector<std::string> _rendererDisplayList;
    static inline std::vector<int> _rendererIndexList;
};

}  // namespace OrvaneOcean
