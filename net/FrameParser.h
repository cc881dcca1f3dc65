#pragma once
#include <atomic>
#include <cstdint>
#include <vector>

#include "net/ReceiveBuffer.h"

namespace Orvane::Network {
class Receiver;
}

namespace Orvane::Network::detail {

enum class ReceiveReadState { Id = 0, BodyLength = 1, Body = 2, Receiver = 3 };

// Cuts frames out of the receive ring. The state survives between receive completions, so a
// header or body may arrive in any number of pieces; each whole frame is offered to the
// receivers in order, and the frames a parse finished are released when it ends, so the held
// bytes always start at the frame in progress. The parse runs between receives: nothing fills the
// ring meanwhile.
class FrameParser {
public:
    static constexpr std::int32_t kHeaderLength = 14;

    FrameParser(ReceiveBuffer& ring, std::atomic<std::uint8_t>& lastMsgReceiveID);

    void Reset();
    // Parses every whole frame held; returns when the next one is incomplete. A negative body length
    // (ArgumentOutOfRangeException "size") or one the ring cannot hold (SessionException, the ring
    // full) is refused before anything is waited for.
    void Parse(const std::vector<Receiver*>& receivers);

    ReceiveReadState State() const { return m_ReceiveReadState; }

private:
    ReceiveBuffer& m_Ring;
    Buffer::LoopBuffer::LoopBufferReadOperator& m_Reader;
    std::atomic<std::uint8_t>& m_LastMsgReceiveID;
    ReceiveReadState m_ReceiveReadState = ReceiveReadState::Id;
    std::int32_t m_MsgID = 0;
    std::int32_t m_MsgBodyLength = 0;
    std::uint8_t m_IsCompress = 0;
};

}  // namespace Orvane::Network::detail
