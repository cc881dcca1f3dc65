#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "net/MessageBody.h"
#include "net/ReceiverOf.h"

namespace Orvane::Network::LuaThrift {

// Takes every frame and queues its id with the body bytes, inflated when the frame says so; the
// scripts decode the bodies themselves. A plain body that the parser found in one piece is handed to
// the listeners in place in the ring; others are copied. A compressed body that cannot be inflated
// is raised (the session parks it and disconnects).
class LuaThriftReceiver : public ReceiverOf<std::int32_t, MessageBody> {
public:
    bool OnReceive(std::int32_t msgID, std::int32_t msgBodyLength, Buffer::IBufferReadOperator& reader,
                   bool bCompress) override;
    // A plain body is read in place or copied straight from the ring; a compressed one takes
    // OnReceive's road.
    bool OnParsed(const ParsedFrame& frame, Buffer::IBufferReadOperator& reader) override;

    // Adds a listener taking (id, body); returns its id for RemoveOnReceived.
    int Listen(Listener listener) { return AddOnReceived(std::move(listener)); }

    // Developer tools watch one message id: every body of that id, as it arrives and before the
    // scripts see it, goes to the watch on the network thread. 0 or an empty watch stops it.
    using Watch = std::function<void(std::int32_t msgID, const std::vector<std::uint8_t>& body)>;
    static void SetWatch(std::int32_t msgID, Watch watch);

private:
    [[gnu::noinline]] bool OnParsedCopy(const ParsedFrame& frame, Buffer::IBufferReadOperator& reader);
    void Take(std::int32_t msgID, MessageBody&& body);
    static void Watched(std::int32_t msgID, const std::vector<std::uint8_t>& body);

    static inline std::atomic<std::int32_t> s_watchedId{0};
    static inline std::mutex s_watchLock;
    static inline Watch s_watch;
};

}  // namespace Orvane::Network::LuaThrift
