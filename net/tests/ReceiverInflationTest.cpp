// Inflation of compressed bodies: raw DEFLATE only, capped output, corrupt input refused.
#include <gtest/gtest.h>
#include <zlib.h>

#include "engine/runtime/Debug.h"
#include "net/CompressUtil.h"
#include "testing/net/GlueSupport.h"

namespace {

using namespace NetTest;
using Orvane::Network::CompressUtil;
using Orvane::Network::InflateException;

Bytes Inflate(const Bytes& data, std::int32_t limit = CompressUtil::MAX_UNCOMPRESSED_LENGTH) {
    return CompressUtil::UncompressBuffer(7, data, limit);
}

TEST(ReceiverInflationTest, RawDeflateInflatesToTheExactBytes) {
    const std::size_t kCap = static_cast<std::size_t>(CompressUtil::MAX_UNCOMPRESSED_LENGTH);
    for (const Bytes& plain : {Bytes{}, Bytes{42}, Pattern(5000, 3), Bytes(kCap, 0), Pattern(kCap, 9)}) {
        EXPECT_EQ(Inflate(Deflate(plain)), plain) << plain.size();
    }
    // Stored blocks (no compression) and bytes after the end of the stream.
    const Bytes plain = Pattern(70000, 1);
    EXPECT_EQ(Inflate(Deflate(plain, Z_NO_COMPRESSION)), plain);
    EXPECT_EQ(Inflate(Concat({Deflate(plain), {1, 2, 3}})), plain);
}

TEST(ReceiverInflationTest, CorruptTruncatedAndOversizedStreamsAreRefused) {
    const Bytes plain = Pattern(3000, 5);
    const Bytes good = Deflate(plain);
    Bytes zlibWrapped(compressBound(static_cast<uLong>(plain.size())));
    uLongf wrappedLength = static_cast<uLongf>(zlibWrapped.size());
    ASSERT_EQ(compress(zlibWrapped.data(), &wrappedLength, plain.data(), static_cast<uLong>(plain.size())),
              Z_OK);
    zlibWrapped.resize(wrappedLength);

    const struct {
        const char* what;
        Bytes data;
        std::int32_t limit;
    } cases[] = {
        {"empty", {}, CompressUtil::MAX_UNCOMPRESSED_LENGTH},
        {"not deflate", {0xFF, 0xFF, 0xFF, 0xFF}, CompressUtil::MAX_UNCOMPRESSED_LENGTH},
        {"zlib header", zlibWrapped, CompressUtil::MAX_UNCOMPRESSED_LENGTH},
        {"truncated", Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2)),
         CompressUtil::MAX_UNCOMPRESSED_LENGTH},
        {"one byte past the limit", good, 2999},
        {"past the frame cap",
         Deflate(Bytes(static_cast<std::size_t>(CompressUtil::MAX_UNCOMPRESSED_LENGTH) + 1, 0)),
         CompressUtil::MAX_UNCOMPRESSED_LENGTH},
        {"a bomb", Deflate(Bytes(64u << 20, 0)), CompressUtil::MAX_UNCOMPRESSED_LENGTH},
    };
    for (const auto& c : cases) {
        EXPECT_THROW(Inflate(c.data, c.limit), InflateException) << c.what;
    }
    EXPECT_EQ(Inflate(good, 3000), plain);  // exactly at the limit
}

TEST(ReceiverInflationTest, DebugLogTimesEachInflation) {
    OrlaxEngine::Debug::SetEcho(false);
    OrlaxEngine::LogCapture capture;
    CompressUtil::DebugLog = true;
    const Bytes plain = Pattern(1234, 2);
    CompressUtil::UncompressBuffer(261, Deflate(plain));
    CompressUtil::DebugLog = false;
    CompressUtil::UncompressBuffer(262, Deflate(plain));
    OrlaxEngine::Debug::SetEcho(true);

    const auto lines = capture.Texts(OrlaxEngine::LogType::Log);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "UncompressBuffer,MSG ID:261");
    const std::string tail = ",before:" + std::to_string(Deflate(plain).size()) + ",after:1234";
    EXPECT_TRUE(lines[1].starts_with("Use:") && lines[1].ends_with(tail)) << lines[1];
}

}  // namespace
