#pragma once
#include <cstdint>
#include <vector>

#include "net/ReceiverOf.h"

namespace Orvane::Network::LuaThrift {

// Takes every frame and queues its id with the body bytes, inflated when the frame says so; the
// scripts decode the bodies themselves. A compressed body that cannot be inflated is raised (the
// session parks it and disconnects).
class LuaThriftReceiver : public ReceiverOf<std::int32_t, std::vector<std::uint8_t>> {
public:
    bool OnReceive(std::int32_t msgID, std::int32_t msgBodyLength, Buffer::IBufferReadOperator& reader,
                   bool bCompress) override;

    // Adds a listener taking (id, body); returns its id for RemoveOnReceived.
    int Listen(Listener listener) { return AddOnReceived(std::move(listener)); }
};

}  // namespace Orvane::Network::LuaThrift
