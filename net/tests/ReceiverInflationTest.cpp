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

// The first argument is the message id, which the debug log prints; the number itself does not
// matter to these tests. Without a limit of its own a call gets the frame cap.
Bytes Inflate(const Bytes& data, std::int32_t limit = CompressUtil::MAX_UNCOMPRESSED_LENGTH) {
    return CompressUtil::UncompressBuffer(7, data, limit);
}

TEST(ReceiverInflationTest, RawDeflateInflatesToTheExactBytes) {
    const std::size_t kCap = static_cast<std::size_t>(CompressUtil::MAX_UNCOMPRESSED_LENGTH);
    // From an empty body up to exactly the cap, which must still pass. At the cap one body is a
    // single repeated byte and the other is patterned, so the compressed sizes differ widely for
    // the same output size.
    for (const Bytes& plain : {Bytes{}, Bytes{42}, Pattern(5000, 3), Bytes(kCap, 0), Pattern(kCap, 9)}) {
        EXPECT_EQ(Inflate(Deflate(plain)), plain) << plain.size();
    }
    // Stored blocks (no compression) and bytes after the end of the stream.
    const Bytes plain = Pattern(70000, 1);
    // A stored block holds at most 65535 bytes, so 70000 bytes need more than one and the output
    // has to be joined across blocks.
    EXPECT_EQ(Inflate(Deflate(plain, Z_NO_COMPRESSION)), plain);
    // The final block ends the stream; the three bytes behind it are neither an error nor part of
    // the body.
    EXPECT_EQ(Inflate(Concat({Deflate(plain), {1, 2, 3}})), plain);
}

TEST(ReceiverInflationTest, CorruptTruncatedAndOversizedStreamsAreRefused) {
    const Bytes plain = Pattern(3000, 5);
    const Bytes good = Deflate(plain);
    Bytes zlibWrapped(compressBound(static_cast<uLong>(plain.size())));
    // Goes in as the room available and comes back as the bytes written, hence the resize after
    // the call.
    uLongf wrappedLength = static_cast<uLongf>(zlibWrapped.size());
    // compress() wraps the DEFLATE data in a zlib header and checksum. A reader of raw DEFLATE
    // must refuse that header, not skip it.
    ASSERT_EQ(compress(zlibWrapped.data(), &wrappedLength, plain.data(), static_cast<uLong>(plain.size())),
              Z_OK);
    zlibWrapped.resize(wrappedLength);

    // In the 0xFF case the lowest three bits already decide: last block, then block type 3, which
    // DEFLATE reserves. The truncated case keeps the first half of a good stream, so its end is
    // never reached. The last two cases are valid streams that fail only by their output size.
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
    // The limit is inclusive: this same stream of 3000 bytes is refused at 2999 and taken at 3000.
    EXPECT_EQ(Inflate(good, 3000), plain);  // exactly at the limit
}

// Raw DEFLATE written bit by bit: fields least significant bit first, Huffman codewords most
// significant bit first.
class BitWriter {
public:
    // For counts, lengths and extra bits: Field(2, 2) puts 0, then 1.
    BitWriter& Field(unsigned value, int bits) {
        for (int i = 0; i < bits; ++i) Put((value >> i) & 1u);
        return *this;
    }
    // For Huffman codewords, the reverse of Field: Code(2, 2) puts 1, then 0. Using the wrong one
    // of the two gives a different stream without any error here.
    BitWriter& Code(unsigned code, int bits) {
        for (int i = bits - 1; i >= 0; --i) Put((code >> i) & 1u);
        return *this;
    }
    // A dynamic block's header: counts, then the code-length code lengths in their order.
    BitWriter& Dynamic(int nlen, int ndist, std::initializer_list<std::pair<int, int>> codeLengths) {
        // The order is fixed by the DEFLATE format, so the lengths are written through it and not
        // by symbol number.
        static constexpr int kOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
        // Symbols the caller does not name keep length 0, meaning they have no codeword.
        int lens[19] = {};
        for (auto [sym, len] : codeLengths) lens[sym] = len;
        // Last-block bit, block type 2 (dynamic), then the literal/length count less 257: 258
        // symbols are written as 1.
        Field(1, 1).Field(2, 2).Field(static_cast<unsigned>(nlen - 257), 5);
        // The distance count is stored less 1 and the count of code-length codes less 4. Writing
        // 15 there announces all 19, so none has to be trimmed from the end.
        Field(static_cast<unsigned>(ndist - 1), 5).Field(19 - 4, 4);
        for (int sym : kOrder) Field(static_cast<unsigned>(lens[sym]), 3);
        return *this;
    }
    Bytes bytes() const { return m_bytes; }

private:
    void Put(unsigned bit) {
        // A fresh zero byte starts at every eighth bit, and bits fill it from the lowest up: the
        // tenth bit, with m_used at 9, lands in bit 1 of the second byte. Bits left over in the
        // last byte stay 0.
        if (m_used % 8 == 0) m_bytes.push_back(0);
        m_bytes.back() |= static_cast<std::uint8_t>(bit << (m_used % 8));
        ++m_used;
    }
    Bytes m_bytes;
    std::size_t m_used = 0;
};

// zlib's own verdict, to show each stream is one it refuses.
bool ZlibTakes(const Bytes& data) {
    z_stream z{};
    // Negative window bits select raw DEFLATE with no zlib header; 15 allows the full 32 KiB
    // window.
    inflateInit2(&z, -15);
    // Ample for the hand-written streams, which inflate to a few bytes. A body larger than this
    // would be reported as refused, because the single call below could not finish.
    Bytes out(1 << 16);
    z.next_in = const_cast<Bytef*>(data.data());
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    // One call with the whole input: Z_STREAM_END comes only when the final block has ended, so
    // corrupt and incomplete data both count as refused.
    const int rc = inflate(&z, Z_FINISH);
    inflateEnd(&z);
    return rc == Z_STREAM_END;
}

TEST(ReceiverInflationTest, StreamsZlibRefusesAreRefusedThoughLibdeflateWouldDecodeThem) {
    // Code-length code of the dynamic blocks: 18 (a run of zeros) is "0", lengths 1 and 2 are
    // "10" and "11", or with two symbols 1 is "0" and 18 is "1".
    const Bytes unusedDistanceCodeword = BitWriter()
                                             .Dynamic(258, 1, {{18, 1}, {1, 2}, {2, 2}})
                                             .Code(0, 1)
                                             .Field(54, 7)  // 65 zeros
                                             .Code(2, 2)    // 'A': 1 bit
                                             .Code(0, 1)
                                             .Field(127, 7)  // 138 zeros
                                             .Code(0, 1)
                                             .Field(41, 7)  // 52 zeros
                                             .Code(3, 2)
                                             .Code(3, 2)  // 256, 257: 2 bits
                                             .Code(2, 2)  // one distance of 1 bit
                                             .Code(0, 1)  // 'A'
                                             .Code(3, 2)
                                             .Code(1, 1)  // length 3, distance codeword 1
                                             .Code(2, 2)  // end of block
                                             .bytes();
    // 138 + 118 zeros cover symbols 0 to 255, leaving 256 as the only literal/length symbol, with
    // codeword "0". The data then starts with "1", which belongs to nothing.
    const Bytes unusedLengthCodeword = BitWriter()
                                           .Dynamic(257, 1, {{1, 1}, {18, 1}})
                                           .Code(1, 1)
                                           .Field(127, 7)  // 138 zeros
                                           .Code(1, 1)
                                           .Field(107, 7)  // 118 zeros
                                           .Code(0, 1)
                                           .Code(0, 1)  // 256 and the distance: 1 bit
                                           .Code(1, 1)  // the codeword no symbol has
                                           .bytes();
    // The header announces 257 + 1 = 258 lengths. After symbol 256 there are 257 filled and one
    // left, but the shortest run of code 18 is 11 zeros and would end at 268.
    const Bytes repeatPastTheLengths = BitWriter()
                                           .Dynamic(257, 1, {{1, 1}, {18, 1}})
                                           .Code(1, 1)
                                           .Field(127, 7)  // 138 zeros
                                           .Code(1, 1)
                                           .Field(107, 7)  // 118 zeros
                                           .Code(0, 1)     // 256: 1 bit
                                           .Code(1, 1)
                                           .Field(0, 7)  // 11 zeros for one distance
                                           .Code(0, 1)   // end of block
                                           .bytes();
    // Symbol 16 repeats the previous length, here three times, but it comes first and there is no
    // previous length to copy.
    const Bytes repeatOfNothing =
        BitWriter().Dynamic(257, 1, {{16, 1}, {1, 1}}).Code(1, 1).Field(0, 2).bytes();
    // Fixed codes: 'A', then length symbol 286 (8 bits 11000110) or distance symbol 30 (11110).
    const Bytes fixedLength286 =
        BitWriter().Field(1, 1).Field(1, 2).Code(0x71, 8).Code(0xC6, 8).Code(0, 5).Code(0, 7).bytes();
    // In the fixed code 'A' is 0x30 + 65 = 0x71 and the 7-bit codeword 1 is symbol 257, a match of
    // length 3. Its distance symbol 30 has a codeword but no meaning, as the valid ones end at 29.
    const Bytes fixedDistance30 =
        BitWriter().Field(1, 1).Field(1, 2).Code(0x71, 8).Code(1, 7).Code(30, 5).Code(0, 7).bytes();
    // A count field of 30 means 257 + 30 = 287 literal/length symbols, one more than the 286
    // allowed. The counts alone settle it, so the stream stops right after them.
    const Bytes tooManyLengths =
        BitWriter().Field(1, 1).Field(2, 2).Field(30, 5).Field(0, 5).Field(0, 4).bytes();
    const struct {
        const char* what;
        Bytes data;
    } cases[] = {
        {"invalid distance code", unusedDistanceCodeword},
        {"invalid literal/length code", unusedLengthCodeword},
        {"bit-length repeat past the last length", repeatPastTheLengths},
        {"bit-length repeat before the first length", repeatOfNothing},
        {"fixed length symbol 286", fixedLength286},
        {"fixed distance symbol 30", fixedDistance30},
        {"287 length symbols", tooManyLengths},
    };
    for (const auto& c : cases) {
        // Checked first, so that a slip in the hand-written bits that made a stream valid would
        // show here and not pass for a fault of Inflate.
        EXPECT_FALSE(ZlibTakes(c.data)) << c.what;
        EXPECT_THROW(Inflate(c.data), InflateException) << c.what;
    }
    // The same block with its distance codeword 0 is whole: both take it.
    const Bytes valid = BitWriter()
                            .Dynamic(258, 1, {{18, 1}, {1, 2}, {2, 2}})
                            .Code(0, 1)
                            .Field(54, 7)
                            .Code(2, 2)
                            .Code(0, 1)
                            .Field(127, 7)
                            .Code(0, 1)
                            .Field(41, 7)
                            .Code(3, 2)
                            .Code(3, 2)
                            .Code(2, 2)
                            .Code(0, 1)
                            .Code(3, 2)
                            .Code(0, 1)
                            .Code(2, 2)
                            .bytes();
    ASSERT_TRUE(ZlibTakes(valid));
    // Literal 'A', then length 3 at distance 1: the copy reads the byte it has just written,
    // giving four in all. One changed bit separates this from the refused stream, so the refusal
    // is due to the distance codeword and not to the header.
    EXPECT_EQ(Inflate(valid), (Bytes{'A', 'A', 'A', 'A'}));
}

// An empty body can be encoded in several ways, and a limit of zero must accept them while still
// refusing a single byte of output.
TEST(ReceiverInflationTest, ALimitOfZeroTakesAnEmptyBody) {
    EXPECT_TRUE(Inflate(Deflate({}), 0).empty());
    EXPECT_TRUE(Inflate(BitWriter().Field(1, 1).Field(1, 2).Code(0, 7).bytes(), 0).empty());  // fixed, end
    EXPECT_TRUE(Inflate(Bytes{0x01, 0x00, 0x00, 0xFF, 0xFF}, 0).empty());                     // stored, empty
    // Starts with old content, because the overload that fills the caller's buffer must also
    // shrink it to the new size, here zero.
    Bytes reused{1, 2, 3};
    CompressUtil::UncompressBuffer(7, Deflate({}), reused, 0);
    EXPECT_TRUE(reused.empty());
    EXPECT_THROW(Inflate(Deflate({42}), 0), InflateException);
}

TEST(ReceiverInflationTest, DebugLogTimesEachInflation) {
    OrlaxEngine::Debug::SetEcho(false);
    OrlaxEngine::LogCapture capture;
    // The flag is static and shared by the whole process, so it is switched off again. The second
    // inflation, with id 262, then must log nothing, which is why exactly two lines are expected.
    CompressUtil::DebugLog = true;
    const Bytes plain = Pattern(1234, 2);
    CompressUtil::UncompressBuffer(261, Deflate(plain));
    CompressUtil::DebugLog = false;
    CompressUtil::UncompressBuffer(262, Deflate(plain));
    OrlaxEngine::Debug::SetEcho(true);

    const auto lines = capture.Texts(OrlaxEngine::LogType::Log);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "UncompressBuffer,MSG ID:261");
    // Deflating the same bytes again gives the same size, so the length can be recomputed here.
    // The time in the middle of the line varies, so only its start and end are compared.
    const std::string tail = ",before:" + std::to_string(Deflate(plain).size()) + ",after:1234";
    EXPECT_TRUE(lines[1].starts_with("Use:") && lines[1].ends_with(tail)) << lines[1];
}

}  // namespace
