#pragma once
#include <memory>

namespace OrlaxEngine {

namespace detail {
struct RoutineEntry;
}

// Handle to a started routine; stop it with Component::StopCoroutine. Empty or finished
// handles are harmless to stop.
class Coroutine {
public:
    Coroutine() = default;
    explicit Coroutine(std::weak_ptr<detail::RoutineEntry> entry) : m_entry(std::move(entry)) {}
    bool IsRunning() const;
    std::shared_ptr<detail::RoutineEntry> Lock() const { return m_entry.lock(); }

private:
    std::weak_ptr<detail::RoutineEntry> m_entry;
};

}  // namespace OrlaxEngine
