#pragma once
// The offline demo of the fishing loop: a machine of seven states that drives the rod, the
// fish, the cameras and the water effects of its scene through their class-wide instances.
// Main thread only.
#include <memory>

#include "core/statemachine/StateMachine.h"
#include "core/util/LazySingleton.h"

namespace DemoGame {

struct EnumDemoGameState {
    static constexpr const char* INITIALIZE = "INITIALIZE";
    static constexpr const char* IDLE = "IDLE";
    static constexpr const char* CAST = "CAST";
    static constexpr const char* HOOK = "HOOK";
    static constexpr const char* BATTLE = "BATTLE";
    static constexpr const char* FISHING = "FISHING";
    static constexpr const char* RESULT = "RESULT";
};

class DemoGame : public Framework::Utils::NonOrlax::LazySingleton<DemoGame> {
public:
    DemoGame() = default;

    // Builds the machine with its states and enters INITIALIZE.
    void Init();
    // Leaves the current state, drops the states and removes the fish mover; clears the
    // class-wide instance (destroying the object) only when this is that instance.
    void Dispose() override;
    void Tick(float deltaTime);
    void LateTick(float deltaTime);
    void FixedTick() {}
    // Always with re-entry: entering the current state again runs its Enter again.
    void ChangeState(std::string_view stateName,
                     const Framework::SM::StateMachine::TupleRef& enterParams = nullptr);

    std::unique_ptr<Framework::SM::StateMachine> m_machine;
};

}  // namespace DemoGame
