// Every graphics component a template can name, built with its fields from the record.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/assets/Moldel.h"
#include "engine/assets/Resources.h"
#include "engine/objects/Zorvid.h"
#include "engine/rendering/Camera.h"
#include "engine/rendering/Material.h"
#include "engine/rendering/Renderer.h"
#include "engine/rendering/Texture.h"
#include "engine/rendering/Volume.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Player.h"
#include "graphics/AJDynamicBones.h"
#include "graphics/CardFakeLight.h"
#include "graphics/ContentComponents.h"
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
#include "testing/assets/TemplateCases.h"

using namespace OrlaxEngine;
namespace G = Orvane::Graphics;
namespace WS = Orvane::Graphics::WeatherSystem;
namespace DB = Orvane::DynamicBones;
namespace AJ = Orvane::AJDynamicBones;
namespace Ex = Orvane::Experimental;

namespace {

using templatetest::Case;
using templatetest::Instantiate;
using templatetest::On;

// gtest builds a new fixture for each test, so registration and the two named assets are put in
// place before a test body runs and taken out after it. Both the registry and Resources are shared
// by the whole process: what the constructor adds, the destructor has to remove, or the next test
// would start with it.
class ContentComponentsTest : public templatetest::TemplateTest {
protected:
    // Members are initialised before this body runs, so material and fresnel already exist here
    // although they are declared further down. Registration has to come before a record is
    // instantiated: a kind that is not registered gives no typed component, as the second test
    // shows.
    ContentComponentsTest() {
        G::RegisterContentComponents();
        // The key is the same text the records use, so `oceanMaterial: Mat/Ocean` must find this
        // very object, and the checks can compare pointers instead of contents.
        Resources::Add("Mat/Ocean", material);
        Resources::Add("Tex/Fresnel", fresnel);
    }
    // The second test unregisters in its own body, so for that test this is the second call in a
    // row. UnregisterContentComponents therefore has to accept having nothing left to take out.
    ~ContentComponentsTest() override {
        G::UnregisterContentComponents();
        Resources::Remove("Mat/Ocean");
        Resources::Remove("Tex/Fresnel");
    }

    // Held by the fixture so that a check can ask whether a field points to this same object. Rows
    // that use these two members capture with [&]; the other rows capture nothing.
    std::shared_ptr<Material> material = std::make_shared<Material>("Mat/Ocean");
    std::shared_ptr<Texture2D> fresnel = std::make_shared<Texture2D>(4, 1);
};

// To cover a new kind, add a row: its name, its own field lines, lines for other objects it refers
// to, and a check on the built root. A row with empty fields shows just that the name is
// registered and the component gets built.
TEST_F(ContentComponentsTest, EachKindIsBuiltWithItsFields) {
    // Indentation carries the structure. Lines with four spaces are fields of the component under
    // test; an extra `zorvid:` with two spaces is a child of the root, which is why the checks
    // reach it by name from z. A kind may be written short, as `UVMove`, or with its namespace, as
    // `OrvaneOcean.OceanNormalGrid`.
    const Case cases[] = {
        {"OrvaneOcean.OceanNormalGrid", "    oceanMaterial: Mat/Ocean\n", "",
         [&](Zorvid& z) { EXPECT_EQ(On<OrvaneOcean::OceanNormalGrid>(z)->oceanMaterial, material); }},
        {"OceanProjectedGrid",
         "    oceanMaterial: Mat/Ocean\n    usedGridSize: 128\n    usedOceanHeight: 1.5\n    minBias: 1 2 3 "
         "4\n"
         "    offsetToGridPlane: 0.25\n    projectorCamera: Eye\n",
         "  zorvid: Eye\n    component: Camera\n",
         [&](Zorvid& z) {
             auto* g = On<OrvaneOcean::OceanProjectedGrid>(z);
             EXPECT_EQ(g->oceanMaterial, material);
             EXPECT_EQ(g->usedGridSize, 128);
             EXPECT_EQ(g->usedOceanHeight, 1.5f);
             // Four numbers parted by spaces fill the vector in order. They all differ, so swapped
             // parts would fail.
             EXPECT_EQ(g->minBias, Vector4(1, 2, 3, 4));
             EXPECT_EQ(g->offsetToGridPlane, 0.25f);
             // The record gives a bare object name, and the type of the field decides what is
             // taken from that object: here the Camera on `Eye`, in later rows a MeshRenderer or a
             // Volume.
             EXPECT_EQ(g->projectorCamera, On<Camera>(z, "Eye"));
         }},
        {"OrvaneOcean.OceanLodTest", "", "",
         [](Zorvid& z) { EXPECT_TRUE(On<OrvaneOcean::OceanLodTest>(z)); }},
        {"OceanPlanarReflection",
         "    m_settings.m_ResolutionMultiplier: Half\n    m_settings.m_ClipPlaneOffset: 0.1\n"
         "    m_settings.m_ReflectLayers: 5\n    m_settings.m_SSR: true\n    m_settings.m_Shadows: true\n"
         "    OceanRenderer: Sea\n",
         "  zorvid: Sea\n    component: MeshRenderer\n",
         [](Zorvid& z) {
             // Taken by reference to read the component's own settings. The dotted names in the
             // record, such as `m_settings.m_SSR`, step into this nested struct.
             auto& s = On<OrvaneOcean::OceanPlanarReflection>(z)->m_settings;
             EXPECT_EQ(s.m_ResolutionMultiplier, OrvaneOcean::ResolutionMulltiplier::Half);
             // The comparison is exact: the text 0.1 has to become the same float as the literal
             // 0.1f, with no tolerance.
             EXPECT_EQ(s.m_ClipPlaneOffset, 0.1f);
             EXPECT_EQ(s.m_ReflectLayers, 5);
             EXPECT_TRUE(s.m_SSR);
             EXPECT_TRUE(s.m_Shadows);
             EXPECT_EQ(On<OrvaneOcean::OceanPlanarReflection>(z)->OceanRenderer, On<MeshRenderer>(z, "Sea"));
         }},
        {"UnderwaterEffect", "    oceanHeight: -2\n", "",
         [](Zorvid& z) { EXPECT_EQ(On<OrvaneOcean::UnderwaterEffect>(z)->oceanHeight, -2.0f); }},
        {"OffLineFFT.Ocean",
         "    m_mat: Mat/Ocean\n    m_numGridsX: 3\n    m_numGridsZ: 4\n    m_fresnelLookUp: Tex/Fresnel\n"
         "    N: 32\n    m_length: 128\n    m_waveAmp: 0.001\n    m_windSpeed: 8 16\n",
         "",
         [&](Zorvid& z) {
             auto* o = On<OffLineFFT::Ocean>(z);
             EXPECT_EQ(o->m_mat, material);
             EXPECT_EQ(o->m_numGridsX, 3);
             EXPECT_EQ(o->m_numGridsZ, 4);
             EXPECT_EQ(o->m_fresnelLookUp, fresnel);
             EXPECT_EQ(o->N, 32);
             EXPECT_EQ(o->m_length, 128.0f);
             EXPECT_EQ(o->m_waveAmp, 0.001f);
             EXPECT_EQ(o->m_windSpeed, Vector2(8, 16));
         }},
        {"UVMove", "    uvSpeed: 0.5 -1\n", "",
         [](Zorvid& z) { EXPECT_EQ(On<UVMove>(z)->uvSpeed, Vector2(0.5f, -1)); }},
        {"UIGrabPass", "    blurredResolutionScale: 0.5\n", "",
         [](Zorvid& z) { EXPECT_EQ(On<Ex::UIGrabPass>(z)->blurredResolutionScale, 0.5f); }},
        {"Orvane.Experimental.WaterRippleCamera",
         "    cam: Eye\n    ripple: Ripple\n    WaterRenderer: Sea\n",
         "  zorvid: Eye\n    component: Camera\n  zorvid: Ripple\n  zorvid: Sea\n    component: "
         "MeshRenderer\n",
         [](Zorvid& z) {
             auto* r = On<Ex::WaterRippleCamera>(z);
             EXPECT_EQ(r->cam, On<Camera>(z, "Eye"));
             // `Ripple` has no component in the record, so what the field refers to is the
             // object's transform. Get() takes the plain pointer out of the reference for the
             // comparison.
             EXPECT_EQ(r->ripple.Get(), z.transform()->Find("Ripple"));
             EXPECT_EQ(r->WaterRenderer, On<MeshRenderer>(z, "Sea"));
         }},
        {"SimpleScreenWaterManager",
         "    animCurve_disp: 0 1, 2 0\n    animCurve_splash: 0 0, 2 1\n    ScreenWaterTimeMax: 3\n", "",
         [](Zorvid& z) {
             auto* m = On<Ex::SimpleScreenWaterManager>(z);
             // A curve is written as keys parted by commas, each a time and a value: `0 1, 2 0`
             // makes two keys, 1 at time 0 and 0 at time 2.
             EXPECT_EQ(m->animCurve_disp.length(), 2);
             // Time 2 is the last key of `0 0, 2 1`, so the expected 1 is that key's own value and
             // does not depend on how the curve runs between keys.
             EXPECT_FLOAT_EQ(m->animCurve_splash.Evaluate(2), 1);
             EXPECT_EQ(m->ScreenWaterTimeMax, 3.0f);
         }},
        {"DynamicBoneSettings",
         "    m_Root: Bone\n    m_UpdateRate: 30\n    m_UpdateMode: UnscaledTime\n    m_Damping: 0.2\n"
         "    m_DampingDistrib: 0 1, 1 0\n    m_Elasticity: 0.3\n    m_Stiffness: 0.4\n    m_Inert: 0.5\n"
         "    m_Radius: 0.05\n    m_EndLength: 1\n    m_EndOffset: 0 1 0\n    m_Gravity: 0 -1 0\n"
         "    m_Force: 1 0 0\n    m_Exclusions: Bone/Tip\n    m_DistantDisable: true\n"
         "    m_ReferenceObject: Bone\n    m_DistanceToObject: 5\n    m_Colliders: Ball\n",
         "  zorvid: Bone\n    zorvid: Tip\n  zorvid: Ball\n    component: "
         "Orvane.DynamicBones.DynamicBoneCollider\n"
         "      m_Direction: Z\n      m_Center: 0 0 1\n      m_Bound: Inside\n      m_Radius: 2\n      "
         "m_Height: 3\n",
         [](Zorvid& z) {
             // The float fields next to each other get different numbers (0.2, 0.3, 0.4, 0.5,
             // 0.05), so a value that lands in the wrong member fails the row.
             auto* b = On<DB::DynamicBoneSettings>(z);
             EXPECT_EQ(b->m_Root, z.transform()->Find("Bone"));
             EXPECT_EQ(b->m_UpdateRate, 30.0f);
             EXPECT_EQ(b->m_UpdateMode, DB::UpdateMode::UnscaledTime);
             EXPECT_EQ(b->m_Damping, 0.2f);
             EXPECT_EQ(b->m_DampingDistrib.length(), 2);
             EXPECT_EQ(b->m_Elasticity, 0.3f);
             EXPECT_EQ(b->m_Stiffness, 0.4f);
             EXPECT_EQ(b->m_Inert, 0.5f);
             EXPECT_EQ(b->m_Radius, 0.05f);
             EXPECT_EQ(b->m_EndLength, 1.0f);
             EXPECT_EQ(b->m_EndOffset, Vector3(0, 1, 0));
             EXPECT_EQ(b->m_Gravity, Vector3(0, -1, 0));
             EXPECT_EQ(b->m_Force, Vector3(1, 0, 0));
             // A slash walks down the hierarchy: `Tip` is nested under `Bone` in the record, so
             // the bare name would not be its path from the root. A list field written on one line
             // gives a list of one.
             EXPECT_EQ(b->m_Exclusions, std::vector<Transform*>{z.transform()->Find("Bone/Tip")});
             EXPECT_TRUE(b->m_DistantDisable);
             EXPECT_EQ(b->m_ReferenceObject, z.transform()->Find("Bone"));
             EXPECT_EQ(b->m_DistanceToObject, 5.0f);
             // The collider is built from the same record, with its fields two spaces deeper than
             // its `component:` line. Its kind is written with the namespace because a
             // DynamicBoneCollider exists in both bone namespaces.
             auto* ball = On<DB::DynamicBoneCollider>(z, "Ball");
             EXPECT_EQ(b->m_Colliders, std::vector<Ref<DB::DynamicBoneCollider>>{ball});
             EXPECT_EQ(ball->m_Direction, DB::Direction::Z);
             EXPECT_EQ(ball->m_Center, Vector3(0, 0, 1));
             EXPECT_EQ(ball->m_Bound, DB::Bound::Inside);
             EXPECT_EQ(ball->m_Radius, 2.0f);
             EXPECT_EQ(ball->m_Height, 3.0f);
         }},
        {"DrawBones", "", "", [](Zorvid& z) { EXPECT_TRUE(On<DB::DrawBones>(z)); }},
        {"DynamicBoneAnimationJobSettings",
         "    m_Root: Bone\n    m_UseAnimationJob: false\n    m_Colliders: Ball\n",
         "  zorvid: Bone\n  zorvid: Ball\n    component: Orvane.AJDynamicBones.DynamicBoneCollider\n      "
         "m_Radius: 0.25\n",
         [](Zorvid& z) {
             auto* b = On<AJ::DynamicBoneAnimationJobSettings>(z);
             EXPECT_EQ(b->m_Root, z.transform()->Find("Bone"));
             EXPECT_FALSE(b->m_UseAnimationJob);
             auto* ball = On<AJ::DynamicBoneCollider>(z, "Ball");
             // The next line dereferences ball, so a null has to end the check here. ASSERT
             // returns from the enclosing function, which is this lambda and not the whole test.
             ASSERT_NE(ball, nullptr);
             EXPECT_EQ(ball->m_Radius, 0.25f);
             // The list holds references to the base type, so looking up `Ball` has to find the
             // derived collider through its base.
             EXPECT_EQ(b->m_Colliders, std::vector<Ref<AJ::DynamicBoneColliderBase>>{ball});
         }},
        {"DynamicMaterialController", "", "",
         [](Zorvid& z) { EXPECT_TRUE(On<G::DynamicMaterialController>(z)); }},
        {"DynamicMaterialControllerFake", "", "",
         [](Zorvid& z) { EXPECT_TRUE(On<G::DynamicMaterialControllerFake>(z)); }},
        {"MaterialCustomTimer", "    resetTimeWhenEnable: true\n", "",
         [](Zorvid& z) { EXPECT_TRUE(On<G::MaterialCustomTimer>(z)->resetTimeWhenEnable); }},
        {"CardFakeLight",
         "    cardFakeLightColor: 1 0.5 0 1\n    cardFakeLightIntensity: 2\n    enableCardFakeLight: true\n",
         "",
         [](Zorvid& z) {
             auto* l = On<G::CardFakeLight>(z);
             EXPECT_EQ(l->cardFakeLightColor, Color(1, 0.5f, 0, 1));
             EXPECT_EQ(l->cardFakeLightIntensity, 2.0f);
             EXPECT_TRUE(l->enableCardFakeLight);
         }},
        {"Rain",
         "    intensity: HEAVY\n    dropSpeed: -3\n    swapThresholdPosY: -10\n    swapStartPosY: 8\n", "",
         [](Zorvid& z) {
             auto* r = On<WS::Rain>(z);
             EXPECT_EQ(r->intensity, WS::RAIN_INTENSITY::HEAVY);
             EXPECT_EQ(r->dropSpeed, -3.0f);
             EXPECT_EQ(r->swapThresholdPosY, -10.0f);
             EXPECT_EQ(r->swapStartPosY, 8.0f);
         }},
        {"Snow",
         "    intensity: 2\n    EnableCollision: true\n    EnableForce: true\n    WorldForce_XZ: 1 0 2\n", "",
         [](Zorvid& z) {
             auto* s = On<WS::Snow>(z);
             // An enum field also takes a number: `intensity: 2` gives MODERATE, while the Rain
             // row above names its enumerator.
             EXPECT_EQ(s->intensity, WS::SNOW_INTENSITY::MODERATE);
             EXPECT_TRUE(s->EnableCollision);
             EXPECT_TRUE(s->EnableForce);
             EXPECT_EQ(s->WorldForce_XZ, Vector3(1, 0, 2));
         }},
        {"WetnessController", "    wetness: 0.75\n", "",
         [](Zorvid& z) { EXPECT_EQ(On<WS::WetnessController>(z)->wetness, 0.75f); }},
        {"WindForceZone",
         "    mode: SPHERICAL\n    radius: 6\n    windMain: 1\n    windTurbulence: 2\n    "
         "windPulseMagnitude: 3\n"
         "    windPulseFrequency: 4\n",
         "",
         [](Zorvid& z) {
             auto* w = On<WS::WindForceZone>(z);
             EXPECT_EQ(w->mode, WS::WIND_FORCE_ZONE_MODE::SPHERICAL);
             EXPECT_EQ(w->radius, 6.0f);
             EXPECT_EQ(w->windMain, 1.0f);
             EXPECT_EQ(w->windTurbulence, 2.0f);
             EXPECT_EQ(w->windPulseMagnitude, 3.0f);
             EXPECT_EQ(w->windPulseFrequency, 4.0f);
         }},
        {"WindForceManager", "", "", [](Zorvid& z) { EXPECT_TRUE(On<WS::WindForceManager>(z)); }},
        {"WindForceReceiver", "", "", [](Zorvid& z) { EXPECT_TRUE(On<WS::WindForceReceiver>(z)); }},
        {"GlobalWind",
         "    EnableGlobalWind: false\n    WindTreeAmplitude: 1\n    WindTreeSpeed: 2\n    WindTreeScale: 3\n"
         "    WindTreeStiffness: 4\n    WindGrassAmplitude: 5\n    WindGrassSpeed: 6\n    WindGrassScale: 7\n"
         "    WindGrassStiffness: 8\n",
         "",
         [](Zorvid& z) {
             // The record counts from 1 to 8 over the eight wind fields, so a number bound to a
             // neighbouring field does not match.
             auto* w = On<G::GlobalWind>(z);
             EXPECT_FALSE(w->EnableGlobalWind);
             EXPECT_EQ(w->WindTreeAmplitude, 1.0f);
             EXPECT_EQ(w->WindTreeStiffness, 4.0f);
             EXPECT_EQ(w->WindGrassAmplitude, 5.0f);
             EXPECT_EQ(w->WindGrassStiffness, 8.0f);
         }},
        {"BloomAnimator",
         "    Volume: Post\n    initBloomIntensity: 2\n    AnimationLength: 3\n    animationCurve: 0 0, 1 "
         "1\n",
         "  zorvid: Post\n    component: Volume\n",
         [](Zorvid& z) {
             auto* b = On<BloomAnimator>(z);
             // The component names `Post` before that object appears in the record, so references
             // can be resolved only once the objects they name have been built.
             EXPECT_EQ(b->Volume, On<Rendering::Volume>(z, "Post"));
             EXPECT_EQ(b->initBloomIntensity, 2.0f);
             EXPECT_EQ(b->AnimationLength, 3.0f);
             EXPECT_EQ(b->animationCurve.length(), 2);
         }},
        {"Volume",
         "    isGlobal: false\n    weight: 0.5\n    priority: 2\n    bloom.intensity: 1.5\n    "
         "bloom.threshold: -1\n"
         "    brightnessSaturationContrast.contrast: 5\n",
         "",
         [](Zorvid& z) {
             // Undotted names are fields of the volume itself. Dotted ones, such as
             // `bloom.intensity`, name an effect in the volume's profile and one of its
             // parameters.
             auto* v = On<Rendering::Volume>(z);
             EXPECT_FALSE(v->isGlobal);
             EXPECT_EQ(v->weight, 0.5f);
             EXPECT_EQ(v->priority, 2.0f);
             // The record mentions no profile, yet its dotted lines need one to live in, so
             // building the volume has to create it. The lines below dereference it.
             ASSERT_TRUE(v->sharedProfile);
             auto* bloom = v->sharedProfile->TryGet<Rendering::Bloom>();
             ASSERT_NE(bloom, nullptr);
             EXPECT_EQ(bloom->intensity.value(), 1.5f);
             EXPECT_EQ(bloom->threshold.value(), 0.0f);  // the parameter's own bounds hold
             auto* bsc = v->sharedProfile->TryGet<Rendering::Universal::BrightnessSaturationContrast>();
             ASSERT_NE(bsc, nullptr);
             // The record asks for 5, which is above what this parameter accepts, so it is held at
             // 3 in the same way as the threshold was held from below.
             EXPECT_EQ(bsc->contrast.value(), 3.0f);
             // The record sets contrast and leaves brightness out. Naming one parameter of an
             // effect must not switch on the override of another.
             EXPECT_FALSE(bsc->brightness.overrideState);
         }},
        {"BloomAnimProxy", "    Volume: Post\n    ResetValue: 1\n    BloomValue: 4\n",
         "  zorvid: Post\n    component: Volume\n",
         [](Zorvid& z) {
             auto* b = On<BloomAnimProxy>(z);
             EXPECT_EQ(b->Volume, On<Rendering::Volume>(z, "Post"));
             EXPECT_EQ(b->ResetValue, 1.0f);
             EXPECT_EQ(b->BloomValue, 4.0f);
         }},
        {"FogAnimProxy",
         "    ResetFogColor: 0 0 1\n    ResetStartDistance: 1\n    ResetEndDistance: 2\n    AnimFogColor: 1 "
         "0 0\n"
         "    AnimStartDistance: 3\n    AnimEndDistance: 4\n",
         "",
         [](Zorvid& z) {
             auto* f = On<FogAnimProxy>(z);
             // Three numbers are enough for a colour, and alpha then becomes 1: `0 0 1` gives (0,
             // 0, 1, 1). The skybox row below writes the fourth number itself.
             EXPECT_EQ(f->ResetFogColor, Color(0, 0, 1, 1));
             EXPECT_EQ(f->ResetStartDistance, 1.0f);
             EXPECT_EQ(f->ResetEndDistance, 2.0f);
             EXPECT_EQ(f->AnimFogColor, Color(1, 0, 0, 1));
             EXPECT_EQ(f->AnimStartDistance, 3.0f);
             EXPECT_EQ(f->AnimEndDistance, 4.0f);
         }},
        {"SkyBoxAnimProxy", "    AnimExposure: 1.5\n    AnimRotation: 45\n    AnimColor: 0.5 0.5 0.5 1\n", "",
         [](Zorvid& z) {
             auto* s = On<SkyBoxAnimProxy>(z);
             EXPECT_EQ(s->AnimExposure, 1.5f);
             EXPECT_EQ(s->AnimRotation, 45.0f);
             EXPECT_EQ(s->AnimColor, Color(0.5f, 0.5f, 0.5f, 1));
         }},
        {"ProceduralMesh", "    resolution: 20\n", "",
         [](Zorvid& z) { EXPECT_EQ(On<ProceduralMesh>(z)->resolution, 20); }},
        {"SimpleProceduralMesh", "", "", [](Zorvid& z) { EXPECT_TRUE(On<SimpleProceduralMesh>(z)); }},
        {"AdvancedMultiStreamProceduralMesh", "", "",
         [](Zorvid& z) { EXPECT_TRUE(On<AdvancedMultiStreamProceduralMesh>(z)); }},
        {"AdvancedSingleStreamProceduralMesh", "", "",
         [](Zorvid& z) { EXPECT_TRUE(On<AdvancedSingleStreamProceduralMesh>(z)); }},
        {"OutlineTest", "    outlineObject: A\n    outlineObject: B\n", "  zorvid: A\n  zorvid: B\n",
         [](Zorvid& z) {
             auto* t = On<G::Test::OutlineTest>(z);
             // Repeating a field name appends to the list instead of replacing the earlier value.
             // The size is asserted because the next line reads index 1.
             ASSERT_EQ(t->outlineObject.size(), 2u);
             // This list refers to objects and not to transforms, so the found transform is turned
             // into its zorvid before the comparison.
             EXPECT_EQ(t->outlineObject[1].Get(), z.transform()->Find("B")->zorvid());
         }},
    };
    templatetest::RunCases(cases);
}

// Two ways a record can fail to match the code: a field the component does not have, and a
// component kind that nobody has registered. Neither may stop the object from being built.
TEST_F(ContentComponentsTest, UnknownFieldIsRefusedAndUnregisterLeavesARecord) {
    // Has to exist before the record is instantiated, since the warning is logged during that
    // call.
    LogCapture log;
    // `intensty` matches no field of Rain.
    Zorvid* z = Instantiate("zorvid: Z\n  component: Rain\n    intensty: HEAVY\n");
    ASSERT_NE(z, nullptr);
    // The refused line sets nothing and the component is still there, with intensity at the value
    // it has when no record line sets it.
    EXPECT_EQ(On<WS::Rain>(*z)->intensity, WS::RAIN_INTENSITY::NONE);
    // The warning carries the name of the built instance, hence `Z(Clone)` and not the record's
    // `Z`, followed by the kind and the field as they were written.
    EXPECT_TRUE(log.Has(LogType::Warning, "Z(Clone): Rain.intensty: no such field, refused"));
    G::UnregisterContentComponents();
    // The same kind once more, now unknown. The object is built all the same.
    Zorvid* plain = Instantiate("zorvid: Z\n  component: Rain\n");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(On<WS::Rain>(*plain), nullptr);
    // A RecordComponent takes the place of the unknown kind, so the component line is not lost
    // without a trace.
    ASSERT_NE(plain->GetComponent<RecordComponent>(), nullptr);
}

}  // namespace
