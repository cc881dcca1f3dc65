/*
 * Runs a list of child actions as one undo step and folds a newer batch into it when both edit the
 * same members. Undo walks the children backwards and Redo forwards, so children that depend on
 * each other meet the state they expect. Merge first checks each pair of children and only then
 * writes values, so a refused merge leaves this batch unchanged.
 */
#include "devtools/editor/BatchUndoAction.h"

#include <algorithm>
#include <optional>
#include <typeinfo>

#include "core/extensions/ObjectExtensiton.h"
#include "devtools/editor/MemberUndoActions.h"

namespace Tools {
namespace {

// The parts of a member edit that merging looks at, for exactly the two member action classes.
struct MemberEdit {
    void* target;
    const Framework::Reflection::MemberInfo* member;
    Framework::Value* value;
    const Framework::Value* origValue;
};

// The types are compared exactly, so a subclass of either action gives nullopt and its batch is
// not merged. The value pointers reach into the action itself, which lets Merge rewrite it.
std::optional<MemberEdit> EditOf(IUndoAction& action) {
    if (typeid(action) == typeid(FieldUndoAction)) {
        auto& a = static_cast<FieldUndoAction&>(action);
        return MemberEdit{a.target, a.fieldInfo, &a.value, &a.origValue};
    }
    if (typeid(action) == typeid(PropertyUndoAction)) {
        auto& a = static_cast<PropertyUndoAction&>(action);
        return MemberEdit{a.target, a.propertyInfo, &a.value, &a.origValue};
    }
    return std::nullopt;
}

}  // namespace

BatchUndoAction::BatchUndoAction(const std::vector<std::shared_ptr<IUndoAction>>& actions) {
    for (const auto& a : actions) AddAction(a);
}

// Children are compared by shared_ptr identity, so two separate but equal edits both stay.
void BatchUndoAction::AddAction(const std::shared_ptr<IUndoAction>& action) {
    if (std::find(m_actions.begin(), m_actions.end(), action) == m_actions.end()) m_actions.push_back(action);
}

void BatchUndoAction::RemoveAction(const std::shared_ptr<IUndoAction>& action) {
    if (auto at = std::find(m_actions.begin(), m_actions.end(), action); at != m_actions.end())
        m_actions.erase(at);
}

void BatchUndoAction::Undo() {
    for (auto it = m_actions.rbegin(); it != m_actions.rend(); ++it) (*it)->Undo();
    BaseUndoAction::Undo();
}

void BatchUndoAction::Redo() {
    for (const auto& a : m_actions) a->Redo();
    BaseUndoAction::Redo();
}

std::int32_t BatchUndoAction::Merge(IUndoAction& newer) {
    auto* next = dynamic_cast<BatchUndoAction*>(&newer);
    if (!next || next->m_actions.empty() || next->m_actions.size() != m_actions.size()) return 0;
    const std::size_t n = m_actions.size();
    std::vector<MemberEdit> mine, theirs;
    mine.reserve(n);
    theirs.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        IUndoAction& a = *m_actions[i];
        IUndoAction& b = *next->m_actions[i];
        if (typeid(a) != typeid(b)) return 0;
        auto ea = EditOf(a);
        auto eb = EditOf(b);
        if (!ea || !eb) return 0;
        mine.push_back(*ea);
        theirs.push_back(*eb);
    }
    // The result is -1 only when every pair returns to its old value. After x 0 to 1 and y 0 to 1,
    // a newer x 1 to 0 and y 1 to 2 gives 1 and leaves the batch with x at 0 and y at 2.
    bool allCancel = true;
    for (std::size_t i = 0; i < n; ++i) {
        if (mine[i].target != theirs[i].target || mine[i].member != theirs[i].member) return 0;
        allCancel = ObjectExtensiton::IsSameAs(*mine[i].origValue, *theirs[i].value) && allCancel;
    }
    if (allCancel) return -1;
    for (std::size_t i = 0; i < n; ++i) *mine[i].value = *theirs[i].value;
    return 1;
}

}  // namespace Tools
