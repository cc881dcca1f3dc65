#pragma once
#include <atomic>
#include <cstdint>
#include <memory>

#include "net/IBuffer.h"
#include "net/IBufferOperator.h"

namespace Orvane::Buffer {

// Byte ring of fixed capacity for one producer and one consumer, without a lock. The counts come
// from running totals (each written by one side only), so that a full ring and an empty one,
// where the positions meet, stay apart.
class LoopBuffer : public IBuffer {
public:
    // An area of the ring with a cursor; single-byte accesses and block copies wrap at the end of
    // the array. Every check happens before anything is touched.
    class LoopBufferOperator : public virtual IBufferOperator, public virtual IBufferSeeker {
    public:
        LoopBufferOperator() = default;
        LoopBufferOperator(const LoopBufferOperator&) = delete;
        LoopBufferOperator& operator=(const LoopBufferOperator&) = delete;

        void SetBuffer(IBuffer* buffer);
        void SetBuffer(IBuffer* buffer, std::int32_t position, std::int32_t size);

        void SetArea(std::int32_t position, std::int32_t size) override;
        std::int32_t Position() const override { return m_Position; }
        std::int32_t LeftCount() const override { return m_Size - m_Position; }
        std::int32_t Size() const override { return m_Size; }
        void Seek(std::int32_t position) override;
        void SeekDelta(std::int32_t delta) override;

    protected:
        std::int32_t AbsolutePosition() const;
        void Require(std::int32_t count) const;
        void PutByte(std::uint8_t value);
        std::uint8_t GetByte();
        void CopyIn(const std::uint8_t* source, std::int32_t count);
        void CopyOut(std::uint8_t* target, std::int32_t count) const;
        void Zero(std::int32_t count);

        IBuffer* m_Buffer = nullptr;
        std::int32_t m_LeftLimitPosition = 0;
        std::int32_t m_Position = 0;
        std::int32_t m_Size = 0;

        // The ring's storage never moves, so it is looked up once per binding.
        std::uint8_t* m_Storage = nullptr;
        std::int32_t m_Capacity = 0;
    };

    class LoopBufferWriteOperator : public LoopBufferOperator, public IBufferWriteOperator {
    public:
        void Write(std::int16_t data) override;
        void Write(std::int32_t data) override;
        void Write(std::span<const std::uint8_t> data) override;
        void Write(std::uint8_t data) override;
        void Write(const void* source, std::int32_t count) override;
        void WriteBlank(std::int32_t count) override;
    };

    class LoopBufferReadOperator final : public LoopBufferOperator, public IBufferReadOperator {
    public:
        std::vector<std::uint8_t> ReadBytes(std::int32_t count) override;
        void ReadBytesInto(std::int32_t count, std::vector<std::uint8_t>& into) override;
        std::uint8_t ReadByte() override;
        std::int32_t ReadInt() override;
        std::int16_t ReadShort() override;
    };

    explicit LoopBuffer(std::int32_t capacity);
    LoopBuffer(const LoopBuffer&) = delete;
    LoopBuffer& operator=(const LoopBuffer&) = delete;

    std::span<std::uint8_t> InnerBuffer() final {
        return {m_Buffer.get(), static_cast<std::size_t>(m_Capacity)};
    }
    std::int32_t Capacity() const final { return m_Capacity; }
    std::int32_t UnwrittenPosition() const final { return m_WrittenLimit.load(std::memory_order_acquire); }
    std::int32_t UnwrittenCount() const final { return m_Capacity - WrittenCount(); }
    std::int32_t WrittenPosition() const final { return m_WrittenPosition.load(std::memory_order_acquire); }
    std::int32_t WrittenCount() const final {
        const std::uint64_t released = m_ReleasedTotal.load(std::memory_order_acquire);
        return static_cast<std::int32_t>(m_WrittenTotal.load(std::memory_order_acquire) - released);
    }
    std::int32_t ReadCount() const final {
        const std::uint64_t released = m_ReleasedTotal.load(std::memory_order_acquire);
        return static_cast<std::int32_t>(m_UnreadTotal.load(std::memory_order_acquire) - released);
    }
    std::int32_t UnreadPosition() const final { return m_UnreadPosition.load(std::memory_order_acquire); }
    std::int32_t UnreadCount() const final {
        const std::uint64_t unread = m_UnreadTotal.load(std::memory_order_acquire);
        return static_cast<std::int32_t>(m_WrittenTotal.load(std::memory_order_acquire) - unread);
    }
    void Reset() final;
    void IncreaseWritten(std::int32_t count) override;
    void IncreaseRead(std::int32_t count) final;
    void ClearRead() final;

protected:
    // Bytes ever committed and ever released: the positions in the byte stream, not modulo the capacity.
    std::uint64_t WrittenTotal() const { return m_WrittenTotal.load(std::memory_order_acquire); }
    std::uint64_t ReleasedTotal() const { return m_ReleasedTotal.load(std::memory_order_acquire); }

    std::unique_ptr<LoopBufferReadOperator> CreateBufferReadOperator();
    std::unique_ptr<LoopBufferWriteOperator> CreateBufferWriteOperator();

private:
    std::int32_t Advance(std::int32_t position, std::int32_t count) const {
        const std::int64_t next = std::int64_t{position} + count;
        return static_cast<std::int32_t>(next >= m_Capacity ? next - m_Capacity : next);
    }

    const std::int32_t m_Capacity;
    std::unique_ptr<std::uint8_t[]> m_Buffer;
    // Each side writes only its own values, with release stores read by acquire loads: a side that
    // sees a new total also sees the bytes (or the freed room) behind it. The positions are the
    // totals modulo the capacity, kept beside them so that no access divides.
    std::atomic<std::uint64_t> m_WrittenTotal{0};    // producer: bytes ever committed
    std::atomic<std::int32_t> m_WrittenLimit{0};     // producer
    std::atomic<std::uint64_t> m_UnreadTotal{0};     // consumer: bytes ever consumed
    std::atomic<std::int32_t> m_UnreadPosition{0};   // consumer
    std::atomic<std::uint64_t> m_ReleasedTotal{0};   // consumer: bytes ever released
    std::atomic<std::int32_t> m_WrittenPosition{0};  // consumer
};

}  // namespace Orvane::Buffer
