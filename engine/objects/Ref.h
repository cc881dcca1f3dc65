#pragma once
#include <cstddef>
#include <memory>
#include <type_traits>

#include "engine/objects/Object.h"

namespace OrlaxEngine {

// Weak handle to an engine object: compares equal to null once the object is destroyed.
// Main-thread type; copying it does not keep the object alive.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : m_ptr(p), m_life(p ? p->LifeToken() : nullptr) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& o) : Ref(static_cast<T*>(o.Get())) {}

    T* Get() const { return m_ptr && m_life->alive.load(std::memory_order_relaxed) ? m_ptr : nullptr; }
    T* operator->() const { return Checked(); }
    T& operator*() const { return *Checked(); }
    explicit operator bool() const { return Get() != nullptr; }
    void Reset() { *this = Ref(); }

    friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }
    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

private:
    T* Checked() const {
        T* p = Get();
        if (!p)
            throw MissingReferenceException(
                "The object has been destroyed but you are still trying to access it.");
        return p;
    }

    T* m_ptr = nullptr;
    std::shared_ptr<detail::Life> m_life;
};

}  // namespace OrlaxEngine
