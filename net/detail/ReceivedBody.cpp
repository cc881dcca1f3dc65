#include "net/detail/ReceivedBody.h"

#include "net/CompressUtil.h"

namespace Orvane::Network::detail {

void InflateBody(std::int32_t msgID, std::int32_t msgBodyLength, Buffer::IBufferReadOperator& reader,
                 std::vector<std::uint8_t>& body) {
    // The compressed bytes are needed only while they inflate.
    thread_local std::vector<std::uint8_t> compressed;
    reader.ReadBytesInto(msgBodyLength, compressed);
    CompressUtil::UncompressBuffer(msgID, compressed, body);
}

}  // namespace Orvane::Network::detail
