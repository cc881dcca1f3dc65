/*
 * Exposes four entity components to Lua and lends the battle code a way to get from a Lua fish to
 * its model. BindEntities builds the classes in the state it is given; script calls then reach the
 * bound members directly or through small lambdas that fill in omitted arguments and box
 * fixed-point results. Script functions assigned to callback properties are wrapped in
 * std::function objects, so reading such a property tells only whether one is set. LendFishModels
 * takes no state and is switched on and off separately.
 */
#include "gameplay/bind/EntityBindings.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gameplay/bind/detail/QuaternionValue.h"
#include "gameplay/entity/CommonEntityController.h"
#include "gameplay/entity/EntityComponents.h"
#include "gameplay/entity/FishEntity.h"
#include "script/binding/ClassBuilder.h"
#include "script/binding/ComponentTypes.h"
#include "script/binding/EngineValues.h"
#include "script/binding/Guarded.h"
#include "script/binding/LuaFunction.h"
#include "scriptapi/BattleBindings.h"

namespace Gameplay::detail {

namespace {

using FIXEDMATH::FInt;
using FIXEDMATH::FInt3;
using Gameplay::Entity::CommonEntityController;
using Gameplay::Entity::EntityColliderCallback;
using Gameplay::Entity::EntityResInfo;
using Gameplay::Entity::FishEntity;
using OrlaxEngine::Component;
using OrlaxEngine::Quaternion;
using OrlaxEngine::Transform;
using OrlaxEngine::Vector3;
using Orvane::Lua::ClassBuilder;
using Orvane::Lua::LuaFunction;
using Orvane::Lua::LuaState;
using Orvane::Lua::detail::RegisterComponentType;

// Fixed-point values reach the scripts boxed, as the fight model's bindings hand them out.
template <class T>
std::shared_ptr<T> Box(const T& v) {
    // Copies the value into a block of its own, so a box kept by a script is a snapshot and does
    // not follow the fish on later ticks.
    return std::make_shared<T>(v);
}

// Wraps a script function in a callback that passes the entity itself. The lambda holds the
// shared_ptr, so the function stays referenced for as long as the callback exists.
template <class T>
std::function<void(T*)> EntityCallback(std::shared_ptr<LuaFunction> f) {
    // A null function gives an empty std::function, which clears the callback. A lambda around
    // null would make the property read as set and would dereference null when called.
    if (!f) return {};
    return [f](T* self) { f->Invoke(self); };
}

// Follows the same rules for null and lifetime as EntityCallback, but passes a point instead of
// the entity.
std::function<void(Vector3)> PointCallback(std::shared_ptr<LuaFunction> f) {
    if (!f) return {};
    return [f](Vector3 p) { f->Invoke(p); };
}

// dir, force = fish:Logic_GetRodForceByAngle(angle)
int RodForceByAngleBody(lua_State* L) {
    // Written by hand because the member returns through two out parameters and the script wants
    // two results. Argument 1 is the fish and argument 2 the angle; the class binding wraps this
    // function in Guarded.
    FishEntity& fish = Orvane::Lua::detail::GetPresent<FishEntity>(L, 1);
    FInt3 dir;
    int32_t force = 0;
    fish.Logic_GetRodForceByAngle(Orvane::Lua::Get<int32_t>(L, 2), dir, force);
    // Results leave in push order: the boxed direction first, then the force as a plain integer.
    // The return value must equal the number of pushes, since Lua takes that many values from the
    // top of the stack.
    Orvane::Lua::Push(L, Box(dir));
    Orvane::Lua::Push(L, force);
    return 2;
}

void BindTemplateParts(LuaState& s) {
    // OnColliderCallBack is a list on the C++ side but acts as a single slot for scripts: reading
    // tells whether the list holds anything, and writing replaces its whole content, entries added
    // from C++ included.
    ClassBuilder<EntityColliderCallback, Component>(s, "Gameplay.Entity.EntityColliderCallback")
        .Constant("__typename", std::string("Gameplay.Entity.EntityColliderCallback"))
        .Property(
            "OnColliderCallBack", [](EntityColliderCallback& c) { return c.OnColliderCallBack.Count() != 0; },
            [](EntityColliderCallback& c, std::shared_ptr<LuaFunction> f) {
                // Assigned, as a field: the script's function replaces what was there.
                c.OnColliderCallBack.Clear();
                if (auto cb = PointCallback(f)) c.OnColliderCallBack.Add(std::move(cb));
            })
        .Method("OnColliderClick", &EntityColliderCallback::OnColliderClick);
    // The class name, the __typename constant and this registration repeat the same string; a
    // rename has to change all three together.
    RegisterComponentType<EntityColliderCallback>("Gameplay.Entity.EntityColliderCallback");

    ClassBuilder<EntityResInfo, Component>(s, "Gameplay.Entity.EntityResInfo")
        .Constant("__typename", std::string("Gameplay.Entity.EntityResInfo"))
        .Property(
            "boxcollider", [](EntityResInfo& r) { return r.boxcollider.Get(); },
            [](EntityResInfo& r, OrlaxEngine::BoxCollider* c) { r.boxcollider = c; })
        .Property(
            "ColliderCallback", [](EntityResInfo& r) { return r.ColliderCallback.Get(); },
            [](EntityResInfo& r, EntityColliderCallback* c) { r.ColliderCallback = c; })
        .Property(
            "animator", [](EntityResInfo& r) { return r.animator.Get(); },
            [](EntityResInfo& r, OrlaxEngine::Animator* a) { r.animator = a; });
    RegisterComponentType<EntityResInfo>("Gameplay.Entity.EntityResInfo");
}

// The Logic_ getters bound through lambdas box their result, while the Visual_ ones return theirs
// as it is. In both GetPos calls the xz flag may be omitted and counts as false.
void BindFishEntity(LuaState& s) {
    using F = FishEntity;
    ClassBuilder<F, Component>(s, "Gameplay.Entity.FishEntity")
        .Constant("__typename", std::string("Gameplay.Entity.FishEntity"))
        .Field("Debug", &F::Debug)
        .Field("SyncVisual", &F::SyncVisual)
        .Field("syncPosSpeed", &F::syncPosSpeed)
        .Field("syncRotateSpeed", &F::syncRotateSpeed)
        .Field("ObjectDir", &F::ObjectDir)
        .Property(
            "mainMoldel", [](F& f) { return f.mainMoldel.Get(); },
            [](F& f, OrlaxEngine::Zorvid* z) { f.mainMoldel = z; })
        .Field("mainMoldelPath", &F::mainMoldelPath)
        .Property(
            "onMainMoldelLoaded", [](F& f) { return static_cast<bool>(f.onMainMoldelLoaded); },
            [](F& f, std::shared_ptr<LuaFunction> fn) { f.onMainMoldelLoaded = EntityCallback<F>(fn); })
        .Property(
            "FishAnimator", [](F& f) { return f.FishAnimator.Get(); },
            [](F& f, OrlaxEngine::Animator* a) { f.FishAnimator = a; })
        .Property(
            "boxCollider", [](F& f) { return f.boxCollider.Get(); },
            [](F& f, OrlaxEngine::BoxCollider* c) { f.boxCollider = c; })
        .Property(
            "onClickCollider", [](F& f) { return static_cast<bool>(f.onClickCollider); },
            [](F& f, std::shared_ptr<LuaFunction> fn) { f.onClickCollider = PointCallback(fn); })
        .Method("Dispose", &F::Dispose)
        .Method("InitMode", &F::InitMode)
        .Method("TickPhysic", &F::TickPhysic)
        .Method("SyncVisualPos", &F::SyncVisualPos)
        .Method("Logic_ResetValue", &F::Logic_ResetValue)
        .Method("Logic_SetMass", &F::Logic_SetMass)
        .Method("Logic_SetDrag", &F::Logic_SetDrag)
        .Method("Logic_SetFishForce", &F::Logic_SetFishForce)
        .Method("Logic_SetRodForce", &F::Logic_SetRodForce)
        .Method("Logic_SetMinMaxXPos", &F::Logic_SetMinMaxXPos)
        .Method("Logic_GetPos",
                [](F& f, std::optional<bool> xz) { return Box(f.Logic_GetPos(xz.value_or(false))); })
        .Method("Logic_GetVelocity", [](F& f) { return Box(f.Logic_GetVelocity()); })
        .Method("Logic_GetPrevAllForce", [](F& f) { return Box(f.Logic_GetPrevAllForce()); })
        .Method("Logic_GetRodForceDir", [](F& f) { return Box(f.Logic_GetRodForceDir()); })
        .Method("Logic_GetRodForceValue", [](F& f) { return Box(f.Logic_GetRodForceValue()); })
        .Method("Logic_GetFishForceDir", [](F& f) { return Box(f.Logic_GetFishForceDir()); })
        .Method("Logic_GetFishForceValue", [](F& f) { return Box(f.Logic_GetFishForceValue()); })
        .Method("Logic_GetPrevFishForceDir", [](F& f) { return Box(f.Logic_GetPrevFishForceDir()); })
        .Method("Logic_GetPrevFishForceValue", [](F& f) { return Box(f.Logic_GetPrevFishForceValue()); })
        .Method("Logic_GetRodForceByAngle", &Orvane::Lua::detail::Guarded<&RodForceByAngleBody>)
        .Method("Logic_GetMaxXByY", &F::Logic_GetMaxXByY)
        .Method("Visual_GetPos",
                [](F& f, std::optional<bool> xz) { return f.Visual_GetPos(xz.value_or(false)); })
        .Method("Visual_GetVelocity", &F::Visual_GetVelocity)
        .Method("Visual_GetPrevAllForce", &F::Visual_GetPrevAllForce)
        .Method("Visual_GetRodForceDir", &F::Visual_GetRodForceDir)
        .Method("Visual_GetRodForceValue", &F::Visual_GetRodForceValue)
        .Method("Visual_GetFishForceDir", &F::Visual_GetFishForceDir)
        .Method("Visual_GetFishForceValue", &F::Visual_GetFishForceValue)
        .Method("Visual_GetPrevFishForceDir", &F::Visual_GetPrevFishForceDir)
        .Method("Visual_GetPrevFishForceValue", &F::Visual_GetPrevFishForceValue)
        .Method("LoadMainMoldel",
                [](F& f, std::string path, bool createAnimPlayer, std::optional<bool> async) {
                    // A pointer to a member function carries no default arguments, so the lambda
                    // supplies the one for async: LoadMainMoldel(path, true) arrives as (path,
                    // true, false). createAnimPlayer is not optional.
                    f.LoadMainMoldel(path, createAnimPlayer, async.value_or(false));
                })
        .Method("UnloadMainMoldel", &F::UnloadMainMoldel);
    RegisterComponentType<F>("Gameplay.Entity.FishEntity");
}

// The short aliases mark arguments a script may leave out. Each lambda replaces a missing one with
// value_or before it calls the controller, so the defaults scripts get are the ones written here.
void BindController(LuaState& s) {
    using C = CommonEntityController;
    using Text = std::optional<std::string>;
    using Float = std::optional<float>;
    using Int = std::optional<int32_t>;
    using Flag = std::optional<bool>;
    ClassBuilder<C, Component>(s, "Gameplay.Entity.CommonEntityController")
        .Constant("__typename", std::string("Gameplay.Entity.CommonEntityController"))
        .Field("syncSpeed", &C::syncSpeed)
        .Property(
            "boxCollider", [](C& c) { return c.boxCollider.Get(); },
            [](C& c, OrlaxEngine::BoxCollider* b) { c.boxCollider = b; })
        .Property(
            "onClickCollider", [](C& c) { return static_cast<bool>(c.onClickCollider); },
            [](C& c, std::shared_ptr<LuaFunction> fn) { c.onClickCollider = PointCallback(fn); })
        .Field("pos", &C::pos)
        .Field("rot", &C::rot)
        .Field("isOnTheGround", &C::isOnTheGround)
        .Property(
            "mainMoldel", [](C& c) { return c.mainMoldel.Get(); },
            [](C& c, OrlaxEngine::Zorvid* z) { c.mainMoldel = z; })
        .Field("mainMoldelPath", &C::mainMoldelPath)
        .Property(
            "onMainMoldelLoaded", [](C& c) { return static_cast<bool>(c.onMainMoldelLoaded); },
            [](C& c, std::shared_ptr<LuaFunction> fn) { c.onMainMoldelLoaded = EntityCallback<C>(fn); })
        .Method("Dispose", &C::Dispose)
        .Method("PlayAnimationWithAnimPlayer",
                [](C& c, std::string path, Text ext, Float transition, Flag replay, Float start) {
                    // Called with only a path, this passes an empty ext, a transition of 0.2, no
                    // replay and a start of 0.
                    c.PlayAnimationWithAnimPlayer(path, ext.value_or(""), transition.value_or(0.2f),
                                                  replay.value_or(false), start.value_or(0));
                })
        .Method("PlayAnimationWithAnimator",
                [](C& c, int32_t hash, Float duration, Int layer, Float offset, Float transitionTime) {
                    // With a hash and a duration of 0.5 given, the call becomes (hash, 0.5, -1, 0,
                    // 0): each missing argument is filled on its own and those given are kept.
                    c.PlayAnimationWithAnimator(hash, duration.value_or(0.2f), layer.value_or(-1),
                                                offset.value_or(0), transitionTime.value_or(0));
                })
        .Method("GetAnimator", &C::GetAnimator)
        .Method("Sync", &C::Sync)
        .Method("CheckOnTheGround", &C::CheckOnTheGround)
        .Method("PreLoadOrnament", &C::PreLoadOrnament)
        .Method("ShowOrnament",
                [](C& c, std::string path, Transform* root, Text handlePath, Vector3 p, Quaternion r,
                   Flag player) {
                    // handlePath is optional but stands before the position and rotation, which
                    // are not, so a script cannot simply drop it from the end of the call; only
                    // player can be left off that way.
                    return c.ShowOrnament(path, root, handlePath.value_or(""), p, r, player.value_or(false));
                })
        .Method("HideOrnament",
                [](C& c, int32_t id, Flag destroy) { c.HideOrnament(id, destroy.value_or(false)); })
        .Method("HideAllOrnaments", [](C& c, Flag destroy) { c.HideAllOrnaments(destroy.value_or(false)); })
        .Method("GetOrnamentObj", &C::GetOrnamentObj)
        .Method("PlayOrnamentAnimationWithAnimPlayer",
                [](C& c, int32_t id, std::string path, Text ext, Float transition, Flag replay, Float start) {
                    // Repeats the defaults of PlayAnimationWithAnimPlayer behind an ornament id.
                    // The two sets are written separately, so a changed default has to be changed
                    // in both to keep them equal.
                    c.PlayOrnamentAnimationWithAnimPlayer(id, path, ext.value_or(""),
                                                          transition.value_or(0.2f), replay.value_or(false),
                                                          start.value_or(0));
                })
        .Method("PlayOrnamentAnimationWithAnimator",
                [](C& c, int32_t id, int32_t hash, Float duration, Int layer, Float offset,
                   Float transitionTime) {
                    c.PlayOrnamentAnimationWithAnimator(id, hash, duration.value_or(0.2f), layer.value_or(-1),
                                                        offset.value_or(0), transitionTime.value_or(0));
                })
        .Method("LoadMainMoldel",
                [](C& c, std::string path, bool createAnimPlayer, Flag async) {
                    // As for the fish entity, an omitted async means false.
                    c.LoadMainMoldel(path, createAnimPlayer, async.value_or(false));
                })
        .Method("UnloadMainMoldel", &C::UnloadMainMoldel)
        .Method("PreLoadSFX", &C::PreLoadSFX)
        .Method("PlaySFX",
                [](C& c, std::string path, float duration, Transform* root, Text handlePath, Vector3 p,
                   Quaternion r) { return c.PlaySFX(path, duration, root, handlePath.value_or(""), p, r); })
        .Method("StopSFX", &C::StopSFX)
        .Method("StopAllSFX", &C::StopAllSFX);
    RegisterComponentType<C>("Gameplay.Entity.CommonEntityController");
}

}  // namespace

// Sets the reader when lend is true and replaces it with an empty one when false. The reader
// captures nothing, so it is not tied to any particular Lua state.
void LendFishModels(bool lend) {
    if (!lend) {
        SetFishModelReader({});
        return;
    }
    SetFishModelReader([](lua_State* L, int idx) -> std::shared_ptr<BattleCore::CFishEntity> {
        namespace d = Orvane::Lua::detail;
        // Where ToHandle finds no handle the answer is null, as it is for a dead object or one of
        // another class, so whoever calls the reader has to expect null. Alive is tested before
        // the cast because a handle can outlast its object.
        const d::ObjectHandle* h = d::ToHandle(L, idx);
        if (!h || !h->Alive()) return nullptr;
        // The static_cast holds only because CastTo is asked for FishEntity's own class; a null
        // from it is caught on the next line.
        auto* fish = static_cast<FishEntity*>(d::CastTo(*h, d::ClassOf<FishEntity>()));
        return fish ? fish->model() : nullptr;
    });
}

// The classes are built in one state, so each new state needs its own call. RegisterComponentType
// takes no state, so a later call repeats the same registrations under the same names.
void BindEntities(LuaState& s) {
    BindTemplateParts(s);
    BindFishEntity(s);
    BindController(s);
}

}  // namespace Gameplay::detail
