#pragma once
// Several actions as one step: undone last to first, redone first to last. A batch of field
// and property edits merges with a newer batch of edits of the same members, in the same order.
#include <concepts>
#include <cstdint>
#include <memory>
#include <vector>

#include "devtools/editor/BaseUndoAction.h"

namespace Tools {

class BatchUndoAction : public BaseUndoAction {
public:
    // The actions in order; one given twice is held once.
    explicit BatchUndoAction(const std::vector<std::shared_ptr<IUndoAction>>& actions = {});
    template <class... A>
    requires(sizeof...(A) >= 1 && (std::convertible_to<A, std::shared_ptr<IUndoAction>> &&
                                   ...)) explicit BatchUndoAction(A... actions)
        : BatchUndoAction(std::vector<std::shared_ptr<IUndoAction>>{actions...}) {}

    std::int32_t ActionCount() const { return static_cast<std::int32_t>(m_actions.size()); }
    // Appends the action unless it is already a child.
    void AddAction(const std::shared_ptr<IUndoAction>& action);
    void RemoveAction(const std::shared_ptr<IUndoAction>& action);
    const std::vector<std::shared_ptr<IUndoAction>>& actions() const { return m_actions; }

    void Undo() override;
    void Redo() override;
    std::int32_t Merge(IUndoAction& newer) override;

private:
    std::vector<std::shared_ptr<IUndoAction>> m_actions;
};

}  // namespace Tools
