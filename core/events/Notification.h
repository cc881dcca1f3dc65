#pragma once
// Pooled notifications. Notification<> carries only its name; Notification<T> adds the field
// `data`, Notification<T1, ..., Tn> (n = 2 .. 8) the fields data1 ... dataN. Each distinct list
// of data types has its own first-in-first-out pool and lock.
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>

#include "core/detail/Fields.h"
#include "core/detail/FifoPool.h"
#include "core/events/INotification.h"

namespace Framework::Noti {

template <class... T>
class Notification;

template <>
class Notification<> : public INotification, public Framework::detail::PoolLink {
public:
    // useCache: take the oldest pooled notification when there is one, and pool it on Release.
    static Framework::RefPtr<Notification> Create(std::string_view name, bool useCache);
    static std::size_t PooledCount();

    const std::string& name() const override { return m_name; }
    void name(std::string_view value) { m_name.assign(value); }
    void Release() override;

protected:
    explicit Notification(bool useCache) : m_useCache(useCache) {}

    // The oldest pooled N when useCache is set and the pool has one, else a new N; fill stores
    // the name and data while the pool's lock is held.
    template <class N, class Fill>
    static Framework::RefPtr<N> Make(bool useCache, Fill&& fill) {
        auto& pool = Framework::detail::FifoPool<N>::Of();
        std::lock_guard lock(pool.Mutex());
        Framework::RefPtr<N> n;
        if (useCache) n = pool.PopLocked();
        if (!n) n = Framework::RefPtr<N>(new N(useCache));
        fill(*n);
        return n;
    }
    // Clears the name, and the data with clearData, and pools self again, under the lock.
    template <class N, class ClearData>
    void PoolAgain(N* self, ClearData&& clearData) {
        if (!m_useCache) return;
        auto& pool = Framework::detail::FifoPool<N>::Of();
        std::lock_guard lock(pool.Mutex());
        m_name.clear();
        clearData();
        pool.PushLocked(self);
    }

    std::string m_name;
    bool m_useCache = false;
};

template <class... T>
class Notification final : public Notification<>, public Framework::detail::NotiFields<T...> {
    static_assert(sizeof...(T) >= 1 && sizeof...(T) <= 8, "a notification carries one to eight data fields");
    using Pool = Framework::detail::FifoPool<Notification>;

public:
    static Framework::RefPtr<Notification> Create(std::string_view name, const T&... data, bool useCache) {
        return Make<Notification>(useCache, [&](Notification& n) {
            n.m_name.assign(name);
            n.Tie() = std::tie(data...);
        });
    }

    static std::size_t PooledCount() { return Pool::Of().Count(); }

    void Release() override {
        PoolAgain(this, [this] { Framework::detail::ClearFields(this->Tie()); });
    }

private:
    friend class Notification<>;
    explicit Notification(bool useCache) : Notification<>(useCache) {}
};

}  // namespace Framework::Noti
