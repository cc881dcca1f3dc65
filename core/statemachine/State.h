#pragma once
#include <string_view>

#include "core/reflection/ITuple.h"

namespace Framework::SM {

class StateMachine;

// A named state. Subclasses take (StateMachine&, ITuple* instParams) in their constructor, which
// is how StateMachine::AddState builds them; instParams is closed after construction.
class State {
public:
    State(StateMachine& machine, Framework::Utils::NonOrlax::ITuple* instParams) : m_machine(&machine) {
        (void)instParams;
    }
    virtual ~State() = default;
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    // The state's key in its machine; must stay the same for the state's life.
    virtual std::string_view Name() const = 0;
    // Called once when the machine is disposed.
    virtual void Dispose() = 0;
    // preStateName is "" when no state was current.
    virtual void Enter(Framework::Utils::NonOrlax::ITuple* enterParams, std::string_view preStateName) = 0;
    // nextStateName is "" when the machine is disposed.
    virtual void Exit(std::string_view nextStateName) = 0;
    virtual void Update(float deltaTime) = 0;
    virtual void FixedTick(float deltaTime) = 0;
    virtual void LateUpdate(float deltaTime) = 0;
    virtual void OnEvent(std::string_view eventName, Framework::Utils::NonOrlax::ITuple* Params) = 0;

protected:
    StateMachine* m_machine;
};

}  // namespace Framework::SM
