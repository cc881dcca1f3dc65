/*
 * Applies each list change through IUndoList and then calls the base action, which is not reached
 * when the list throws. Removal goes by value, while insertion and replacement go by index.
 */
#include "devtools/editor/ListUndoActions.h"

namespace Tools {
namespace {
// The index `to` counts in the list after the removal: moving 0 to 2 in a, b, c leaves b, c, and
// inserting at 2 gives b, c, a.
void Move(IUndoList& list, std::int32_t from, std::int32_t to) {
    const Framework::Value element = list.Get(from);
    list.Remove(element);
    list.Insert(to, element);
}
}  // namespace

void AddListElementUndoAction::Undo() {
    list->Remove(element);
    BaseUndoAction::Undo();
}

void AddListElementUndoAction::Redo() {
    list->Add(element);
    BaseUndoAction::Redo();
}

void RemoveListElementUndoAction::Undo() {
    list->Insert(index, element);
    BaseUndoAction::Undo();
}

void RemoveListElementUndoAction::Redo() {
    list->Remove(element);
    BaseUndoAction::Redo();
}

void SetListElementUndoAction::Undo() {
    list->Set(index, origElement);
    BaseUndoAction::Undo();
}

void SetListElementUndoAction::Redo() {
    list->Set(index, element);
    BaseUndoAction::Redo();
}

void SwitchListElementUndoAction::Undo() {
    Move(*list, index, origIndex);
    BaseUndoAction::Undo();
}

void SwitchListElementUndoAction::Redo() {
    Move(*list, origIndex, index);
    BaseUndoAction::Redo();
}

}  // namespace Tools
