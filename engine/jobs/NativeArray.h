#pragma once
// A fixed-length buffer for jobs: zero-filled on creation, released by Dispose. Indexing a
// disposed array or out of range throws. Jobs may write distinct elements concurrently; the
// array itself must not be disposed while a job uses it.
#include <cstddef>
#include <memory>
#include <span>
#include <stdexcept>
#include <type_traits>

namespace OrlaxEngine {

enum class Allocator { Temp, TempJob, Persistent };

template <class T>
class NativeArray {
    static_assert(std::is_trivially_copyable_v<T>, "job data is plain data");

public:
    NativeArray() = default;
    NativeArray(int length, Allocator allocator = Allocator::Persistent)
        : m_data(std::make_shared<T[]>(static_cast<std::size_t>(length < 0 ? 0 : length))),
          m_length(length < 0 ? 0 : length),
          m_allocator(allocator) {}

    bool IsCreated() const { return m_data != nullptr; }
    int Length() const { return m_length; }
    Allocator allocator() const { return m_allocator; }
    void Dispose() {
        m_data.reset();
        m_length = 0;
    }

    T& operator[](int i) const {
        if (!m_data || i < 0 || i >= m_length) throw std::out_of_range("NativeArray index out of range");
        return m_data[static_cast<std::size_t>(i)];
    }
    std::span<T> AsSpan() const { return {m_data.get(), static_cast<std::size_t>(m_length)}; }

private:
    std::shared_ptr<T[]> m_data;  // copies share the buffer, as jobs take arrays by value
    int m_length = 0;
    Allocator m_allocator = Allocator::Persistent;
};

}  // namespace OrlaxEngine
