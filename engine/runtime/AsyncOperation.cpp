/*
 * Steps an operation until it finishes, then runs its waiting callbacks once.
 */
#include "engine/runtime/AsyncOperation.h"

#include "engine/detail/Guarded.h"

namespace OrlaxEngine {

void AsyncOperation::OnCompleted(std::function<void(AsyncOperation&)> callback) {
    if (!callback) return;
    if (m_done)
        callback(*this);
    else
        m_completed.push_back(std::move(callback));
}

bool AsyncOperation::Poll() {
    if (m_done) return true;
    if (!Step()) return false;
    m_done = true;
    // Taken out before the loop: with m_done set, a callback added meanwhile runs at once and
    // leaves this list untouched.
    auto callbacks = std::move(m_completed);
    m_completed.clear();
    for (auto& cb : callbacks) detail::Guarded([&] { cb(*this); });
    return true;
}

}  // namespace OrlaxEngine
