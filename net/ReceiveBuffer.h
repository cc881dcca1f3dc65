#pragma once
#include <atomic>
#include <cstdint>
#include <memory>

#include "net/LoopBuffer.h"

namespace Orvane::Network {

// The session's incoming ring: the socket fills the contiguous free span at the unwritten
// position and the frame parser reads through the one read operator.
//
// Bodies that listeners read in place pin the ring's bytes after the parse released them: the
// receive path writes only where no such body lies. Places in the byte stream count the bytes ever
// written; bodies are handed out and done with in stream order, so the oldest pinned body starts at
// or after the end of the last one done with.
class ReceiveBuffer : public Buffer::LoopBuffer {
public:
    explicit ReceiveBuffer(std::int32_t capacity);

    LoopBufferReadOperator& BufferReadOperator() { return *m_BufferReadOperator; }
    // Free bytes from the unwritten position up to the free region's end or the array's end.
    std::int32_t UnwrittenLineCount() const;
    // As UnwrittenLineCount, less what pinned bodies hold: the span a receive may fill now.
    std::int32_t ReceivableLineCount() const;

    // The receive path: the stream place of the byte at WrittenPosition.
    std::uint64_t HeldFrom() const { return ReleasedTotal(); }
    // The receive path: a body read in place that ends at stream place `end`.
    void Pin(std::uint64_t end) { m_PinnedEnd.store(end, std::memory_order_relaxed); }
    // The receive path: whether a body ending at `end` may be read in place. Pins reach at most half
    // the ring back, so receives go on while listeners are slow or absent (bodies are copied then).
    bool MayPin(std::uint64_t end) const {
        return !Pinned() || end - m_UnpinnedEnd.load(std::memory_order_acquire) <=
                                static_cast<std::uint64_t>(Capacity() / 2);
    }
    // The listeners' thread: the body ending at `end` is done with; its bytes may be written again.
    void Unpin(std::uint64_t end) { m_UnpinnedEnd.store(end, std::memory_order_release); }
    bool Pinned() const {
        return m_UnpinnedEnd.load(std::memory_order_acquire) != m_PinnedEnd.load(std::memory_order_relaxed);
    }
    // Once no body is read in place any longer (the receive path idle): with Reset, or alone.
    void ClearPins();
    void UnpinAll() {
        m_UnpinnedEnd.store(m_PinnedEnd.load(std::memory_order_relaxed), std::memory_order_release);
    }

private:
    std::unique_ptr<LoopBufferReadOperator> m_BufferReadOperator;
    std::atomic<std::uint64_t> m_PinnedEnd{0};    // the receive path
    std::atomic<std::uint64_t> m_UnpinnedEnd{0};  // the listeners' thread
};

}  // namespace Orvane::Network
