#pragma once
// The first-in-first-out pool behind pooled tuples and notifications: one per concrete type,
// with its own lock. Objects are chained through their own link, so pooling never allocates.
#include <cstddef>
#include <mutex>

#include "core/reflection/RefPtr.h"

namespace Framework::detail {

class PoolLink {
    template <class T>
    friend class FifoPool;
    PoolLink* m_poolNext = nullptr;
    bool m_pooled = false;
};

// T derives from RefCounted and PoolLink.
template <class T>
class FifoPool {
public:
    // Never destroyed: objects may be closed into their pool while statics are torn down.
    static FifoPool& Of() {
        static FifoPool* pool = new FifoPool;
        return *pool;
    }

    std::mutex& Mutex() { return m_mutex; }

    // Caller holds Mutex(). The oldest pooled object, or null when the pool is empty.
    RefPtr<T> PopLocked() {
        PoolLink* link = m_head;
        if (!link) return nullptr;
        m_head = link->m_poolNext;
        if (!m_head) m_tail = nullptr;
        link->m_poolNext = nullptr;
        link->m_pooled = false;
        --m_count;
        return RefPtr<T>::Adopt(static_cast<T*>(link));
    }

    // Caller holds Mutex(). False when the object is already in the pool.
    bool PushLocked(T* obj) {
        PoolLink* link = obj;
        if (link->m_pooled) return false;
        obj->AddRef();
        link->m_pooled = true;
        if (m_tail)
            m_tail->m_poolNext = link;
        else
            m_head = link;
        m_tail = link;
        ++m_count;
        return true;
    }

    std::size_t Count() {
        std::lock_guard lock(m_mutex);
        return m_count;
    }

private:
    FifoPool() = default;
    std::mutex m_mutex;
    PoolLink* m_head = nullptr;
    PoolLink* m_tail = nullptr;
    std::size_t m_count = 0;
};

}  // namespace Framework::detail
