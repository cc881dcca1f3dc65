/*
 * Fills labels from the language tables and listens for language events. LanguageHelper refreshes
 * when enabled, when given a new record and when the language changes, and a dirty flag skips
 * refreshes with nothing new to show. TextLocalize listens for a separate reset event. Both keep
 * the handle from registration and use it to unregister on destruction.
 */
#include "presentation/text/LanguageHelper.h"

#include <exception>
#include <vector>

#include "datapool/DataPoolProxy.h"
#include "engine/objects/Transform.h"
#include "engine/objects/Zorvid.h"
#include "engine/runtime/Debug.h"
#include "engine/ui/UIText.h"
#include "engine/ui/UITextMeshPro.h"

using namespace OrlaxEngine;

void LanguageHelper::Awake() {
    handle = GameEventManager::Instance().RegisterEvent(
        kChangeLanguageEvent, GameEventHandler::Bind<&LanguageHelper::OnChangeLanguage>(this));
    text = GetComponent<UI::Text>();
}

void LanguageHelper::OnDestroy() {
    // An empty handle means Awake never registered, so there is nothing to remove.
    if (!handle) return;
    GameEventManager::Instance().RemoveEvent(kChangeLanguageEvent, handle);
    handle = {};
}

void LanguageHelper::OnEnable() {
    RefreshContent();
}

// Marks the helper dirty before refreshing, since RefreshContent returns at once on a clean one.
void LanguageHelper::SetLanguageInfo(std::string table, std::string member, int recordId) {
    tab = std::move(table);
    param = std::move(member);
    id = recordId;
    isDirty = true;
    RefreshContent();
}

void LanguageHelper::OnChangeLanguage(const Framework::ValueArray&) {
    isDirty = true;
    RefreshContent();
}

// Looks up the record by table and id, then writes the chosen member's text to the plain label or,
// if there is none, to the TextMeshPro one. Empty names fall back to the defaults, so a helper
// with only id 7 set reads t_panellanguage of record 7 in panel_static_language.
void LanguageHelper::RefreshContent() {
    if (!isDirty) return;
    const std::string table = tab.empty() ? kDefaultTable : tab;
    const std::string member = param.empty() ? kDefaultMember : param;
    std::optional<DataPoolVariable> record;
    try {
        record = DataPoolProxy::Instance().FindByKey(E_DATA_POOL::LANGUAGE, table, id);
    } catch (const std::exception&) {
        record.reset();  // tables not open yet: the same as a missing record
    }
    if (record && record->IsValid()) {
        const std::string value = record->MemberOf(member).ToString();
        // Scripts may set up a helper on a hidden object, before it wakes and takes its label.
        if (UI::Text* label = text ? text.Get() : GetComponent<UI::Text>()) {
            label->text = value;
        } else if (auto* rich = GetComponent<UI::TextMeshProText>()) {
            rich->text = value;
        }
    } else {
        Debug::Log("[LanguageHelper] " + tab + " id : " + std::to_string(id) + " " + member + " error.  " +
                   GetUIPathInHierarchy(transform()));
    }
    // Cleared after a failed lookup as well, so enabling the object again does not retry; a
    // language change or SetLanguageInfo does.
    isDirty = false;
}

std::string LanguageHelper::GetUIPathInHierarchy(const Transform* object) {
    std::vector<std::string> names;
    // Collects names from the object up to the root; the loop below reads them backwards, giving
    // "Root/Panel/Label". A null object gives an empty path.
    for (const Transform* t = object; t; t = t->parent()) names.push_back(t->name());
    std::string path;
    for (auto it = names.rbegin(); it != names.rend(); ++it) path += (path.empty() ? "" : "/") + *it;
    return path;
}

void TextLocalize::Awake() {
    text = GetComponent<UI::Text>();
}

// Registers in Start rather than Awake, so a reset announced before Start does not reach this
// object.
void TextLocalize::Start() {
    handle = GameEventManager::Instance().RegisterEvent(
        kResetLanguageEvent, GameEventHandler::Bind<&TextLocalize::ParseLanguge>(this));
}

void TextLocalize::OnDestroy() {
    if (!handle) return;
    GameEventManager::Instance().RemoveEvent(kResetLanguageEvent, handle);
    handle = {};
}

void TextLocalize::OnEnable() {
    if (needRefresh) ParseLanguge({});
}

void TextLocalize::ParseLanguge(const Framework::ValueArray&) {
    if (!zorvid()->activeInHierarchy()) needRefresh = true;
}
