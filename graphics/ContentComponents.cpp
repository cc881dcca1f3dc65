/*
 * Ties the component names used in object templates to C++ types and to the code that fills their
 * fields. RegisterContentComponents empties one shared registration list and then adds each type
 * under its content name, with a reader function or with nullptr for a type that takes no fields
 * here. A reader takes a ComponentFields and a component and copies named fields into the members:
 * plain values, enumerations, assets and links to other objects. Where a reader handles a derived
 * type with a shared base, it calls the base's reader first. UnregisterContentComponents empties
 * the list again.
 */
#include "graphics/ContentComponents.h"

#include "engine/assets/ComponentFields.h"
#include "engine/rendering/Camera.h"
#include "engine/rendering/ParticleSystem.h"
#include "engine/rendering/Renderer.h"
#include "engine/rendering/Volume.h"
#include "engine/ui/UIImage.h"
#include "graphics/AJDynamicBones.h"
#include "graphics/CardFakeLight.h"
#include "graphics/DynamicBones.h"
#include "graphics/DynamicMaterialController.h"
#include "graphics/LookAnimation.h"
#include "graphics/MaterialCustomTimer.h"
#include "graphics/Ocean.h"
#include "graphics/OceanGrid.h"
#include "graphics/OceanReflection.h"
#include "graphics/OutlineUtil.h"
#include "graphics/PostProcessFeatures.h"
#include "graphics/ProceduralMesh.h"
#include "graphics/ScreenUtility.h"
#include "graphics/UIGrabPass.h"
#include "graphics/WaterRippleCamera.h"
#include "graphics/Weather.h"
#include "graphics/Wind.h"

namespace Orvane::Graphics {

namespace {

using OrlaxEngine::ComponentFields;
namespace DB = Orvane::DynamicBones;
namespace AJ = Orvane::AJDynamicBones;
namespace WS = Orvane::Graphics::WeatherSystem;

// The one list behind both public functions. As a function-local static it is built on first use,
// so it does not depend on the construction order of globals in other source files.
OrlaxEngine::ComponentRegistrations& Registrations() {
    static OrlaxEngine::ComponentRegistrations registrations;
    return registrations;
}

void ReadGrid(ComponentFields& f, OrvaneOcean::OceanNormalGrid& c) {
    f.Asset("oceanMaterial", c.oceanMaterial);
}

void ReadProjectedGrid(ComponentFields& f, OrvaneOcean::OceanProjectedGrid& c) {
    // The reference converts to the base grid, so oceanMaterial is read by the same code as for a
    // plain grid; without this call a projected grid would keep its default material.
    ReadGrid(f, c);
    f.Get("usedGridSize", c.usedGridSize);
    f.Get("usedOceanHeight", c.usedOceanHeight);
    f.Get("minBias", c.minBias);
    f.Get("offsetToGridPlane", c.offsetToGridPlane);
    // A link is given the component and a pointer to its member instead of the member itself. The
    // last argument names the component type the member refers to, here a camera.
    f.Link("projectorCamera", &c, &OrvaneOcean::OceanProjectedGrid::projectorCamera, "Camera");
}

void ReadReflection(ComponentFields& f, OrvaneOcean::OceanPlanarReflection& c) {
    using R = OrvaneOcean::ResolutionMulltiplier;
    auto& s = c.m_settings;
    // The list maps the content's text to the enumerator: "Half" gives R::Half. A new enumerator
    // has no name in content until it is listed here.
    f.Enum("m_settings.m_ResolutionMultiplier", s.m_ResolutionMultiplier,
           {{"Full", R::Full}, {"Half", R::Half}, {"Third", R::Third}, {"Quarter", R::Quarter}});
    f.Get("m_settings.m_ClipPlaneOffset", s.m_ClipPlaneOffset);
    f.Get("m_settings.m_ReflectLayers", s.m_ReflectLayers);
    f.Get("m_settings.m_SSR", s.m_SSR);
    f.Get("m_settings.m_Shadows", s.m_Shadows);
    f.Link("OceanRenderer", &c, &OrvaneOcean::OceanPlanarReflection::OceanRenderer, "MeshRenderer");
}

void ReadUnderwater(ComponentFields& f, OrvaneOcean::UnderwaterEffect& c) {
    f.Get("oceanHeight", c.oceanHeight);
}

void ReadOcean(ComponentFields& f, OffLineFFT::Ocean& c) {
    f.Asset("m_mat", c.m_mat);
    f.Get("m_numGridsX", c.m_numGridsX);
    f.Get("m_numGridsZ", c.m_numGridsZ);
    f.Asset("m_fresnelLookUp", c.m_fresnelLookUp);
    f.Get("N", c.N);
    f.Get("m_length", c.m_length);
    f.Get("m_waveAmp", c.m_waveAmp);
    f.Get("m_windSpeed", c.m_windSpeed);
}

void ReadUVMove(ComponentFields& f, UVMove& c) {
    f.Get("uvSpeed", c.uvSpeed);
}

void ReadGrabPass(ComponentFields& f, Orvane::Experimental::UIGrabPass& c) {
    f.Get("blurredResolutionScale", c.blurredResolutionScale);
    f.Link("m_RawImage", &c, &Orvane::Experimental::UIGrabPass::m_RawImage, "RawImage");
}

void ReadRippleCamera(ComponentFields& f, Orvane::Experimental::WaterRippleCamera& c) {
    using W = Orvane::Experimental::WaterRippleCamera;
    f.Link("cam", &c, &W::cam, "Camera");
    f.Link("ripple", &c, &W::ripple);
    f.Link("WaterRenderer", &c, &W::WaterRenderer, "MeshRenderer");
}

// Reads the settings both chain kinds inherit; their own readers call this and then add their
// collider list. Only settings are filled here: the particles are built from them later, so root,
// exclusions and end values have to be in place before the chain starts.
void ReadChain(ComponentFields& f, DB::DynamicBoneChainBase& c) {
    using B = DB::DynamicBoneChainBase;
    f.Link("m_Root", &c, &B::m_Root);
    f.Get("m_UpdateRate", c.m_UpdateRate);
    f.Enum("m_UpdateMode", c.m_UpdateMode,
           {{"Normal", DB::UpdateMode::Normal},
            {"AnimatePhysics", DB::UpdateMode::AnimatePhysics},
            {"UnscaledTime", DB::UpdateMode::UnscaledTime}});
    // From here to m_RadiusDistrib each value is followed by its curve. ComputeParameters
    // multiplies the two by position along the chain: damping 0.1 with a curve giving 0.5 at the
    // tip becomes 0.05 there.
    f.Get("m_Damping", c.m_Damping);
    f.Get("m_DampingDistrib", c.m_DampingDistrib);
    f.Get("m_Elasticity", c.m_Elasticity);
    f.Get("m_ElasticityDistrib", c.m_ElasticityDistrib);
    f.Get("m_Stiffness", c.m_Stiffness);
    f.Get("m_StiffnessDistrib", c.m_StiffnessDistrib);
    f.Get("m_Inert", c.m_Inert);
    f.Get("m_InertDistrib", c.m_InertDistrib);
    f.Get("m_Radius", c.m_Radius);
    f.Get("m_RadiusDistrib", c.m_RadiusDistrib);
    f.Get("m_EndLength", c.m_EndLength);
    f.Get("m_EndOffset", c.m_EndOffset);
    f.Get("m_Gravity", c.m_Gravity);
    f.Get("m_Force", c.m_Force);
    f.LinkList("m_Exclusions", &c, &B::m_Exclusions);
    f.Get("m_DistantDisable", c.m_DistantDisable);
    // May stay unset: CheckDistance then measures to the main camera.
    f.Link("m_ReferenceObject", &c, &B::m_ReferenceObject);
    f.Get("m_DistanceToObject", c.m_DistanceToObject);
}

template <class C>
void ReadCollider(ComponentFields& f, C& c) {
    // One body serves both collider types, since they have the same field names and take the same
    // Direction and Bound enumerations from DB. It is instantiated by the two registrations that
    // take its address; a type lacking one of these members fails to compile there.
    f.Enum("m_Direction", c.m_Direction,
           {{"X", DB::Direction::X}, {"Y", DB::Direction::Y}, {"Z", DB::Direction::Z}});
    f.Get("m_Center", c.m_Center);
    f.Enum("m_Bound", c.m_Bound, {{"Outside", DB::Bound::Outside}, {"Inside", DB::Bound::Inside}});
    f.Get("m_Radius", c.m_Radius);
    f.Get("m_Height", c.m_Height);
}

void ReadBoneSettings(ComponentFields& f, DB::DynamicBoneSettings& c) {
    ReadChain(f, c);
    f.LinkList("m_Colliders", &c, &DB::DynamicBoneSettings::m_Colliders, "DynamicBoneCollider");
}

void ReadJobBoneSettings(ComponentFields& f, AJ::DynamicBoneAnimationJobSettings& c) {
    ReadChain(f, c);
    f.LinkList("m_Colliders", &c, &AJ::DynamicBoneAnimationJobSettings::m_Colliders,
               "DynamicBoneColliderBase");
    f.Get("m_UseAnimationJob", c.m_UseAnimationJob);
}

void ReadTimer(ComponentFields& f, MaterialCustomTimer& c) {
    f.Get("resetTimeWhenEnable", c.resetTimeWhenEnable);
}

void ReadCardLight(ComponentFields& f, CardFakeLight& c) {
    f.Get("cardFakeLightColor", c.cardFakeLightColor);
    f.Get("cardFakeLightIntensity", c.cardFakeLightIntensity);
    f.Get("enableCardFakeLight", c.enableCardFakeLight);
}

void ReadRain(ComponentFields& f, WS::Rain& c) {
    using I = WS::RAIN_INTENSITY;
    f.Enum("intensity", c.intensity,
           {{"NONE", I::NONE}, {"LIGHT", I::LIGHT}, {"MODERATE", I::MODERATE}, {"HEAVY", I::HEAVY}});
    f.Get("dropSpeed", c.dropSpeed);
    f.Get("swapThresholdPosY", c.swapThresholdPosY);
    f.Get("swapStartPosY", c.swapStartPosY);
    f.Assets("rainMeshes", c.rainMeshes);
}

void ReadSnow(ComponentFields& f, WS::Snow& c) {
    using I = WS::SNOW_INTENSITY;
    // Snow has its own intensity list: its strongest entry is BLIZZARD where rain has HEAVY, so
    // the names of one are not all listed for the other.
    f.Enum("intensity", c.intensity,
           {{"NONE", I::NONE}, {"LIGHT", I::LIGHT}, {"MODERATE", I::MODERATE}, {"BLIZZARD", I::BLIZZARD}});
    f.Get("EnableCollision", c.EnableCollision);
    f.Get("EnableForce", c.EnableForce);
    f.Get("WorldForce_XZ", c.WorldForce_XZ);
}

void ReadWetness(ComponentFields& f, WS::WetnessController& c) {
    f.Get("wetness", c.wetness);
}

void ReadWindZone(ComponentFields& f, WS::WindForceZone& c) {
    using M = WS::WIND_FORCE_ZONE_MODE;
    f.Enum("mode", c.mode, {{"DIRECTIONAL", M::DIRECTIONAL}, {"SPHERICAL", M::SPHERICAL}});
    f.Get("radius", c.radius);
    f.Get("windMain", c.windMain);
    f.Get("windTurbulence", c.windTurbulence);
    f.Get("windPulseMagnitude", c.windPulseMagnitude);
    f.Get("windPulseFrequency", c.windPulseFrequency);
}

void ReadGlobalWind(ComponentFields& f, GlobalWind& c) {
    f.Get("EnableGlobalWind", c.EnableGlobalWind);
    f.Get("WindTreeAmplitude", c.WindTreeAmplitude);
    f.Get("WindTreeSpeed", c.WindTreeSpeed);
    f.Get("WindTreeScale", c.WindTreeScale);
    f.Get("WindTreeStiffness", c.WindTreeStiffness);
    f.Get("WindGrassAmplitude", c.WindGrassAmplitude);
    f.Get("WindGrassSpeed", c.WindGrassSpeed);
    f.Get("WindGrassScale", c.WindGrassScale);
    f.Get("WindGrassStiffness", c.WindGrassStiffness);
}

// A volume's profile from the overrides it names: "bloom.intensity" gives it a bloom override.
template <class T>
void Override(
    ComponentFields& f, OrlaxEngine::Rendering::VolumeProfile& profile, const std::string& prefix,
    std::initializer_list<std::pair<const char*, OrlaxEngine::Rendering::VolumeParameter<float>& (*)(T&)>>
        params) {
    // Works name by name, so a volume can override one parameter and leave the others of the same
    // effect alone. The prefix has to carry its own dot, since prefix and name are simply joined.
    for (const auto& [name, param] : params) {
        float v;
        // v has no value until Get succeeds, and a missing field must leave the profile untouched:
        // adding the effect first would put it into profiles that do not mention it.
        if (!f.Get(prefix + name, v)) continue;
        // The first field found adds the effect and later ones reuse it, so "threshold" and
        // "scatter" together give one T with two overrides instead of two effects.
        T* c = profile.TryGet<T>();
        if (!c) c = profile.Add<T>();
        param(*c).Override(v);
    }
}

void ReadVolume(ComponentFields& f, OrlaxEngine::Rendering::Volume& c) {
    using OrlaxEngine::Rendering::Bloom;
    using OrlaxEngine::Rendering::Universal::BrightnessSaturationContrast;
    f.Get("isGlobal", c.isGlobal);
    f.Get("weight", c.weight);
    f.Get("priority", c.priority);
    // Made anew for each volume read, so no two volumes read here share overrides. With no
    // override fields it stays empty, yet the volume still gets a profile and not a null pointer.
    auto profile = std::make_shared<OrlaxEngine::Rendering::VolumeProfile>();
    using P = OrlaxEngine::Rendering::VolumeParameter<float>&;
    using B = BrightnessSaturationContrast;
    // The lambdas capture nothing, which lets them convert to the plain function pointers Override
    // takes. Their return type is written out because a deduced one would be a value, which does
    // not match the reference the pointer type asks for.
    Override<Bloom>(f, *profile, "bloom.",
                    {{"threshold", [](Bloom& b) -> P { return b.threshold; }},
                     {"intensity", [](Bloom& b) -> P { return b.intensity; }},
                     {"scatter", [](Bloom& b) -> P { return b.scatter; }}});
    Override<B>(f, *profile, "brightnessSaturationContrast.",
                {{"brightness", [](B& b) -> P { return b.brightness; }},
                 {"saturation", [](B& b) -> P { return b.saturation; }},
                 {"contrast", [](B& b) -> P { return b.contrast; }}});
    c.sharedProfile = std::move(profile);
}

void ReadBloomAnimator(ComponentFields& f, BloomAnimator& c) {
    f.Link("Volume", &c, &BloomAnimator::Volume, "Volume");
    f.Get("initBloomIntensity", c.initBloomIntensity);
    f.Get("AnimationLength", c.AnimationLength);
    f.Get("animationCurve", c.animationCurve);
}

void ReadBloomProxy(ComponentFields& f, BloomAnimProxy& c) {
    f.Link("Volume", &c, &BloomAnimProxy::Volume, "Volume");
    f.Get("ResetValue", c.ResetValue);
    f.Get("BloomValue", c.BloomValue);
}

void ReadFogProxy(ComponentFields& f, FogAnimProxy& c) {
    f.Get("ResetFogColor", c.ResetFogColor);
    f.Get("ResetStartDistance", c.ResetStartDistance);
    f.Get("ResetEndDistance", c.ResetEndDistance);
    f.Get("AnimFogColor", c.AnimFogColor);
    f.Get("AnimStartDistance", c.AnimStartDistance);
    f.Get("AnimEndDistance", c.AnimEndDistance);
}

void ReadSkyBoxProxy(ComponentFields& f, SkyBoxAnimProxy& c) {
    f.Get("AnimExposure", c.AnimExposure);
    f.Get("AnimRotation", c.AnimRotation);
    f.Get("AnimColor", c.AnimColor);
}

void ReadScreenWater(ComponentFields& f, Orvane::Experimental::SimpleScreenWaterManager& c) {
    f.Get("animCurve_disp", c.animCurve_disp);
    f.Get("animCurve_splash", c.animCurve_splash);
    f.Get("ScreenWaterTimeMax", c.ScreenWaterTimeMax);
}

void ReadProceduralMesh(ComponentFields& f, ProceduralMesh& c) {
    f.Get("resolution", c.resolution);
}

void ReadOutlineTest(ComponentFields& f, Test::OutlineTest& c) {
    f.LinkList("outlineObject", &c, &Test::OutlineTest::outlineObject);
}

}  // namespace

// Starts from an empty list, so calling it again replaces the registrations instead of doubling
// them. Add takes the component type from the reader's second parameter; where the reader is
// nullptr there is nothing to deduce from, so the type is given as a template argument.
void RegisterContentComponents() {
    auto& r = Registrations();
    r.RemoveAll();
    // The strings are the names content uses and are independent of the C++ names: renaming a
    // class changes just the type here, while changing a string breaks templates that still use
    // the old one.
    r.Add("OrvaneOcean.OceanNormalGrid", &ReadGrid);
    r.Add("OrvaneOcean.OceanProjectedGrid", &ReadProjectedGrid);
    r.Add<OrvaneOcean::OceanLodTest>("OrvaneOcean.OceanLodTest", nullptr);
    r.Add("OrvaneOcean.OceanPlanarReflection", &ReadReflection);
    r.Add("OrvaneOcean.UnderwaterEffect", &ReadUnderwater);
    r.Add("OffLineFFT.Ocean", &ReadOcean);
    r.Add("UVMove", &ReadUVMove);
    r.Add("Orvane.Experimental.UIGrabPass", &ReadGrabPass);
    r.Add("Orvane.Experimental.WaterRippleCamera", &ReadRippleCamera);
    r.Add("Orvane.Experimental.SimpleScreenWaterManager", &ReadScreenWater);
    r.Add("Orvane.DynamicBones.DynamicBoneSettings", &ReadBoneSettings);
    // Both bone modes have a collider of this name: the short one is the worker jobs' own.
    r.Add("Orvane.DynamicBones.DynamicBoneCollider", &ReadCollider<DB::DynamicBoneCollider>);
    r.Add<DB::DrawBones>("Orvane.DynamicBones.DrawBones", nullptr);
    r.Add("Orvane.AJDynamicBones.DynamicBoneAnimationJobSettings", &ReadJobBoneSettings);
    r.Add("Orvane.AJDynamicBones.DynamicBoneCollider", &ReadCollider<AJ::DynamicBoneCollider>, false);
    r.Add<DynamicMaterialController>("Orvane.Graphics.DynamicMaterialController", nullptr);
    r.Add<DynamicMaterialControllerFake>("Orvane.Graphics.DynamicMaterialControllerFake", nullptr);
    r.Add("Orvane.Graphics.MaterialCustomTimer", &ReadTimer);
    r.Add("Orvane.Graphics.CardFakeLight", &ReadCardLight);
    r.Add("Orvane.Graphics.WeatherSystem.Rain", &ReadRain);
    r.Add("Orvane.Graphics.WeatherSystem.Snow", &ReadSnow);
    r.Add("Orvane.Graphics.WeatherSystem.WetnessController", &ReadWetness);
    r.Add("Orvane.Graphics.WeatherSystem.WindForceZone", &ReadWindZone);
    r.Add<WS::WindForceManager>("Orvane.Graphics.WeatherSystem.WindForceManager", nullptr);
    r.Add<WS::WindForceReceiver>("Orvane.Graphics.WeatherSystem.WindForceReceiver", nullptr);
    r.Add("Orvane.Graphics.GlobalWind", &ReadGlobalWind);
    r.Add("OrlaxEngine.Rendering.Volume", &ReadVolume);
    r.Add("BloomAnimator", &ReadBloomAnimator);
    r.Add("BloomAnimProxy", &ReadBloomProxy);
    r.Add("FogAnimProxy", &ReadFogProxy);
    r.Add("SkyBoxAnimProxy", &ReadSkyBoxProxy);
    r.Add("ProceduralMesh", &ReadProceduralMesh);
    r.Add<SimpleProceduralMesh>("SimpleProceduralMesh", nullptr);
    r.Add<AdvancedMultiStreamProceduralMesh>("AdvancedMultiStreamProceduralMesh", nullptr);
    r.Add<AdvancedSingleStreamProceduralMesh>("AdvancedSingleStreamProceduralMesh", nullptr);
    r.Add("Orvane.Graphics.Test.OutlineTest", &ReadOutlineTest);
}

void UnregisterContentComponents() {
    // The list object itself stays, so RegisterContentComponents can fill it again later.
    Registrations().RemoveAll();
}

}  // namespace Orvane::Graphics
