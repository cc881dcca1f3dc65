// Every gameplay scene component a template can name, built with its fields from the record.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/animation/Animator.h"
#include "engine/assets/Moldel.h"
#include "engine/assets/Resources.h"
#include "engine/objects/Zorvid.h"
#include "engine/physics/BoxCollider.h"
#include "engine/rendering/VirtualCamera.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Player.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIRectTransform.h"
#include "gameplay/bind/ContentComponents.h"
#include "gameplay/camera/CameraControls.h"
#include "gameplay/entity/CommonEntityController.h"
#include "gameplay/entity/FishEntity.h"
#include "gameplay/flock/FishFlock.h"
#include "gameplay/flock/FlockThread.h"
#include "gameplay/input/TouchControls.h"
#include "gameplay/markers/SceneMarkers.h"
#include "testing/assets/TemplateCases.h"

using namespace OrlaxEngine;

namespace {

using templatetest::Case;
using templatetest::Instantiate;
using templatetest::Obj;
using templatetest::On;

// Component registrations and resources are global, so the constructor adds them and the
// destructor takes the same ones out again. Without that, they would stay in place for the tests
// that follow.
class ContentComponentsTest : public templatetest::TemplateTest {
protected:
    ContentComponentsTest() {
        Gameplay::RegisterContentComponents();
        // The gameplay registration does not supply VirtualCamera here, so the test adds a factory
        // that ignores the record's fields. The records with a Lens child need it, because their
        // vCamera field must find a real component.
        Moldel::RegisterComponent("VirtualCamera",
                                  [](Zorvid& z, const ComponentRecord&) { z.AddComponent<VirtualCamera>(); });
        // The key has no file extension. carp is already built at this point, since member
        // initialisers run before the constructor's body.
        Resources::Add("Fish/Carp", carp);
    }
    ~ContentComponentsTest() override {
        Gameplay::UnregisterContentComponents();
        Moldel::UnregisterComponent("VirtualCamera");
        Resources::Remove("Fish/Carp");
    }

    // Kept as a shared pointer so that a case can check that a component received this very asset
    // and not one that merely looks like it.
    std::shared_ptr<Moldel> carp = std::make_shared<Moldel>("Carp", MoldelNode());
};

// A child record for the cases whose fields point at another object. The indentation decides the
// nesting: two spaces make Body a child of the record's root, and four put the components on Body.
constexpr const char* kBody = "  zorvid: Body\n    component: Animator\n    component: BoxCollider\n";
// The Lens child carries the camera that the lens, noise and offset records name in vCamera.
constexpr const char* kLens = "  zorvid: Lens\n    component: VirtualCamera\n";

TEST_F(ContentComponentsTest, EachKindIsBuiltWithItsFields) {
    using namespace Gameplay;
    // A case gives the component's name as a template writes it, the field lines, the child
    // records those fields refer to and a check run on the built object. The field lines are
    // indented by four spaces to fall under the component. To cover a new component, add a case
    // here with values that differ from its defaults, because a default would pass even if the
    // field were never read.
    const Case cases[] = {
        {"FishEntity",
         "    Debug: true\n    SyncVisual: false\n    syncPosSpeed: 0.5\n    syncRotateSpeed: 0.25\n"
         "    ObjectDir: 0 180 0\n    mainMoldel: Body\n    FishAnimator: Body\n    boxCollider: Body\n",
         kBody,
         [](Zorvid& z) {
             auto* f = On<Entity::FishEntity>(z);
             EXPECT_TRUE(f->Debug);
             EXPECT_FALSE(f->SyncVisual);
             // The default is 1, as the misspelt-field test below shows, so 0.5 can only have come
             // from the record.
             EXPECT_EQ(f->syncPosSpeed, 0.5f);
             EXPECT_EQ(f->syncRotateSpeed, 0.25f);
             // The record gives Euler angles in degrees while the field holds a rotation. The
             // value is converted there and back, hence the tolerance.
             EXPECT_NEAR(f->ObjectDir.eulerAngles().y, 180, 1e-3);
             // Three fields name the same child, and the type of the field decides what each
             // receives: the object itself, its Animator or its BoxCollider.
             EXPECT_EQ(f->mainMoldel.Get(), Obj(z, "Body"));
             EXPECT_EQ(f->FishAnimator.Get(), On<Animator>(z, "Body"));
             EXPECT_EQ(f->boxCollider.Get(), On<BoxCollider>(z, "Body"));
         }},
        {"Gameplay.Entity.CommonEntityController",
         "    syncSpeed: 0.4\n    boxCollider: Body\n    mainMoldel: Body\n", kBody,
         [](Zorvid& z) {
             // This component is registered under its full dotted name, so a template has to write
             // it that way, unlike the short FishEntity.
             auto* c = On<Entity::CommonEntityController>(z);
             EXPECT_EQ(c->syncSpeed, 0.4f);
             EXPECT_EQ(c->boxCollider.Get(), On<BoxCollider>(z, "Body"));
             EXPECT_EQ(c->mainMoldel.Get(), Obj(z, "Body"));
         }},
        {"TouchRotate",
         "    EnableRotate: false\n    ResetSpeed: 3\n    Speed: 0.5\n    EnableAutoRotate: true\n"
         "    TouchRotateAxisY: true\n    AutoRotateSpeed: 1\n    AutoRotateTime: 4\n    EnableZoom: true\n"
         "    initZoomFactor: 0.5\n    zoomSpeedTouch: 0.2\n    zoomSpeedMouseWheel: 2\n    LensCtrlLerp: "
         "true\n"
         "    LensCtrl: Lens\n",
         "  zorvid: Lens\n    component: CameraLensCtrl\n",
         [](Zorvid& z) {
             auto* t = On<TouchRotate>(z);
             EXPECT_FALSE(t->EnableRotate);
             EXPECT_EQ(t->ResetSpeed, 3.0f);
             EXPECT_EQ(t->Speed, 0.5f);
             EXPECT_TRUE(t->EnableAutoRotate);
             EXPECT_TRUE(t->TouchRotateAxisY);
             EXPECT_EQ(t->AutoRotateTime, 4.0f);
             EXPECT_TRUE(t->EnableZoom);
             EXPECT_EQ(t->initZoomFactor, 0.5f);
             EXPECT_EQ(t->zoomSpeedMouseWheel, 2.0f);
             EXPECT_TRUE(t->LensCtrlLerp);
             // The reference leads to another gameplay component, on a child of the same template.
             // The child comes after the field that names it in the text, so references cannot
             // depend on the order of the records.
             EXPECT_EQ(t->LensCtrl.Get(), On<CameraLensCtrl>(z, "Lens"));
         }},
        {"TouchClick",
         "    CastMaxDist: 50\n    collider: Body\n    ClickMessage: FISH_CLICK\n    EnableClick: false\n"
         "    EnableLog: true\n",
         kBody,
         [](Zorvid& z) {
             auto* t = On<TouchClick>(z);
             EXPECT_EQ(t->CastMaxDist, 50.0f);
             EXPECT_EQ(t->collider.Get(), On<BoxCollider>(z, "Body"));
             // Text is taken as it stands, without quotes.
             EXPECT_EQ(t->ClickMessage, "FISH_CLICK");
             EXPECT_FALSE(t->EnableClick);
             EXPECT_TRUE(t->EnableLog);
         }},
        {"FishCollectionNode",
         "    FishTpID: 1001\n    Scale: 2\n    collider: Body\n    UIPanelType: fish_info_right\n"
         "    UIPanelOffset: 0 1 0\n    customZoomInEnabled: true\n    CameraZoomInPosition: 1 1 1\n"
         "    CameraZoomInRotation: 0 45 0\n",
         kBody,
         [](Zorvid& z) {
             auto* n = On<FishCollectionNode>(z);
             EXPECT_EQ(n->FishTpID, 1001);
             EXPECT_EQ(n->Scale, 2.0f);
             EXPECT_EQ(n->collider.Get(), On<BoxCollider>(z, "Body"));
             // Enum fields are written by the name of the enumerator and not by its number.
             EXPECT_EQ(n->UIPanelType, FishCollectionNode::UIType::fish_info_right);
             EXPECT_EQ(n->UIPanelOffset, Vector3(0, 1, 0));
             EXPECT_TRUE(n->customZoomInEnabled);
             // Here the angles stay a plain vector in degrees, so they compare exactly, unlike
             // ObjectDir above, which becomes a rotation.
             EXPECT_EQ(n->CameraZoomInRotation, Vector3(0, 45, 0));
         }},
        {"FishCollectionHelper", "    left: -3\n    right: 2\n    CameraZoomInDefaultPosition: 0 0 -5\n", "",
         [](Zorvid& z) {
             auto* h = On<FishCollectionHelper>(z);
             EXPECT_EQ(h->left, -3.0f);
             EXPECT_EQ(h->right, 2.0f);
             EXPECT_EQ(h->CameraZoomInDefaultPosition, Vector3(0, 0, -5));
         }},
        {"Joystick",
         "    joyType: Floating\n    baseRect: Base\n    jsContainer: Base\n    joystick: Base/Knob\n    "
         "ResetSpeed: 5\n"
         "    DragScale: 2\n    RectH: 100\n    RectV: 20\n    FixedContainerPos: 10 20\n",
         "  zorvid: Base\n    component: RectTransform\n    component: Image\n    zorvid: Knob\n"
         "      component: RectTransform\n      component: Image\n",
         [](Zorvid& z) {
             auto* j = On<Joystick>(z);
             EXPECT_EQ(j->joyType, e_JoystickType::Floating);
             EXPECT_EQ(j->baseRect, On<RectTransform>(z, "Base"));
             // Base is named by two fields and carries two components. jsContainer receives the
             // Image and baseRect the RectTransform, each picked by type.
             EXPECT_EQ(j->jsContainer.Get(), On<UI::Image>(z, "Base"));
             // A slash steps down one level, so Base/Knob is the Knob nested inside Base. Its
             // record is indented two spaces further to put it there.
             EXPECT_EQ(j->joystick.Get(), On<UI::Image>(z, "Base/Knob"));
             EXPECT_EQ(j->ResetSpeed, 5.0f);
             EXPECT_EQ(j->DragScale, 2.0f);
             EXPECT_EQ(j->RectH, 100.0f);
             // A two-part vector takes two numbers separated by a space, here 10 and 20.
             EXPECT_EQ(j->FixedContainerPos, Vector2(10, 20));
         }},
        {"SensorManager", "", "", [](Zorvid& z) { EXPECT_TRUE(On<SensorManager>(z)); }},
        {"CameraGyroCtrl",
         "    initEuler: 10 20 0\n    vertRotateRateScale: 2\n    horiRotateRateScale: 3\n"
         "    restoreRate: 0.5\n",
         "",
         [](Zorvid& z) {
             auto* g = On<CameraGyroCtrl>(z);
             EXPECT_EQ(g->initEuler, Vector3(10, 20, 0));
             EXPECT_EQ(g->vertRotateRateScale, 2.0f);
             EXPECT_EQ(g->horiRotateRateScale, 3.0f);
             EXPECT_EQ(g->restoreRate, 0.5f);
         }},
        {"CameraLensCtrl",
         "    vCamera: Lens\n    farFov: 70\n    nearFov: 30\n    targetFov: 50\n    targetDutch: 5\n"
         "    fovSpeed: 2\n    dutchSpeed: 3\n    LerpLens: false\n",
         kLens,
         [](Zorvid& z) {
             auto* l = On<CameraLensCtrl>(z);
             // The reference is typed, so the Lens child must really carry a VirtualCamera, which
             // the fixture's own factory provides.
             EXPECT_EQ(l->vCamera.Get(), On<VirtualCamera>(z, "Lens"));
             EXPECT_EQ(l->farFov, 70.0f);
             EXPECT_EQ(l->nearFov, 30.0f);
             EXPECT_EQ(l->targetFov, 50.0f);
             EXPECT_EQ(l->targetDutch, 5.0f);
             EXPECT_EQ(l->dutchSpeed, 3.0f);
             EXPECT_FALSE(l->LerpLens);
         }},
        {"CameraNoiseCtrl", "    vCamera: Lens\n", kLens,
         [](Zorvid& z) { EXPECT_EQ(On<CameraNoiseCtrl>(z)->vCamera.Get(), On<VirtualCamera>(z, "Lens")); }},
        {"CameraOffsetCtrl", "    vCamera: Lens\n", kLens,
         [](Zorvid& z) { EXPECT_EQ(On<CameraOffsetCtrl>(z)->vCamera.Get(), On<VirtualCamera>(z, "Lens")); }},
        {"CameraCullMaskHelper", "", "", [](Zorvid& z) { EXPECT_TRUE(On<CameraCullMaskHelper>(z)); }},
        {"ElseBattleRect",
         "    NearMinX: -5\n    NearMaxX: 5\n    FarMinX: -15\n    FarMaxX: 15\n    FarValue: 30\n"
         "    CastDistValue: 12\n    FishingDistValue: 2\n    FishNodePos: 0 0 10\n",
         "",
         [](Zorvid& z) {
             auto* r = On<ElseBattleRect>(z);
             EXPECT_EQ(r->NearMinX, -5.0f);
             EXPECT_EQ(r->FarMaxX, 15.0f);
             EXPECT_EQ(r->FarValue, 30.0f);
             EXPECT_EQ(r->CastDistValue, 12.0f);
             EXPECT_EQ(r->FishingDistValue, 2.0f);
             EXPECT_EQ(r->FishNodePos, Vector3(0, 0, 10));
         }},
        {"HUDLocator", "    isSyncPos: true\n    worldPos: 1 2 3\n", "",
         [](Zorvid& z) {
             auto* h = On<HUDLocator>(z);
             EXPECT_TRUE(h->isSyncPos);
             EXPECT_EQ(h->worldPos, Vector3(1, 2, 3));
         }},
        {"TargetMove", "", "", [](Zorvid& z) { EXPECT_TRUE(On<TargetMove>(z)); }},
        {"FishSceneBG", "    BGList: Day\n    BGList: Night\n", "  zorvid: Day\n  zorvid: Night\n",
         [](Zorvid& z) {
             auto* b = On<FishSceneBG>(z);
             // Each repeated BGList line adds one element, in the order written, so Day is element
             // 0 and Night element 1. The size is asserted before the indexing because a failed
             // ASSERT leaves this check at once, which avoids reading past the end of a short
             // list.
             ASSERT_EQ(b->BGList.size(), 2u);
             EXPECT_EQ(b->BGList[1].Get(), Obj(z, "Night"));
         }},
        {"StaticTagNode", "    Tag: Dock\n", "",
         [](Zorvid& z) { EXPECT_EQ(On<StaticTagNode>(z)->Tag, "Dock"); }},
        {"FishFlock.FishGroup",
         "    FishMovementAxis: XZ\n    debugDraw: false\n    isControllByController: false\n    "
         "isInsideBox: false\n"
         "    speed: 1 2\n    rotation: 3 4\n    priority: 2\n    spawnRadius: 5\n    fleeRadius: 2\n"
         "    neighbourDistance: 6\n    neighbourDistanceRateSmoothRate: 7\n    followTarget: true\n"
         "    target: Lead\n    recalculatePoints: false\n    groupAreaSpeed: 0.5\n    followTargets: Lead\n"
         "    targetPositions: 0 0 0, 1 0 1\n    isIndexLoop: false\n    targetPointsAmount: 3 6\n",
         "  zorvid: Lead\n",
         [](Zorvid& z) {
             auto* g = On<FishFlock::FishGroup>(z);
             // The enum's type and the field share one name, so the type has to be written with
             // its namespace here.
             EXPECT_EQ(g->FishMovementAxis, FishFlock::FishMovementAxis::XZ);
             EXPECT_FALSE(g->debugDraw);
             EXPECT_FALSE(g->isControllByController);
             EXPECT_FALSE(g->isInsideBox);
             // The pair is a lower and an upper number in the record, 1 and 2, and arrives as x
             // and y.
             EXPECT_EQ(g->speed, Vector2(1, 2));
             EXPECT_EQ(g->rotation, Vector2(3, 4));
             EXPECT_EQ(g->priority, 2);
             EXPECT_EQ(g->spawnRadius, 5.0f);
             EXPECT_EQ(g->neighbourDistance, 6.0f);
             EXPECT_TRUE(g->followTarget);
             // The field holds a Transform and not the object, so it is compared with what Find
             // returns for the child.
             EXPECT_EQ(g->target.Get(), z.transform()->Find("Lead"));
             EXPECT_FALSE(g->recalculatePoints);
             // A list written on a single line has one element. The same Lead child may serve both
             // this list and the single target field.
             ASSERT_EQ(g->followTargets.size(), 1u);
             // In a list of vectors the comma separates the elements and the spaces separate the
             // numbers, so 0 0 0, 1 0 1 makes two points and not six values.
             EXPECT_EQ(g->targetPositions.size(), 2u);
             EXPECT_FALSE(g->isIndexLoop);
             // x and y are compared one at a time with whole numbers, as this field is a count and
             // not a distance.
             EXPECT_EQ(g->targetPointsAmount.x, 3);
             EXPECT_EQ(g->targetPointsAmount.y, 6);
         }},
        {"FishFlockController",
         "    swimmingAreaWidth: 10\n    swimmingAreaHeight: 5\n    swimmingAreaDepth: 8\n    debugDraw: "
         "false\n"
         "    FishMovementAxis: XY\n    computationMode: CPU_AND_ONE_THREAD\n    renderingMode: INSTANCING\n"
         "    rotation: 1 2\n    lookAheadSteps: 4\n    force: 10\n    colliderSizeOffset: 0.5\n"
         "    colliders: Body\n    updateAtRuntime: false\n    volumeSize: 1 1 1\n",
         kBody,
         [](Zorvid& z) {
             auto* c = On<FishFlock::FishFlockController>(z);
             EXPECT_EQ(c->swimmingAreaWidth, 10.0f);
             EXPECT_EQ(c->swimmingAreaDepth, 8.0f);
             EXPECT_EQ(c->FishMovementAxis, FishFlock::FishMovementAxis::XY);
             // The enumerator's name must match in full, underscores included.
             EXPECT_EQ(c->computationMode, FishFlock::FlockComputationMode::CPU_AND_ONE_THREAD);
             EXPECT_EQ(c->renderingMode, FishFlock::FlockRenderingMode::INSTANCING);
             EXPECT_EQ(c->lookAheadSteps, 4);
             EXPECT_EQ(c->force, 10.0f);
             // As with the other lists, the size is asserted first so that colliders[0] is read
             // only if it exists.
             ASSERT_EQ(c->colliders.size(), 1u);
             EXPECT_EQ(c->colliders[0].Get(), On<BoxCollider>(z, "Body"));
             EXPECT_FALSE(c->updateAtRuntime);
             EXPECT_EQ(c->volumeSize, Vector3(1, 1, 1));
         }},
        {"FishGroupController",
         "    fishMoldel: Fish/Carp.moldel\n    initNum: 12\n    animState: swim\n    scale: 0.8 1.2\n"
         "    fishGroup: School\n    controller: School\n",
         "  zorvid: School\n    component: FishFlockController\n    component: FishGroup\n",
         [&](Zorvid& z) {
             auto* c = On<FishFlock::FishGroupController>(z);
             // The record says Fish/Carp.moldel although the resource was added as Fish/Carp, so
             // the extension is dropped for the lookup. Comparing the pointers shows that the
             // component shares the registered asset. This is why the check captures the fixture,
             // which holds carp.
             EXPECT_EQ(c->fishMoldel, carp);
             EXPECT_EQ(c->initNum, 12);
             EXPECT_EQ(c->animState, "swim");
             EXPECT_EQ(c->scale, Vector2(0.8f, 1.2f));
             // School carries both flock components, so one name again serves two fields, and each
             // finds the component of its own type.
             EXPECT_EQ(c->fishGroup.Get(), On<FishFlock::FishGroup>(z, "School"));
             EXPECT_EQ(c->controller.Get(), On<FishFlock::FishFlockController>(z, "School"));
         }},
        {"FlockPredator", "    fleeRadius: 3\n    drawGizmos: false\n", "",
         [](Zorvid& z) {
             EXPECT_EQ(On<FishFlock::FlockPredator>(z)->fleeRadius, 3.0f);
             EXPECT_FALSE(On<FishFlock::FlockPredator>(z)->drawGizmos);
         }},
        {"FishFlock.ThreadManager", "", "", [](Zorvid& z) { EXPECT_TRUE(On<FishFlock::ThreadManager>(z)); }},
    };
    // The checks run inside this call, while the fixture and its carp are still alive, so the
    // reference captured by the fish group case stays valid.
    templatetest::RunCases(cases);
}

TEST_F(ContentComponentsTest, UnknownFieldIsRefusedNamingTheRecord) {
    // The capture must exist before the template is built, because the warning is logged during
    // that step.
    LogCapture log;
    // The field is misspelt on purpose: syncPosSped for syncPosSpeed.
    Zorvid* z = Instantiate("zorvid: Z\n  component: FishEntity\n    syncPosSped: 2\n");
    // A refused field does not stop the build: the object and its component are still made.
    ASSERT_NE(z, nullptr);
    // The value 2 was not applied to the similar name, so the field keeps its default of 1.
    EXPECT_EQ(On<Gameplay::Entity::FishEntity>(*z)->syncPosSpeed, 1.0f);
    // The warning names the instance, the component and the field as written, which is enough to
    // find the faulty line in a template. The instance carries the suffix (Clone) that
    // instantiating adds to the name Z.
    EXPECT_TRUE(log.Has(LogType::Warning, "Z(Clone): FishEntity.syncPosSped: no such field, refused"));
}

}  // namespace
