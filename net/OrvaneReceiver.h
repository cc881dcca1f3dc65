#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "net/ReceiverOf.h"
#include "protocol/TBase.h"

namespace Orvane::Network {

// Takes every frame and queues its id, its body bytes (inflated when flagged) and, when the id
// has a registered class, the decoded object (else none). Decoding and inflation errors are raised
// (the session parks them).
class OrvaneReceiver
    : public ReceiverOf<std::int32_t, std::vector<std::uint8_t>, std::shared_ptr<orvane::msg::TBase>> {
public:
    bool OnReceive(std::int32_t msgID, std::int32_t msgBodyLength, Buffer::IBufferReadOperator& reader,
                   bool bCompress) override;

    int Listen(Listener listener) { return AddOnReceived(std::move(listener)); }
};

}  // namespace Orvane::Network
