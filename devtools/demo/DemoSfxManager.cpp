/*
 * Places the demo's two water effects: Update carries the wake along with its bound target, and
 * SetSplash replays the splash at a given point. The objects are reached through handles read
 * afresh on each use, so a missing one makes the call do nothing.
 */
#include "devtools/demo/DemoSfxManager.h"

#include "engine/objects/FindObjects.h"

namespace DemoGame {

using namespace OrlaxEngine;

DemoSfxManager* DemoSfxManager::Instance() {
    return InstanceSlot<DemoSfxManager>::Instance();
}

void DemoSfxManager::Awake() {
    InstanceSlot<DemoSfxManager>::Claim(this);
}

void DemoSfxManager::Update() {
    Transform* target = m_MoveTarget.Get();
    Zorvid* move = Move.Get();
    if (!target || !move) return;
    const Vector3 p = target->position();
    // Only x and z follow the target: one at (3, -2, 7) puts the wake at (3, 0.2, 7) by default.
    move->transform()->SetPosition({p.x, MoveYOffset, p.z});
}

void DemoSfxManager::SetBindMove(Transform* target) {
    m_MoveTarget = target;
    if (Zorvid* move = Move.Get()) move->SetActive(target != nullptr);
}

void DemoSfxManager::SetSplash(Vector3 position) {
    Zorvid* splash = Splash.Get();
    if (!splash) return;
    // Switched off first because only a fresh activation restarts a splash that is already
    // showing; the move comes in between so it starts at the new place.
    splash->SetActive(false);
    splash->transform()->SetPosition(position);
    splash->SetActive(true);
}

}  // namespace DemoGame
