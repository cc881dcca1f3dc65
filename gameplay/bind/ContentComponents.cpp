/*
 * Ties component type names to reader functions that fill a component's fields from template data.
 * In a reader, Get copies plain values, Link and LinkList connect references to other objects,
 * Enum turns text into an enumerator and Asset fetches a shared asset. RegisterContentComponents
 * enters the readers in one table and UnregisterContentComponents empties it. The strings in the
 * readers are the field names used by the data, so renaming a C++ member must leave its string
 * alone.
 */
#include "gameplay/bind/ContentComponents.h"

#include "engine/animation/Animator.h"
#include "engine/assets/ComponentFields.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIRectTransform.h"
#include "gameplay/camera/CameraControls.h"
#include "gameplay/entity/CommonEntityController.h"
#include "gameplay/entity/FishEntity.h"
#include "gameplay/flock/FishFlock.h"
#include "gameplay/flock/FlockThread.h"
#include "gameplay/input/TouchControls.h"
#include "gameplay/markers/SceneMarkers.h"

namespace Gameplay {

namespace {

using Entity::CommonEntityController;
using Entity::FishEntity;
using OrlaxEngine::ComponentFields;

// Built on the first call and kept until process exit, so both registration functions work on the
// same table and nothing depends on the order in which static objects of different source files
// are constructed.
OrlaxEngine::ComponentRegistrations& Registrations() {
    static OrlaxEngine::ComponentRegistrations registrations;
    return registrations;
}

// Link gets the component's address and a member pointer instead of a reference to a value, so it
// can write the member itself. The last argument names the type of component wanted; mainMoldel is
// linked without one.
void ReadFishEntity(ComponentFields& f, FishEntity& c) {
    f.Get("Debug", c.Debug);
    f.Get("SyncVisual", c.SyncVisual);
    f.Get("syncPosSpeed", c.syncPosSpeed);
    f.Get("syncRotateSpeed", c.syncRotateSpeed);
    f.Get("ObjectDir", c.ObjectDir);
    f.Link("mainMoldel", &c, &FishEntity::mainMoldel);
    f.Link("FishAnimator", &c, &FishEntity::FishAnimator, "Animator");
    f.Link("boxCollider", &c, &FishEntity::boxCollider, "BoxCollider");
}

// Only the sync speed and the two links come from a template. Other members that scripts can
// reach, such as pos, rot and mainMoldelPath, are not read here.
void ReadEntityController(ComponentFields& f, CommonEntityController& c) {
    f.Get("syncSpeed", c.syncSpeed);
    f.Link("boxCollider", &c, &CommonEntityController::boxCollider, "BoxCollider");
    f.Link("mainMoldel", &c, &CommonEntityController::mainMoldel);
}

// LensCtrl points at the component that ReadLens fills. It is linked by the bare name
// CameraLensCtrl, while the registration below uses the name with its Gameplay prefix.
void ReadTouchRotate(ComponentFields& f, TouchRotate& c) {
    f.Get("EnableRotate", c.EnableRotate);
    f.Get("TargetRotate", c.TargetRotate);
    f.Get("ResetSpeed", c.ResetSpeed);
    f.Get("Speed", c.Speed);
    f.Get("EnableAutoRotate", c.EnableAutoRotate);
    f.Get("TouchRotateAxisY", c.TouchRotateAxisY);
    f.Get("AutoRotateSpeed", c.AutoRotateSpeed);
    f.Get("AutoRotateTime", c.AutoRotateTime);
    f.Get("EnableZoom", c.EnableZoom);
    f.Get("initZoomFactor", c.initZoomFactor);
    f.Get("zoomSpeedTouch", c.zoomSpeedTouch);
    f.Get("zoomSpeedMouseWheel", c.zoomSpeedMouseWheel);
    f.Get("LensCtrlLerp", c.LensCtrlLerp);
    f.Link("LensCtrl", &c, &TouchRotate::LensCtrl, "CameraLensCtrl");
}

void ReadTouchClick(ComponentFields& f, TouchClick& c) {
    f.Get("CastMaxDist", c.CastMaxDist);
    f.Link("collider", &c, &TouchClick::collider, "Collider");
    f.Get("ClickMessage", c.ClickMessage);
    f.Get("EnableClick", c.EnableClick);
    f.Get("EnableLog", c.EnableLog);
}

void ReadCollectionNode(ComponentFields& f, FishCollectionNode& c) {
    using U = FishCollectionNode::UIType;
    f.Get("FishTpID", c.FishTpID);
    f.Get("Scale", c.Scale);
    f.Get("CastMaxDist", c.CastMaxDist);
    f.Link("collider", &c, &FishCollectionNode::collider, "Collider");
    f.Get("EnableClick", c.EnableClick);
    // The left-hand texts are what the data holds and the right-hand side is the enumerator
    // stored, so fish_info_left sets U::fish_info_left. A new panel side needs an entry here
    // before a template can name it.
    f.Enum("UIPanelType", c.UIPanelType,
           {{"fish_info_top", U::fish_info_top},
            {"fish_info_left", U::fish_info_left},
            {"fish_info_right", U::fish_info_right},
            {"fish_info_bottom", U::fish_info_bottom}});
    f.Get("UIPanelOffset", c.UIPanelOffset);
    f.Get("customZoomInEnabled", c.customZoomInEnabled);
    f.Get("CameraZoomInPosition", c.CameraZoomInPosition);
    f.Get("CameraZoomInRotation", c.CameraZoomInRotation);
}

void ReadCollectionHelper(ComponentFields& f, FishCollectionHelper& c) {
    f.Get("left", c.left);
    f.Get("right", c.right);
    f.Get("CameraZoomInDefaultPosition", c.CameraZoomInDefaultPosition);
    f.Get("CameraZoomInDefaultRotation", c.CameraZoomInDefaultRotation);
}

void ReadJoystick(ComponentFields& f, Joystick& c) {
    f.Enum("joyType", c.joyType, {{"Fixed", e_JoystickType::Fixed}, {"Floating", e_JoystickType::Floating}});
    f.Link("baseRect", &c, &Joystick::baseRect, "RectTransform");
    f.Link("jsContainer", &c, &Joystick::jsContainer, "Image");
    f.Link("joystick", &c, &Joystick::joystick, "Image");
    f.Get("ResetSpeed", c.ResetSpeed);
    f.Get("DragScale", c.DragScale);
    f.Get("RectH", c.RectH);
    f.Get("RectV", c.RectV);
    f.Get("FixedContainerPos", c.FixedContainerPos);
}

void ReadGyro(ComponentFields& f, CameraGyroCtrl& c) {
    f.Get("initEuler", c.initEuler);
    f.Get("vertRotateRateScale", c.vertRotateRateScale);
    f.Get("horiRotateRateScale", c.horiRotateRateScale);
    f.Get("restoreRate", c.restoreRate);
}

void ReadLens(ComponentFields& f, CameraLensCtrl& c) {
    f.Link("vCamera", &c, &CameraLensCtrl::vCamera, "VirtualCamera");
    f.Get("farFov", c.farFov);
    f.Get("nearFov", c.nearFov);
    f.Get("targetFov", c.targetFov);
    f.Get("targetDutch", c.targetDutch);
    f.Get("fovSpeed", c.fovSpeed);
    f.Get("dutchSpeed", c.dutchSpeed);
    f.Get("LerpLens", c.LerpLens);
}

void ReadNoise(ComponentFields& f, CameraNoiseCtrl& c) {
    f.Link("vCamera", &c, &CameraNoiseCtrl::vCamera, "VirtualCamera");
}

void ReadOffset(ComponentFields& f, CameraOffsetCtrl& c) {
    f.Link("vCamera", &c, &CameraOffsetCtrl::vCamera, "VirtualCamera");
}

void ReadBattleRect(ComponentFields& f, ElseBattleRect& c) {
    f.Get("NearMinX", c.NearMinX);
    f.Get("NearMaxX", c.NearMaxX);
    f.Get("FarMinX", c.FarMinX);
    f.Get("FarMaxX", c.FarMaxX);
    f.Get("FarValue", c.FarValue);
    f.Get("CastDistValue", c.CastDistValue);
    f.Get("FishingDistValue", c.FishingDistValue);
    f.Get("FishNodePos", c.FishNodePos);
}

void ReadHUDLocator(ComponentFields& f, HUDLocator& c) {
    f.Get("isSyncPos", c.isSyncPos);
    f.Get("worldPos", c.worldPos);
}

void ReadSceneBG(ComponentFields& f, FishSceneBG& c) {
    f.LinkList("BGList", &c, &FishSceneBG::BGList);
}

void ReadTagNode(ComponentFields& f, StaticTagNode& c) {
    f.Get("Tag", c.Tag);
}

// Shared by the group and the controller, which both store their axis under the field name
// FishMovementAxis. The text XZ, for instance, sets A::XZ; a change to the texts reaches both
// types at once.
void ReadAxis(ComponentFields& f, FishFlock::FishMovementAxis& axis) {
    using A = FishFlock::FishMovementAxis;
    f.Enum("FishMovementAxis", axis, {{"XYZ", A::XYZ}, {"XY", A::XY}, {"XZ", A::XZ}});
}

void ReadFishGroup(ComponentFields& f, FishFlock::FishGroup& c) {
    using G = FishFlock::FishGroup;
    ReadAxis(f, c.FishMovementAxis);
    f.Get("debugDraw", c.debugDraw);
    f.Get("isControllByController", c.isControllByController);
    f.Get("isInsideBox", c.isInsideBox);
    f.Get("speed", c.speed);
    f.Get("rotation", c.rotation);
    f.Get("priority", c.priority);
    f.Get("spawnRadius", c.spawnRadius);
    f.Get("fleeRadius", c.fleeRadius);
    f.Get("neighbourDistance", c.neighbourDistance);
    f.Get("neighbourDistanceRateSmoothRate", c.neighbourDistanceRateSmoothRate);
    f.Get("followTarget", c.followTarget);
    f.Link("target", &c, &G::target);
    f.Get("recalculatePoints", c.recalculatePoints);
    f.Get("groupAreaSpeed", c.groupAreaSpeed);
    f.LinkList("followTargets", &c, &G::followTargets);
    f.Get("targetPositions", c.targetPositions);
    f.Get("isIndexLoop", c.isIndexLoop);
    // The template holds this pair as a Vector2 of floats, while the component keeps whole
    // numbers. Each cast drops the fraction toward zero, so (3.9, 7.0) becomes {3, 7}. When Get
    // reports no value the assignment is skipped and the component keeps what it had.
    if (OrlaxEngine::Vector2 range; f.Get("targetPointsAmount", range))
        c.targetPointsAmount = {static_cast<int>(range.x), static_cast<int>(range.y)};
}

void ReadFlockController(ComponentFields& f, FishFlock::FishFlockController& c) {
    using C = FishFlock::FishFlockController;
    f.Get("swimmingAreaWidth", c.swimmingAreaWidth);
    f.Get("swimmingAreaHeight", c.swimmingAreaHeight);
    f.Get("swimmingAreaDepth", c.swimmingAreaDepth);
    f.Get("debugDraw", c.debugDraw);
    ReadAxis(f, c.FishMovementAxis);
    using M = FishFlock::FlockComputationMode;
    // Both modes are stored as text, so reordering the enumerators does not change what a template
    // means.
    f.Enum("computationMode", c.computationMode,
           {{"CPU", M::CPU}, {"CPU_AND_ONE_THREAD", M::CPU_AND_ONE_THREAD}, {"GPU", M::GPU}});
    using R = FishFlock::FlockRenderingMode;
    f.Enum("renderingMode", c.renderingMode, {{"ZORVID", R::ZORVID}, {"INSTANCING", R::INSTANCING}});
    f.Get("rotation", c.rotation);
    f.Get("lookAheadSteps", c.lookAheadSteps);
    f.Get("force", c.force);
    f.Get("colliderSizeOffset", c.colliderSizeOffset);
    f.LinkList("colliders", &c, &C::colliders, "Collider");
    f.Get("updateAtRuntime", c.updateAtRuntime);
    f.Get("volumeSize", c.volumeSize);
}

void ReadGroupController(ComponentFields& f, FishFlock::FishGroupController& c) {
    using C = FishFlock::FishGroupController;
    // The asset arrives through a local shared_ptr and is assigned only when Asset reports
    // success, so a failed lookup leaves fishMoldel as it was.
    if (std::shared_ptr<OrlaxEngine::Moldel> moldel; f.Asset("fishMoldel", moldel)) c.fishMoldel = moldel;
    f.Get("initNum", c.initNum);
    f.Get("animState", c.animState);
    f.Get("scale", c.scale);
    f.Link("fishGroup", &c, &C::fishGroup, "FishGroup");
    f.Link("controller", &c, &C::controller, "FishFlockController");
}

void ReadPredator(ComponentFields& f, FishFlock::FlockPredator& c) {
    f.Get("fleeRadius", c.fleeRadius);
    f.Get("drawGizmos", c.drawGizmos);
}

}  // namespace

void RegisterContentComponents() {
    auto& r = Registrations();
    // Emptied first, so a repeated call replaces the entries instead of adding each name a second
    // time.
    r.RemoveAll();
    // The component type is deduced from the reader's second parameter. Nothing here checks the
    // text against that type, so the name and the function on a line must be kept matching by
    // hand.
    r.Add("Gameplay.Entity.FishEntity", &ReadFishEntity);
    r.Add("Gameplay.Entity.CommonEntityController", &ReadEntityController);
    r.Add("Gameplay.TouchRotate", &ReadTouchRotate);
    r.Add("Gameplay.TouchClick", &ReadTouchClick);
    r.Add("Gameplay.FishCollectionNode", &ReadCollectionNode);
    r.Add("Gameplay.FishCollectionHelper", &ReadCollectionHelper);
    r.Add("Gameplay.Joystick", &ReadJoystick);
    // With no reader there is no parameter to deduce the type from, so it is given as a template
    // argument. Types registered this way read no fields from a template; a field added to one
    // needs a reader function in place of nullptr.
    r.Add<SensorManager>("Gameplay.SensorManager", nullptr);
    r.Add("Gameplay.CameraGyroCtrl", &ReadGyro);
    r.Add("Gameplay.CameraLensCtrl", &ReadLens);
    r.Add("Gameplay.CameraNoiseCtrl", &ReadNoise);
    r.Add("Gameplay.CameraOffsetCtrl", &ReadOffset);
    r.Add<CameraCullMaskHelper>("Gameplay.CameraCullMaskHelper", nullptr);
    r.Add("Gameplay.ElseBattleRect", &ReadBattleRect);
    r.Add("Gameplay.HUDLocator", &ReadHUDLocator);
    r.Add<TargetMove>("Gameplay.TargetMove", nullptr);
    r.Add("Gameplay.FishSceneBG", &ReadSceneBG);
    r.Add("Gameplay.StaticTagNode", &ReadTagNode);
    // The flock types go by a FishFlock prefix without Gameplay in front, and that is the spelling
    // templates must use.
    r.Add("FishFlock.FishGroup", &ReadFishGroup);
    r.Add("FishFlock.FishFlockController", &ReadFlockController);
    r.Add("FishFlock.FishGroupController", &ReadGroupController);
    r.Add("FishFlock.FlockPredator", &ReadPredator);
    r.Add<FishFlock::ThreadManager>("FishFlock.ThreadManager", nullptr);
}

// Empties the table but keeps the object, so a later RegisterContentComponents can fill it again.
void UnregisterContentComponents() {
    Registrations().RemoveAll();
}

}  // namespace Gameplay
