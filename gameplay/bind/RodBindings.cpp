/*
 * Binds the fishing rod, hand, fish, force and line helpers and the effect loader to a Lua state.
 * BindRodAndPools is the entry point and runs BindRod and then BindPools. Engine components that
 * scripts know only as Component pass through getters that widen the type and setters that check
 * it at run time. Functions with several results and map members use hand-written Lua bodies that
 * read their arguments and push their results on the stack.
 */
#include "gameplay/bind/RodBindings.h"

#include <vector>

#include "gameplay/bind/detail/RefMapTable.h"
#include "gameplay/pool/SfxAssetLoader.h"
#include "gameplay/rod/BattleHelper.h"
#include "gameplay/rod/FishInfo.h"
#include "gameplay/rod/HandInfo.h"
#include "gameplay/rod/LineSmooth.h"
#include "gameplay/rod/RodController.h"
#include "script/binding/ClassBuilder.h"
#include "script/binding/ComponentTypes.h"
#include "script/binding/EngineValues.h"
#include "script/binding/Guarded.h"

namespace Gameplay::detail {

namespace {

using OrlaxEngine::Component;
using OrlaxEngine::Ref;
using OrlaxEngine::Vector3;
using Orvane::Lua::ClassBuilder;
using Orvane::Lua::detail::RegisterComponentType;

// Engine components the scripts hold only as components (animator, line renderer, constraints):
// read as Component, set from any component of the right kind (others read as none).
template <class T, Ref<T> RodController::*Member>
auto ComponentGetter() {
    // The stated return type matters: without it the lambda would return T*, such as Animator*,
    // instead of the Component* that scripts work with.
    return [](RodController& r) -> Component* { return (r.*Member).Get(); };
}
template <class T, Ref<T> RodController::*Member>
auto ComponentSetter() {
    // dynamic_cast gives null for a null pointer and for a component of another kind. Assigning a
    // line renderer to RodAnimator therefore clears the animator instead of keeping the old one or
    // raising an error.
    return [](RodController& r, Component* c) { r.*Member = dynamic_cast<T*>(c); };
}

// Keeps one entry per constraint in the rod's order. A handle that gives null stays in the list as
// null, so positions match the rod's own list.
std::vector<Component*> Constraints(RodController& r) {
    std::vector<Component*> out;
    for (auto& c : r.LookAtConstrains) out.push_back(c.Get());
    return out;
}
// Replaces the whole list, with nothing merged. A component of another kind becomes an empty entry
// and is not skipped: a constraint, an animator and a constraint give three entries with the
// middle one empty. Code that walks LookAtConstrains must expect such gaps.
void SetConstraints(RodController& r, std::vector<Component*> list) {
    // The new list was taken by value, so clearing first loses nothing, even if the script read it
    // from this same rod.
    r.LookAtConstrains.clear();
    for (Component* c : list)
        r.LookAtConstrains.emplace_back(dynamic_cast<OrlaxEngine::LookAtConstraint*>(c));
}

// rod.handBoneDict: a table of bone name to transform, a copy of the rod's map.
int HandBoneDictBody(lua_State* L) {
    // Without a rod a null map is passed on, so handBoneDict is not read through a null pointer.
    const RodController* rod = Orvane::Lua::Get<RodController*>(L, 1);
    PushRefMap(L, rod ? &rod->handBoneDict : nullptr);
    return 1;
}

// dir, value = GetRodForceByPosAngle(fishPos, angle, length)
template <void (*Force)(Vector3, float, float, Vector3&, float&)>
int RodForceBody(lua_State* L) {
    // Force fills these two through its reference parameters. It is a template argument, so one
    // body serves both rod force functions, which share a signature.
    Vector3 dir;
    float value = 0;
    // Each argument is read by its fixed stack index, so the order in which C++ evaluates them
    // does not matter.
    Force(Orvane::Lua::Get<Vector3>(L, 1), Orvane::Lua::Get<float>(L, 2), Orvane::Lua::Get<float>(L, 3), dir,
          value);
    // The direction goes first and the value second, matching the order in which scripts receive
    // them; the returned 2 must match the number of pushes.
    Orvane::Lua::Push(L, dir);
    Orvane::Lua::Push(L, value);
    return 2;
}

void BindRod(Orvane::Lua::LuaState& s) {
    using R = RodController;
    using OrlaxEngine::Animator;
    using OrlaxEngine::LineRenderer;
    // GetLineRenderer is wrapped in a lambda so that it returns a Component, as the
    // RodLineRenderer property does. handBoneDict gets no setter: scripts receive a table copy,
    // and writing to it does not change the rod.
    ClassBuilder<R, Component>(s, "Gameplay.RodController")
        .Constant("__typename", std::string("Gameplay.RodController"))
        .Property("RodAnimator", ComponentGetter<Animator, &R::RodAnimator>(),
                  ComponentSetter<Animator, &R::RodAnimator>())
        .Field("RodLineStart", &R::RodLineStart)
        .Field("RodLineEnd", &R::RodLineEnd)
        .Field("m_RodLineEndPos", &R::m_RodLineEndPos)
        .Field("m_lineBlendWeight", &R::m_lineBlendWeight)
        .Property("RodLineRenderer", ComponentGetter<LineRenderer, &R::RodLineRenderer>(),
                  ComponentSetter<LineRenderer, &R::RodLineRenderer>())
        .Field("UsePhysic", &R::UsePhysic)
        .Field("CurveMethod", &R::CurveMethod)
        .Field("PhysicSpeed", &R::PhysicSpeed)
        .Field("LineTension", &R::LineTension)
        .Field("LineTensionSpeed", &R::LineTensionSpeed)
        .Field("handBones", &R::handBones)
        .Property("handBoneDict", &Orvane::Lua::detail::Guarded<&HandBoneDictBody>)
        .Field("LookAtConstraintWeight", &R::LookAtConstraintWeight)
        .Property("LookAtConstrains", &Constraints, &SetConstraints)
        .Field("CurrentLookAtWeight", &R::CurrentLookAtWeight)
        .Field("transformLookAt", &R::transformLookAt)
        .Field("transformShake", &R::transformShake)
        .Field("shake_decay", &R::shake_decay)
        .Field("shake_intensity", &R::shake_intensity)
        .Field("lineDynamicbone", &R::lineDynamicbone)
        .Field("ReelStateSpeed", &R::ReelStateSpeed)
        .Method("InitRod", &R::InitRod)
        .Method("Shake", &R::Shake)
        .Method("SetReelState", &R::SetReelState)
        .Method("TickReelStateValue", &R::TickReelStateValue)
        .Method("setLineEndPos", &R::setLineEndPos)
        .Method("getLineEndPos", &R::getLineEndPos)
        .Method("setLineBlend", &R::setLineBlend)
        .Method("getLineBlend", &R::getLineBlend)
        .Method("SetLineColor", &R::SetLineColor)
        .Method("SetLineAlpha", &R::SetLineAlpha)
        .Method("GetLineRenderer", [](R& r) -> Component* { return r.GetLineRenderer(); })
        .Method("SetLineRendererEnable", &R::SetLineRendererEnable)
        .Method("SetLineTensionValue", &R::SetLineTensionValue)
        .Method("SetLineTension", &R::SetLineTension)
        .Method("SetLookAtEnable", &R::SetLookAtEnable)
        .Method("AddRodLookAtWeight", &R::AddRodLookAtWeight)
        .Method("SetRodLookAtWeight", &R::SetRodLookAtWeight)
        .Method("ClearLookAtWeight", &R::ClearLookAtWeight)
        .Method("GetLookAtWeight", &R::GetLookAtWeight);
    RegisterComponentType<R>("Gameplay.RodController");

    // SMR follows the same rule as the rod's component setters: anything but a skinned mesh
    // renderer clears it. Awake is exposed too, so a script can run that step itself.
    ClassBuilder<HandInfo, Component>(s, "Gameplay.HandInfo")
        .Constant("__typename", std::string("Gameplay.HandInfo"))
        .Property(
            "SMR", [](HandInfo& h) -> Component* { return h.SMR.Get(); },
            [](HandInfo& h, Component* c) { h.SMR = dynamic_cast<OrlaxEngine::SkinnedMeshRenderer*>(c); })
        .Field("SMRbones", &HandInfo::SMRbones)
        .Method("Awake", &HandInfo::Awake)
        .Method("SetBones", &HandInfo::SetBones)
        .Method("SetBonesByController", &HandInfo::SetBonesByController)
        .Method("IsBoneEmpty", &HandInfo::IsBoneEmpty);
    RegisterComponentType<HandInfo>("Gameplay.HandInfo");

    ClassBuilder<FishInfo, Component>(s, "Gameplay.FishInfo")
        .Constant("__typename", std::string("Gameplay.FishInfo"))
        .Field("TransMouth", &FishInfo::TransMouth)
        .Method("TryFindMouthHH", &FishInfo::TryFindMouthHH);
    RegisterComponentType<FishInfo>("Gameplay.FishInfo");

    // This class and LineSmooth offer static functions only, so they have no component base and
    // are not registered as component types.
    ClassBuilder<BattleHelper>(s, "Gameplay.BattleHelper")
        .StaticMethod("GetRodTipPosXZ", &BattleHelper::GetRodTipPosXZ)
        .StaticMethod("GetRodTipPosXY2", &BattleHelper::GetRodTipPosXY2)
        .StaticMethod("GetRodForceByPosAngle",
                      &Orvane::Lua::detail::Guarded<&RodForceBody<&BattleHelper::GetRodForceByPosAngle>>)
        .StaticMethod("GetRodForceByPosAngle2",
                      &Orvane::Lua::detail::Guarded<&RodForceBody<&BattleHelper::GetRodForceByPosAngle2>>)
        .StaticMethod("GetDashForceDir", &BattleHelper::GetDashForceDir);
    ClassBuilder<LineSmooth>(s, "Gameplay.LineSmooth")
        .StaticMethod("MakeSmoothCurve", &LineSmooth::MakeSmoothCurve);
}

void BindPools(Orvane::Lua::LuaState& s) {
    using L = Pool::SfxAssetLoader;
    ClassBuilder<L, Component>(s, "Gameplay.Pool.SfxAssetLoader")
        .Constant("__typename", std::string("Gameplay.Pool.SfxAssetLoader"))
        .StaticMethod("RootPath",
                      [](std::optional<std::string> v) {
                          // Follows the read-or-set convention of the other class-wide values.
                          // Presence decides, so an empty string also replaces the path. The path
                          // is static and applies to every loader, while the fields below belong
                          // to one component.
                          if (v) L::RootPath = *v;
                          return L::RootPath;
                      })
        .Field("cache", &L::cache)
        .Field("SfxName", &L::SfxName)
        .Field("sfxNode", &L::sfxNode)
        .Field("localPos", &L::localPos)
        .Field("localEulerAngles", &L::localEulerAngles)
        .Field("localScale", &L::localScale);
    RegisterComponentType<L>("Gameplay.Pool.SfxAssetLoader");
}

}  // namespace

// BindRod and BindPools are local to this source, so this is the only way in. BindAll calls it for
// each script state.
void BindRodAndPools(Orvane::Lua::LuaState& s) {
    BindRod(s);
    BindPools(s);
}

}  // namespace Gameplay::detail
