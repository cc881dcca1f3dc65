#pragma once
// An on/off widget, optionally one of a group where at most one is on (exactly one unless the
// group allows switching all off).
#include <vector>

#include "engine/events/Event.h"
#include "engine/objects/Ref.h"
#include "engine/ui/UISelectable.h"

namespace OrlaxEngine::UI {

class ToggleGroup;

class Toggle : public Selectable,
               public EventSystems::IPointerClickHandler,
               public EventSystems::ISubmitHandler {
public:
    Event<bool> onValueChanged;

    bool isOn() const { return m_isOn; }
    void SetIsOn(bool on) { Set(on, true); }
    void SetIsOnWithoutNotify(bool on) { Set(on, false); }
    ToggleGroup* group() const { return m_group.Get(); }
    // Joins the group (leaving the old one); a toggle that is on turns the others off.
    void SetGroup(ToggleGroup* group);

    void OnPointerClick(EventSystems::PointerEventData& d) override {
        if (d.button == EventSystems::InputButton::Left) Flip();
    }
    void OnSubmit(EventSystems::BaseEventData&) override { Flip(); }

protected:
    void OnDestroy() override { SetGroup(nullptr); }

private:
    void Flip() {
        if (IsInteractable()) SetIsOn(!m_isOn);
    }
    void Set(bool on, bool notify);

    bool m_isOn = true;
    Ref<ToggleGroup> m_group;
};

class ToggleGroup : public Component {
public:
    bool allowSwitchOff = false;

    bool AnyTogglesOn() const;
    std::vector<Toggle*> ActiveToggles() const;
    void SetAllTogglesOff(bool sendCallback = true);
    const std::vector<Toggle*>& toggles() const { return m_toggles; }

private:
    friend class Toggle;
    void Register(Toggle* t) { m_toggles.push_back(t); }
    void Unregister(Toggle* t) { std::erase(m_toggles, t); }
    void NotifyToggleOn(Toggle* on, bool notify);

    std::vector<Toggle*> m_toggles;
};

}  // namespace OrlaxEngine::UI
