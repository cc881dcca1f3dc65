/*
 * Gives each Lua state the gameplay classes: math helpers, scene markers, camera controls, touch
 * input, and then the entities, flocks and rods bound by other sources. RegisterScriptBindings
 * hands BindAll to the LuaBinder, and BindAll runs the group functions one after another on the
 * state it receives. Each group describes its classes with ClassBuilder, and most component
 * classes are then also registered by name as component types. The small adapters at the top cover
 * what a plain member pointer cannot express: optional arguments, script callbacks, event data and
 * several results. Values bound from static members live in C++, so all script states share them.
 */
#include "gameplay/bind/GameplayBindings.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "engine/events/Raycasters.h"
#include "gameplay/bind/EntityBindings.h"
#include "gameplay/bind/RodBindings.h"
#include "gameplay/bind/detail/QuaternionValue.h"
#include "gameplay/bind/detail/RefMapTable.h"
#include "gameplay/camera/CameraControls.h"
#include "gameplay/flock/FlockBindings.h"
#include "gameplay/input/TouchControls.h"
#include "gameplay/markers/SceneMarkers.h"
#include "gameplay/math/QuatTools.h"
#include "script/binding/ClassBuilder.h"
#include "script/binding/ComponentTypes.h"
#include "script/binding/EngineValues.h"
#include "script/binding/Guarded.h"
#include "script/binding/LuaBinder.h"
#include "script/binding/LuaFunction.h"

namespace Gameplay {

namespace {

using OrlaxEngine::Component;
using OrlaxEngine::Vector3;
using Orvane::Lua::ClassBuilder;
using Orvane::Lua::LuaFunction;
using Orvane::Lua::LuaState;
using Orvane::Lua::detail::RegisterComponentType;

// Passed to AddOnce when registering and to RemoveOnce when unregistering, so both calls speak of
// the same registration. It is zero until the first one.
int s_binder = 0;

// Tags of the enumeration tables.
struct JoystickTypeNames {};
struct CollectionPanelNames {};

// A class-wide value as a function: reads it, and sets it first when given a value.
template <auto* Var>
auto StaticValue() {
    using V = std::remove_pointer_t<decltype(Var)>;
    // The variable is a template argument, so the lambda captures nothing and every bound variable
    // gets its own function. The result is a copy taken after any write. For a float that holds 1,
    // f() gives 1, f(0.5) stores 0.5 and gives 0.5, and the next f() gives 0.5 too.
    return [](std::optional<V> v) {
        // Tests whether an argument is present, not whether it is true, so 0 and false are stored
        // like any other value.
        if (v) *Var = *v;
        return *Var;
    };
}

// A script function as a component callback; an absent function clears it.
template <class T>
std::function<void(T*)> Callback(std::shared_ptr<LuaFunction> f) {
    // An empty std::function converts to false, which is what the callback properties below report
    // when they are read.
    if (!f) return {};
    // The capture shares ownership of the script function, so it stays alive as long as the
    // component keeps this callback. The component passes itself as the only argument, and
    // whatever the script returns is dropped.
    return [f](T* self) { f->Invoke(self); };
}

// Pointer data a script kept may name a raycaster destroyed since: its press camera is then
// unknown, and the handler converts without one.
template <void (Joystick::*Handler)(OrlaxEngine::EventSystems::PointerEventData&)>
void ScriptPointer(Joystick& stick, std::shared_ptr<OrlaxEngine::EventSystems::PointerEventData> e) {
    // The handlers take a reference, so without event data there is nothing to pass on and the
    // call does nothing.
    if (!e) return;
    // Works on a copy: neither clearing the module below nor what the handler writes to the
    // event's own fields shows up in the object the script holds.
    OrlaxEngine::EventSystems::PointerEventData data = *e;
    // The stored module is only compared with the raycasters that exist now and is not followed,
    // since it may point to a destroyed one. If it is not in the list, the copy gets a null module
    // before the handler sees it.
    const auto live = OrlaxEngine::EventSystems::BaseRaycaster::All();
    if (std::find(live.begin(), live.end(), data.pointerPressRaycast.module) == live.end())
        data.pointerPressRaycast.module = nullptr;
    (stick.*Handler)(data);
}

// bg.BGDict and StaticTagNode.TagDict(): table copies of the registries.
int BGDictBody(lua_State* L) {
    // When the first argument yields no component, a null map is passed on instead of reading
    // BGDict through a null pointer. The returned 1 tells Lua that one value on the stack is the
    // result.
    const FishSceneBG* bg = Orvane::Lua::Get<FishSceneBG*>(L, 1);
    detail::PushRefMap(L, bg ? &bg->BGDict : nullptr);
    return 1;
}
// The tag registry is static, so unlike BGDictBody this reads no argument and has no null case.
int TagDictBody(lua_State* L) {
    detail::PushRefMap(L, &StaticTagNode::TagDict);
    return 1;
}

// ok, screenpos = WorldPosToScreenPos(worldPos)
int WorldPosToScreenPosBody(lua_State* L) {
    // Receives the position through a reference parameter. Lua has no such parameters, so the flag
    // and the position become two results.
    Vector3 out;
    const bool ok = HUDLocator::WorldPosToScreenPos(Orvane::Lua::Get<Vector3>(L, 1), out);
    // The push order is the result order: the flag first, then the position. The position is
    // pushed even when the flag is false, so scripts must check the flag before using it.
    Orvane::Lua::Push(L, ok);
    Orvane::Lua::Push(L, out);
    // Must equal the number of pushes above; with 1, Lua would hand the script only the topmost
    // value, the position, in place of the flag.
    return 2;
}

// Binds stateless helpers, so there is no component base and no component type registration.
// ToBiPolar has a float and a Vector3 form in C++, and a bare member pointer could not choose
// between them. The lambdas pick one each, and the Vector3 form gets its own script name,
// ToBiPolarEuler.
void BindMath(LuaState& s) {
    using Q = OrlaxEngine::Quaternion;
    ClassBuilder<QuatTools>(s, "Gameplay.QuatTools")
        .StaticMethod("GetAxis", &QuatTools::GetAxis)
        .StaticMethod("ToBiPolar", [](float a) { return QuatTools::ToBiPolar(a); })
        .StaticMethod("ToBiPolarEuler", [](Vector3 e) { return QuatTools::ToBiPolar(e); })
        .StaticMethod("ClampAngle", &QuatTools::ClampAngle)
        .StaticMethod("ClampRotation", &QuatTools::ClampRotation)
        .StaticMethod("Lerp", &QuatTools::Lerp)
        .StaticMethod("Slerp", &QuatTools::Slerp)
        .StaticMethod("LinearBlend", &QuatTools::LinearBlend)
        .StaticMethod("SphericalBlend", &QuatTools::SphericalBlend)
        .StaticMethod("FromToAroundAxis", &QuatTools::FromToAroundAxis)
        .StaticMethod("RotationToLocalSpace", &QuatTools::RotationToLocalSpace)
        .StaticMethod("FromToRotation", [](Q a, Q b) { return QuatTools::FromToRotation(a, b); })
        .StaticMethod("MatchRotation", &QuatTools::MatchRotation)
        .StaticMethod("MirrorYZ",
                      [](Q r, std::optional<Q> space) {
                          // One script function covers both C++ forms: MirrorYZ(r) calls the form
                          // without a space, MirrorYZ(r, space) the form with one.
                          return space ? QuatTools::MirrorYZ(r, *space) : QuatTools::MirrorYZ(r);
                      })
        .StaticMethod("GetYaw", [](Q space, Vector3 f) { return QuatTools::GetYaw(space, f); })
        .StaticMethod("GetPitch", [](Q space, Vector3 f) { return QuatTools::GetPitch(space, f); })
        .StaticMethod("GetBank",
                      [](Q space, Vector3 f, Vector3 u) { return QuatTools::GetBank(space, f, u); });
    ClassBuilder<CVector2Tools>(s, "Gameplay.CVector2Tools")
        .StaticMethod("XZ", &CVector2Tools::XZ)
        .StaticMethod("DeltaAngle", &CVector2Tools::DeltaAngle)
        .StaticMethod("DeltaAngleXZ", &CVector2Tools::DeltaAngleXZ)
        .StaticMethod("LineCircleIntersect", &CVector2Tools::LineCircleIntersect)
        .StaticMethod("RayCircleIntersect", &CVector2Tools::RayCircleIntersect);
    // GetYaw, GetPitch and GetBank share their names with the QuatTools functions but take no
    // space rotation, so their arguments sit one place earlier: GetBank(f, u) here against
    // GetBank(space, f, u) there. Scripts that switch between the two classes must add or drop the
    // first argument.
    ClassBuilder<CVector3Tools>(s, "Gameplay.CVector3Tools")
        .StaticMethod("GetYaw", [](Vector3 f) { return CVector3Tools::GetYaw(f); })
        .StaticMethod("GetPitch", [](Vector3 f) { return CVector3Tools::GetPitch(f); })
        .StaticMethod("GetBank", [](Vector3 f, Vector3 u) { return CVector3Tools::GetBank(f, u); })
        .StaticMethod("Lerp", &CVector3Tools::Lerp)
        .StaticMethod("Slerp", &CVector3Tools::Slerp)
        .StaticMethod("ExtractVertical", &CVector3Tools::ExtractVertical)
        .StaticMethod("ExtractHorizontal", &CVector3Tools::ExtractHorizontal)
        .StaticMethod("Flatten", &CVector3Tools::Flatten)
        .StaticMethod("ClampDirection",
                      [](Vector3 d, Vector3 n, float w, int smoothing) {
                          return CVector3Tools::ClampDirection(d, n, w, smoothing);
                      })
        .StaticMethod("LineToPlane", &CVector3Tools::LineToPlane)
        .StaticMethod("PointToPlane", &CVector3Tools::PointToPlane)
        .StaticMethod("TransformPoint", &CVector3Tools::TransformPoint)
        .StaticMethod("InverseTransformPoint", &CVector3Tools::InverseTransformPoint)
        .StaticMethod("Div", &CVector3Tools::Div);
}

// Binds the components that mark places in a scene. Each class uses one string three times: as the
// class name, as __typename and as the name given to RegisterComponentType. A rename has to change
// all three, or the type a script reads and the type it asks for no longer agree.
void BindMarkers(LuaState& s) {
    ClassBuilder<ElseBattleRect, Component>(s, "Gameplay.ElseBattleRect")
        .Constant("__typename", std::string("Gameplay.ElseBattleRect"))
        .Field("NearMinX", &ElseBattleRect::NearMinX)
        .Field("NearMaxX", &ElseBattleRect::NearMaxX)
        .Field("FarMinX", &ElseBattleRect::FarMinX)
        .Field("FarMaxX", &ElseBattleRect::FarMaxX)
        .Field("FarValue", &ElseBattleRect::FarValue)
        .Field("CastDistValue", &ElseBattleRect::CastDistValue)
        .Field("FishingDistValue", &ElseBattleRect::FishingDistValue)
        .Field("FishNodePos", &ElseBattleRect::FishNodePos)
        .Method("SetRandomCastPos", &ElseBattleRect::SetRandomCastPos)
        .Method("SetFishNode", &ElseBattleRect::SetFishNode)
        .StaticMethod("GetDashDir", &ElseBattleRect::GetDashDir)
        .Method("GetFishWorldPos", &ElseBattleRect::GetFishWorldPos)
        .Method("GetFishDir", &ElseBattleRect::GetFishDir)
        .Method("GetFishDirAngle", &ElseBattleRect::GetFishDirAngle)
        .Method("GetFishSpeed", &ElseBattleRect::GetFishSpeed)
        .Method("ClearFishSpeed", &ElseBattleRect::ClearFishSpeed)
        .Method("IsInFishingDist", &ElseBattleRect::IsInFishingDist);
    RegisterComponentType<ElseBattleRect>("Gameplay.ElseBattleRect");

    // isSyncPos and worldPos belong to a single locator, while the two safe deltas and the culling
    // camera are static and apply to the whole class. RectTrans is given a getter only, so scripts
    // have no setter for it.
    ClassBuilder<HUDLocator, Component>(s, "Gameplay.HUDLocator")
        .Constant("__typename", std::string("Gameplay.HUDLocator"))
        .Field("isSyncPos", &HUDLocator::isSyncPos)
        .Field("worldPos", &HUDLocator::worldPos)
        .Property("RectTrans", [](HUDLocator& h) { return h.RectTrans; })
        .StaticMethod("ViewPointSafeDeltaX", StaticValue<&HUDLocator::ViewPointSafeDeltaX>())
        .StaticMethod("ViewPointSafeDeltaY", StaticValue<&HUDLocator::ViewPointSafeDeltaY>())
        .StaticMethod("CullingCamera",
                      [](std::optional<OrlaxEngine::Camera*> cam) {
                          // StaticValue does not fit here, because the member is a handle while
                          // the scripts deal in plain Camera pointers. The optional keeps a
                          // missing argument apart from a null camera: the first leaves the handle
                          // alone, the second is assigned like any other pointer.
                          if (cam) HUDLocator::CullingCamera = *cam;
                          // Read after the assignment, so a call that sets the camera returns the
                          // new one.
                          return HUDLocator::CullingCamera.Get();
                      })
        .StaticMethod("WorldPosToScreenPos", &Orvane::Lua::detail::Guarded<&WorldPosToScreenPosBody>);
    RegisterComponentType<HUDLocator>("Gameplay.HUDLocator");

    ClassBuilder<TargetMove, Component>(s, "Gameplay.TargetMove")
        .Constant("__typename", std::string("Gameplay.TargetMove"))
        .Method("StartMove", &TargetMove::StartMove);
    RegisterComponentType<TargetMove>("Gameplay.TargetMove");

    // Instance is bound as a function, so every call reads the static handle as it is at that
    // moment. A value stored at binding time would stay fixed on whatever component existed then.
    // BGDict likewise builds its table on each read, so changes a script makes to that table do
    // not reach the component.
    ClassBuilder<FishSceneBG, Component>(s, "FishSceneBG")
        .Constant("__typename", std::string("FishSceneBG"))
        .Field("BGList", &FishSceneBG::BGList)
        .Property("BGDict", &Orvane::Lua::detail::Guarded<&BGDictBody>)
        .Method("SetSceneBG", &FishSceneBG::SetSceneBG)
        .Method("DisableAllBG", &FishSceneBG::DisableAllBG)
        .StaticMethod("Instance", [] { return FishSceneBG::Instance.Get(); });
    RegisterComponentType<FishSceneBG>("FishSceneBG");

    // TagDict belongs to the class and is called as StaticTagNode.TagDict(), while the similar
    // BGDict is read from a FishSceneBG component as a property.
    ClassBuilder<StaticTagNode, Component>(s, "StaticTagNode")
        .Constant("__typename", std::string("StaticTagNode"))
        .Field("Tag", &StaticTagNode::Tag)
        .StaticMethod("GetZorvidByTag", &StaticTagNode::GetZorvidByTag)
        .StaticMethod("TagDict", &Orvane::Lua::detail::Guarded<&TagDictBody>);
    RegisterComponentType<StaticTagNode>("StaticTagNode");
}

// Binds the sensor and camera controls. The lens, noise and offset controls each hold their
// virtual camera in a handle, so vCamera is a property: the getter unwraps the handle to a plain
// pointer and the setter assigns one. A plain Field would expose the handle type itself.
void BindCameras(LuaState& s) {
    // The settings are static members bound through StaticValue, so scripts call them:
    // gyroCDTime() reads the value and gyroCDTime(x) sets it. They are shared by the whole class,
    // not kept per component.
    ClassBuilder<SensorManager, Component>(s, "Gameplay.SensorManager")
        .Constant("__typename", std::string("Gameplay.SensorManager"))
        .StaticMethod("CreateInstance", &SensorManager::CreateInstance)
        .StaticMethod("Support", &SensorManager::Support)
        .StaticMethod("SetHardWareEnable", &SensorManager::SetHardWareEnable)
        .StaticMethod("EnableSensor", StaticValue<&SensorManager::EnableSensor>())
        .StaticMethod("accelerationScale", StaticValue<&SensorManager::accelerationScale>())
        .StaticMethod("accelerationInputX", StaticValue<&SensorManager::accelerationInputX>())
        .StaticMethod("gyroShakeSpeed", StaticValue<&SensorManager::gyroShakeSpeed>())
        .StaticMethod("gyroCDTime", StaticValue<&SensorManager::gyroCDTime>());
    // The first four entries are tuned per component. The two gyroscope functions are static and
    // can be called without one.
    ClassBuilder<CameraGyroCtrl, Component>(s, "Gameplay.CameraGyroCtrl")
        .Constant("__typename", std::string("Gameplay.CameraGyroCtrl"))
        .Field("initEuler", &CameraGyroCtrl::initEuler)
        .Field("vertRotateRateScale", &CameraGyroCtrl::vertRotateRateScale)
        .Field("horiRotateRateScale", &CameraGyroCtrl::horiRotateRateScale)
        .Field("restoreRate", &CameraGyroCtrl::restoreRate)
        .StaticMethod("IsSupportsGyroscope", &CameraGyroCtrl::IsSupportsGyroscope)
        .StaticMethod("SetGyroEnable", &CameraGyroCtrl::SetGyroEnable);
    RegisterComponentType<CameraGyroCtrl>("Gameplay.CameraGyroCtrl");
    ClassBuilder<CameraLensCtrl, Component>(s, "Gameplay.CameraLensCtrl")
        .Constant("__typename", std::string("Gameplay.CameraLensCtrl"))
        .Property(
            "vCamera", [](CameraLensCtrl& c) { return c.vCamera.Get(); },
            [](CameraLensCtrl& c, OrlaxEngine::VirtualCamera* v) { c.vCamera = v; })
        .Field("farFov", &CameraLensCtrl::farFov)
        .Field("nearFov", &CameraLensCtrl::nearFov)
        .Field("targetFov", &CameraLensCtrl::targetFov)
        .Field("targetDutch", &CameraLensCtrl::targetDutch)
        .Field("fovSpeed", &CameraLensCtrl::fovSpeed)
        .Field("dutchSpeed", &CameraLensCtrl::dutchSpeed)
        .Field("LerpLens", &CameraLensCtrl::LerpLens)
        .Method("ResetDefault", &CameraLensCtrl::ResetDefault)
        .Method("Reset", &CameraLensCtrl::Reset)
        .Method("SetFov2Near", &CameraLensCtrl::SetFov2Near)
        .Method("SetFov2Far", &CameraLensCtrl::SetFov2Far);
    RegisterComponentType<CameraLensCtrl>("Gameplay.CameraLensCtrl");
    ClassBuilder<CameraNoiseCtrl, Component>(s, "Gameplay.CameraNoiseCtrl")
        .Constant("__typename", std::string("Gameplay.CameraNoiseCtrl"))
        .Property(
            "vCamera", [](CameraNoiseCtrl& c) { return c.vCamera.Get(); },
            [](CameraNoiseCtrl& c, OrlaxEngine::VirtualCamera* v) { c.vCamera = v; })
        .Method("SetAmplitude", &CameraNoiseCtrl::SetAmplitude)
        .Method("GetAmplitude", &CameraNoiseCtrl::GetAmplitude);
    RegisterComponentType<CameraNoiseCtrl>("Gameplay.CameraNoiseCtrl");
    ClassBuilder<CameraOffsetCtrl, Component>(s, "Gameplay.CameraOffsetCtrl")
        .Constant("__typename", std::string("Gameplay.CameraOffsetCtrl"))
        .Property(
            "vCamera", [](CameraOffsetCtrl& c) { return c.vCamera.Get(); },
            [](CameraOffsetCtrl& c, OrlaxEngine::VirtualCamera* v) { c.vCamera = v; })
        .Method("SetOffset", &CameraOffsetCtrl::SetOffset)
        .Method("GetOffset", &CameraOffsetCtrl::GetOffset);
    RegisterComponentType<CameraOffsetCtrl>("Gameplay.CameraOffsetCtrl");
    ClassBuilder<CameraCullMaskHelper, Component>(s, "Gameplay.CameraCullMaskHelper")
        .Constant("__typename", std::string("Gameplay.CameraCullMaskHelper"))
        .Method("SetCullMaskEmpty", &CameraCullMaskHelper::SetCullMaskEmpty)
        .Method("SetCullMask", &CameraCullMaskHelper::SetCullMask)
        .Method("RevertCullMask", &CameraCullMaskHelper::RevertCullMask)
        .Method("GetNowCullMask", &CameraCullMaskHelper::GetNowCullMask);
    RegisterComponentType<CameraCullMaskHelper>("Gameplay.CameraCullMaskHelper");
}

// Binds the touch and joystick components. Callback properties are not symmetrical: writing takes
// a script function, but reading gives only a boolean that says whether a callback is set. A
// script that wants to restore an earlier callback must therefore keep the function itself, since
// it cannot read it back.
void BindInput(LuaState& s) {
    // LensCtrl takes a CameraLensCtrl, whose class is bound in BindCameras; BindAll runs that
    // group before this one.
    ClassBuilder<TouchRotate, Component>(s, "Gameplay.TouchRotate")
        .Constant("__typename", std::string("Gameplay.TouchRotate"))
        .Field("EnableRotate", &TouchRotate::EnableRotate)
        .Field("TargetRotate", &TouchRotate::TargetRotate)
        .Field("ResetSpeed", &TouchRotate::ResetSpeed)
        .Field("Speed", &TouchRotate::Speed)
        .Property(
            "onRotateReset", [](TouchRotate& t) { return static_cast<bool>(t.onRotateReset); },
            [](TouchRotate& t, std::shared_ptr<LuaFunction> f) {
                // Replaces the earlier callback, so only one is held at a time. An absent function
                // leaves it empty, and onRotateReset then reads as false.
                t.onRotateReset = Callback<TouchRotate>(f);
            })
        .Field("EnableAutoRotate", &TouchRotate::EnableAutoRotate)
        .Field("TouchRotateAxisY", &TouchRotate::TouchRotateAxisY)
        .Field("AutoRotateSpeed", &TouchRotate::AutoRotateSpeed)
        .Field("AutoRotateTime", &TouchRotate::AutoRotateTime)
        .Field("EnableZoom", &TouchRotate::EnableZoom)
        .Field("initZoomFactor", &TouchRotate::initZoomFactor)
        .Field("_targetZoomFactor", &TouchRotate::_targetZoomFactor)
        .Field("zoomSpeedTouch", &TouchRotate::zoomSpeedTouch)
        .Field("zoomSpeedMouseWheel", &TouchRotate::zoomSpeedMouseWheel)
        .Field("LensCtrlLerp", &TouchRotate::LensCtrlLerp)
        .Property(
            "LensCtrl", [](TouchRotate& t) { return t.LensCtrl.Get(); },
            [](TouchRotate& t, CameraLensCtrl* l) { t.LensCtrl = l; })
        .Method("ResetZoom", &TouchRotate::ResetZoom)
        .Method("ResetInput", &TouchRotate::ResetInput);
    RegisterComponentType<TouchRotate>("Gameplay.TouchRotate");

    // The click handler gets the component itself, so after click.onClick = f a click leads to
    // f(click). One function can thus serve several components and tell them apart by its
    // argument.
    ClassBuilder<TouchClick, Component>(s, "Gameplay.TouchClick")
        .Constant("__typename", std::string("Gameplay.TouchClick"))
        .Field("CastMaxDist", &TouchClick::CastMaxDist)
        .Property(
            "collider", [](TouchClick& t) { return t.collider.Get(); },
            [](TouchClick& t, OrlaxEngine::Collider* c) { t.collider = c; })
        .Property(
            "onClick", [](TouchClick& t) { return static_cast<bool>(t.onClick); },
            [](TouchClick& t, std::shared_ptr<LuaFunction> f) { t.onClick = Callback<TouchClick>(f); })
        .Field("ClickMessage", &TouchClick::ClickMessage)
        .Field("EnableClick", &TouchClick::EnableClick)
        .Field("EnableLog", &TouchClick::EnableLog);
    RegisterComponentType<TouchClick>("Gameplay.TouchClick");

    // collider is a property for the same reason as vCamera in the camera classes: the member is a
    // handle, and scripts see the plain Collider pointer.
    ClassBuilder<FishCollectionNode, Component>(s, "FishCollectionNode")
        .Constant("__typename", std::string("FishCollectionNode"))
        .Constant("fish_info_top", 0)
        .Constant("fish_info_left", 1)
        .Constant("fish_info_right", 2)
        .Constant("fish_info_bottom", 3)
        .Field("FishTpID", &FishCollectionNode::FishTpID)
        .Field("Scale", &FishCollectionNode::Scale)
        .Field("CastMaxDist", &FishCollectionNode::CastMaxDist)
        .Property(
            "collider", [](FishCollectionNode& t) { return t.collider.Get(); },
            [](FishCollectionNode& t, OrlaxEngine::Collider* c) { t.collider = c; })
        .Property(
            "onClick", [](FishCollectionNode& t) { return static_cast<bool>(t.onClick); },
            [](FishCollectionNode& t, std::shared_ptr<LuaFunction> f) {
                t.onClick = Callback<FishCollectionNode>(f);
            })
        .Field("EnableClick", &FishCollectionNode::EnableClick)
        .Field("UIPanelType", &FishCollectionNode::UIPanelType)
        .Field("UIPanelOffset", &FishCollectionNode::UIPanelOffset)
        .Field("customZoomInEnabled", &FishCollectionNode::customZoomInEnabled)
        .Field("CameraZoomInPosition", &FishCollectionNode::CameraZoomInPosition)
        .Field("CameraZoomInRotation", &FishCollectionNode::CameraZoomInRotation);
    RegisterComponentType<FishCollectionNode>("FishCollectionNode");
    // Repeats the four panel numbers already offered on FishCollectionNode, so scripts can use
    // either table. The numbers are literals in both places, and a change to one must be made in
    // the other.
    ClassBuilder<CollectionPanelNames>(s, "FishCollectionNode.UIType")
        .Constant("fish_info_top", 0)
        .Constant("fish_info_left", 1)
        .Constant("fish_info_right", 2)
        .Constant("fish_info_bottom", 3);

    ClassBuilder<FishCollectionHelper, Component>(s, "FishCollectionHelper")
        .Constant("__typename", std::string("FishCollectionHelper"))
        .Field("left", &FishCollectionHelper::left)
        .Field("right", &FishCollectionHelper::right)
        .Field("CameraZoomInDefaultPosition", &FishCollectionHelper::CameraZoomInDefaultPosition)
        .Field("CameraZoomInDefaultRotation", &FishCollectionHelper::CameraZoomInDefaultRotation);
    RegisterComponentType<FishCollectionHelper>("FishCollectionHelper");

    using Image = OrlaxEngine::UI::Image;
    // The same two numbers are repeated as constants on the Joystick class below. They are written
    // out here rather than taken from a C++ declaration, so joyType and both tables must be kept
    // in step by hand.
    ClassBuilder<JoystickTypeNames>(s, "Gameplay.e_JoystickType")
        .Constant("Fixed", 0)
        .Constant("Floating", 1);
    // The three pointer methods go through ScriptPointer, so a script can forward event data it
    // has kept for a while. HorizontalValue and VerticalValue are static: two sticks in one scene
    // share a single pair, while InputDirection is held by each stick.
    ClassBuilder<Joystick, Component>(s, "Gameplay.Joystick")
        .Constant("__typename", std::string("Gameplay.Joystick"))
        .Constant("Fixed", 0)
        .Constant("Floating", 1)
        .Field("joyType", &Joystick::joyType)
        .Property("baseRect", [](Joystick& j) { return j.baseRect; })
        .Property(
            "jsContainer", [](Joystick& j) { return j.jsContainer.Get(); },
            [](Joystick& j, Image* i) { j.jsContainer = i; })
        .Property(
            "joystick", [](Joystick& j) { return j.joystick.Get(); },
            [](Joystick& j, Image* i) { j.joystick = i; })
        .Field("InputDirection", &Joystick::InputDirection)
        .Field("ResetSpeed", &Joystick::ResetSpeed)
        .Field("DragScale", &Joystick::DragScale)
        .Field("isDrag", &Joystick::isDrag)
        .Field("RectH", &Joystick::RectH)
        .Field("RectV", &Joystick::RectV)
        .Field("FixedContainerPos", &Joystick::FixedContainerPos)
        .Method("SetJoystickType", &Joystick::SetJoystickType)
        .Method("OnPointerDown", &ScriptPointer<&Joystick::OnPointerDown>)
        .Method("OnDrag", &ScriptPointer<&Joystick::OnDrag>)
        .Method("OnPointerUp", &ScriptPointer<&Joystick::OnPointerUp>)
        .StaticMethod("HorizontalValue", StaticValue<&Joystick::HorizontalValue>())
        .StaticMethod("VerticalValue", StaticValue<&Joystick::VerticalValue>());
    RegisterComponentType<Joystick>("Gameplay.Joystick");
}

// Called with one script state and fills it completely. A new group of classes must be called from
// here, or no state will receive it.
void BindAll(LuaState& s) {
    BindMath(s);
    BindMarkers(s);
    BindCameras(s);
    BindInput(s);
    detail::BindEntities(s);
    FishFlock::BindScripts(s);
    detail::BindRodAndPools(s);
}

}  // namespace

// Does two separate things: it queues BindAll for script states and switches on the lending of
// fish models to the fight recorder. Calling it again passes the same handle and the same true.
void RegisterScriptBindings() {
    Orvane::Lua::LuaBinder::AddOnce(s_binder, &BindAll);
    detail::LendFishModels(true);
}
// Takes back both steps of RegisterScriptBindings. Anything added there needs its counterpart
// here, or it stays in effect after the bindings are withdrawn.
void UnregisterScriptBindings() {
    Orvane::Lua::LuaBinder::RemoveOnce(s_binder);
    detail::LendFishModels(false);
}

}  // namespace Gameplay
