/*
 * Keeps undoable steps in a ring whose head is the newest step, and moves them to and from the
 * redo stack. An empty slot at the head means there is nothing to undo. Listeners are told after
 * both containers are up to date.
 */
#include "devtools/editor/UndoManager.h"

#include <stdexcept>

#include "devtools/editor/NotiDispatcher.h"
#include "engine/ui/GUIUtility.h"

namespace Tools {
namespace {
void Announce(NotiType_Undo type, const std::shared_ptr<IUndoAction>& action) {
    NotiDispatcher::Dispatch(type, Framework::Value::FromObject(action));
}
}  // namespace

UndoManager::UndoManager() {
    // Undo and redo steps together never exceed CAPACITY, so push_back in Undo needs no new memory
    // once the action has been undone.
    s_redoStack.reserve(CAPACITY);
}

void UndoManager::PushUndo(std::shared_ptr<IUndoAction> action) {
    if (canUndo()) {
        const std::int32_t merged = s_undoList[m_undoHead]->Merge(*action);
        if (merged == -1) {
            PopUndo();
            return;
        }
        if (merged != 0) return;
        // The head moves only when its slot is taken. In a full ring the next slot holds the
        // oldest step, which is overwritten: from 99 the head goes to 0.
        m_undoHead = (m_undoHead + 1) % CAPACITY;
    }
    s_undoList[m_undoHead] = std::move(action);
}

void UndoManager::PopUndo() {
    s_undoList[m_undoHead] = nullptr;
    // Adding CAPACITY first keeps the index from going negative: 0 becomes 99.
    m_undoHead = (m_undoHead + CAPACITY - 1) % CAPACITY;
}

void UndoManager::Record(std::shared_ptr<IUndoAction> undoAction) {
    if (!undoAction) throw std::invalid_argument("UndoManager::Record: no action");
    PushUndo(undoAction);
    s_redoStack.clear();
    Announce(NotiType_Undo::Record, undoAction);
}

void UndoManager::Undo() {
    if (!canUndo()) return;
    std::shared_ptr<IUndoAction> action = s_undoList[m_undoHead];
    action->Undo();
    s_redoStack.push_back(action);
    PopUndo();
    Announce(NotiType_Undo::Undo, action);
    OrlaxEngine::GUIUtility::SetKeyboardControl(0);
}

void UndoManager::Redo() {
    if (s_redoStack.empty()) return;
    std::shared_ptr<IUndoAction> action = s_redoStack.back();
    action->Redo();  // taken off the stack only once it has succeeded
    s_redoStack.pop_back();
    PushUndo(action);
    Announce(NotiType_Undo::Redo, action);
    OrlaxEngine::GUIUtility::SetKeyboardControl(0);
}

void UndoManager::Clear() {
    for (auto& slot : s_undoList) slot = nullptr;
    s_redoStack.clear();
    m_undoHead = 0;
}

}  // namespace Tools
