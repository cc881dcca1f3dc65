/*
 * Keeps toggles and their group consistent. A toggle turning on tells its group, which turns the
 * others off through their own setters; turning off never calls back into the group, so this does
 * not recurse.
 */
#include "engine/ui/UIToggle.h"

namespace OrlaxEngine::UI {

void Toggle::SetGroup(ToggleGroup* group) {
    // Leaving first means rejoining the same group does not list the toggle twice.
    if (ToggleGroup* old = m_group.Get()) old->Unregister(this);
    m_group = group;
    if (group) {
        group->Register(this);
        if (m_isOn) group->NotifyToggleOn(this, true);
    }
}

void Toggle::Set(bool on, bool notify) {
    if (on == m_isOn) return;
    ToggleGroup* g = m_group.Get();
    // The last toggle on in a group that needs one stays on.
    if (!on && g && !g->allowSwitchOff && g->AnyTogglesOn() && g->ActiveToggles().size() == 1) return;
    m_isOn = on;
    // The others go off before this toggle's own listeners run, so they see the group settled.
    if (on && g) g->NotifyToggleOn(this, notify);
    if (notify) onValueChanged.Invoke(m_isOn);
}

bool ToggleGroup::AnyTogglesOn() const {
    for (Toggle* t : m_toggles)
        if (t->isOn()) return true;
    return false;
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (Toggle* t : m_toggles)
        if (t->isOn()) out.push_back(t);
    return out;
}

void ToggleGroup::NotifyToggleOn(Toggle* on, bool notify) {
    const bool keep = allowSwitchOff;
    allowSwitchOff = true;  // let the others go off
    // Iterates over a copy because listeners may make toggles join or leave the group.
    for (Toggle* t : std::vector<Toggle*>(m_toggles))
        if (t != on) notify ? t->SetIsOn(false) : t->SetIsOnWithoutNotify(false);
    allowSwitchOff = keep;
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
    const bool keep = allowSwitchOff;
    // Lifts the rule that would otherwise keep the last toggle on.
    allowSwitchOff = true;
    for (Toggle* t : std::vector<Toggle*>(m_toggles))
        sendCallback ? t->SetIsOn(false) : t->SetIsOnWithoutNotify(false);
    allowSwitchOff = keep;
}

}  // namespace OrlaxEngine::UI
