/*
 * Moves a single wandering point around an anchor. The static functions create, reuse and destroy
 * that one mover through a shared weak handle, while Update turns it and steps it forward each
 * frame, choosing the turn by its distance from the anchor.
 */
#include "devtools/demo/FishRandomMovement.h"

#include <cmath>

#include "engine/maths/Quaternion.h"
#include "engine/maths/Random.h"
#include "engine/objects/Ref.h"
#include "engine/objects/Transform.h"
#include "engine/objects/Zorvid.h"
#include "engine/runtime/Time.h"

namespace DemoGame {

using namespace OrlaxEngine;

namespace {
// A weak handle, so a mover destroyed with its scene is not handed out again.
Ref<FishRandomMovement>& MoveMent() {
    static Ref<FishRandomMovement> mover;
    return mover;
}
}  // namespace

FishRandomMovement* FishRandomMovement::GetRandomMovement() {
    return MoveMent().Get();
}

FishRandomMovement* FishRandomMovement::GetRandomMovement(Vector3 initPos, float minSpeed, float maxSpeed) {
    // A live mover is reused, so its rotation and timeVar carry over; only the anchor, position
    // and speeds are set anew.
    if (!MoveMent()) MoveMent() = Zorvid::Create("FishRandomMovement")->AddComponent<FishRandomMovement>();
    FishRandomMovement* mover = MoveMent().Get();
    mover->InitPos = initPos;
    mover->transform()->SetPosition(initPos);
    mover->minSpeed = minSpeed;
    mover->maxSpeed = maxSpeed;
    return mover;
}

void FishRandomMovement::ClearMovement() {
    if (FishRandomMovement* mover = MoveMent().Get()) Object::Destroy(mover->zorvid());
    // Emptied at once, so the next request makes a new mover instead of finding the one being
    // destroyed.
    MoveMent().Reset();
}

void FishRandomMovement::Update() {
    const float dt = Time::deltaTime();
    // With the defaults the yaw swings between -10 and 10 degrees, half of rotationRange to each
    // side. Its phase advances per frame and not by dt, so the swing's period depends on the frame
    // rate.
    randomDirection = {0, baseDirection + std::sin(timeVar) * rotationRange * 0.5f, 0};
    timeVar += step;
    speed = Random::Range(minSpeed, maxSpeed);
    Transform* t = transform();
    const Vector3 offset = t->position() - InitPos;
    // Rotations and the move are in the object's own axes.
    const Vector3 turn = offset.magnitude() > ClampRadius
                             ? Quaternion::LookRotation(offset.normalized(), Vector3::up()).eulerAngles()
                             : randomDirection;
    // The turn is a rate, not a heading: at a dt of 0.02 a yaw of 10 degrees rotates the mover by
    // 2. It is applied before the step below, which therefore uses the new rotation.
    t->SetLocalRotation(t->localRotation() * Quaternion::Euler(turn * (dt * 10)));
    t->SetPosition(t->position() + t->TransformDirection(t->forward() * (speed * dt)));
}

}  // namespace DemoGame
