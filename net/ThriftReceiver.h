#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <set>
#include <shared_mutex>

#include "net/ReceiverOf.h"
#include "protocol/TBase.h"

namespace Orvane::Network::Thrift {

// Takes only the frames whose id is on its white list, decodes each into a new object of the
// class that ThriftMapping holds for the id, and queues it for the main thread. A frame it
// declines leaves the reader untouched for the receivers after it.
class ThriftReceiver : public ReceiverOf<std::shared_ptr<orvane::msg::TBase>> {
public:
    // The ids accepted; starts empty and nothing in the host fills it. Read on the network threads.
    class MsgIDWhiteList {
    public:
        void Add(std::int32_t msgID);
        void Remove(std::int32_t msgID);
        bool Contains(std::int32_t msgID) const { return !Empty() && LockedContains(msgID); }
        // The game's list stays empty: every frame passes here, and an empty list needs no lock.
        bool Empty() const { return m_Count.load(std::memory_order_acquire) == 0; }

    private:
        mutable std::shared_mutex m_Lock;
        bool LockedContains(std::int32_t msgID) const;

        std::set<std::int32_t> m_Ids;
        std::atomic<std::size_t> m_Count{0};
    };

    // Decoding and inflation errors and a listed id without a registered class are raised (the
    // session parks them).
    bool OnReceive(std::int32_t msgID, std::int32_t msgBodyLength, Buffer::IBufferReadOperator& reader,
                   bool bCompress) override;
    bool DeclinesEveryFrame() const override { return msgIDWhiteList.Empty(); }
    bool OnParsed(const ParsedFrame& frame, Buffer::IBufferReadOperator& reader) override {
        return !msgIDWhiteList.Empty() && ReceiverOf::OnParsed(frame, reader);
    }

    MsgIDWhiteList msgIDWhiteList;
};

}  // namespace Orvane::Network::Thrift
