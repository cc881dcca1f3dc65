#pragma once
// The undo action interface and the base of every action: reverse and repeat one change that
// an editor tool has already made, then run the callbacks of that kind.
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/events/Delegate.h"

namespace Tools {

class IUndoAction {
public:
    virtual ~IUndoAction() = default;
    virtual void Undo() = 0;
    virtual void Redo() = 0;
    // Asked of the newest recorded action with a newer one: -1 the newer one cancels this one
    // (both go), 0 they stay separate steps, 1 this one has absorbed the newer one.
    virtual std::int32_t Merge(IUndoAction& newer) = 0;
};

using UndoCallback = Framework::Delegate<void()>;

// A multicast list of callbacks: adding appends (twice added runs twice), removing drops the
// last equal entry. Adding and removing are safe from any thread; the list is swapped whole.
class UndoCallbackList {
public:
    UndoCallbackList();
    void add(const UndoCallback& callback);
    void remove(const UndoCallback& callback);
    void Invoke() const;
    std::size_t size() const;

private:
    using List = std::vector<UndoCallback>;
    std::atomic<std::shared_ptr<const List>> m_list;
};

class BaseUndoAction : public IUndoAction {
public:
    // Run every undo (redo) callback in order; concrete actions call these after their change.
    void Undo() override { undoCallback.Invoke(); }
    void Redo() override { redoCallback.Invoke(); }
    std::int32_t Merge(IUndoAction&) override { return 0; }

    UndoCallbackList undoCallback;
    UndoCallbackList redoCallback;
};

}  // namespace Tools
