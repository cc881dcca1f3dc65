/*
 * Keeps one pool per exact list of value types and moves tuples between the pool and their users.
 * Create pops or makes a tuple, fills it and marks it valid; Close goes through InternalDispose,
 * which unmarks it, clears its values and pushes it back. The pool's mutex guards both the pop and
 * the push. Callers that know just ITuple read the values through Item, which converts the chosen
 * one to a Value.
 */
#pragma once
// Pooled tuples of one to eight values: CTuple<int, std::string>::Create(7, "a") takes the oldest
// tuple of exactly that type from its pool (or makes one); Close clears it and pools it again.
#include <cstddef>
#include <mutex>
#include <utility>

#include "core/detail/Fields.h"
#include "core/detail/FifoPool.h"
#include "core/reflection/ITuple.h"
#include "errors/PlatformExceptions.h"

namespace Framework::Utils::NonOrlax {

class CTupleBase : public ITuple, public Framework::detail::PoolLink {
public:
    int length() const override { return 0; }
    bool isValid() const override { return m_isValid; }
    Framework::Value Item(int) const override { return {}; }
    void Close() override { InternalDispose(false); }
    // The same as Close.
    virtual void Dispose() { InternalDispose(false); }

protected:
    // The base has no values and no pool, so closing does nothing here; CTuple overrides this to
    // do the real work behind both Close and Dispose.
    virtual void InternalDispose(bool destruction) { (void)destruction; }
    bool m_isValid = false;
};

template <class... T>
class CTuple final : public CTupleBase, public Framework::detail::TupleFields<T...> {
    static_assert(sizeof...(T) >= 1 && sizeof...(T) <= 8, "CTuple holds one to eight values");
    using Pool = Framework::detail::FifoPool<CTuple>;

public:
    // The argument count must match exactly, but the types need not: the values are assigned
    // through the tie, so a string literal can fill a std::string.
    template <class... A>
    requires(sizeof...(A) == sizeof...(T)) static Framework::RefPtr<CTuple> Create(A&&... values) {
        Pool& pool = Pool::Of();
        // PopLocked and PushLocked rely on the caller holding this mutex.
        std::lock_guard lock(pool.Mutex());
        Framework::RefPtr<CTuple> t = pool.PopLocked();
        if (!t) t = Framework::RefPtr<CTuple>(new CTuple);
        t->Tie() = std::forward_as_tuple(std::forward<A>(values)...);
        t->m_isValid = true;
        return t;
    }

    // Tuples of this type waiting in the pool.
    static std::size_t PooledCount() { return Pool::Of().Count(); }

    int length() const override { return static_cast<int>(sizeof...(T)); }

    Framework::Value Item(int index) const override {
        if (index < 0 || index >= length())
            throw System::IndexOutOfRangeException("Index was outside the bounds of the array.");
        return ItemAt(index, std::index_sequence_for<T...>{});
    }

protected:
    void InternalDispose(bool destruction) override {
        // A tuple that is already closed returns here, so a repeated Close does not put it into
        // the pool a second time.
        if (!m_isValid || destruction) return;
        m_isValid = false;
        // The values are cleared before the push, so a waiting tuple does not hold on to what its
        // last user stored.
        Framework::detail::ClearFields(this->Tie());
        Pool& pool = Pool::Of();
        std::lock_guard lock(pool.Mutex());
        pool.PushLocked(this);
    }

private:
    CTuple() = default;

    // std::get needs a compile-time index, so the fold compares the runtime index with each
    // position and converts the one that matches. For index 1 of two values, position 0 does
    // nothing and position 1 sets the result.
    template <std::size_t... I>
    Framework::Value ItemAt(int index, std::index_sequence<I...>) const {
        Framework::Value out;
        auto tied = this->Tie();
        ((static_cast<std::size_t>(index) == I ? (void)(out = Framework::ToValue(std::get<I>(tied)))
                                               : (void)0),
         ...);
        return out;
    }
};

}  // namespace Framework::Utils::NonOrlax
