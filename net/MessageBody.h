#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace Orvane::Network {

class ReceiveBuffer;

// The body bytes of one received message as its listeners are handed them: in place in the
// session's receive ring, or in storage of its own (a body that was inflated, that ran past the end
// of the ring's array, or that came another way than the session's parser). The bytes are valid
// for the listener call only; a listener that keeps them copies them.
class MessageBody {
public:
    MessageBody() = default;
    explicit MessageBody(std::vector<std::uint8_t> owned) noexcept
        : m_Owned(std::move(owned)), m_Data(m_Owned.data()), m_Size(m_Owned.size()) {}
    // In place: the ring keeps the bytes until Done.
    MessageBody(const std::uint8_t* data, std::size_t size, ReceiveBuffer& ring, std::uint64_t end) noexcept
        : m_Data(data), m_Size(size), m_Ring(&ring), m_End(end) {}

    MessageBody(MessageBody&& other) noexcept
        : m_Owned(std::move(other.m_Owned)),
          m_Data(std::exchange(other.m_Data, nullptr)),
          m_Size(std::exchange(other.m_Size, 0)),
          m_Ring(std::exchange(other.m_Ring, nullptr)),
          m_End(other.m_End) {}
    MessageBody& operator=(MessageBody&& other) noexcept {
        m_Owned = std::move(other.m_Owned);
        m_Data = std::exchange(other.m_Data, nullptr);
        m_Size = std::exchange(other.m_Size, 0);
        m_Ring = std::exchange(other.m_Ring, nullptr);
        m_End = other.m_End;
        return *this;
    }
    MessageBody(const MessageBody&) = delete;
    MessageBody& operator=(const MessageBody&) = delete;

    const std::uint8_t* data() const noexcept { return m_Data; }
    std::size_t size() const noexcept { return m_Size; }
    bool empty() const noexcept { return m_Size == 0; }
    const std::uint8_t* begin() const noexcept { return m_Data; }
    const std::uint8_t* end() const noexcept { return m_Data + m_Size; }
    std::span<const std::uint8_t> Bytes() const noexcept { return {m_Data, m_Size}; }
    operator std::span<const std::uint8_t>() const noexcept { return Bytes(); }

    bool InPlace() const noexcept { return m_Ring != nullptr; }
    ReceiveBuffer* Ring() const noexcept { return m_Ring; }
    // In place: the stream place just past the frame, which the ring is told once listeners are done.
    std::uint64_t End() const noexcept { return m_End; }

    // In place: copies the bytes into storage of its own, so the ring may be written again.
    void Own() {
        if (m_Ring != nullptr) {
            m_Owned.assign(m_Data, m_Data + m_Size);
            m_Data = m_Owned.data();
            m_Ring = nullptr;
        }
    }
    // The storage of its own, for reuse; the body is empty afterwards.
    std::vector<std::uint8_t> TakeStorage() noexcept {
        m_Data = nullptr;
        m_Size = 0;
        m_Ring = nullptr;
        return std::move(m_Owned);
    }

private:
    std::vector<std::uint8_t> m_Owned;
    const std::uint8_t* m_Data = nullptr;
    std::size_t m_Size = 0;
    ReceiveBuffer* m_Ring = nullptr;
    std::uint64_t m_End = 0;
};

}  // namespace Orvane::Network
