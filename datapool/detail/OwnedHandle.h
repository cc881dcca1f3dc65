#pragma once
// One library handle with one owner: released once, when the owner goes; moves hand it on.
#include <utility>

#include "varnhold/Varnhold.h"

namespace script::detail {

template <void (*Release)(VarnholdHandle)>
class OwnedHandle {
public:
    OwnedHandle() noexcept = default;
    explicit OwnedHandle(VarnholdHandle h) noexcept : m_h(h) {}
    // A borrowed variable holds none: no call for it.
    ~OwnedHandle() {
        if (m_h != 0) Release(m_h);
    }
    OwnedHandle(OwnedHandle&& other) noexcept : m_h(std::exchange(other.m_h, 0)) {}
    OwnedHandle& operator=(OwnedHandle&& other) noexcept {
        if (this != &other) {
            if (m_h != 0) Release(m_h);
            m_h = std::exchange(other.m_h, 0);
        }
        return *this;
    }
    OwnedHandle(const OwnedHandle&) = delete;
    OwnedHandle& operator=(const OwnedHandle&) = delete;

    VarnholdHandle get() const noexcept { return m_h; }
    // Releases now (harmless when empty).
    void reset() noexcept { Release(std::exchange(m_h, 0)); }

private:
    VarnholdHandle m_h = 0;
};

}  // namespace script::detail
