#pragma once
// The registered message ids, and the id a pair of input bytes stands for.
#include <cstdint>
#include <vector>

#include "protocol/RegisterAllMsg.h"
#include "protocol/ThriftMapping.h"

namespace fuzz {

// Every id the registry holds, ascending; the registry is filled on first use.
inline const std::vector<std::int32_t>& MessageIds() {
    static const std::vector<std::int32_t> ids = [] {
        using Orvane::Network::Thrift::ThriftMapping;
        if (ThriftMapping::Count() == 0) Orvane::Network::Thrift::RegisterAllMsg();
        std::vector<std::int32_t> found;
        for (std::int32_t id = 0; id <= 0xFFFF && found.size() < ThriftMapping::Count(); ++id)
            if (ThriftMapping::GetMsgClass(id)) found.push_back(id);
        return found;
    }();
    return ids;
}

// The first registered id at or above the 16-bit big-endian value, wrapping to the lowest one:
// seeds carry the exact id, and any two bytes still pick some message.
inline std::int32_t MessageIdFor(std::uint8_t high, std::uint8_t low) {
    const std::int32_t wanted = (high << 8) | low;
    const auto& ids = MessageIds();
    for (std::int32_t id : ids)
        if (id >= wanted) return id;
    return ids.front();
}

}  // namespace fuzz
