#pragma once
// Named states, one current state, explicit changes with pooled parameters, and the frame ticks
// and named events forwarded to the current state. Main thread only.
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

#include "core/statemachine/State.h"

namespace Framework::SM {

class StateMachine {
public:
    using ITuple = Framework::Utils::NonOrlax::ITuple;
    using TupleRef = Framework::Utils::NonOrlax::TupleRef;

    explicit StateMachine(void* owner) : m_owner(owner) {}
    StateMachine(const StateMachine&) = delete;
    StateMachine& operator=(const StateMachine&) = delete;

    // Never used by the machine; states reach their owner through it.
    void* owner() const { return m_owner; }
    State* currState() const { return m_currState; }
    std::string_view currStateName() const { return m_currState ? m_currState->Name() : std::string_view(); }

    // Builds a T with (this machine, instParams), closes instParams, and registers the state under
    // its Name. A name already registered throws std::invalid_argument; the new state is dropped.
    template <class T>
    requires std::is_base_of_v<State, T>
    void AddState(const TupleRef& instParams = nullptr) {
        auto state = std::make_unique<T>(*this, instParams.get());
        if (instParams) instParams->Close();
        Register(std::move(state));
    }

    // Logs an error and returns null when no state has the name.
    State* FindState(std::string_view stateName) const;
    void RemoveState(std::string_view stateName);
    // The current state cannot be removed. A removed state is destroyed without Dispose.
    void RemoveState(State* state);
    // Closes enterParams after a change; leaves them open when nothing changes.
    void ChangeState(std::string_view stateName, const TupleRef& enterParams = nullptr,
                     bool reEnterSelf = false);
    // Params stay open.
    void NotifyEvent(std::string_view eventName, ITuple* Params);
    void Update(float deltaTime);
    void FixedTick(float deltaTime);
    void LateUpdate(float deltaTime);
    // Exits the current state with "", disposes every state and forgets them; the machine can be
    // filled again.
    void Dispose();

private:
    void Register(std::unique_ptr<State> state);

    std::map<std::string, std::unique_ptr<State>, std::less<>> m_states;
    State* m_currState = nullptr;
    void* m_owner;
};

}  // namespace Framework::SM
