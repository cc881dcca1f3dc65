/*
 * Owns states by name and routes frame ticks and events to the one that is current. A state enters
 * the map through Register and becomes current only through ChangeState, which runs the old
 * state's Exit, switches the pointer, then runs the new state's Enter. The raw current pointer
 * refers to an entry of the map, so removal refuses that state and Dispose clears the pointer
 * before the states are destroyed.
 */
#include "core/statemachine/StateMachine.h"

#include "core/logging/CLogger.h"

namespace Framework::SM {

using Framework::Log::CLogger;

void StateMachine::Register(std::unique_ptr<State> state) {
    std::string name(state->Name());
    // emplace leaves an existing entry alone, so without this check a duplicate would be dropped
    // silently.
    if (m_states.count(name))
        throw std::invalid_argument("StateMachine->AddState state already added : " + name);
    m_states.emplace(std::move(name), std::move(state));
}

State* StateMachine::FindState(std::string_view stateName) const {
    auto it = m_states.find(stateName);
    if (it != m_states.end()) return it->second.get();
    CLogger::LogError("StateMachine->RemoveState can't find state : " + std::string(stateName));
    return nullptr;
}

void StateMachine::RemoveState(std::string_view stateName) {
    RemoveState(FindState(stateName));
}

void StateMachine::RemoveState(State* state) {
    if (!state) return;
    if (state == m_currState) {
        CLogger::LogError("StateMachine->RemoveState can't remove current state : " +
                          std::string(state->Name()));
        return;
    }
    // The pointer must still be valid, as its Name is read here. Comparing the stored pointer as
    // well keeps a different state that merely shares the name.
    auto it = m_states.find(state->Name());
    if (it != m_states.end() && it->second.get() == state) m_states.erase(it);
}

void StateMachine::ChangeState(std::string_view stateName, const TupleRef& enterParams, bool reEnterSelf) {
    State* next = FindState(stateName);
    if (!next) {
        CLogger::LogError("Can't find state : " + std::string(stateName));
        return;
    }
    // Copies: a nested change inside Enter may remove or replace the previous state.
    std::string preStateName(currStateName());
    std::string nextStateName(next->Name());
    if (!reEnterSelf && preStateName == nextStateName) return;
    if (m_currState) m_currState->Exit(nextStateName);
    // Switched before Enter, so a nested ChangeState inside Enter leaves the new state, not the
    // old one.
    m_currState = next;
    next->Enter(enterParams.get(), preStateName);
    if (enterParams) enterParams->Close();
}

void StateMachine::NotifyEvent(std::string_view eventName, ITuple* Params) {
    if (m_currState) m_currState->OnEvent(eventName, Params);
}

void StateMachine::Update(float deltaTime) {
    if (m_currState) m_currState->Update(deltaTime);
}
void StateMachine::FixedTick(float deltaTime) {
    if (m_currState) m_currState->FixedTick(deltaTime);
}
void StateMachine::LateUpdate(float deltaTime) {
    if (m_currState) m_currState->LateUpdate(deltaTime);
}

void StateMachine::Dispose() {
    if (m_currState) {
        // The pointer is still set here, so the state can see itself as current while it exits.
        m_currState->Exit("");
        m_currState = nullptr;
    }
    // Moved out first so a state's Dispose that touches the machine cannot break the walk.
    auto states = std::move(m_states);
    m_states.clear();
    for (auto& [name, state] : states) state->Dispose();
}

}  // namespace Framework::SM
