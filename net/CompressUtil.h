#pragma once
#include <atomic>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace Orvane::Network {

// A compressed body that is not whole, valid raw DEFLATE data, or that inflates beyond its limit.
class InflateException : public std::runtime_error {
public:
    explicit InflateException(const std::string& message) : std::runtime_error(message) {}
};

class CompressUtil {
public:
    // The largest body a frame can carry: the default receive ring less one header.
    static constexpr std::int32_t MAX_UNCOMPRESSED_LENGTH = 1048576 - 14;

    // Times every inflation on the console; read on the network threads.
    static inline std::atomic<bool> DebugLog{false};

    // Inflates raw DEFLATE data (no zlib header or trailer); bytes after the end of the stream are
    // ignored. Raises InflateException for a corrupt or truncated stream and for output beyond
    // maxLength bytes, which is never held in full.
    static std::vector<std::uint8_t> UncompressBuffer(std::int32_t MsgID, std::span<const std::uint8_t> data,
                                                      std::int32_t maxLength = MAX_UNCOMPRESSED_LENGTH);
    // The same into `out`, whose storage is reused; on failure its contents are unspecified.
    static void UncompressBuffer(std::int32_t MsgID, std::span<const std::uint8_t> data,
                                 std::vector<std::uint8_t>& out,
                                 std::int32_t maxLength = MAX_UNCOMPRESSED_LENGTH);
};

}  // namespace Orvane::Network
