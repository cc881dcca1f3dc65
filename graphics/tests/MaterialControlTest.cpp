/*
 * Checks four graphics helpers on small scenes: per-renderer material copies, a custom shader
 * time, outline layers and the single card light. The fixture builds the objects and materials and
 * holds the player; a test changes state through a helper, steps the player when the effect needs
 * a frame, and reads the result back from material copies, property blocks or shader globals.
 * Shader globals, resources and the outline collection are shared between tests, so they are put
 * back at the end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/assets/Resources.h"
#include "engine/objects/Zorvid.h"
#include "engine/rendering/Material.h"
#include "engine/rendering/ParticleSystem.h"
#include "engine/rendering/Renderer.h"
#include "engine/rendering/Shader.h"
#include "engine/rendering/Texture.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Player.h"
#include "graphics/CardFakeLight.h"
#include "graphics/DynamicMaterialController.h"
#include "graphics/MaterialCustomTimer.h"
#include "graphics/OutlineUtil.h"

namespace {

using namespace OrlaxEngine;
using Orvane::Graphics::CardFakeLight;
using Orvane::Graphics::DynamicMaterialController;
using Orvane::Graphics::OutlineUtil;

// Root objects are held by weak references, because a test may lose one earlier, as happens to the
// second card light. The destructor body runs before the members go, so the rest are destroyed
// while the player still exists.
class MaterialControlTest : public ::testing::Test {
protected:
    MaterialControlTest() { Debug::SetEcho(false); }
    ~MaterialControlTest() override {
        for (auto& z : m_objects)
            if (Zorvid* o = z.Get()) Object::DestroyImmediate(o);
        Shader::ResetGlobals();
    }
    // Only an object without a parent is noted for clean-up; a child is left to go with its
    // parent.
    Zorvid* Object_(const char* name, Zorvid* parent = nullptr) {
        Zorvid* z = Zorvid::Create(name);
        if (parent)
            z->transform()->SetParent(parent->transform());
        else
            m_objects.emplace_back(z);
        return z;
    }
    // The names set here matter: SetMaterialFloat passes over a property the material does not
    // have, so a test of a write needs the property there first. The texture slots start null so
    // that a test can see them being filled.
    static std::shared_ptr<Material> Mat(const std::string& shader) {
        auto m = std::make_shared<Material>(shader + " mat");
        m->shader = shader;
        m->SetFloat("_Gloss", 0.5f);
        m->SetTexture("_CausticsTex", nullptr);
        m->SetTexture("_MatcapTex", nullptr);
        m->SetTexture("_MainTex", nullptr);
        return m;
    }
    template <class R = MeshRenderer>
    R* Rendered(Zorvid* z, const std::string& shader) {
        // Two separate materials make 0 and 1 the valid material indices and 2 the first one out
        // of range.
        auto* r = z->AddComponent<R>();
        r->sharedMaterials = {Mat(shader), Mat(shader)};
        return r;
    }
    Player player{std::make_shared<ManualClock>()};

private:
    std::vector<Ref<Zorvid>> m_objects;
};

TEST_F(MaterialControlTest, OnlyPlainRenderersAreCachedAndAnObjectWithoutAnyLosesTheController) {
    Zorvid* fish = Object_("fish");
    MeshRenderer* body = Rendered(fish, "Orvane/Fish");
    Rendered(Object_("sfx", fish), "Orvane/SFX/Additive");
    Rendered<ParticleSystemRenderer>(Object_("bubbles", fish), "Orvane/Particles");
    Zorvid* hidden = Object_("fin", fish);
    MeshRenderer* fin = Rendered(hidden, "Orvane/Fish");
    hidden->SetActive(false);
    // A renderer without materials is left out of the cache, while the one on the inactive fin is
    // kept.
    Object_("empty", fish)->AddComponent<MeshRenderer>();
    // Caching happens as the component is added; no frame has run when the list is read.
    auto* ctrl = fish->AddComponent<DynamicMaterialController>();
    EXPECT_EQ(ctrl->cachedRenderers, (std::vector<Ref<Renderer>>{body, fin}));
    ASSERT_TRUE(ctrl->cached());
    EXPECT_NE(ctrl->GetMaterial(0, 1), nullptr);
    EXPECT_EQ(ctrl->GetMaterial(0, 2), nullptr);
    EXPECT_EQ(ctrl->GetMaterial(-1, 0), nullptr);
    EXPECT_EQ(ctrl->GetPropertyBlock(2, 0), nullptr);
    EXPECT_FALSE(ctrl->HasProperty(5, 0, "_Gloss"));
    EXPECT_TRUE(ctrl->HasProperty(1, 0, "_Gloss"));
    // A renderer destroyed since is none: rebuilding the caches gives it no copies.
    Object::DestroyImmediate(hidden);
    ctrl->CacheMaterials(true);
    // The slot stays and becomes null, so the indices of the other renderers do not shift.
    EXPECT_EQ(ctrl->cachedRenderers[1], nullptr);
    EXPECT_EQ(ctrl->GetMaterial(1, 0), nullptr);
    EXPECT_NE(ctrl->GetMaterial(0, 0), nullptr);
    ctrl->SetAllMaterialFloat(Shader::PropertyToID("_Gloss"), 2);

    Zorvid* effectOnly = Object_("effect");
    Rendered(effectOnly, "Orvane/SFX/Additive");
    auto* idle = effectOnly->AddComponent<DynamicMaterialController>();
    EXPECT_TRUE(idle->cachedRenderers.empty());
    idle->SetAllMaterialFloat(Shader::PropertyToID("_Gloss"), 2);  // nothing to do, no fault
    EXPECT_EQ(idle->GetMaterial(0, 0), nullptr);

    Zorvid* bare = Object_("bare");
    // A Ref turns false once its object is destroyed, so it can show that the controller on an
    // object with no renderer is gone after a frame.
    Ref<DynamicMaterialController> gone = bare->AddComponent<DynamicMaterialController>();
    player.Step(0.02f);
    EXPECT_FALSE(gone);
}

TEST_F(MaterialControlTest, CopiesTakeShadersKeywordsTexturesAndScaleOffsets) {
    Zorvid* fish = Object_("fish");
    MeshRenderer* body = Rendered(fish, "Orvane/Fish");
    auto shared = body->sharedMaterials;
    auto* ctrl = fish->AddComponent<DynamicMaterialController>();
    // The shader and keywords are changed on this copy in place, so the pointer stays good until
    // the controller is destroyed.
    Material* copy = ctrl->GetMaterial(0, 0);
    ASSERT_NE(copy, shared[0].get());

    auto ghost = std::make_shared<Shader>("Orvane/Ghost");
    ctrl->ReplaceShader(ghost);
    ctrl->SetKeywordEnable("_RIM_ON", true);
    EXPECT_EQ(copy->shader, "Orvane/Ghost");
    // Restoring puts back the shader alone: the keyword turned on while Ghost was in place stays
    // on.
    ctrl->RestoreCachedShader();
    EXPECT_EQ(copy->shader, "Orvane/Fish");
    EXPECT_TRUE(copy->IsKeywordEnabled("_RIM_ON"));
    EXPECT_EQ(shared[0]->shader, "Orvane/Fish");
    EXPECT_FALSE(shared[0]->IsKeywordEnabled("_RIM_ON"));

    // x and y become the scale, z and w the offset: {2, 2, 0.5, 0} gives scale (2, 2) and offset
    // (0.5, 0).
    ctrl->SetAllMaterialTextureScaleOffset(Shader::PropertyToID("_MainTex"), {2, 2, 0.5f, 0});
    EXPECT_EQ(copy->GetTextureScale("_MainTex"), Vector2(2, 2));
    EXPECT_EQ(copy->GetTextureOffset("_MainTex"), Vector2(0.5f, 0));
    ctrl->SetMaterialFloat(0, 1, Shader::PropertyToID("_Gloss"), 3);
    ctrl->SetMaterialFloat(0, 1, Shader::PropertyToID("_Missing"), 3);
    EXPECT_FLOAT_EQ(ctrl->GetMaterial(0, 1)->GetFloat("_Gloss"), 3);
    EXPECT_FALSE(ctrl->GetMaterial(0, 1)->HasProperty("_Missing"));
    EXPECT_FLOAT_EQ(copy->GetFloat("_Gloss"), 0.5f);

    // Caustics: the built-in texture goes on once; switching off only drops the keyword.
    auto caustic = std::make_shared<Texture2D>("Caustic");
    Resources::Add("GraphicInhouse/Caustic", caustic);
    ctrl->SetCaustic(true);
    EXPECT_EQ(copy->GetTexture("_CausticsTex"), caustic);
    EXPECT_TRUE(copy->IsKeywordEnabled("_CAUSTICS_ON"));
    auto painted = std::make_shared<Texture2D>("painted");
    copy->SetTexture("_CausticsTex", painted);
    ctrl->SetCaustic(true);
    EXPECT_EQ(copy->GetTexture("_CausticsTex"), painted);
    ctrl->SetCaustic(false);
    EXPECT_FALSE(copy->IsKeywordEnabled("_CAUSTICS_ON"));
    EXPECT_EQ(copy->GetTexture("_CausticsTex"), painted);
    Resources::Remove("GraphicInhouse/Caustic");

    auto a = std::make_shared<Texture2D>("A"), b = std::make_shared<Texture2D>("B");
    ctrl->SetMatcapTexture(true, a);
    // The first texture stays: a second call with B does not replace A.
    ctrl->SetMatcapTexture(true, b);
    EXPECT_EQ(copy->GetTexture("_MatcapTex"), a);
    EXPECT_TRUE(copy->IsKeywordEnabled("_MATCAP_LIGHT_ON"));
    ctrl->SetAbsBlackEnable(true);
    EXPECT_TRUE(copy->IsKeywordEnabled("_BLACK_ABS"));

    ctrl->ReplaceShader(ghost);
    // The copy belongs to the controller and dies with it, even with a replaced shader in place.
    // The raw pointer must not be used after that, hence the Ref.
    Ref<Material> copyRef = copy;
    Object::DestroyImmediate(ctrl);
    EXPECT_FALSE(copyRef);
}

TEST_F(MaterialControlTest, CustomTimerWritesTheTimeBeforeEachFramesAdvance) {
    // The expected vector is t/20, t, 2t, 3t. Ten intervals of 0.1 s at speed 2 give t = 2, hence
    // 0.1, 2, 4, 6. A negative or NaN speed leaves t at 0.
    struct Case {
        float speed;
        Vector4 expected;
    } cases[] = {{2, {0.1f, 2, 4, 6}}, {-1, {0, 0, 0, 0}}, {std::nanf(""), {0, 0, 0, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        Zorvid* z = Object_("fx");
        auto* r = z->AddComponent<MeshRenderer>();
        auto* timer = z->AddComponent<Orvane::Graphics::MaterialCustomTimer>();
        timer->SetSpeed(c.speed);
        for (int i = 0; i < 11; ++i) player.Step(0.1f);  // the first frame only starts it
        MaterialPropertyBlock block;
        r->GetPropertyBlock(block);
        EXPECT_FLOAT_EQ(block.GetFloat("_EnableCustomTime"), 1);
        const Vector4 t = block.GetVector(Orvane::Graphics::MaterialCustomTimer::CUSTOM_TIME());
        EXPECT_NEAR(t.x, c.expected.x, 1e-4f);
        EXPECT_NEAR(t.y, c.expected.y, 1e-4f);
        EXPECT_NEAR(t.w, c.expected.w, 1e-4f);
    }
}

TEST_F(MaterialControlTest, OutlineLayersAreMadeOnDemandAndOnlyWithACollection) {
    Zorvid* fish = Object_("fish");
    OutlineUtil::AddOutlineObjectToLayer(3, fish);
    EXPECT_EQ(OutlineUtil::GetOutlineLayer(0), nullptr);
    EXPECT_EQ(OutlineUtil::LayerCollectionAddLayer(), nullptr);

    Orvane::Graphics::OutlineLayerCollection layers;
    // The static pointer refers to a local object, so it is set back to null at the end of the
    // test.
    Orvane::Graphics::OutlineFeature::LayerCollection = &layers;
    layers.AddLayer();
    // One layer exists; asking for index 3 adds those up to it, which makes four.
    OutlineUtil::AddOutlineObjectToLayer(3, fish);
    ASSERT_EQ(layers.layerCount(), 4);
    EXPECT_TRUE(OutlineUtil::GetOutlineLayer(3)->Contains(fish));
    OutlineUtil::SetOutlineLayerParam(3, Color(1, 0, 0, 1), 6, 2.5f, 0.3f);
    // This form sets the render mode bits, 1 | 4 = 5, and leaves the width and intensity as they
    // were.
    OutlineUtil::SetOutlineLayerParam(3, 1 | 4);
    auto* layer = OutlineUtil::GetOutlineLayer(3);
    EXPECT_EQ(layer->OutlineWidth, 6);
    EXPECT_FLOAT_EQ(layer->OutlineIntensity, 2.5f);
    EXPECT_EQ(layer->OutlineRenderMode, 5);

    OutlineUtil::SetEnable(false);
    EXPECT_FALSE(OutlineUtil::GetEnable());
    EXPECT_TRUE(layer->Contains(fish));
    OutlineUtil::SetEnable(true);
    OutlineUtil::RemoveOutlineObjectToLayer(3, fish);
    EXPECT_FALSE(layer->Contains(fish));
    // A script's huge or negative index makes no layers.
    for (int index : {-1, Orvane::Graphics::OutlineLayerCollection::kMaxLayers, 2000000000}) {
        OutlineUtil::AddOutlineObjectToLayer(index, fish);
        OutlineUtil::SetOutlineLayerParam(index, 2);
        EXPECT_EQ(OutlineUtil::GetOutlineLayer(index), nullptr);
    }
    EXPECT_EQ(layers.layerCount(), 4);
    // Reading the last allowed index fills the collection up to kMaxLayers, so the next add is
    // refused with null.
    ASSERT_NE(OutlineUtil::GetOutlineLayer(Orvane::Graphics::OutlineLayerCollection::kMaxLayers - 1),
              nullptr);
    EXPECT_EQ(OutlineUtil::LayerCollectionAddLayer(), nullptr);
    EXPECT_EQ(layers.layerCount(), Orvane::Graphics::OutlineLayerCollection::kMaxLayers);
    OutlineUtil::LayerCollectionClearLayers();
    EXPECT_EQ(layers.layerCount(), 0);
    Orvane::Graphics::OutlineFeature::LayerCollection = nullptr;
}

TEST_F(MaterialControlTest, CardFakeLightSetsScaledColourAndDirectionAndStaysSingle) {
    CardFakeLight* light = CardFakeLight::current();
    ASSERT_NE(light, nullptr);
    // current() made this object itself, so the fixture does not know it and the test has to
    // destroy it.
    Ref<Zorvid> lightObject = light->zorvid();
    EXPECT_EQ(lightObject->name(), "CardFakeLight");
    light->cardFakeLightColor = Color(1, 0.5f, 0, 1);
    light->cardFakeLightIntensity = 2;
    light->enableCardFakeLight = true;

    Zorvid* second = Object_("second");
    Ref<Zorvid> secondRef = second;
    auto* other = second->AddComponent<CardFakeLight>();
    // The first light wins: the newcomer is invalid at once, and its object is gone after the next
    // frame.
    EXPECT_FALSE(other->isValid());
    EXPECT_EQ(CardFakeLight::current(), light);

    player.Step(0.02f);
    EXPECT_FALSE(secondRef);
    EXPECT_TRUE(Shader::IsKeywordEnabled("CARD_FAKE_LIGHT"));
    const Color c = Shader::GetGlobalColor(Shader::PropertyToID("_CardFakeLightColor"));
    // The intensity multiplies the alpha too: (1, 0.5, 0, 1) × 2 = (2, 1, 0, 2).
    EXPECT_EQ(c, Color(2, 1, 0, 2));
    const Vector4 d = Shader::GetGlobalVector("_CardFakeLightDir");
    EXPECT_NEAR(d.z, -1, 1e-5f);
    EXPECT_NEAR(d.x, 0, 1e-5f);
    EXPECT_EQ(d.w, 0);

    light->cardFakeLightIntensity = -1;
    player.Step(0.02f);
    // The frame step writes the clamped value back to the field.
    EXPECT_EQ(light->cardFakeLightIntensity, 0);
    Object::DestroyImmediate(lightObject.Get());
    EXPECT_FALSE(Shader::IsKeywordEnabled("CARD_FAKE_LIGHT"));
    CardFakeLight* again = CardFakeLight::current();
    EXPECT_NE(again, nullptr);
    Object::DestroyImmediate(again->zorvid());
}

}  // namespace
