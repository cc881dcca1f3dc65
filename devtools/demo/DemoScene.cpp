/*
 * Builds the demo's scene in code. The builders with fields to fill create their component on an
 * inactive holder, wire it up and only then activate the holder, so that it wakes with its
 * references in place. Build runs them in turn and adds the entry last, when the objects it may
 * look for exist. Register hands the same Build to the scene manager, to run when the scene is
 * loaded by name.
 */
#include "devtools/demo/DemoScene.h"

#include <memory>
#include <string>

#include "devtools/demo/DemoCameraCtrl.h"
#include "devtools/demo/DemoFishFactory.h"
#include "devtools/demo/DemoGameEntry.h"
#include "devtools/demo/DemoRodCtrl.h"
#include "devtools/demo/DemoSfxManager.h"
#include "engine/animation/Animator.h"
#include "engine/assets/Assets.h"
#include "engine/assets/Moldel.h"
#include "engine/objects/SceneManager.h"
#include "engine/objects/Transform.h"
#include "engine/objects/Zorvid.h"
#include "engine/rendering/Camera.h"
#include "graphics/WaterRippleCamera.h"

namespace DemoGame {

using namespace OrlaxEngine;

namespace {

// Components whose fields must be set before they wake go on an inactive object first.
template <class T>
T* Dormant(const std::string& name, Zorvid*& holder) {
    // The holder goes back to the caller still inactive; it must be activated once the fields are
    // filled, or the component does not wake.
    holder = Zorvid::Create(name);
    holder->SetActive(false);
    return holder->AddComponent<T>();
}

Zorvid* Child(const std::string& name, Transform* parent, Vector3 localPosition = {}) {
    Zorvid* z = Zorvid::Create(name);
    z->transform()->SetParent(parent, false);
    // Set after parenting, so the offset is measured in the parent's space.
    z->transform()->SetLocalPosition(localPosition);
    return z;
}

DemoRodCtrl* BuildRod() {
    Zorvid* holder = nullptr;
    auto* rod = Dormant<DemoRodCtrl>("DemoRod", holder);
    Zorvid* model = Child("Rod", holder->transform());
    rod->Rod = model;
    rod->animator = model->AddComponent<Animator>();
    auto controller = std::make_shared<RuntimeAnimatorController>("DemoRod");
    controller->states = {"Idle01", "Idle02", "Cast", "Shake", "TurnReel", "Zero"};
    // The names "bend" and "line" must match those used by DemoRodCtrl's layer setters, which skip
    // a layer they cannot find.
    controller->layers = {"Base Layer", "bend", "line"};
    rod->animator->runtimeAnimatorController = controller;
    Transform* node = Child("RodTip", model->transform(), {0, 2, 0})->transform();
    rod->RodLineStart = node;
    // Each node becomes the child of the one before, the chain that CollectLine follows. Counting
    // starts at 1 because RodTip is the first node: 19 more make 20, well under kMaxLineNodes, and
    // the last hangs 1.9 below the tip.
    for (int i = 1; i < DemoScene::kLineNodes; ++i)
        node = Child("Line" + std::to_string(i), node, {0, -0.1f, 0})->transform();
    rod->RodLineEnd = node;
    // The bait is the end node's first child, so only the match with RodLineEnd keeps CollectLine
    // from running on into it.
    rod->Bait = Child("Bait", node);
    // Must follow the wiring above: the line is collected once on waking, and nodes added later
    // would not be in it.
    holder->SetActive(true);
    return rod;
}

DemoCameraCtrl* BuildCameras() {
    Zorvid* holder = nullptr;
    auto* cameras = Dormant<DemoCameraCtrl>("DemoCameras", holder);
    auto rig = [&](const char* name, Vector3 at) {
        Zorvid* z = Child(name, holder->transform(), at);
        z->AddComponent<Camera>();
        // Every rig starts switched off, so activating the holder wakes the controller without
        // turning on all five cameras.
        z->SetActive(false);
        return z;
    };
    cameras->CameraFree = rig("CameraFree", {0, 3, -6});
    cameras->CameraLockRod = rig("CameraLockRod", {0, 2, -3});
    cameras->CameraLockFish = rig("CameraLockFish", {0, 2, -1});
    cameras->CameraBattleFish = rig("CameraBattleFish", {0, 4, -4});
    cameras->CameraLockHook = rig("CameraLockHook", {0, 3, 10});
    holder->SetActive(true);
    return cameras;
}

DemoSfxManager* BuildSfx() {
    Zorvid* holder = nullptr;
    auto* sfx = Dormant<DemoSfxManager>("DemoSfx", holder);
    sfx->Splash = Child("Splash", holder->transform());
    sfx->Move = Child("Move", holder->transform());
    // Both effects start hidden; SetSplash and SetBindMove switch them on when needed.
    sfx->Splash->SetActive(false);
    sfx->Move->SetActive(false);
    holder->SetActive(true);
    return sfx;
}

// The ripple camera looks down on the water; its ripple marker follows the hooked fish.
void BuildRippleCamera() {
    Zorvid* holder = Zorvid::Create("WaterRippleCamera");
    holder->SetActive(false);
    holder->transform()->SetPosition({0, 10, 20});
    Camera* camera = holder->AddComponent<Camera>();
    camera->orthographic = true;
    auto* ripples = holder->AddComponent<Orvane::Experimental::WaterRippleCamera>();
    ripples->cam = camera;
    // Created without a parent, so the marker can move over the water independently of the camera.
    ripples->ripple = Zorvid::Create("Ripple")->transform();
    holder->SetActive(true);
}

std::shared_ptr<Moldel> FishTemplate(const std::string& name) {
    MoldelNode root;
    root.name = name;
    root.active = false;
    // "Zero" is the state DemoRodCtrl::AddFish cross-fades to when it hangs a fish, so the two
    // names must stay the same.
    root.components.push_back({"DemoFish", {{"states", "Zero"}}});
    return std::make_shared<Moldel>(name, std::move(root));
}

}  // namespace

DemoSceneParts DemoScene::Build() {
    DemoSceneParts parts;
    parts.rod = BuildRod();
    parts.cameras = BuildCameras();
    parts.sfx = BuildSfx();
    BuildRippleCamera();
    Zorvid* holder = nullptr;
    parts.fishFactory = Dormant<DemoFishFactory>("DemoFishFactory", holder);
    parts.fishFactory->CheapFishMoldels = {FishTemplate("CheapFish01"), FishTemplate("CheapFish02")};
    holder->SetActive(true);
    // This object is active from the start, so the entry wakes as soon as it is added; by then the
    // rod and the effects manager have claimed their instances.
    parts.entry = Zorvid::Create("DemoGameEntry")->AddComponent<DemoGameEntry>();
    return parts;
}

void DemoScene::Register() {
    // The returned parts are dropped here, so code in a scene loaded by name has to find the
    // components itself, for example through DemoRodCtrl::Instance.
    SceneManager::RegisterScene(std::string(kSceneName), [](Scene) { Build(); });
}

}  // namespace DemoGame
