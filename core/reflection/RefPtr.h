#pragma once
// Intrusive reference counting for pooled objects: a pool holds a reference to each object it
// keeps, so an object closed into its pool outlives the handles of its last user, and an object
// dropped without being closed is simply freed.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

namespace Framework {

class RefCounted {
public:
    void AddRef() const noexcept { m_refs.fetch_add(1, std::memory_order_relaxed); }
    void ReleaseRef() const noexcept {
        if (m_refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
    }

protected:
    RefCounted() = default;
    RefCounted(const RefCounted&) noexcept {}
    RefCounted& operator=(const RefCounted&) noexcept { return *this; }
    virtual ~RefCounted() = default;

private:
    mutable std::atomic<std::uint32_t> m_refs{0};
};

template <class T>
class RefPtr {
public:
    RefPtr() noexcept = default;
    RefPtr(std::nullptr_t) noexcept {}
    explicit RefPtr(T* p) noexcept : m_p(p) {
        if (m_p) m_p->AddRef();
    }
    RefPtr(const RefPtr& o) noexcept : RefPtr(o.m_p) {}
    RefPtr(RefPtr&& o) noexcept : m_p(std::exchange(o.m_p, nullptr)) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> RefPtr(const RefPtr<U>& o)
    noexcept : RefPtr(o.get()) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> RefPtr(RefPtr<U>&& o)
    noexcept : m_p(o.Detach()) {}
    ~RefPtr() {
        if (m_p) m_p->ReleaseRef();
    }
    RefPtr& operator=(RefPtr o) noexcept {
        std::swap(m_p, o.m_p);
        return *this;
    }

    // Takes over a reference already counted for p.
    static RefPtr Adopt(T* p) noexcept {
        RefPtr r;
        r.m_p = p;
        return r;
    }
    // Gives up the reference without releasing it.
    T* Detach() noexcept { return std::exchange(m_p, nullptr); }

    T* get() const noexcept { return m_p; }
    T* operator->() const noexcept { return m_p; }
    T& operator*() const noexcept { return *m_p; }
    explicit operator bool() const noexcept { return m_p != nullptr; }
    void reset() noexcept { RefPtr().swap(*this); }
    void swap(RefPtr& o) noexcept { std::swap(m_p, o.m_p); }

    friend bool operator==(const RefPtr& a, const RefPtr& b) noexcept { return a.m_p == b.m_p; }
    friend bool operator==(const RefPtr& a, std::nullptr_t) noexcept { return a.m_p == nullptr; }

private:
    T* m_p = nullptr;
};

}  // namespace Framework
