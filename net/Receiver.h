#pragma once
#include <cstdint>

#include "net/IBufferOperator.h"

namespace Orvane::Network {

// Takes frames from its session. OnReceive runs on a network thread with the reader's area set
// to exactly the body; it returns true when it consumed the frame, and a receiver that returns
// false leaves the reader's cursor where it was. What OnReceive takes during one parse may wait
// in the parse's own batch until Publish, which the parser calls once the parse ends. Update runs on
// the main thread once per session update.
class Receiver {
public:
    virtual ~Receiver() = default;

    virtual void Update() = 0;
    virtual bool OnReceive(std::int32_t msgID, std::int32_t msgBodyLength, Buffer::IBufferReadOperator& reader,
                           bool bCompress) = 0;

    // Same thread as OnReceive.
    virtual void Publish() {}

    bool Receive(std::int32_t msgID, std::int32_t msgBodyLength, Buffer::IBufferReadOperator& reader, bool bCompress) {
        const bool taken = OnReceive(msgID, msgBodyLength, reader, bCompress);
        Publish();
        return taken;
    }
};

}  // namespace Orvane::Network
