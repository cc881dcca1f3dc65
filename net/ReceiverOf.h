#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "net/Receiver.h"

namespace Orvane::Network {

// A receiver that carries each message it takes, as these values, from the network thread that
// parsed it to the main thread. OnReceive stages its entries in the parse's own batch, Publish
// appends the batch to the queue under the lock, and Update takes the whole queue under the lock
// once and hands the entries to the listeners in arrival order. Entries wait while there is no
// listener. Body buffers of delivered entries go back to the network thread for later frames.
template <class... V>
class ReceiverOf : public Receiver {
    static_assert(sizeof...(V) >= 1 && sizeof...(V) <= 3, "a queued receiver carries one to three values");

public:
    using Listener = std::function<void(const V&...)>;
    using Body = std::vector<std::uint8_t>;

    // Listeners are added and removed on the main thread. The same callable may be added more
    // than once and is then called once per entry; Add returns the id for Remove.
    int AddOnReceived(Listener listener) {
        m_ListAction.emplace_back(++m_LastListenerId, std::make_unique<const Listener>(std::move(listener)));
        return m_LastListenerId;
    }
    void RemoveOnReceived(int id) {
        for (auto it = m_ListAction.begin(); it != m_ListAction.end(); ++it) {
            if (it->first == id) {
                if (m_Delivering) {
                    // A listener may remove itself while it runs: it lives until the update ends.
                    m_Removed.push_back(std::move(it->second));
                }
                m_ListAction.erase(it);
                return;
            }
        }
    }
    std::size_t ListenerCount() const { return m_ListAction.size(); }

    // Any thread: one entry, queued at once.
    void Enqueue(V... values) {
        std::lock_guard lock(m_QueueLock);
        m_Queue.emplace_back(std::move(values)...);
    }
    // Entries not yet delivered (staged ones of a parse in progress excluded).
    std::size_t QueueCount() const {
        std::lock_guard lock(m_QueueLock);
        return m_Queue.size() + m_DrainLeft.load(std::memory_order_relaxed);
    }

    void Publish() final {
        if (m_Staged.empty()) {
            return;
        }
        std::lock_guard lock(m_QueueLock);
        Append(m_Queue, m_Staged);
        if (m_ProducerFree.empty()) {
            m_ProducerFree.swap(m_SharedFree);
            m_SharedFreeBytes = 0;
        }
    }

    // Main thread. Every entry goes to every listener, the list read by position afresh for each
    // call, so one added meanwhile hears the current entry too. A listener's error passes out; the
    // entry that caused it is gone and the rest stay for the next update.
    void Update() final {
        if (m_ListAction.empty()) {
            return;
        }
        if (m_DrainPos == m_Drain.size()) {
            TakeQueue();
        }
        const Delivery delivery(*this);
        while (!m_ListAction.empty() && m_DrainPos < m_Drain.size()) {
            std::tuple<V...>& entry = m_Drain[m_DrainPos++];
            m_DrainLeft.store(m_Drain.size() - m_DrainPos, std::memory_order_relaxed);
            for (std::size_t i = 0; i < m_ListAction.size(); ++i) {
                std::apply(*m_ListAction[i].second, std::as_const(entry));
            }
            // Heard by every listener: its body can serve a later frame.
            std::apply([this](auto&... values) { (Recycle(values), ...); }, entry);
        }
    }

protected:
    // Inside OnReceive. In a parse the entry waits in the parse's batch; offered through Receive it
    // is queued at once.
    void Stage(V... values) {
        if (InDirectReceive()) [[unlikely]] {
            Enqueue(std::move(values)...);
        } else {
            m_Staged.emplace_back(std::move(values)...);
        }
    }
    // Inside OnReceive: a body whose storage a delivered entry left behind, when there is one (its
    // old bytes are still there: fill it by assigning).
    Body RecycledBody() {
        if (m_ProducerFree.empty() || InDirectReceive()) {
            return {};
        }
        Body body = std::move(m_ProducerFree.back());
        m_ProducerFree.pop_back();
        return body;
    }

private:
    // Bounds on what the pool keeps, about one receive ring's worth: a rare large body is not held
    // for good.
    static constexpr std::size_t kPooledBytes = 1024 * 1024;
    static constexpr std::size_t kPooledBodyCapacity = 64 * 1024;

    class Delivery {
    public:
        explicit Delivery(ReceiverOf& r) : m_R(r) { m_R.m_Delivering = true; }
        ~Delivery() {
            m_R.m_Delivering = false;
            m_R.m_Removed.clear();
        }
        Delivery(const Delivery&) = delete;
        Delivery& operator=(const Delivery&) = delete;

    private:
        ReceiverOf& m_R;
    };

    template <class T>
    static void Append(std::vector<T>& to, std::vector<T>& from) {
        if (to.empty()) {
            to.swap(from);  // the common case: storage changes hands, nothing is moved
        } else {
            to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
            from.clear();
        }
    }

    void TakeQueue() {
        m_Drain.clear();
        m_DrainPos = 0;
        {
            std::lock_guard lock(m_QueueLock);
            m_Drain.swap(m_Queue);
            m_DrainLeft.store(m_Drain.size(), std::memory_order_relaxed);
            if (m_SharedFreeBytes + m_ConsumerFreeBytes <= kPooledBytes) {
                Append(m_SharedFree, m_ConsumerFree);
                m_SharedFreeBytes += m_ConsumerFreeBytes;
            }
        }
        m_ConsumerFree.clear();
        m_ConsumerFreeBytes = 0;
    }

    template <class T>
    void Recycle(T& value) {
        if constexpr (std::is_same_v<T, Body>) {
            const std::size_t capacity = value.capacity();
            if (capacity != 0 && capacity <= kPooledBodyCapacity && m_ConsumerFreeBytes + capacity <= kPooledBytes) {
                // Kept at its size: the next body overwrites it, and sizing it costs nothing then.
                m_ConsumerFree.push_back(std::move(value));
                m_ConsumerFreeBytes += capacity;
            }
        }
    }

    std::vector<std::pair<int, std::unique_ptr<const Listener>>> m_ListAction;
    std::vector<std::unique_ptr<const Listener>> m_Removed;
    bool m_Delivering = false;
    int m_LastListenerId = 0;

    mutable std::mutex m_QueueLock;
    std::vector<std::tuple<V...>> m_Queue;  // under the lock
    std::vector<Body> m_SharedFree;         // under the lock
    std::size_t m_SharedFreeBytes = 0;      // under the lock
    std::atomic<std::size_t> m_DrainLeft{0};

    std::vector<std::tuple<V...>> m_Staged;  // network thread
    std::vector<Body> m_ProducerFree;        // network thread

    std::vector<std::tuple<V...>> m_Drain;  // main thread
    std::size_t m_DrainPos = 0;
    std::vector<Body> m_ConsumerFree;  // main thread
    std::size_t m_ConsumerFreeBytes = 0;
};

}  // namespace Orvane::Network
