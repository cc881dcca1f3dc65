/*
 * Adds or removes one set element and reverses that, each action holding its own element and a
 * plain pointer to a set it does not own.
 */
#pragma once
// Undo actions over hash sets: an element added or removed. The set must outlive the actions.
#include <unordered_set>

#include "devtools/editor/BaseUndoAction.h"

namespace Tools {

template <class T>
class AddHashSetElementUndoAction : public BaseUndoAction {
public:
    AddHashSetElementUndoAction(std::unordered_set<T>& set, T element)
        : set(&set), element(std::move(element)) {}
    void Undo() override {
        // Erasing an absent element does nothing, so a repeated Undo leaves the set as it is.
        set->erase(element);
        BaseUndoAction::Undo();
    }
    void Redo() override {
        set->insert(element);
        BaseUndoAction::Redo();
    }

    std::unordered_set<T>* set;
    T element;
};

template <class T>
class RemoveHashSetElementUndoAction : public BaseUndoAction {
public:
    RemoveHashSetElementUndoAction(std::unordered_set<T>& set, T element)
        : set(&set), element(std::move(element)) {}
    void Undo() override {
        // Only membership comes back, since an unordered set has no position to restore.
        set->insert(element);
        BaseUndoAction::Undo();
    }
    void Redo() override {
        set->erase(element);
        BaseUndoAction::Redo();
    }

    std::unordered_set<T>* set;
    T element;
};

}  // namespace Tools
