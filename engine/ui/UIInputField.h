/*
 * Holds a text and a focus flag and reports changes to both through events. Selection tries to
 * focus the field, SetText changes the text whether or not it is focused, and EndEdit drops focus
 * and reports the final text.
 */
#pragma once
#include <string>

#include "engine/events/Event.h"
#include "engine/ui/UISelectable.h"

namespace OrlaxEngine::UI {

// A text input widget. SetText stands for the user's typing, EndEdit for finishing; a submit
// while focused finishes too. A character limit above 0 cuts longer texts.
class InputField : public Selectable, public EventSystems::ISubmitHandler {
public:
    enum class ContentType { Standard, IntegerNumber, DecimalNumber, Alphanumeric, Password };

    int characterLimit = 0;
    ContentType contentType = ContentType::Standard;
    bool readOnly = false;

    const std::string& text() const { return m_text; }
    void SetText(std::string text) {
        if (characterLimit > 0 && static_cast<int>(text.size()) > characterLimit)
            text.resize(static_cast<std::size_t>(characterLimit));
        // Compared after the cut: with a limit of 3, setting "abcd" over "abc" raises no event.
        if (text == m_text) return;
        m_text = std::move(text);
        onValueChanged.Invoke(m_text);
    }
    // Skips the character limit as well as the event.
    void SetTextWithoutNotify(std::string text) { m_text = std::move(text); }
    void EndEdit() {
        // Focus is dropped before listeners run, so one that reactivates the field leaves it
        // focused.
        m_focused = false;
        onEndEdit.Invoke(m_text);
    }
    bool isFocused() const { return m_focused; }
    // Also takes focus away when the field is read-only or not interactable.
    void ActivateInputField() { m_focused = IsInteractable() && !readOnly; }
    // Unlike EndEdit, this does not raise onEndEdit.
    void DeactivateInputField() { m_focused = false; }

    void OnSelect(EventSystems::BaseEventData& d) override {
        Selectable::OnSelect(d);
        ActivateInputField();
    }
    void OnSubmit(EventSystems::BaseEventData&) override {
        if (m_focused) EndEdit();
    }

    Event<const std::string&> onValueChanged;
    Event<const std::string&> onEndEdit;

private:
    std::string m_text;
    bool m_focused = false;
};

}  // namespace OrlaxEngine::UI
