/*
 * Owns the demo's state machine and passes frame ticks and state changes on to it. Init has to run
 * first; without a machine those calls do nothing.
 */
#include "devtools/demo/DemoGame.h"

#include "devtools/demo/DemoGameStates.h"
#include "devtools/demo/FishRandomMovement.h"

namespace DemoGame {

void DemoGame::Init() {
    m_machine = std::make_unique<Framework::SM::StateMachine>(this);
    m_machine->AddState<DemoGameStateInitialize>();
    m_machine->AddState<DemoGameStateIdle>();
    m_machine->AddState<DemoGameStateCast>();
    m_machine->AddState<DemoGameStateHook>();
    m_machine->AddState<DemoGameStateBattle>();
    m_machine->AddState<DemoGameStateFishing>();
    m_machine->AddState<DemoGameStateResult>();
    // Comes after the states are added, so the machine has the state it is told to enter.
    ChangeState(EnumDemoGameState::INITIALIZE);
}

// The machine goes first, so the states are left before the mover they follow is removed. Clearing
// the singleton comes last because it can destroy this object.
void DemoGame::Dispose() {
    if (m_machine) m_machine->Dispose();
    // The states share one mover across passes; it goes with the demo.
    FishRandomMovement::ClearMovement();
    if (Instance() == this) LazySingleton::Dispose();
}

void DemoGame::Tick(float deltaTime) {
    if (m_machine) m_machine->Update(deltaTime);
}

void DemoGame::LateTick(float deltaTime) {
    if (m_machine) m_machine->LateUpdate(deltaTime);
}

void DemoGame::ChangeState(std::string_view stateName,
                           const Framework::SM::StateMachine::TupleRef& enterParams) {
    if (m_machine) m_machine->ChangeState(stateName, enterParams, true);
}

}  // namespace DemoGame
