/*
 * Opens the flock classes to Lua. The two LuaType specialisations turn fish records and integer
 * ranges into plain tables and back, so a script works on copies and must hand a changed one back
 * for it to count. BindScripts then sets up the script side: enumerations as number constants, the
 * group and the controller as components bound to their C++ members. Small adapters choose the
 * overload at run time where a call accepts more than one kind of argument.
 */
#include "gameplay/flock/FlockBindings.h"

#include <optional>
#include <string>

#include "engine/physics/Collider.h"
#include "gameplay/flock/FishFlock.h"
#include "script/binding/ClassBuilder.h"
#include "script/binding/ComponentTypes.h"
#include "script/binding/EngineValues.h"
#include "script/binding/Guarded.h"

// A fish record is a value: a table with the record's fields (and rotFwd when read).
template <>
struct Orvane::Lua::LuaType<FishFlock::FishData> {
    // Each call builds a new table, so two reads of one record give two unrelated tables. rotFwd
    // is worked out at this moment and does not follow later changes to the table's velocity.
    static void Push(lua_State* L, const FishFlock::FishData& f) {
        lua_createtable(L, 0, 9);
        auto set = [L](const char* name, auto value) {
            Orvane::Lua::Push(L, value);
            lua_setfield(L, -2, name);
        };
        set("position", f.position);
        set("velocity", f.velocity);
        set("speed", f.speed);
        set("rot_speed", f.rot_speed);
        set("speed_offset", f.speed_offset);
        set("scale", f.scale);
        set("isControlledByGroup", f.isControlledByGroup);
        set("transform", f.transform);
        set("rotFwd", f.rotFwd());
    }
    // Starts from a default record and overwrites only the fields the table has, so { speed = 2 }
    // gives speed 2 and leaves scale at 0. rotFwd is not read back, since the record derives it
    // from velocity.
    static FishFlock::FishData Get(lua_State* L, int idx) {
        if (!lua_istable(L, idx)) detail::ArgError(L, idx, "FishData");
        // Pushing fields would shift what a negative index means, so it becomes absolute first:
        // with three values on the stack, -1 becomes 3 - 1 + 1 = 3. Pseudo-indices lie at or below
        // LUA_REGISTRYINDEX and stay as they are.
        if (idx < 0 && idx > LUA_REGISTRYINDEX) idx = lua_gettop(L) + idx + 1;
        FishFlock::FishData f;
        auto get = [L, idx](const char* name, auto& out) {
            lua_getfield(L, idx, name);
            if (!lua_isnil(L, -1)) out = Orvane::Lua::Get<std::remove_reference_t<decltype(out)>>(L, -1);
            lua_pop(L, 1);
        };
        get("position", f.position);
        get("velocity", f.velocity);
        get("speed", f.speed);
        get("rot_speed", f.rot_speed);
        get("speed_offset", f.speed_offset);
        get("scale", f.scale);
        get("isControlledByGroup", f.isControlledByGroup);
        get("transform", f.transform);
        return f;
    }
};

template <>
struct Orvane::Lua::LuaType<FishFlock::IntRange> {
    static void Push(lua_State* L, FishFlock::IntRange r) {
        lua_createtable(L, 0, 2);
        lua_pushinteger(L, r.x);
        lua_setfield(L, -2, "x");
        lua_pushinteger(L, r.y);
        lua_setfield(L, -2, "y");
    }
    static FishFlock::IntRange Get(lua_State* L, int idx) {
        if (!lua_istable(L, idx)) detail::ArgError(L, idx, "IntRange");
        // Needed for the two reads in a row: once x is pushed, a relative index of -1 would name x
        // instead of the table.
        if (idx < 0 && idx > LUA_REGISTRYINDEX) idx = lua_gettop(L) + idx + 1;
        lua_getfield(L, idx, "x");
        lua_getfield(L, idx, "y");
        // y was pushed last, so it is at -1 and x at -2. lua_tointeger gives 0 for a missing
        // field, so { x = 2 } becomes 2 and 0.
        FishFlock::IntRange r{static_cast<int>(lua_tointeger(L, -2)), static_cast<int>(lua_tointeger(L, -1))};
        lua_pop(L, 2);
        return r;
    }
};

namespace FishFlock {

namespace {

using OrlaxEngine::Component;
using OrlaxEngine::Object;
using OrlaxEngine::Transform;
using Orvane::Lua::ClassBuilder;
using Orvane::Lua::detail::RegisterComponentType;

// Tags for the enumerations' constant tables.
struct AxisNames {};
struct ModeNames {};
struct RenderingNames {};
struct RecordNames {};

// AddFish takes a fish object's transform or a template to copy.
FishData AddFishFrom(FishGroup& g, Object* fish, float scale) {
    // The casts pick the overload: a transform is adopted, anything else goes on as a template,
    // and an object that is neither arrives there as null.
    if (auto* t = dynamic_cast<Transform*>(fish)) return g.AddFish(t, scale);
    return g.AddFish(dynamic_cast<const OrlaxEngine::Moldel*>(fish), scale);
}

// SetScale and RemoveFish take an index or the fish object's transform.
int SetScaleBody(lua_State* L) {
    auto* g = Orvane::Lua::Get<FishGroup*>(L, 1);
    const float scale = Orvane::Lua::Get<float>(L, 3);
    if (!g) return 0;
    // lua_type looks at the actual type, so the string "3" does not count as an index. A number is
    // passed on as given, with no shift here for Lua's counting from 1.
    if (lua_type(L, 2) == LUA_TNUMBER)
        g->SetScale(Orvane::Lua::Get<int>(L, 2), scale);
    else
        g->SetScale(Orvane::Lua::Get<Transform*>(L, 2), scale);
    return 0;
}

int RemoveFishBody(lua_State* L) {
    auto* g = Orvane::Lua::Get<FishGroup*>(L, 1);
    bool removed = false;
    if (g && lua_type(L, 2) == LUA_TNUMBER)
        removed = g->RemoveFish(Orvane::Lua::Get<int>(L, 2));
    else if (g)
        removed = g->RemoveFish(Orvane::Lua::Get<Transform*>(L, 2));
    // Pushed on both paths, so the script gets false, not nil, when there is no group.
    Orvane::Lua::Push(L, removed);
    return 1;
}

}  // namespace

void BindScripts(Orvane::Lua::LuaState& s) {
    // The numbers in these three tables repeat the enum values in FishFlock.h by hand; a change
    // there must be made here too, or scripts would select a different value.
    ClassBuilder<AxisNames>(s, "FishFlock.FishMovementAxis")
        .Constant("XYZ", 0)
        .Constant("XY", 1)
        .Constant("XZ", 2);
    ClassBuilder<ModeNames>(s, "FishFlock.FlockComputationMode")
        .Constant("CPU", 0)
        .Constant("CPU_AND_ONE_THREAD", 1)
        .Constant("GPU", 2);
    ClassBuilder<RenderingNames>(s, "FishFlock.FlockRenderingMode")
        .Constant("ZORVID", 0)
        .Constant("INSTANCING", 1);
    ClassBuilder<RecordNames>(s, "FishFlock.FishData").StaticMethod("New", [] { return FishData{}; });

    // fishesData reads as fresh copies: changing one in Lua does nothing until the whole list is
    // assigned, which replaces all records at once. _neighbourDistance is the value in use,
    // neighbourDistance the setting. SetScale and RemoveFish are bound as raw Lua functions
    // because their second argument may be a number or a transform.
    ClassBuilder<FishGroup, Component>(s, "FishFlock.FishGroup")
        .Constant("__typename", std::string("FishFlock.FishGroup"))
        .Field("debugDraw", &FishGroup::debugDraw)
        .Field("isControllByController", &FishGroup::isControllByController)
        .Field("isInsideBox", &FishGroup::isInsideBox)
        .Field("speed", &FishGroup::speed)
        .Field("rotation", &FishGroup::rotation)
        .Field("priority", &FishGroup::priority)
        .Field("spawnRadius", &FishGroup::spawnRadius)
        .Field("fleeRadius", &FishGroup::fleeRadius)
        .Field("neighbourDistance", &FishGroup::neighbourDistance)
        .Property("_neighbourDistance", &FishGroup::neighbourDistanceInUse,
                  &FishGroup::SetNeighbourDistanceInUse)
        .Field("followTarget", &FishGroup::followTarget)
        .Field("target", &FishGroup::target)
        .Field("recalculatePoints", &FishGroup::recalculatePoints)
        .Field("groupAreaSpeed", &FishGroup::groupAreaSpeed)
        .Field("followTargets", &FishGroup::followTargets)
        .Field("targetPositions", &FishGroup::targetPositions)
        .Field("isIndexLoop", &FishGroup::isIndexLoop)
        .Field("prePositions", &FishGroup::prePositions)
        .Field("currentTargetPosIndex", &FishGroup::currentTargetPosIndex)
        .Field("targetPointsAmount", &FishGroup::targetPointsAmount)
        .Property("groupAnchor", &FishGroup::groupAnchor, &FishGroup::SetGroupAnchor)
        .Property("fishesData", &FishGroup::fishesData, &FishGroup::SetFishesData)
        .Method("Init", &FishGroup::Init)
        .Method("UpdateGroupAnchor", &FishGroup::UpdateGroupAnchor)
        .Method("GeneratePath", &FishGroup::GeneratePath)
        .Method("RandomPos", &FishGroup::RandomPos)
        .Method("OnUpdate", &FishGroup::OnUpdate)
        .Method("SetGroupPosition", &FishGroup::SetGroupPosition)
        .Method("AddFish", &AddFishFrom)
        .Method("ResetSpeed", &FishGroup::ResetSpeed)
        .Method("SetScale", &Orvane::Lua::detail::Guarded<&SetScaleBody>)
        .Method("RemoveFish", &Orvane::Lua::detail::Guarded<&RemoveFishBody>)
        .Method("FindFishIndexByTransform", &FishGroup::FindFishIndexByTransform)
        .Method("GetFishDataIndexByTransform", &FishGroup::GetFishDataIndexByTransform)
        .Method("GetFishCount", &FishGroup::GetFishCount)
        .Method("AddPrePosition", &FishGroup::AddPrePosition)
        .Method("CalculateCenterPoint", &FishGroup::CalculateCenterPoint)
        .Method("UpdateFishDataByTransform", &FishGroup::UpdateFishDataByTransform);
    // The same name goes to the builder, __typename and this call; a rename has to reach all
    // three.
    RegisterComponentType<FishGroup>("FishFlock.FishGroup");

    // fishGroups has only a getter, which hands over a copy of the list, so membership changes
    // through AddFishGroup and RemoveFishGroup.
    ClassBuilder<FishFlockController, Component>(s, "FishFlock.FishFlockController")
        .Constant("__typename", std::string("FishFlock.FishFlockController"))
        .Field("swimmingAreaWidth", &FishFlockController::swimmingAreaWidth)
        .Field("swimmingAreaHeight", &FishFlockController::swimmingAreaHeight)
        .Field("swimmingAreaDepth", &FishFlockController::swimmingAreaDepth)
        .Field("debugDraw", &FishFlockController::debugDraw)
        .Field("FishMovementAxis", &FishFlockController::FishMovementAxis)
        .Field("computationMode", &FishFlockController::computationMode)
        .Field("renderingMode", &FishFlockController::renderingMode)
        .Field("rotation", &FishFlockController::rotation)
        .Field("lookAheadSteps", &FishFlockController::lookAheadSteps)
        .Field("force", &FishFlockController::force)
        .Field("colliderSizeOffset", &FishFlockController::colliderSizeOffset)
        .Field("colliders", &FishFlockController::colliders)
        .Field("updateAtRuntime", &FishFlockController::updateAtRuntime)
        .Property("fishGroups", [](FishFlockController& c) { return c.fishGroups(); })
        .Method("AddFishGroup", &FishFlockController::AddFishGroup)
        .Method("RemoveFishGroup", &FishFlockController::RemoveFishGroup)
        .Method("AddCollider", &FishFlockController::AddCollider)
        .Method("RemoveCollider", &FishFlockController::RemoveCollider);
    RegisterComponentType<FishFlockController>("FishFlock.FishFlockController");
}

}  // namespace FishFlock
