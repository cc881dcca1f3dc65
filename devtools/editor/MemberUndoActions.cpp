/*
 * Writes the old or the new value of one member through its MemberInfo, and folds a newer edit
 * into an older one. Both classes share one merge template, which takes the class and its
 * member-info pointer as arguments.
 */
#include "devtools/editor/MemberUndoActions.h"

#include "core/extensions/ObjectExtensiton.h"

namespace Tools {
namespace {

// Gives 0 for no merge, 1 for merged and -1 for cancelled. An edit 1 to 2 followed by 2 to 5
// becomes 1 to 5; a later 5 to 1 then gives -1.
template <class A, auto Member>
std::int32_t MergeSameMember(A& self, IUndoAction& newer) {
    auto* next = dynamic_cast<A*>(&newer);
    if (!next || next->target != self.target || next->*Member != self.*Member) return 0;
    // The member is back where it was before this step: the step and the edit vanish together.
    if (ObjectExtensiton::IsSameAs(self.origValue, next->value)) return -1;
    self.value = next->value;
    return 1;
}

}  // namespace

void FieldUndoAction::Undo() {
    fieldInfo->SetValue(target, origValue);
    BaseUndoAction::Undo();
}

void FieldUndoAction::Redo() {
    fieldInfo->SetValue(target, value);
    BaseUndoAction::Redo();
}

std::int32_t FieldUndoAction::Merge(IUndoAction& newer) {
    return MergeSameMember<FieldUndoAction, &FieldUndoAction::fieldInfo>(*this, newer);
}

void PropertyUndoAction::Undo() {
    propertyInfo->SetValue(target, origValue);
    BaseUndoAction::Undo();
}

void PropertyUndoAction::Redo() {
    propertyInfo->SetValue(target, value);
    BaseUndoAction::Redo();
}

std::int32_t PropertyUndoAction::Merge(IUndoAction& newer) {
    return MergeSameMember<PropertyUndoAction, &PropertyUndoAction::propertyInfo>(*this, newer);
}

}  // namespace Tools
