#include "net/FrameParser.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "net/PlatformExceptions.h"
#include "net/Receiver.h"
#include "net/SessionExceptions.h"

namespace Orvane::Network::detail {

FrameParser::FrameParser(ReceiveBuffer& ring, std::atomic<std::uint8_t>& lastMsgReceiveID)
    : m_Ring(ring), m_Reader(ring.BufferReadOperator()), m_LastMsgReceiveID(lastMsgReceiveID) {}

void FrameParser::Reset() {
    m_ReceiveReadState = ReceiveReadState::Id;
    m_MsgID = 0;
    m_MsgBodyLength = 0;
    m_IsCompress = 0;
}

namespace {

std::int32_t Be32(const std::uint8_t* p) {
    return static_cast<std::int32_t>(std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 |
                                     std::uint32_t{p[2]} << 8 | std::uint32_t{p[3]});
}

// However the parse ends, the frames it finished are released to the ring (once, for all of them:
// the next receive is posted only after the parse) and every receiver publishes what it took, so
// frames already consumed are never lost with a later frame's failure.
class EndOfParse {
public:
    EndOfParse(ReceiveBuffer& ring, const std::vector<Receiver*>& receivers)
        : m_Ring(ring), m_Receivers(receivers) {}
    ~EndOfParse() {
        if (taken != 0) {
            try {
                m_Ring.IncreaseRead(taken);
                m_Ring.ClearRead();
            } catch (...) {
                // The count is what the ring held; it cannot be refused.
            }
        }
        for (Receiver* receiver : m_Receivers) {
            try {
                receiver->Publish();
            } catch (...) {
                // Publishing moves storage it already holds; nothing there is expected to fail.
            }
        }
    }
    EndOfParse(const EndOfParse&) = delete;
    EndOfParse& operator=(const EndOfParse&) = delete;

    std::int32_t taken = 0;  // bytes of the frames finished in this parse

private:
    ReceiveBuffer& m_Ring;
    const std::vector<Receiver*>& m_Receivers;
};

}  // namespace

// The header is read whole, straight from the ring's storage (through a copy only when it wraps at
// the end of the array); the state machine still waits for 4, 14 and 14 + length bytes in turn.
void FrameParser::Parse(const std::vector<Receiver*>& receivers) {
    EndOfParse end(m_Ring, receivers);
    const std::uint8_t* const storage = m_Ring.InnerBuffer().data();
    const std::int32_t capacity = m_Ring.Capacity();
    const std::int32_t start = m_Ring.WrittenPosition();
    const std::int32_t available = m_Ring.WrittenCount();
    const std::uint64_t stream = m_Ring.HeldFrom();
    // Receivers that take nothing now are passed over for this parse (a white list filled meanwhile
    // counts from the next one).
    std::size_t first = 0;
    while (first < receivers.size() && receivers[first]->DeclinesEveryFrame()) {
        ++first;
    }
    std::int32_t taken = 0;
    for (;;) {
        // From the start of the current frame.
        const std::int32_t held = available - taken;
        const std::int32_t at = capacity - start > taken ? start + taken : start + taken - capacity;
        std::uint8_t wrapped[kHeaderLength];
        const auto header = [&](std::int32_t n) -> const std::uint8_t* {
            if (capacity - at >= n) {
                return storage + at;
            }
            const std::int32_t tail = capacity - at;
            std::memcpy(wrapped, storage + at, static_cast<std::size_t>(tail));
            std::memcpy(wrapped + tail, storage, static_cast<std::size_t>(n - tail));
            return wrapped;
        };
        if (m_ReceiveReadState == ReceiveReadState::Id ||
            m_ReceiveReadState == ReceiveReadState::BodyLength) {
            if (held < kHeaderLength) {
                if (held >= 4) {
                    m_MsgID = Be32(header(4));
                    m_ReceiveReadState = ReceiveReadState::BodyLength;
                }
                return;
            }
            const std::uint8_t* h = header(kHeaderLength);
            m_MsgID = Be32(h);
            m_IsCompress = h[5];
            if (h[7] != 0) {
                m_LastMsgReceiveID = h[7];
            }
            m_MsgBodyLength = Be32(h + 10);
            const std::int32_t limit = capacity - kHeaderLength;
            // Refused at the header, with the errors the frame would meet once its bytes were
            // awaited: a negative length fails the body's area, a longer one fills the ring.
            if (m_MsgBodyLength < 0) [[unlikely]] {
                throw ArgumentOutOfRangeException("size");
            }
            if (m_MsgBodyLength > limit) [[unlikely]] {
                throw SessionException(kReceiveBufferFull);
            }
            m_ReceiveReadState = ReceiveReadState::Body;
        }
        const std::int32_t length = m_MsgBodyLength;
        if (held - kHeaderLength < length) {
            return;
        }
        m_ReceiveReadState = ReceiveReadState::Receiver;
        const std::int32_t body =
            capacity - at > kHeaderLength ? at + kHeaderLength : at + kHeaderLength - capacity;
        taken += kHeaderLength + length;
        const ParsedFrame frame{m_MsgID, length,         m_IsCompress == 1,
                                body,    storage + body, std::min(length, capacity - body),
                                storage, &m_Ring,        stream + static_cast<std::uint64_t>(taken)};
        for (std::size_t i = first; i < receivers.size(); ++i) {
            if (receivers[i]->OnParsed(frame, m_Reader)) {
                break;
            }
        }
        end.taken = taken;
        m_ReceiveReadState = ReceiveReadState::Id;
    }
}

}  // namespace Orvane::Network::detail
