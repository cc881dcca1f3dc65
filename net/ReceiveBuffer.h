#pragma once
#include <memory>

#include "net/LoopBuffer.h"

namespace Orvane::Network {

// The session's incoming ring: the socket fills the contiguous free span at the unwritten
// position and the frame parser reads through the one read operator.
class ReceiveBuffer : public Buffer::LoopBuffer {
public:
    explicit ReceiveBuffer(std::int32_t capacity);

    LoopBufferReadOperator& BufferReadOperator() { return *m_BufferReadOperator; }
    // Free bytes from the unwritten position up to the free region's end or the array's end.
    std::int32_t UnwrittenLineCount() const;

private:
    std::unique_ptr<LoopBufferReadOperator> m_BufferReadOperator;
};

}  // namespace Orvane::Network
