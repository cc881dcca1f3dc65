/*
 * Runs Lua snippets against the graphics bindings and checks the effect from both sides: C++
 * objects are read directly, script values come back as text through a global. The fixture
 * registers the bindings, binds them into a fresh Lua state and installs its own outline layer
 * collection in a static pointer. The tests then cover outline layers, the material controller's
 * caches and property blocks, and a bloom flash driven by stepping a manual clock. Several cases
 * check lifetime: a handle kept by a script has to stay usable, or read as nil, once its C++
 * object is gone.
 */
#include <gtest/gtest.h>

#include "engine/objects/Zorvid.h"
#include "engine/rendering/Renderer.h"
#include "engine/rendering/Shader.h"
#include "engine/rendering/Volume.h"
#include "engine/runtime/Player.h"
#include "graphics/LookAnimation.h"
#include "graphics/OutlineUtil.h"
#include "graphics/bind/GraphicsBindings.h"
#include "script/binding/LuaBinder.h"
#include "script/binding/LuaState.h"
#include "script/binding/LuaTable.h"
#include "scriptapi/ScriptApi.h"

namespace {

class GraphicsBindingsTest : public ::testing::Test {
protected:
    // Registration comes before Bind, and the destructor undoes the steps in reverse. The layer
    // collection is a static pointer to a member of this fixture, so it has to be set again for
    // each test.
    GraphicsBindingsTest() {
        Orvane::Lua::ScriptApi::Register();
        Orvane::Graphics::RegisterScriptBindings();
        Orvane::Lua::LuaBinder::Bind(lua);
        Orvane::Graphics::OutlineFeature::LayerCollection = &layers;
    }
    ~GraphicsBindingsTest() override {
        // The destructor body runs before the members are destroyed, so the static pointer is
        // cleared while layers still exists. Otherwise it would dangle into the next test.
        Orvane::Graphics::OutlineFeature::LayerCollection = nullptr;
        Orvane::Graphics::UnregisterScriptBindings();
        Orvane::Lua::ScriptApi::Unregister();
    }
    // The parentheses make the expression a single value, so a call with several results is cut to
    // its first. The result travels through the global __result, and booleans arrive as "True" and
    // "False".
    std::string Text(const std::string& expression) {
        lua.DoString("__result = (" + expression + ")");
        return lua.GetTable("_G")->GetValue("__result").ToString();
    }
    // Members are destroyed in reverse order, so the Lua state goes first and drops what the
    // scripts still hold before the layers and the player disappear.
    OrlaxEngine::Player player{std::make_shared<OrlaxEngine::ManualClock>()};
    Orvane::Graphics::OutlineLayerCollection layers;
    Orvane::Lua::LuaState lua;
};

TEST_F(GraphicsBindingsTest, ScriptsDriveOutlinesAndReachTheMaterialController) {
    lua.DoString(R"(
        local U = Orvane.Graphics.OutlineUtil
        fish = OrlaxEngine.Zorvid.New('fish')
        U.AddOutlineObjectToLayer(2, fish)
        U.SetOutlineLayerParam(2, {r = 1, g = 0, b = 0, a = 1}, 6, 2, 0.25)
        U.SetOutlineLayerParam(2, 5)
        U.SetEnable(false)
        ctrl = fish:AddComponent('Orvane.Graphics.DynamicMaterialController')
    )");
    // Asking for layer 2 in an empty collection also makes layers 0 and 1, hence three layers.
    ASSERT_EQ(layers.layerCount(), 3);
    auto* layer = layers.GetOrAddLayer(2);
    EXPECT_EQ(layer->objects.size(), 1u);
    EXPECT_EQ(layer->OutlineWidth, 6);
    EXPECT_FLOAT_EQ(layer->OutlineAlphaCutoff, 0.25f);
    // The second, two-argument SetOutlineLayerParam call changed the render mode to 5 but left the
    // width 6 and cutoff 0.25 of the first call in place.
    EXPECT_EQ(layer->OutlineRenderMode, 5);
    EXPECT_EQ(Text("Orvane.Graphics.OutlineUtil.GetEnable()"), "False");
    // The expected id is asked of the engine at run time instead of being written as a number.
    EXPECT_EQ(Text("Orvane.Graphics.DynamicMaterialController.ID_CausticsTex()"),
              std::to_string(OrlaxEngine::Shader::PropertyToID("_CausticsTex")));
    // The enable switch is static and the script turned it off, so it is turned on again for tests
    // that run later in the same process.
    Orvane::Graphics::OutlineUtil::SetEnable(true);
}

// The controller's lists and property blocks reach the scripts; a block kept by a script stays
// usable after its controller is gone.
TEST_F(GraphicsBindingsTest, ScriptsReadTheMaterialControllersCachesAndBlocks) {
    OrlaxEngine::Zorvid* fish = OrlaxEngine::Zorvid::Create("fish");
    auto* body = fish->AddComponent<OrlaxEngine::MeshRenderer>();
    for (int i = 0; i < 2; ++i) {
        auto m = std::make_shared<OrlaxEngine::Material>("skin");
        m->shader = "Orvane/Fish";
        m->SetFloat("_Gloss", 0.5f);
        body->sharedMaterials.push_back(m);
    }
    // The cached lists are Lua sequences counted from 1, while GetPropertyBlock counts from 0. So
    // (0, 1) is the second material of the first renderer, (0, 2) is one past its two materials,
    // and a negative renderer index gives nil as well.
    lua.DoString(R"(
        ctrl = OrlaxEngine.Zorvid.Find('fish'):AddComponent('Orvane.Graphics.DynamicMaterialController')
        renderers, materials, shaders = #ctrl.cachedRenderers, #ctrl.cachedMaterials[1], ctrl.cachedShaders[1][2]
        block = ctrl:GetPropertyBlock(0, 1)
        absent = ctrl:GetPropertyBlock(0, 2) == nil and ctrl:GetPropertyBlock(-1, 0) == nil
    )");
    EXPECT_EQ(Text("renderers"), "1");
    EXPECT_EQ(Text("materials"), "2");
    EXPECT_EQ(Text("shaders"), "Orvane/Fish");
    EXPECT_EQ(Text("absent"), "True");
    const int id = OrlaxEngine::Shader::PropertyToID("_Gloss");
    lua.DoString("block:SetFloat(" + std::to_string(id) + ", 0.25)");
    EXPECT_EQ(Text("block:GetFloat(" + std::to_string(id) + ")"), "0.25");
    OrlaxEngine::Object::DestroyImmediate(fish);
    EXPECT_EQ(Text("block:GetFloat(" + std::to_string(id) + ")"), "0.25");
}

TEST_F(GraphicsBindingsTest, ScriptsPlayTheBloomFlashWithTheirCurveAndVolume) {
    OrlaxEngine::Zorvid* z = OrlaxEngine::Zorvid::Create("flash");
    auto* volume = z->AddComponent<OrlaxEngine::Rendering::Volume>();
    volume->sharedProfile = std::make_shared<OrlaxEngine::Rendering::VolumeProfile>();
    auto* bloom = volume->sharedProfile->Add<OrlaxEngine::Rendering::Bloom>(true);
    bloom->intensity.SetValue(0.75f);
    lua.DoString(R"(
        local z = OrlaxEngine.Zorvid.Find('flash')
        b = z:AddComponent('BloomAnimator')
        b.Volume = z:GetComponent('OrlaxEngine.Rendering.Volume')
        local c = OrlaxEngine.AnimationCurve.New()
        c:AddKey(0, 2)
        c:AddKey(1, 4)
        b.animationCurve = c
        b.AnimationLength = 0.5
    )");
    auto* flash = z->GetComponent<BloomAnimator>();
    ASSERT_NE(flash, nullptr);
    EXPECT_EQ(flash->Volume, volume);
    EXPECT_EQ(flash->animationCurve.length(), 2);
    EXPECT_FLOAT_EQ(flash->AnimationLength, 0.5f);
    // Enabled before the volume was set: the flash finds its bloom when next enabled.
    z->SetActive(false);
    z->SetActive(true);
    EXPECT_EQ(Text("b.initBloomIntensity"), "0.75");
    lua.DoString("b:PlayCurve()");
    EXPECT_EQ(Text("b.currentState"), "1");
    // The expected intensity is the curve at the elapsed 0.25 s, not at the fraction 0.25 / 0.5 of
    // the animation length. The keys run from 2 to 4, so the value must lie above 2.
    player.Step(0.25f);
    EXPECT_FLOAT_EQ(bloom->intensity.value(), flash->animationCurve.Evaluate(0.25f));
    EXPECT_GT(bloom->intensity.value(), 2);
    // The total is now 0.55 s, past the length of 0.5, so the flash has ended and the bloom is
    // back at its initial 0.75.
    player.Step(0.3f);
    EXPECT_FLOAT_EQ(bloom->intensity.value(), 0.75f);
    EXPECT_EQ(Text("b.currentState"), "0");
}

// The scripts get the collection and its layers, which go nil once cleared away or uninstalled.
TEST_F(GraphicsBindingsTest, ScriptsReachOutlineLayersAndTheirCollection) {
    // The first added layer gets index 0, and asking for index 2 fills the gap, which makes three.
    // The last line checks that a negative index and a huge one give nil and create nothing.
    lua.DoString(R"(
        local U = Orvane.Graphics.OutlineUtil
        fish = OrlaxEngine.Zorvid.New('fish')
        added = U.LayerCollectionAddLayer()
        added.OutlineWidth = 9
        added:Add(fish)
        third = U.GetOutlineLayer(2)
        third.OutlineRenderMode = 4
        collection = U.GetOutlineLayerCollection()
        count = collection.layerCount
        same = collection:GetOrAddLayer(0).OutlineWidth
        past = U.GetOutlineLayer(-1) == nil and collection:GetOrAddLayer(100000) == nil
    )");
    EXPECT_EQ(Text("count"), "3");
    EXPECT_EQ(Text("same"), "9");
    EXPECT_EQ(Text("past"), "True");
    // Lua's "and" yields its second operand when the first is true, so the answer "1" proves both
    // that fish is contained and that it is the sole object.
    EXPECT_EQ(Text("added:Contains(fish) and #added.objects"), "1");
    EXPECT_EQ(layers.GetOrAddLayer(0)->OutlineWidth, 9);
    EXPECT_EQ(layers.GetOrAddLayer(2)->OutlineRenderMode, 4);

    Orvane::Graphics::OutlineUtil::LayerCollectionClearLayers();
    // Either outcome is accepted for a cleared layer: the handle itself compares equal to nil, or
    // its fields read as nil.
    EXPECT_EQ(Text("added == nil or added.OutlineWidth == nil"), "True");
    EXPECT_EQ(Text("collection.layerCount"), "0");
    Orvane::Graphics::OutlineFeature::LayerCollection = nullptr;
    EXPECT_EQ(Text("Orvane.Graphics.OutlineUtil.GetOutlineLayerCollection() == nil"), "True");
    EXPECT_EQ(Text("Orvane.Graphics.OutlineUtil.LayerCollectionAddLayer() == nil"), "True");
    EXPECT_EQ(Text("Orvane.Graphics.OutlineUtil.GetOutlineLayer(0) == nil"), "True");
    {
        // A collection gone while the scripts keep it.
        Orvane::Graphics::OutlineLayerCollection brief;
        Orvane::Graphics::OutlineFeature::LayerCollection = &brief;
        lua.DoString("kept = Orvane.Graphics.OutlineUtil.GetOutlineLayerCollection()");
        // The pointer is cleared before brief goes out of scope, so what is left to test is the
        // script's own handle to a destroyed collection.
        Orvane::Graphics::OutlineFeature::LayerCollection = nullptr;
    }
    EXPECT_EQ(Text("kept.layerCount == nil"), "True");
}

}  // namespace
