/*
 * Exposes material control, outlines, the bloom animator and a few utility calls to Lua.
 * Registration hands BindAll to the LuaBinder, and BindAll fills the Lua state it is given. Many
 * members forward straight to the C++ object; a lambda stands in where an overload must be picked,
 * a value copied or a lifetime handled. Outline layers and their collection cross as weak links,
 * property blocks as shares, and the bloom curve as a copy.
 */
#include "graphics/bind/GraphicsBindings.h"

#include <memory>
#include <string>

#include "engine/rendering/Shader.h"
#include "graphics/DynamicMaterialController.h"
#include "graphics/LookAnimation.h"
#include "graphics/OceanGrid.h"
#include "graphics/OutlineUtil.h"
#include "graphics/PostProcessFeatures.h"
#include "script/binding/ClassBuilder.h"
#include "script/binding/ComponentTypes.h"
#include "script/binding/EngineValues.h"
#include "script/binding/Guarded.h"
#include "script/binding/LuaBinder.h"
#include "script/binding/StaticLibBuilder.h"

namespace Orvane::Graphics {

namespace {

using OrlaxEngine::Color;
using OrlaxEngine::Component;
using OrlaxEngine::Texture;
using OrlaxEngine::Vector4;
using OrlaxEngine::Zorvid;
using Orvane::Lua::ClassBuilder;
using C = DynamicMaterialController;

// Passed to both AddOnce and RemoveOnce, so that the two calls concern the same registration.
int s_binder = 0;

// SetOutlineLayerParam(index, color, width, intensity, alphaCutoff) or (index, renderMode).
int SetOutlineLayerParamBody(lua_State* L) {
    const int index = Orvane::Lua::Get<int>(L, 1);
    // The type of the second argument picks the form. lua_type reports the actual type, so a
    // numeric string such as "2" does not count as a number and takes the colour form.
    if (lua_type(L, 2) == LUA_TNUMBER) {
        OutlineUtil::SetOutlineLayerParam(index, Orvane::Lua::Get<int>(L, 2));
        return 0;
    }
    // Width is read as a whole number, unlike intensity and alpha cutoff.
    OutlineUtil::SetOutlineLayerParam(index, Orvane::Lua::Get<Color>(L, 2), Orvane::Lua::Get<int>(L, 3),
                                      Orvane::Lua::Get<float>(L, 4), Orvane::Lua::Get<float>(L, 5));
    // Zero tells Lua that the call returns no values.
    return 0;
}

// The scripts' Util members of the screen-water effect (nothing while it has no instance) and
// of the ocean's low-quality variant.
void BindUtilMembers(Orvane::Lua::LuaState& s) {
    using Orvane::Experimental::SimpleScreenWaterManager;
    Orvane::Lua::StaticLibBuilder(s, "Orvane.Lua.Util")
        .Function("SetOceanKeywordEnable",
                  [](bool enable) {
                      // Taken from the ocean code, so scripts need not spell the keyword and the
                      // two sides cannot drift apart.
                      const char* keyword = OrvaneOcean::OceanLodTest::exampleFeatureKeyword;
                      if (enable)
                          OrlaxEngine::Shader::EnableKeyword(keyword);
                      else
                          OrlaxEngine::Shader::DisableKeyword(keyword);
                  })
        .Function("SetScreenSplash",
                  [] {
                      // Instance is read on each call and not at bind time, so a script can hold
                      // this function before the effect exists and use it once it does.
                      if (auto* m = SimpleScreenWaterManager::Instance) m->ShowSplash();
                  })
        .Function("ShowSplashDecay", [](float decay) {
            if (auto* m = SimpleScreenWaterManager::Instance) m->ShowSplashDecay(decay);
        });
}

// Fills one Lua state. Volume is bound ahead of BloomAnimator, whose Volume property hands it out.
void BindAll(Orvane::Lua::LuaState& s) {
    BindUtilMembers(s);
    // Members bound by pointer keep their C++ signature. The lambdas take strings and shared
    // pointers by value and pass them on, and they split the two HasProperty overloads into
    // separate script names, HasProperty for an id and HasPropertyByName for a string.
    ClassBuilder<C, Component>(s, "Orvane.Graphics.DynamicMaterialController")
        .Constant("__typename", std::string("Orvane.Graphics.DynamicMaterialController"))
        .Property("isCausticEnable", [](C& c) { return c.isCausticEnable(); })
        .Property("isMatcapEnable", [](C& c) { return c.isMatcapEnable(); })
        // Read as copies of the lists; the blocks and materials are the controller's own, shared.
        .Property("cachedRenderers",
                  [](C& c) {
                      // A destroyed renderer goes in as null instead of being dropped, so each
                      // position still matches the controller's own list.
                      std::vector<OrlaxEngine::Renderer*> live;
                      for (const auto& r : c.cachedRenderers) live.push_back(r.Get());
                      return live;
                  })
        .Property("cachedMaterials", [](C& c) { return c.cachedMaterials; })
        .Property("cachedBlocks", [](C& c) { return c.cachedBlocks; })
        .Property("cachedShaders", [](C& c) { return c.cachedShaders; })
        .Method("GetAllInChildRender", &C::GetAllInChildRender)
        .Method("CacheMaterials", &C::CacheMaterials)
        .Method("Clear", &C::Clear)
        .Method("RestoreCachedShader", &C::RestoreCachedShader)
        .Method("ReplaceShader", [](C& c, std::shared_ptr<OrlaxEngine::Shader> sh) { c.ReplaceShader(sh); })
        .Method("SetKeywordEnable", [](C& c, std::string k, bool on) { c.SetKeywordEnable(k, on); })
        .Method("SetAllMaterialFloat", &C::SetAllMaterialFloat)
        .Method("SetAllMaterialColor", &C::SetAllMaterialColor)
        .Method("SetAllMaterialTexture",
                [](C& c, int id, std::shared_ptr<Texture> t) { c.SetAllMaterialTexture(id, t); })
        .Method("SetAllMaterialTextureScaleOffset", &C::SetAllMaterialTextureScaleOffset)
        .Method("SetAllMaterialVector", &C::SetAllMaterialVector)
        .Method("GetMaterial", &C::GetMaterial)
        .Method("GetPropertyBlock",
                [](C& c, int i, int j) -> std::shared_ptr<OrlaxEngine::MaterialPropertyBlock> {
                    // A share, so a block a script keeps outlives the controller safely.
                    if (!c.GetPropertyBlock(i, j)) return nullptr;
                    // Reached only after the controller has found a block at (i, j). That check
                    // has to come first, because an i of -1 would become a huge index in the cast.
                    return c.cachedBlocks[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
                })
        .Method("SetMaterialFloat", &C::SetMaterialFloat)
        .Method("SetMaterialColor", &C::SetMaterialColor)
        .Method("SetMaterialTexture", [](C& c, int i, int j, int id,
                                         std::shared_ptr<Texture> t) { c.SetMaterialTexture(i, j, id, t); })
        .Method("SetMaterialVector", &C::SetMaterialVector)
        .Method("HasProperty", [](C& c, int i, int j, int id) { return c.HasProperty(i, j, id); })
        .Method(
            "HasPropertyByName",
            [](C& c, int i, int j, std::string name) { return c.HasProperty(i, j, std::string_view(name)); })
        .Method("SetCaustic", &C::SetCaustic)
        .Method("SetAbsBlackEnable", &C::SetAbsBlackEnable)
        .Method("SetMatcap", &C::SetMatcap)
        .Method("SetMatcapTexture",
                [](C& c, bool on, std::shared_ptr<Texture> t) { c.SetMatcapTexture(on, t); })
        .StaticMethod("ID_CausticsTex", [] { return C::ID_CausticsTex(); })
        .StaticMethod("ID_MatcapTex", [] { return C::ID_MatcapTex(); })
        .StaticMethod("CausticTexture", [] { return C::CausticTexture; })
        .StaticMethod("MatcapTexture", [] { return C::MatcapTexture; });
    // Uses the same name as the class above, so that the component type and its bound members are
    // known to scripts by one name.
    Orvane::Lua::detail::RegisterComponentType<C>("Orvane.Graphics.DynamicMaterialController");

    // The objects list is returned by value and has no setter, so a script that edits it changes
    // nothing in the layer; Add, Remove and Clear do that.
    ClassBuilder<OutlineLayer>(s, "Orvane.Graphics.OutlineLayer")
        .Field("OutlineColor", &OutlineLayer::OutlineColor)
        .Field("OutlineWidth", &OutlineLayer::OutlineWidth)
        .Field("OutlineIntensity", &OutlineLayer::OutlineIntensity)
        .Field("OutlineAlphaCutoff", &OutlineLayer::OutlineAlphaCutoff)
        .Field("OutlineRenderMode", &OutlineLayer::OutlineRenderMode)
        .Property("objects", [](OutlineLayer& l) { return l.objects; })
        .Method("Add", &OutlineLayer::Add)
        .Method("Remove", &OutlineLayer::Remove)
        .Method("Clear", &OutlineLayer::Clear)
        .Method("Contains", [](OutlineLayer& l, Zorvid* z) { return l.Contains(z); });
    using LC = OutlineLayerCollection;
    // New and looked-up layers go out through Watch, so a script that holds one does not keep it
    // alive after ClearLayers.
    ClassBuilder<LC>(s, "Orvane.Graphics.OutlineLayerCollection")
        .Method("AddLayer", [](LC& c) { return c.Watch(c.AddLayer()); })
        .Method("GetOrAddLayer", [](LC& c, int index) { return c.Watch(c.GetOrAddLayer(index)); })
        .Method("ClearLayers", &LC::ClearLayers)
        .Method("ClearLayerContent", &LC::ClearLayerContent)
        .Property("layerCount", &LC::layerCount);

    using O = OutlineUtil;
    // Layers and the collection reach the scripts as watches: nil once cleared away or uninstalled.
    auto watchLayer = [](OutlineLayer* layer) {
        // Looked up on every call, because the collection present at bind time may not be the one
        // in use later.
        LC* c = O::GetOutlineLayerCollection();
        return c ? c->Watch(layer) : std::weak_ptr<OutlineLayer>();
    };
    // SetOutlineLayerParam is bound as a raw Lua function because its two forms share one name and
    // have to inspect the stack to tell which was meant. The others have fixed arguments and bind
    // directly or through a small lambda.
    ClassBuilder<O>(s, "Orvane.Graphics.OutlineUtil")
        .StaticMethod("GetOutlineLayerCollection",
                      [] {
                          LC* c = O::GetOutlineLayerCollection();
                          return c ? c->Watch() : std::weak_ptr<LC>();
                      })
        .StaticMethod("GetOutlineLayer",
                      [watchLayer](int index) { return watchLayer(O::GetOutlineLayer(index)); })
        .StaticMethod("GetEnable", &O::GetEnable)
        .StaticMethod("SetEnable", &O::SetEnable)
        .StaticMethod("LayerCollectionClearLayerContent", &O::LayerCollectionClearLayerContent)
        .StaticMethod("LayerCollectionClearLayers", &O::LayerCollectionClearLayers)
        .StaticMethod("LayerCollectionAddLayer",
                      [watchLayer] { return watchLayer(O::LayerCollectionAddLayer()); })
        .StaticMethod("AddOutlineObjectToLayer", &O::AddOutlineObjectToLayer)
        .StaticMethod("RemoveOutlineObjectToLayer", &O::RemoveOutlineObjectToLayer)
        .StaticMethod("ClearOutlineLayerObject", &O::ClearOutlineLayerObject)
        .StaticMethod("SetOutlineLayerParam", &Orvane::Lua::detail::Guarded<&SetOutlineLayerParamBody>);

    using OrlaxEngine::Rendering::Volume;
    // Adds no members of its own; binding the type lets scripts hold a Volume and assign it to a
    // BloomAnimator.
    ClassBuilder<Volume, Component>(s, "OrlaxEngine.Rendering.Volume");
    Orvane::Lua::detail::RegisterComponentType<Volume>("OrlaxEngine.Rendering.Volume");
    using B = BloomAnimator;
    // The curve travels by value, as curves do elsewhere in the scripts.
    ClassBuilder<B, Component>(s, "BloomAnimator")
        .Method("PlayCurve", &B::PlayCurve)
        .Property(
            "Volume", [](B& b) { return b.Volume.Get(); }, [](B& b, Volume* v) { b.Volume = v; })
        .Field("initBloomIntensity", &B::initBloomIntensity)
        .Field("currentState", &B::currentState)
        .Field("AnimationLength", &B::AnimationLength)
        .Property(
            "animationCurve",
            [](B& b) { return std::make_shared<OrlaxEngine::AnimationCurve>(b.animationCurve); },
            [](B& b, std::shared_ptr<OrlaxEngine::AnimationCurve> c) {
                // Nil resets the animator to a default curve. The getter hands out a fresh copy,
                // so editing a curve read from here does nothing until the script assigns it back.
                b.animationCurve = c ? *c : OrlaxEngine::AnimationCurve();
            });
    Orvane::Lua::detail::RegisterComponentType<B>("BloomAnimator");
}

}  // namespace

void RegisterScriptBindings() {
    Orvane::Lua::LuaBinder::AddOnce(s_binder, &BindAll);
}
// Counterpart of RegisterScriptBindings; it has to use the same s_binder.
void UnregisterScriptBindings() {
    Orvane::Lua::LuaBinder::RemoveOnce(s_binder);
}

}  // namespace Orvane::Graphics
