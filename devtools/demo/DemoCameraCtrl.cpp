/*
 * Shows one camera rig by switching all of them off and then the chosen one on. Each reference is
 * resolved at the moment of use, so a rig that resolves to null is skipped and the others still
 * switch.
 */
#include "devtools/demo/DemoCameraCtrl.h"

#include "engine/objects/FindObjects.h"

namespace DemoGame {

using namespace OrlaxEngine;

DemoCameraCtrl* DemoCameraCtrl::Instance() {
    return InstanceSlot<DemoCameraCtrl>::Instance();
}

void DemoCameraCtrl::Awake() {
    InstanceSlot<DemoCameraCtrl>::Claim(this);
}

void DemoCameraCtrl::DisableAll() {
    for (const Ref<Zorvid>* camera :
         {&CameraFree, &CameraLockRod, &CameraLockFish, &CameraBattleFish, &CameraLockHook})
        if (Zorvid* z = camera->Get()) z->SetActive(false);
}

// Asking for the rig that is already active turns it off and on again, because everything is
// disabled before the choice is made. A new camera type needs a case here and an entry in
// DisableAll.
void DemoCameraCtrl::SetCamera(e_DemoCameraType type) {
    DisableAll();
    const Ref<Zorvid>* chosen = nullptr;
    switch (type) {
        case e_DemoCameraType::CameraFree:
            chosen = &CameraFree;
            break;
        case e_DemoCameraType::CameraLockRod:
            chosen = &CameraLockRod;
            break;
        case e_DemoCameraType::CameraLockHook:
            chosen = &CameraLockHook;
            break;
        case e_DemoCameraType::CameraLockFish:
            chosen = &CameraLockFish;
            break;
        case e_DemoCameraType::CameraBattleFish:
            chosen = &CameraBattleFish;
            break;
    }
    if (chosen)
        if (Zorvid* z = chosen->Get()) z->SetActive(true);
}

}  // namespace DemoGame
