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

#include "net/MessageBody.h"
#include "net/ReceiveBuffer.h"
#include "net/Receiver.h"

namespace Orvane::Network {

// A receiver that carries each message it takes, as these values, from the network thread that
// parsed it to the main thread. OnReceive stages its entries in the parse's own batch; Publish hands
// the batch whole to the queue under the lock, and Update takes the queue whole under the lock once
// and hands the entries to the listeners in arrival order. Entries wait while there is no listener.
// Body buffers of delivered entries, and the emptied batches, go back to the network thread for
// later frames, so a steady stream allocates nothing; a body read in place in the ring frees its
// bytes for receiving once every listener has heard it.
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
        if (m_Queue.empty()) {
            m_Queue.push_back(SpareBatch());
        }
        m_Queue.back().emplace_back(std::move(values)...);
        ++m_Queued;
    }
    // Entries not yet delivered (staged ones of a parse in progress excluded).
    std::size_t QueueCount() const {
        std::lock_guard lock(m_QueueLock);
        return m_Queued + m_DrainLeft.load(std::memory_order_relaxed);
    }

    void Publish() final {
        if (m_Staged.empty()) {
            return;
        }
        std::lock_guard lock(m_QueueLock);
        m_Queued += m_Staged.size();
        m_Queue.push_back(std::move(m_Staged));
        m_Staged = SpareBatch();
        if (m_ProducerFree.empty()) {
            m_ProducerFree.swap(m_SharedFree);
            m_SharedFreeBytes = 0;
        }
    }

    // Main thread. Every entry goes to every listener, the list read by position afresh for each
    // call, so one added meanwhile hears the current entry too. A listener's error passes out; the
    // entry that caused it is gone and the rest stay for the next update. An update called from a
    // listener goes on with the entries already taken and takes no new ones.
    void Update() final {
        if (m_ListAction.empty()) {
            return;
        }
        if (!m_Delivering && m_DrainBatch == m_Drain.size()) {
            TakeQueue();
        }
        const Delivery delivery(*this);
        // Nothing replaces m_Drain while entries are delivered, so an entry stays put during its calls.
        // The position is read afresh after every call, as an update run by a listener moves it.
        while (m_DrainBatch < m_Drain.size()) {
            std::vector<Entry>& batch = m_Drain[m_DrainBatch];
            if (m_DrainPos == batch.size()) {
                ++m_DrainBatch;
                m_DrainPos = 0;
                continue;
            }
            if (m_ListAction.empty()) {
                return;
            }
            Entry& entry = batch[m_DrainPos++];
            m_DrainLeft.store(m_DrainLeft.load(std::memory_order_relaxed) - 1, std::memory_order_relaxed);
            for (std::size_t i = 0; i < m_ListAction.size(); ++i) {
                std::apply(*m_ListAction[i].second, std::as_const(entry));
            }
            // Heard by every listener: its body can serve a later frame, and nothing else is kept.
            std::apply([this](auto&... values) { (this->Recycle(values), ...); }, entry);
        }
    }

    void OwnQueuedBodies() final {
        if constexpr ((std::is_same_v<V, MessageBody> || ...)) {
            const auto own = [](std::vector<Entry>& batch, std::size_t from) {
                for (std::size_t i = from; i < batch.size(); ++i) {
                    std::apply([](auto&... values) { (OwnBody(values), ...); }, batch[i]);
                }
            };
            // Called from a listener, the entry it is hearing is among those already taken.
            for (std::size_t b = m_Delivering ? 0 : m_DrainBatch; b < m_Drain.size(); ++b) {
                own(m_Drain[b], !m_Delivering && b == m_DrainBatch ? m_DrainPos : 0);
            }
            own(m_Staged, 0);
            std::lock_guard lock(m_QueueLock);
            for (std::vector<Entry>& batch : m_Queue) {
                own(batch, 0);
            }
        }
    }

protected:
    // Inside OnReceive. In a parse the entry waits in the parse's batch; offered through Receive it
    // is queued at once.
    template <class... A>
    void Stage(A&&... values) {
        if (InDirectReceive()) [[unlikely]] {
            Enqueue(V(std::forward<A>(values))...);
        } else {
            m_Staged.emplace_back(std::forward<A>(values)...);
        }
    }
    // Inside OnParsed, which only the parser calls: the entry waits in the parse's batch.
    template <class... A>
    void StageParsed(A&&... values) {
        m_Staged.emplace_back(std::forward<A>(values)...);
    }
    // Inside OnReceive: a body whose storage a delivered entry left behind, when there is one (its
    // old bytes are still there: fill it by assigning). The most recently delivered comes first,
    // while it is still in the cache.
    Body RecycledBody() {
        if (m_ProducerFree.empty() || InDirectReceive()) {
            return {};
        }
        Body body = std::move(m_ProducerFree.back());
        m_ProducerFree.pop_back();
        return body;
    }

private:
    using Entry = std::tuple<V...>;

    // Bounds on what the pool keeps, about one receive ring's worth: a rare large body or burst is
    // not held for good.
    static constexpr std::size_t kPooledBytes = 1024 * 1024;
    static constexpr std::size_t kPooledBodyCapacity = 64 * 1024;
    static constexpr std::size_t kPooledEntries = 64 * 1024;  // room kept in spare batches

    class Delivery {
    public:
        explicit Delivery(ReceiverOf& r) : m_R(r), m_Outer(!r.m_Delivering) { m_R.m_Delivering = true; }
        ~Delivery() {
            if (m_Outer) {
                m_R.m_Delivering = false;
                m_R.m_Removed.clear();
            }
        }
        Delivery(const Delivery&) = delete;
        Delivery& operator=(const Delivery&) = delete;

    private:
        ReceiverOf& m_R;
        const bool m_Outer;
    };

    // Under the lock.
    std::vector<Entry> SpareBatch() {
        if (m_SpareBatches.empty()) {
            return {};
        }
        std::vector<Entry> batch = std::move(m_SpareBatches.back());
        m_SpareBatches.pop_back();
        m_SpareEntries -= batch.capacity();
        return batch;
    }

    void TakeQueue() {
        for (std::vector<Entry>& batch : m_Drain) {
            batch.clear();  // what the entries held is already recycled or released
        }
        std::lock_guard lock(m_QueueLock);
        for (std::vector<Entry>& batch : m_Drain) {
            if (m_SpareEntries + batch.capacity() <= kPooledEntries) {
                m_SpareEntries += batch.capacity();
                m_SpareBatches.push_back(std::move(batch));
            }
        }
        m_Drain.clear();
        m_Drain.swap(m_Queue);
        m_DrainBatch = 0;
        m_DrainPos = 0;
        m_DrainLeft.store(m_Queued, std::memory_order_relaxed);
        m_Queued = 0;
        if (m_SharedFreeBytes + m_ConsumerFreeBytes <= kPooledBytes) {
            if (m_SharedFree.empty()) {
                m_SharedFree.swap(
                    m_ConsumerFree);  // the common case: storage changes hands, nothing is moved
            } else {
                m_SharedFree.insert(m_SharedFree.end(), std::make_move_iterator(m_ConsumerFree.begin()),
                                    std::make_move_iterator(m_ConsumerFree.end()));
            }
            m_SharedFreeBytes += m_ConsumerFreeBytes;
        }
        m_ConsumerFree.clear();
        m_ConsumerFreeBytes = 0;
    }

    template <class T>
    static void OwnBody(T& value) {
        if constexpr (std::is_same_v<T, MessageBody>) {
            value.Own();
        }
    }

    template <class T>
    void Recycle(T& value) {
        if constexpr (std::is_same_v<T, MessageBody>) {
            if (value.InPlace()) {
                value.Ring()->Unpin(value.End());  // the entry itself goes when its batch is emptied
            } else {
                Body storage = value.TakeStorage();
                Recycle(storage);
            }
        } else if constexpr (std::is_same_v<T, Body>) {
            const std::size_t capacity = value.capacity();
            if (capacity != 0 && capacity <= kPooledBodyCapacity &&
                m_ConsumerFreeBytes + capacity <= kPooledBytes) {
                // Kept at its size: the next body overwrites it, and sizing it costs nothing then.
                m_ConsumerFree.push_back(std::move(value));
                m_ConsumerFreeBytes += capacity;
            } else {
                value = Body{};
            }
        } else {
            value = T{};  // a delivered message object is not kept alive by the queue
        }
    }

    std::vector<std::pair<int, std::unique_ptr<const Listener>>> m_ListAction;
    std::vector<std::unique_ptr<const Listener>> m_Removed;
    bool m_Delivering = false;
    int m_LastListenerId = 0;

    mutable std::mutex m_QueueLock;
    std::vector<std::vector<Entry>> m_Queue;         // under the lock: published batches, oldest first
    std::size_t m_Queued = 0;                        // under the lock: entries in m_Queue
    std::vector<std::vector<Entry>> m_SpareBatches;  // under the lock: emptied, with their room
    std::size_t m_SpareEntries = 0;                  // under the lock
    std::vector<Body> m_SharedFree;                  // under the lock
    std::size_t m_SharedFreeBytes = 0;               // under the lock
    std::atomic<std::size_t> m_DrainLeft{0};

    std::vector<Entry> m_Staged;       // network thread
    std::vector<Body> m_ProducerFree;  // network thread

    std::vector<std::vector<Entry>> m_Drain;  // main thread
    std::size_t m_DrainBatch = 0;
    std::size_t m_DrainPos = 0;
    std::vector<Body> m_ConsumerFree;  // main thread
    std::size_t m_ConsumerFreeBytes = 0;
};

}  // namespace Orvane::Network
