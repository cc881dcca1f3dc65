#pragma once
#include <cstdint>
#include <vector>

#include "net/IBufferOperator.h"

namespace Orvane::Network {

class ReceiveBuffer;

// A whole frame as the parser found it in the receive ring: `length` body bytes starting at ring
// index `position`, the first `headLength` of them at `head` and, when the body runs past the end of
// the ring's array, the rest at `rest` (the array's start). `end` is the stream place just past the
// frame (ReceiveBuffer counts them), for a body read in place.
struct ParsedFrame {
    std::int32_t msgID;
    std::int32_t length;
    bool compress;
    std::int32_t position;
    const std::uint8_t* head;
    std::int32_t headLength;
    const std::uint8_t* rest;
    ReceiveBuffer* ring;
    std::uint64_t end;

    // The body into `into`, its old contents replaced and its storage reused where it suffices.
    void CopyBodyTo(std::vector<std::uint8_t>& into) const {
        into.assign(head, head + headLength);
        if (headLength < length) {
            into.insert(into.end(), rest, rest + (length - headLength));
        }
    }
};

// Takes frames from its session. OnReceive runs on a network thread with the reader's area set
// to exactly the body; it returns true when it consumed the frame, and a receiver that returns
// false leaves the reader's cursor where it was. What OnReceive takes during one parse may wait
// in the parse's own batch until Publish, which the parser calls once the parse ends. Update runs on
// the main thread once per session update.
class Receiver {
public:
    virtual ~Receiver() = default;

    virtual void Update() = 0;
    virtual bool OnReceive(std::int32_t msgID, std::int32_t msgBodyLength,
                           Buffer::IBufferReadOperator& reader, bool bCompress) = 0;

    // The parser's road to OnReceive, for a frame held whole in the ring: the reader's area is set
    // to the body and OnReceive decides. A receiver on the hot path may take the bytes directly;
    // it must then behave exactly as its OnReceive would.
    virtual bool OnParsed(const ParsedFrame& frame, Buffer::IBufferReadOperator& reader) {
        reader.SetArea(frame.position, frame.length);
        return OnReceive(frame.msgID, frame.length, reader, frame.compress);
    }

    // Same thread as OnReceive, once per parse: true when OnParsed would decline any frame now.
    virtual bool DeclinesEveryFrame() const { return false; }

    // Same thread as OnReceive.
    virtual void Publish() {}
    // Main thread, while no parse runs (before the ring is reset for a new connection, or while the
    // receive waits for room): entries still queued stop reading their bodies in place.
    virtual void OwnQueuedBodies() {}

    // A frame offered by a caller other than the session's parser (the scripts can), on any thread:
    // what OnReceive takes is queued at once rather than staged in a parse's batch.
    bool Receive(std::int32_t msgID, std::int32_t msgBodyLength, Buffer::IBufferReadOperator& reader,
                 bool bCompress) {
        const DirectScope direct(this);
        return OnReceive(msgID, msgBodyLength, reader, bCompress);
    }

protected:
    bool InDirectReceive() const noexcept { return t_DirectReceiver == this; }

private:
    class DirectScope {
    public:
        explicit DirectScope(const Receiver* r) : m_Previous(t_DirectReceiver) { t_DirectReceiver = r; }
        ~DirectScope() { t_DirectReceiver = m_Previous; }
        DirectScope(const DirectScope&) = delete;
        DirectScope& operator=(const DirectScope&) = delete;

    private:
        const Receiver* m_Previous;
    };

    static inline thread_local const Receiver* t_DirectReceiver = nullptr;
};

}  // namespace Orvane::Network
