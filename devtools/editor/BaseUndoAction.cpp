/*
 * Implements a callback list that is never changed in place: add and remove copy it, edit the copy
 * and swap it in atomically, while Invoke and size read whichever list is current.
 */
#include "devtools/editor/BaseUndoAction.h"

#include <algorithm>

namespace Tools {

// Starts with an empty list, not null, so the other methods can dereference it unchecked.
UndoCallbackList::UndoCallbackList() : m_list(std::make_shared<const List>()) {}

void UndoCallbackList::add(const UndoCallback& callback) {
    auto current = m_list.load();
    std::shared_ptr<const List> next;
    do {
        // Copied inside the loop because a failed exchange reloads current; reusing the old copy
        // would lose another thread's change.
        auto copy = std::make_shared<List>(*current);
        copy->push_back(callback);
        next = std::move(copy);
    } while (!m_list.compare_exchange_weak(current, next));
}

void UndoCallbackList::remove(const UndoCallback& callback) {
    auto current = m_list.load();
    std::shared_ptr<const List> next;
    do {
        auto at = std::find(current->rbegin(), current->rend(), callback);
        if (at == current->rend()) return;
        auto copy = std::make_shared<List>(*current);
        // Turns the reverse position into an index: for A, B, A, removing A gives a distance of 3,
        // so index 2 goes and the first A stays.
        copy->erase(copy->begin() + (std::distance(at, current->rend()) - 1));
        next = std::move(copy);
    } while (!m_list.compare_exchange_weak(current, next));
}

void UndoCallbackList::Invoke() const {
    // Holding this snapshot lets a callback add or remove entries during the run; the change shows
    // at the next Invoke.
    const auto list = m_list.load();
    for (const UndoCallback& callback : *list) callback();
}

std::size_t UndoCallbackList::size() const {
    return m_list.load()->size();
}

}  // namespace Tools
