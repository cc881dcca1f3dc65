/*
 * Declares two components that follow language switches, each on its own event. LanguageHelper
 * holds the address of a table record and writes its text to a label, while TextLocalize keeps
 * only a flag.
 */
#pragma once
// Labels filled from the language tables, refilled when the game switches language.
#include <string>

#include "core/events/GameEventManager.h"
#include "engine/objects/Component.h"
#include "engine/objects/Ref.h"

namespace OrlaxEngine {
class Transform;
namespace UI {
class Text;
}
}  // namespace OrlaxEngine

class LanguageHelper : public OrlaxEngine::Component {
public:
    // Registration and removal both use this constant; the spelling is part of the event's key.
    static constexpr const char* kChangeLanguageEvent = "UI_COMMOM_CHANGE_LANGUAGE";
    static constexpr const char* kDefaultTable = "panel_static_language";
    static constexpr const char* kDefaultMember = "t_panellanguage";

    // Table, member and record id of the text. Empty tab or param selects the default above; set
    // them through SetLanguageInfo to have the label refilled.
    std::string tab;
    std::string param;
    int id = 0;

    void SetLanguageInfo(std::string table, std::string member, int recordId);
    void OnChangeLanguage(const Framework::ValueArray& args);
    void RefreshContent();
    // Names from the root down, joined by "/".
    static std::string GetUIPathInHierarchy(const OrlaxEngine::Transform* object);

    bool dirty() const { return isDirty; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    // Starts true so that the first OnEnable fills the label.
    bool isDirty = true;
    GameEventHandler handle;
    // Empty until Awake; RefreshContent then looks the label up itself.
    OrlaxEngine::Ref<OrlaxEngine::UI::Text> text;
};

// Notes that a language reset happened while its object was hidden.
class TextLocalize : public OrlaxEngine::Component {
public:
    static constexpr const char* kResetLanguageEvent = "C_UI_RESET_LANGUAGE";
    static inline std::string currentLanguage = "default";

    int languageID = 0;

    void ParseLanguge(const Framework::ValueArray& args);
    bool needsRefresh() const { return needRefresh; }

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    GameEventHandler handle;
    OrlaxEngine::Ref<OrlaxEngine::UI::Text> text;
    bool needRefresh = true;
};
