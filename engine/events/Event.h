#pragma once
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace OrlaxEngine {

// Multicast callback list. Handlers are called in the order added, from a snapshot, so a
// handler may add or remove handlers (the change applies to the next Invoke).
template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    int Add(Handler handler) {
        std::lock_guard lock(m_mutex);
        int id = m_nextId++;
        m_handlers.emplace_back(id, std::make_shared<Handler>(std::move(handler)));
        return id;
    }
    void Remove(int id) {
        std::lock_guard lock(m_mutex);
        std::erase_if(m_handlers, [id](const auto& h) { return h.first == id; });
    }
    void Clear() {
        std::lock_guard lock(m_mutex);
        m_handlers.clear();
    }
    std::size_t Count() const {
        std::lock_guard lock(m_mutex);
        return m_handlers.size();
    }
    void Invoke(Args... args) const {
        std::vector<std::shared_ptr<Handler>> snapshot;
        {
            std::lock_guard lock(m_mutex);
            snapshot.reserve(m_handlers.size());
            for (auto& h : m_handlers) snapshot.push_back(h.second);
        }
        for (auto& h : snapshot) (*h)(args...);
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::pair<int, std::shared_ptr<Handler>>> m_handlers;
    int m_nextId = 1;
};

}  // namespace OrlaxEngine
