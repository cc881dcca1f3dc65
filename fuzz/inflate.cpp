// Raw DEFLATE inflation of compressed frame bodies. The first two bytes set the size limit.
// The rule: the body inflates exactly when zlib's own raw inflater reaches the end of the stream
// within the limit, and then to zlib's bytes; every refusal is an InflateException. So no stream
// zlib calls corrupt (an unused code, a bad bit-length repeat) is taken.
#include <zlib.h>

#include <optional>

#include "FuzzSupport.h"
#include "net/CompressUtil.h"

using Orvane::Network::CompressUtil;
using Orvane::Network::InflateException;

namespace {

// zlib's raw inflation up to the end of the stream; nullopt for a corrupt or truncated one.
std::optional<std::vector<std::uint8_t>> Reference(const std::uint8_t* data, std::size_t size,
                                                   std::size_t limit) {
    z_stream z{};
    if (inflateInit2(&z, -15) != Z_OK) return std::nullopt;
    std::vector<std::uint8_t> out(limit + 1);
    z.next_in = const_cast<Bytef*>(data);
    z.avail_in = static_cast<uInt>(size);
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    const int rc = inflate(&z, Z_FINISH);
    const std::size_t produced = out.size() - z.avail_out;
    inflateEnd(&z);
    if (rc != Z_STREAM_END) return std::nullopt;
    out.resize(produced);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    // Small limits reach the cap's edge cases; 0xFFFF stands for the frame cap itself.
    const std::uint16_t chosen = static_cast<std::uint16_t>((data[0] << 8) | data[1]);
    const std::int32_t limit = chosen == 0xFFFF ? CompressUtil::MAX_UNCOMPRESSED_LENGTH : chosen;
    const std::span<const std::uint8_t> body(data + 2, size - 2);
    const auto expected = Reference(body.data(), body.size(), static_cast<std::size_t>(limit));
    const bool withinLimit = expected && expected->size() <= static_cast<std::size_t>(limit);
    std::vector<std::uint8_t> inflated;
    try {
        inflated = CompressUtil::UncompressBuffer(7, body, limit);
    } catch (const InflateException&) {
        fuzz::Check(!withinLimit, "refused a stream zlib inflates within the limit");
        return 0;
    }
    fuzz::Check(withinLimit, "took a stream zlib refuses or that passes the limit");
    fuzz::Check(*expected == inflated, "inflated other bytes than zlib");
    return 0;
}
