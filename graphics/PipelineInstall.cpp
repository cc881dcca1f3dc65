/*
 * Builds one record holding the pipeline, an outline collection and a reference to the splash
 * object, and tears it down again. Installing fills the pipeline with its effects before making it
 * current, then supplies the outline collection and the splash manager where none exists yet.
 * Uninstalling resets the globals that still point into the record, and only then frees it.
 * Whether the record exists is the installed flag, so a repeated call returns at once.
 */
#include "graphics/PipelineInstall.h"

#include <memory>
#include <string>

#include "engine/animation/AnimationCurve.h"
#include "engine/objects/Ref.h"
#include "engine/objects/Zorvid.h"
#include "engine/rendering/Material.h"
#include "engine/rendering/RenderPipeline.h"
#include "engine/rendering/Shader.h"
#include "graphics/OutlineUtil.h"
#include "graphics/PostProcessFeatures.h"
#include "graphics/UIGrabPass.h"

namespace Orvane::Graphics {

namespace {

using OrlaxEngine::Material;
using OrlaxEngine::Rendering::RenderPipeline;
namespace Ex = Orvane::Experimental;

// Globals point straight at pipeline and outlines, so the record sits on the heap and must not
// move while installed.
struct Installed {
    RenderPipeline pipeline;
    RenderPipeline* previous = nullptr;
    OutlineLayerCollection outlines;
    bool ownsOutlines = false;
    OrlaxEngine::Ref<OrlaxEngine::Zorvid> screenWater;
};

// The holder itself is not freed, so process exit does not run the record's destructor.
std::unique_ptr<Installed>& State() {
    static auto* state = new std::unique_ptr<Installed>();
    return *state;
}

// The effects' materials; the headless player has their shaders by name.
std::shared_ptr<Material> EffectMaterial(const char* shader, int passes) {
    auto m = std::make_shared<Material>(shader);
    m->shader = shader;
    m->passCount = passes;
    return m;
}

void AddFeatures(RenderPipeline& p) {
    auto rain = std::make_shared<Ex::RainDrop>();
    rain->name = "RainDrop";
    // The pass counts cover the indices the rain pass blits with: 0 to 2 for the blur, 0 and 1 for
    // the rain.
    rain->settings.blurMaterial = EffectMaterial("Orvane/RainDropBlur", 3);
    rain->settings.rainMaterial = EffectMaterial("Orvane/RainDrop", 2);
    p.AddFeature(rain);

    auto lut = std::make_shared<Ex::SimpleLutRendererFeature>();
    lut->name = "SimpleLut";
    lut->_Material = EffectMaterial("Orvane/SimpleLut", 1);
    // The enable flags are static and outlive the features, so each install sets them again.
    Ex::SimpleLutRendererFeature::IsEnable = true;
    p.AddFeature(lut);

    auto water = std::make_shared<Ex::SimpleScreenWaterRendererFeature>();
    water->name = "SimpleScreenWater";
    water->_Material = EffectMaterial("Orvane/SimpleScreenWater", 1);
    Ex::SimpleScreenWaterRendererFeature::IsEnable = false;
    p.AddFeature(water);

    auto volume = std::make_shared<OrlaxEngine::Rendering::Universal::AdditionPostProcessRendererFeature>();
    volume->name = "AdditionPostProcess";
    // This feature gets a shader instead of a material and makes its material when it first adds
    // its pass.
    volume->shader = OrlaxEngine::Shader::Find("Orvane/BrightnessSaturationContrast");
    p.AddFeature(volume);

    auto grab = std::make_shared<Ex::UIGrabPassFeature>();
    grab->name = "UIGrabPass";
    grab->settings.uiCameraName = "UICamera_Front";
    grab->settings.blurredMaterial = EffectMaterial("Orvane/UIGrabPassBlur", 2);
    p.AddFeature(grab);
}

// The splash curves of the game's scene: the drops fade over the two seconds while the splash
// runs its course.
void MakeScreenWater(Installed& s) {
    // A manager that already exists is kept, and screenWater stays empty, so uninstalling will not
    // destroy it.
    if (Ex::SimpleScreenWaterManager::Instance) return;
    OrlaxEngine::Zorvid* z = OrlaxEngine::Zorvid::Create("SimpleScreenWaterManager");
    auto* m = z->AddComponent<Ex::SimpleScreenWaterManager>();
    // Strength falls from 1 to 0 while progress climbs from 0 to 1; with a maximum of 2 seconds,
    // both are at 0.5 after one second.
    m->animCurve_disp = OrlaxEngine::AnimationCurve::EaseInOut(0, 1, m->ScreenWaterTimeMax, 0);
    m->animCurve_splash = OrlaxEngine::AnimationCurve::Linear(0, 0, m->ScreenWaterTimeMax, 1);
    s.screenWater = z;
}

}  // namespace

void InstallPipeline() {
    auto& state = State();
    if (state) return;
    state = std::make_unique<Installed>();
    Installed& s = *state;
    AddFeatures(s.pipeline);
    // Must be read before SetCurrent replaces it.
    s.previous = RenderPipeline::current();
    RenderPipeline::SetCurrent(&s.pipeline);
    // A collection set by someone else stays in place; ownsOutlines records whether there is
    // anything to take back.
    if (!OutlineFeature::LayerCollection) {
        OutlineFeature::LayerCollection = &s.outlines;
        s.ownsOutlines = true;
    }
    MakeScreenWater(s);
}

void UninstallPipeline() {
    auto& state = State();
    if (!state) return;
    Installed& s = *state;
    // If another pipeline has been made current since, it is left alone.
    if (RenderPipeline::current() == &s.pipeline) RenderPipeline::SetCurrent(s.previous);
    if (s.ownsOutlines && OutlineFeature::LayerCollection == &s.outlines)
        OutlineFeature::LayerCollection = nullptr;
    if (OrlaxEngine::Zorvid* z = s.screenWater.Get()) OrlaxEngine::Object::DestroyImmediate(z);
    // Comes last, because until here the globals could still point into the record.
    state.reset();
}

RenderPipeline* InstalledPipeline() {
    const auto& state = State();
    return state ? &state->pipeline : nullptr;
}

}  // namespace Orvane::Graphics
