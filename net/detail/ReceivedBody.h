#pragma once
#include <cstdint>
#include <vector>

#include "net/IBufferOperator.h"

namespace Orvane::Network::detail {

// Copies the body out of the ring into `body`, whose storage is reused, inflating it when flagged.
// A compressed body that cannot be inflated, or inflates past the body cap, raises InflateException:
// the session parks it and disconnects, so the client resynchronises rather than lose the message.
void InflateBody(std::int32_t msgID, std::int32_t msgBodyLength, Buffer::IBufferReadOperator& reader,
                 std::vector<std::uint8_t>& body);

inline void ReadBody(std::int32_t msgID, std::int32_t msgBodyLength, Buffer::IBufferReadOperator& reader,
                     bool bCompress, std::vector<std::uint8_t>& body) {
    if (bCompress) {
        InflateBody(msgID, msgBodyLength, reader, body);
    } else {
        reader.ReadBytesInto(msgBodyLength, body);
    }
}

}  // namespace Orvane::Network::detail
