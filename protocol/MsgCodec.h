#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "protocol/TBase.h"

namespace orvane::msg {

class BinaryProtocol;

// Message bodies to and from bytes with the binary protocol over a memory buffer.
class MsgCodec {
public:
    static std::vector<uint8_t> Encode(const TBase& msg);
    // Reads one structure from the start of the bytes into `msg`; bytes after it are ignored.
    // Malformed input raises libthrift's TProtocolException or TTransportException.
    static void Decode(TBase& msg, const uint8_t* data, size_t size);
    static void Decode(TBase& msg, const std::vector<uint8_t>& bytes) {
        Decode(msg, bytes.data(), bytes.size());
    }

    // A protocol reading the bytes in place; they must outlive it.
    static std::shared_ptr<BinaryProtocol> Reading(const uint8_t* data, size_t size);
    // A protocol writing to a growing buffer of its own (BinaryProtocol::Buffer()).
    static std::shared_ptr<BinaryProtocol> Writing();

    static std::string ToHex(const std::vector<uint8_t>& bytes);
    // Hex digits, upper or lower case, any white space between byte pairs; throws std::invalid_argument.
    static std::vector<uint8_t> FromHex(const std::string& text);
};

}  // namespace orvane::msg
