/*
 * Keeps a selected index into a public option list and mirrors that option's text into the
 * caption. Both setters go through Set, which clamps, stores, refreshes the caption and then may
 * notify. Clicks and submits only touch the expanded flag, and choosing a value does not close the
 * list.
 */
#pragma once
// A choice among options shown in a caption; a click opens the list (a record here).
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/events/Event.h"
#include "engine/objects/Ref.h"
#include "engine/ui/UISelectable.h"
#include "engine/ui/UIText.h"

namespace OrlaxEngine::UI {

class Dropdown : public Selectable,
                 public EventSystems::IPointerClickHandler,
                 public EventSystems::ISubmitHandler {
public:
    struct OptionData {
        std::string text;
        std::shared_ptr<Sprite> image;
    };

    std::vector<OptionData> options;
    Ref<Text> captionText;
    Event<int> onValueChanged;

    int value() const { return m_value; }
    // Clamped to the options; the caption follows.
    void SetValue(int v) { Set(v, true); }
    void SetValueWithoutNotify(int v) { Set(v, false); }
    void AddOptions(const std::vector<std::string>& texts) {
        for (const auto& t : texts) options.push_back({t, nullptr});
        // The first options added to an empty list make index 0 valid, so the caption needs
        // filling.
        RefreshShownValue();
    }
    void ClearOptions() {
        options.clear();
        // The index is reset directly, so onValueChanged is not raised.
        m_value = 0;
        RefreshShownValue();
    }
    // Needed after options is edited directly. An index past the end, as with an empty list,
    // blanks the caption.
    void RefreshShownValue() {
        if (Text* c = captionText.Get())
            c->text = m_value < static_cast<int>(options.size())
                          ? options[static_cast<std::size_t>(m_value)].text
                          : "";
    }
    bool isExpanded() const { return m_expanded; }
    // On a dropdown that is not interactable this also closes an open list.
    void Show() { m_expanded = IsInteractable(); }
    void Hide() { m_expanded = false; }

    void OnPointerClick(EventSystems::PointerEventData&) override { Show(); }
    void OnSubmit(EventSystems::BaseEventData&) override { Show(); }

private:
    void Set(int v, bool notify) {
        const int last = static_cast<int>(options.size()) - 1;
        // With 3 options, 7 becomes 2 and -1 becomes 0; with none, last is -1 and the result is 0.
        v = v < 0 ? 0 : (v > last ? (last < 0 ? 0 : last) : v);
        const bool changed = v != m_value;
        m_value = v;
        RefreshShownValue();
        // Raised last, so listeners see the new value and caption.
        if (changed && notify) onValueChanged.Invoke(m_value);
    }

    int m_value = 0;
    bool m_expanded = false;
};

}  // namespace OrlaxEngine::UI
