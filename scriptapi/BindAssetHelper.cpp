// Script bindings of Orvane.Lua.LuaAssetHelper, reached through LuaAssetHelper.Instance, and of
// its panel cache Orvane.Lua.LuaPanelAssetPool.
#include "script/LuaAssetHelper.h"
#include "script/LuaPanelAssetPool.h"
#include "script/binding/ClassBuilder.h"
#include "script/binding/Guarded.h"
#include "script/binding/LuaFunction.h"
#include "script/binding/StaticFields.h"
#include "script/binding/Unowned.h"
#include "scriptapi/detail/Bindings.h"

namespace Orvane::Lua::detail {

namespace {

using H = LuaAssetHelper;
using OrlaxEngine::Zorvid;

// Only the address of this constant is used: it forms the second half of the DelegateKey built in
// LoadMoldelAsyncBody, so a key made there cannot equal one that pairs the same pointer with
// another address. Nothing reads the value.
const char kScriptCallbackTag = 0;

// LoadMoldelAsync(path, function): callbacks made for one script function compare equal.
int LoadMoldelAsyncBody(lua_State* L) {
    // The script calls this with a colon, so the helper sits at stack index 1, the path at 2 and
    // the function at 3.
    H* helper = GetObject<H>(L, 1);
    // The code below uses helper without testing it again, so it counts on ArgError leaving the
    // function.
    if (!helper) ArgError(L, 1, "Orvane.Lua.LuaAssetHelper");
    const std::string path = Get<std::string>(L, 2);
    // The callback captures a copy of this shared pointer, which keeps the LuaFunction object
    // alive until the last copy of the callback is gone.
    std::shared_ptr<LuaFunction> f = Get<std::shared_ptr<LuaFunction>>(L, 3);
    // Without a function the load is still requested, with an empty callback. Returning here also
    // keeps a null f out of the lambda below, which dereferences it unchecked.
    if (!f) {
        helper->LoadMoldelAsync(path, {});
        return 0;
    }
    // lua_topointer gives the identity of the Lua function at index 3. Passing the same function
    // value twice yields equal keys, although f and the lambda are new C++ objects each time.
    // Keying on f would make each request look different.
    const Framework::DelegateKey key{lua_topointer(L, 3), &kScriptCallbackTag};
    helper->LoadMoldelAsync(path,
                            H::MoldelCallback(key, [f](const std::shared_ptr<OrlaxEngine::Moldel>& moldel) {
                                // The function is tested when the callback runs, not when the
                                // request is made, because its state may have changed in between.
                                // A function that is no longer alive is skipped without an error.
                                if (f->IsAlive()) f->Invoke(moldel);
                            }));
    // No value goes back to the script from this call; the loaded object arrives only as the
    // callback's argument.
    return 0;
}

}  // namespace

// Most entries are thin lambdas that fix one signature taking a string_view path, while the others
// bind the member function directly. LoadMoldelAsync is the one entry that reads the Lua stack
// itself, since it needs the function's stack slot for its key.
void BindAssetHelper(LuaState& state) {
    ClassBuilder<H>(state, "Orvane.Lua.LuaAssetHelper")
        .Method("LoadMoldel", [](H& h, std::string_view p) { return h.LoadMoldel(p); })
        .Method("LoadSprite", [](H& h, std::string_view p) { return h.LoadSprite(p); })
        .Method("LoadMaterial", [](H& h, std::string_view p) { return h.LoadMaterial(p); })
        .Method("LoadCurveObj", [](H& h, std::string_view p) { return h.LoadCurveObj(p); })
        .Method("LoadAnimatorController",
                [](H& h, std::string_view p) { return h.LoadAnimatorController(p); })
        .Method("UnloadAsset", [](H& h, std::string_view p) { h.UnloadAsset(p); })
        .Method("UnloadUnusedAssets", &H::UnloadUnusedAssets)
        .Method("SetImageSprite",
                [](H& h, OrlaxEngine::UI::Image* image, std::optional<std::string> path) {
                    // The optional parameter lets scripts pass nil for the path; it is replaced by
                    // a default here, so the helper receives a string in either case.
                    h.SetImageSprite(image, path.value_or(""));
                })
        .Method("SetSpriteRendererSprite",
                [](H& h, OrlaxEngine::OrvaneSpriteRendererShield* renderer, std::optional<std::string> path) {
                    // A nil path is handled as in SetImageSprite above.
                    h.SetSpriteRendererSprite(renderer, path.value_or(""));
                })
        .Method("SetImageSpriteByPathID", &H::SetImageSpriteByPathID)
        .Method("GetLuaStrByID", &H::GetLuaStrByID)
        .Method("AddLuaStrByID", &H::AddLuaStrByID)
        .Method("RemoveLuaStrByID", &H::RemoveLuaStrByID)
        .Method("SetLabelText", &H::SetLabelText)
        .Method("LoadPanelMoldelPool", [](H& h, std::string_view p) { return h.LoadPanelMoldelPool(p); })
        .Method("UnLoadPanelMoldelPool",
                [](H& h, std::string_view p, Zorvid* go) { h.UnLoadPanelMoldelPool(p, go); })
        .Method("ClearPanelMoldelPool", &H::ClearPanelMoldelPool)
        .Method("LoadFishMoldelPool", [](H& h, std::string_view p) { return h.LoadFishMoldelPool(p); })
        .Method("LoadBaitMoldelPool", [](H& h, std::string_view p) { return h.LoadBaitMoldelPool(p); })
        .Method("LoadRodMoldelPool", [](H& h, std::string_view p) { return h.LoadRodMoldelPool(p); })
        .Method("UnLoadFishMoldelPool",
                [](H& h, std::string_view p, Zorvid* go) { h.UnLoadFishMoldelPool(p, go); })
        .Method("UnLoadBaitMoldelPool",
                [](H& h, std::string_view p, Zorvid* go) { h.UnLoadBaitMoldelPool(p, go); })
        .Method("UnLoadRodMoldelPool",
                [](H& h, std::string_view p, Zorvid* go) { h.UnLoadRodMoldelPool(p, go); })
        .Method("ClearFishMoldelPool", &H::ClearFishMoldelPool)
        .Method("ClearBaitMoldelPool", &H::ClearBaitMoldelPool)
        .Method("ClearRodMoldelPool", &H::ClearRodMoldelPool)
        .Method("ResizeFishMoldelPool", &H::ResizeFishMoldelPool)
        .Method("ResizeBaitMoldelPool", &H::ResizeBaitMoldelPool)
        .Method("ResizeRodMoldelPool", &H::ResizeRodMoldelPool)
        .Method("TryGetFromMoldelPool",
                [](H& h, int type, std::string_view p) { return h.TryGetFromMoldelPool(type, p); })
        .Method("LoadMoldelAsync", &Guarded<&LoadMoldelAsyncBody>)
        .Method("LateTick", &H::LateTick)
        .Method("Tick", &H::Tick);
    // The name repeats the one given to ClassBuilder, so that Instance is found on the same script
    // class. The lambda leaves the call to Shared() to a read of the field instead of fixing an
    // object at registration.
    StaticFields(state, "Orvane.Lua.LuaAssetHelper").Field("Instance", [] { return H::Shared(); });

    using P = LuaPanelAssetPool;
    ClassBuilder<P>(state, "Orvane.Lua.LuaPanelAssetPool")
        .Method("TryGet", [](P& p, std::string_view key) { return p.TryGet(key); })
        .Method("TrySet", [](P& p, std::string_view key, Zorvid* value) { p.TrySet(key, value); })
        .Method("ClearAll", &P::ClearAll);
    // CapacitySize is bound by its address, so scripts work on the C++ variable itself and not on
    // a copy taken at registration.
    StaticFields(state, "Orvane.Lua.LuaPanelAssetPool")
        .Field("Instance", [] { return Unowned(P::Instance()); })
        .Variable("CapacitySize", &P::CapacitySize);
}

}  // namespace Orvane::Lua::detail
