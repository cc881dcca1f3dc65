#pragma once
// An undo and redo history for an editor tool: the last 100 steps in a ring, the undone steps
// on a stack. Every record, undo and redo is announced through NotiDispatcher with a
// NotiType_Undo type and the action (a std::shared_ptr<IUndoAction>) as data. Main thread only.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "devtools/editor/BaseUndoAction.h"

namespace Tools {

enum class NotiType_Undo { Record = 0, Undo = 1, Redo = 2 };

class UndoManager {
public:
    static constexpr std::int32_t CAPACITY = 100;

    UndoManager();

    bool canUndo() const { return s_undoList[m_undoHead] != nullptr; }
    bool canRedo() const { return !s_redoStack.empty(); }

    // Enters a change that has already been applied; merges with the newest step when it can.
    void Record(std::shared_ptr<IUndoAction> undoAction);
    // Step back or forward once; nothing when there is nothing to do. An action that throws
    // leaves the history as it was (a failed redo stays on the redo stack).
    void Undo();
    void Redo();
    // Forgets everything; no notification.
    void Clear();

    std::int32_t undoHead() const { return m_undoHead; }
    std::size_t redoCount() const { return s_redoStack.size(); }

private:
    void PushUndo(std::shared_ptr<IUndoAction> action);
    void PopUndo();

    std::array<std::shared_ptr<IUndoAction>, CAPACITY> s_undoList;
    std::vector<std::shared_ptr<IUndoAction>> s_redoStack;  // newest at the back
    std::int32_t m_undoHead = 0;
};

}  // namespace Tools
