/*
 * Plays the fishing loop as states that hand over by name: initialize, idle, cast, hook, then
 * battle or directly fishing, result, and idle again. Enter methods set up camera, rod and timers;
 * Update methods count down or wait for a press and then request the next state. The states reach
 * the rod, cameras and effects through class-wide instances and check them for null. The caught
 * fish passes from fishing to result by way of the rod.
 */
#include "devtools/demo/DemoGameStates.h"

#include <algorithm>

#include "core/statemachine/StateMachine.h"
#include "devtools/demo/DemoCameraCtrl.h"
#include "devtools/demo/DemoFishFactory.h"
#include "devtools/demo/DemoRodCtrl.h"
#include "devtools/demo/DemoSfxManager.h"
#include "engine/events/Input.h"
#include "engine/maths/Mathf.h"
#include "engine/maths/Random.h"
#include "engine/objects/Transform.h"
#include "engine/objects/Zorvid.h"
#include "engine/runtime/Debug.h"
#include "graphics/WaterRippleCamera.h"

namespace DemoGame {

using namespace OrlaxEngine;

namespace {

// The flow needs its actors; one that is gone (the scene is being torn down) is skipped.
DemoRodCtrl* Rod() {
    return DemoRodCtrl::Instance();
}

void SetCamera(e_DemoCameraType type) {
    if (DemoCameraCtrl* cameras = DemoCameraCtrl::Instance()) cameras->SetCamera(type);
}

Animator* RodAnimator() {
    DemoRodCtrl* rod = Rod();
    return rod ? rod->animator : nullptr;
}

void CrossFadeRod(const char* state, float duration) {
    if (Animator* animator = RodAnimator()) animator->CrossFade(state, duration);
}

void SetRodSpeed(float speed) {
    if (Animator* animator = RodAnimator()) animator->speed = speed;
}

// The line's end, and the water's ripples, follow the hooked fish.
void FollowMover(DemoRodCtrl& rod, const Ref<FishRandomMovement>& move) {
    FishRandomMovement* mover = move.Get();
    if (!mover) return;
    const Vector3 p = mover->transform()->position();
    rod.setLineEndPos(p);
    if (auto* ripples = Orvane::Experimental::WaterRippleCamera::Instance)
        if (Transform* ripple = ripples->ripple.Get()) ripple->SetPosition(p);
}

Transform* RodTransform(const DemoRodCtrl& rod) {
    return rod.GetRod() ? rod.GetRod()->transform() : nullptr;
}

// The rod's world angles: its local x and y, and the given z.
void TiltRod(Transform* rod, float z) {
    const Vector3 local = rod->localEulerAngles();
    rod->SetEulerAngles({local.x, local.y, z});
}

}  // namespace

// True just in the frame where the button goes down or the first touch begins, so a finger kept
// down does not run through several states.
bool DemoGameState::Pressed() {
    if (Input::GetMouseButtonDown(0)) return true;
    return Input::touchCount() > 0 && Input::GetTouch(0).phase == TouchPhase::Began;
}

// Looks at the first touch only. A touch can still be listed in the frame it ends, so the ended
// and canceled phases count as released.
bool DemoGameState::Held() {
    if (Input::GetMouseButton(0)) return true;
    if (Input::touchCount() == 0) return false;
    const TouchPhase phase = Input::GetTouch(0).phase;
    return phase != TouchPhase::Ended && phase != TouchPhase::Canceled;
}

void DemoGameState::ChangeState(std::string_view name) {
    m_machine->ChangeState(name, nullptr, true);
}

void DemoGameStateInitialize::Update(float) {
    ChangeState(EnumDemoGameState::IDLE);
}

// Puts back what the previous round changed: the free camera, the idle animation and the bait that
// the fishing state hid.
void DemoGameStateIdle::Enter(ITuple*, std::string_view) {
    Debug::Trace("Enter Idle");  // the run prints each state change itself
    SetCamera(e_DemoCameraType::CameraFree);
    if (Animator* animator = RodAnimator()) animator->Play("Idle01");
    if (DemoRodCtrl* rod = Rod()) rod->SetBaitEnable(true);
}

void DemoGameStateIdle::Exit(std::string_view) {
    Debug::Trace("Exit Idle");
}

void DemoGameStateIdle::Update(float) {
    if (Pressed()) ChangeState(EnumDemoGameState::CAST);
}

// Runs on both entering and leaving, so a cast left halfway does not carry its timers into the
// next one.
void DemoGameStateCast::Reset() {
    isCastEnd = false;
    CastLeftTime = CastAnimationLength;
    hookLeftTime = 0;
}

void DemoGameStateCast::Enter(ITuple*, std::string_view) {
    Reset();
    CrossFadeRod("Cast", 0.1f);
    SetCamera(e_DemoCameraType::CameraLockRod);
}

void DemoGameStateCast::Exit(std::string_view) {
    Reset();
}

// Runs two timers in turn: the cast animation, then a random wait of 3 to 10 for a bite. The frame
// that ends the cast returns early, so the wait begins to count on the next frame.
void DemoGameStateCast::Update(float dt) {
    if (!isCastEnd) {
        CastLeftTime -= dt;
        if (CastLeftTime < 0) {
            isCastEnd = true;
            hookLeftTime = Random::Range(3.0f, 10.0f);
            CrossFadeRod("Idle02", 0.2f);
        }
        return;
    }
    hookLeftTime -= dt;
    if (hookLeftTime < 0) ChangeState(EnumDemoGameState::HOOK);
}

void DemoGameStateHook::Enter(ITuple*, std::string_view) {
    // The mover and the line's end get the same point, so the line starts out where the fish is.
    constexpr Vector3 kBite{0, -1, 20};
    // The state object is used again on each pass, so the flag from the last strike has to be
    // cleared.
    m_PreEnterBattle = false;
    CrossFadeRod("Shake", 0.2f);
    m_move = FishRandomMovement::GetRandomMovement(kBite, 2, 3);
    if (DemoRodCtrl* rod = Rod()) {
        rod->setLineEndPos(kBite);
        rod->setLineBlend(1);
    }
    SetCamera(e_DemoCameraType::CameraLockHook);
}

void DemoGameStateHook::Exit(std::string_view) {
    // Lets go of this state's reference only; the mover is shared, and the battle state asks for
    // it again.
    m_move.Reset();
}

void DemoGameStateHook::Update(float dt) {
    DemoRodCtrl* rod = Rod();
    if (!rod) return;
    FollowMover(*rod, m_move);
    // After a successful strike the rod bends before the battle begins, and further presses are
    // ignored. Each frame asks for 10 * dt more, about 0.17 at 60 frames a second, until the bend
    // reaches 0.99.
    if (m_PreEnterBattle) {
        if (rod->GetRodBend() < 0.99f)
            rod->AddRodBend(10 * dt);
        else
            ChangeState(EnumDemoGameState::BATTLE);
        return;
    }
    if (!Pressed()) return;
    // With 10 excluded, the draws 0 to 8 lead to battle and 9 goes directly to fishing, so nine
    // presses in ten give a fight.
    if (Random::Range(0, 10) < 9)
        m_PreEnterBattle = true;
    else
        ChangeState(EnumDemoGameState::FISHING);
}

void DemoGameStateBattle::Enter(ITuple*, std::string_view) {
    Debug::Trace("Enter Battle");
    SetCamera(e_DemoCameraType::CameraBattleFish);
    CrossFadeRod("TurnReel", 0.2f);
    if (DemoRodCtrl* rod = Rod()) rod->SetRodBendLayer(1);
    m_move = FishRandomMovement::GetRandomMovement();
    // The battle lasts until this runs out, whatever the player holds or however far the rod is
    // bent.
    battleTime = 10;
}

void DemoGameStateBattle::Exit(std::string_view) {
    Debug::Trace("Exit Battle");
}

void DemoGameStateBattle::Update(float dt) {
    if (DemoRodCtrl* rod = Rod()) {
        if (FishRandomMovement* mover = m_move.Get()) {
            FollowMover(*rod, m_move);
            if (DemoSfxManager* sfx = DemoSfxManager::Instance()) sfx->SetBindMove(rod->RodLineEnd);
            if (Transform* t = RodTransform(*rod)) {
                // Turns the sideways offset between rod and fish into a tilt: 2.5 units give 0.5
                // and so 20 degrees, and from 5 units on the clamp holds it at 40.
                const float d =
                    std::clamp((t->position().x - mover->transform()->position().x) * 0.2f, -1.0f, 1.0f);
                TiltRod(t, 40 * d);
            }
        }
        const bool held = Held();
        // Holding adds bend three times as fast as letting go takes it away.
        rod->AddRodBend(held ? 3 * dt : -dt);
        // Holding also stops the rod's animation. The battle can end in that condition, so
        // DemoGameStateFishing::Enter sets the speed back to 1.
        SetRodSpeed(held ? 0 : 1);
    }
    // Counts outside the rod check, so the battle still ends when the rod is gone.
    battleTime -= dt;
    if (battleTime < 0) ChangeState(EnumDemoGameState::FISHING);
}

void DemoGameStateFishing::Enter(ITuple*, std::string_view) {
    // Set before the early return, so that Update can reach the result state even without a rod.
    FishingLeftTime = FishingAnimationLength;
    DemoRodCtrl* rod = Rod();
    if (!rod) return;
    if (DemoSfxManager* sfx = DemoSfxManager::Instance()) {
        // Undoes the binding that the battle state renews each frame, then places the splash where
        // the line ends.
        sfx->SetBindMove(nullptr);
        sfx->SetSplash(rod->lineEndPos());
    }
    DemoFish* fish = DemoFishFactory::Instance() ? DemoFishFactory::Instance()->GetCheapFish() : nullptr;
    // One factor for all three axes keeps the fish's proportions while its size varies.
    const float s = Random::Range(0.3f, 1.0f);
    if (fish) fish->transform()->SetLocalScale({s, s, s});
    rod->setLineBlend(0);
    rod->SetRodBendLayer(0);
    SetRodSpeed(1);
    rod->SetBaitEnable(false);
    rod->AddFish(fish);
    CrossFadeRod("Zero", 0.2f);
    SetCamera(e_DemoCameraType::CameraLockFish);
}

void DemoGameStateFishing::Update(float dt) {
    FishingLeftTime -= dt;
    if (Transform* t = Rod() ? RodTransform(*Rod()) : nullptr) {
        // Removes a share of the remaining angle each frame. With z = 350 and dt = 0.02 the way to
        // 0 is +10 and the share 0.2, so z becomes 352. The clamp to 1 keeps a long frame from
        // swinging past zero.
        const float z = t->localEulerAngles().z;
        // The angle reads 0..360: a tilt below zero eases back the short way, not through 180.
        TiltRod(t, z + std::clamp(10 * dt, 0.0f, 1.0f) * Mathf::DeltaAngle(z, 0));
    }
    if (FishingLeftTime < 0) ChangeState(EnumDemoGameState::RESULT);
}

void DemoGameStateResult::Enter(ITuple*, std::string_view) {
    DemoFish* fish = Rod() ? Rod()->GetFish() : nullptr;
    if (fish && fish->animator) fish->animator->CrossFade("Zero", 0.1f);
}

// The fish is shown only during this state; clearing it on exit leaves the rod without a catch for
// the next round.
void DemoGameStateResult::Exit(std::string_view) {
    if (DemoRodCtrl* rod = Rod()) rod->ClearFish();
}

void DemoGameStateResult::Update(float) {
    if (Pressed()) ChangeState(EnumDemoGameState::IDLE);
}

}  // namespace DemoGame
