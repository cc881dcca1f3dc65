#include "net/CompressUtil.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <memory>
#include <new>

#include "engine/runtime/Debug.h"
#include "net/Session.h"

namespace Orvane::Network {

static_assert(CompressUtil::MAX_UNCOMPRESSED_LENGTH ==
              Session::DEFAULT_RECVBUFFER_SIZE - Session::MSG_ID_LENGTH - Session::MSG_BODYLENGTH_LENGTH);

namespace {

constexpr std::size_t kFirstOutput = 4096;

// Setting up a decompressor costs as much as inflating a small body, so each thread keeps one.
libdeflate_decompressor* ThreadDecompressor() {
    struct Holder {
        libdeflate_decompressor* d = libdeflate_alloc_decompressor();
        ~Holder() { libdeflate_free_decompressor(d); }
    };
    thread_local Holder holder;
    if (holder.d == nullptr) {
        throw std::bad_alloc();
    }
    return holder.d;
}

libdeflate_result Decompress(std::span<const std::uint8_t> data, std::uint8_t* out, std::size_t room,
                             std::size_t& produced) {
    std::size_t inUsed = 0;
    const libdeflate_result rc = libdeflate_deflate_decompress_ex(ThreadDecompressor(), data.data(),
                                                                  data.size(), out, room, &inUsed, &produced);
    if (rc != LIBDEFLATE_SUCCESS && rc != LIBDEFLATE_INSUFFICIENT_SPACE) {
        throw InflateException("invalid or truncated DEFLATE data");
    }
    return rc;
}

// Room for a whole body of the cap, kept by each thread that inflates: allocated once, never zeroed.
std::uint8_t* ThreadScratch(std::size_t size) {
    thread_local std::unique_ptr<std::uint8_t[]> scratch;
    thread_local std::size_t scratchSize = 0;
    if (scratchSize < size) {
        scratch = std::make_unique_for_overwrite<std::uint8_t[]>(size);
        scratchSize = size;
    }
    return scratch.get();
}

// zlib's rules for a block header, which libdeflate does not all apply: no more than 286
// length and 30 distance symbols, no bit-length repeat before the first length or past the
// last, an end-of-block code, and no over-subscribed or incomplete code (zlib takes an incomplete
// literal/length or distance code of one 1-bit codeword, and an empty distance code, but refuses
// the codewords left unused, which libdeflate decodes as the one symbol there is).
class HeaderCheck {
public:
    enum class Shape { Exact, NeedsZlib };

    explicit HeaderCheck(std::span<const std::uint8_t> data) : m_data(data) {}

    // Exact: the stream is one final block that libdeflate decodes as zlib does (a stored
    // block, or a dynamic block of complete codes within the symbol counts).
    Shape FirstBlock() {
        const unsigned final = Bits(1);
        const unsigned type = Bits(2);
        if (type == 3) Fail("invalid block type");
        if (type == 1) return Shape::NeedsZlib;  // fixed codes reach the unused symbols 286, 287, 30, 31
        if (type == 2) {
            if (!Dynamic()) return Shape::NeedsZlib;
        }
        return final ? Shape::Exact : Shape::NeedsZlib;
    }

private:
    static constexpr int kMaxBits = 15;

    [[noreturn]] static void Fail(const char* what) {
        throw InflateException(std::string("invalid DEFLATE data: ") + what);
    }

    // Bits least significant first; past the end counts as truncated only when a bit is taken.
    unsigned Bits(int n) {
        while (m_count < n) {
            if (m_next == m_data.size()) {
                if (m_count >= n) break;
                Fail("truncated");
            }
            m_buffer |= std::uint64_t(m_data[m_next++]) << m_count;
            m_count += 8;
        }
        const auto v = static_cast<unsigned>(m_buffer & ((std::uint64_t(1) << n) - 1));
        m_buffer >>= n;
        m_count -= n;
        return v;
    }

    // Codeword counts per length; left over code space: < 0 over-subscribed, > 0 incomplete.
    static int Left(const std::uint8_t* lens, int n, int& used) {
        std::array<int, kMaxBits + 1> count{};
        for (int i = 0; i < n; ++i) ++count[lens[i]];
        used = n - count[0];
        int left = 1;
        for (int len = 1; len <= kMaxBits; ++len) {
            left = left * 2 - count[len];
            if (left < 0) return left;
        }
        return left;
    }

    // The complete code-length code as a table over its 7-bit codewords read backwards:
    // symbol << 3 | length.
    void BuildCodeTable(const std::uint8_t* lens) {
        std::array<int, 8> count{}, next{};
        for (int i = 0; i < 19; ++i) ++count[lens[i]];
        count[0] = 0;
        for (int len = 1, code = 0; len <= 7; ++len) {
            code = (code + count[len - 1]) << 1;
            next[len] = code;
        }
        for (int sym = 0; sym < 19; ++sym) {
            const int len = lens[sym];
            if (len == 0) continue;
            const int code = next[len]++;
            int reversed = 0;
            for (int k = 0; k < len; ++k) reversed |= ((code >> k) & 1) << (len - 1 - k);
            for (int fill = reversed; fill < 128; fill += 1 << len)
                m_codeTable[fill] = static_cast<std::uint8_t>(sym << 3 | len);
        }
    }

    unsigned CodeSymbol() {
        while (m_count < 7 && m_next < m_data.size()) {
            m_buffer |= std::uint64_t(m_data[m_next++]) << m_count;
            m_count += 8;
        }
        const std::uint8_t entry = m_codeTable[m_buffer & 127];
        const int len = entry & 7;
        if (len > m_count) Fail("truncated");
        m_buffer >>= len;
        m_count -= len;
        return entry >> 3;
    }

    // False when zlib takes the codes but may refuse what the block then holds.
    bool Dynamic() {
        const int nlen = static_cast<int>(Bits(5)) + 257;
        const int ndist = static_cast<int>(Bits(5)) + 1;
        const int ncode = static_cast<int>(Bits(4)) + 4;
        if (nlen > 286 || ndist > 30) Fail("too many length or distance symbols");
        static constexpr std::uint8_t kOrder[19] = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                    11, 4,  12, 3, 13, 2, 14, 1, 15};
        std::uint8_t codeLens[19] = {};
        for (int i = 0; i < ncode; ++i) codeLens[kOrder[i]] = static_cast<std::uint8_t>(Bits(3));
        int used = 0;
        if (Left(codeLens, 19, used) != 0) Fail("invalid code lengths set");
        BuildCodeTable(codeLens);
        std::uint8_t lens[286 + 30] = {};
        for (int i = 0; i < nlen + ndist;) {
            const unsigned sym = CodeSymbol();
            if (sym < 16) {
                lens[i++] = static_cast<std::uint8_t>(sym);
                continue;
            }
            std::uint8_t value = 0;
            int copy = 0;
            if (sym == 16) {
                if (i == 0) Fail("invalid bit length repeat");
                value = lens[i - 1];
                copy = 3 + static_cast<int>(Bits(2));
            } else if (sym == 17) {
                copy = 3 + static_cast<int>(Bits(3));
            } else {
                copy = 11 + static_cast<int>(Bits(7));
            }
            if (i + copy > nlen + ndist) Fail("invalid bit length repeat");
            while (copy-- > 0) lens[i++] = value;
        }
        if (lens[256] == 0) Fail("invalid code -- missing end-of-block");
        int litUsed = 0, distUsed = 0;
        const int litLeft = Left(lens, nlen, litUsed);
        const int distLeft = Left(lens + nlen, ndist, distUsed);
        if (litLeft < 0) Fail("invalid literal/lengths set");
        if (distLeft < 0) Fail("invalid distances set");
        // zlib's one exception to completeness: a single codeword of one bit (or no distances).
        if (litLeft > 0 && !(litUsed == 1 && litLeft == 1 << (kMaxBits - 1)))
            Fail("invalid literal/lengths set");
        if (distLeft > 0 && distUsed > 1) Fail("invalid distances set");
        if (distLeft > 0 && distUsed == 1 && distLeft != 1 << (kMaxBits - 1)) Fail("invalid distances set");
        return litLeft == 0 && distLeft == 0;
    }

    std::span<const std::uint8_t> m_data;
    std::size_t m_next = 0;
    std::uint64_t m_buffer = 0;
    int m_count = 0;
    std::uint8_t m_codeTable[128] = {};
};

// zlib's raw inflation into room for maxLength + 1 bytes (one more tells a body past the cap);
// each thread keeps its stream, reset per body.
void InflateWithZlib(std::span<const std::uint8_t> data, std::vector<std::uint8_t>& out,
                     std::size_t maxLength) {
    struct Holder {
        z_stream z{};
        bool ready = inflateInit2(&z, -15) == Z_OK;
        ~Holder() {
            if (ready) inflateEnd(&z);
        }
    };
    thread_local Holder holder;
    if (!holder.ready) throw std::bad_alloc();
    z_stream& z = holder.z;
    inflateReset(&z);
    std::uint8_t* room = ThreadScratch(maxLength + 1);
    z.next_in = const_cast<Bytef*>(data.data());
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = room;
    z.avail_out = static_cast<uInt>(maxLength + 1);
    const int rc = inflate(&z, Z_FINISH);
    const std::size_t produced = maxLength + 1 - z.avail_out;
    if (produced > maxLength) {
        throw InflateException("inflated body exceeds " + std::to_string(maxLength) + " bytes");
    }
    if (rc != Z_STREAM_END) {
        throw InflateException(std::string("invalid or truncated DEFLATE data") + (z.msg ? ": " : "") +
                               (z.msg ? z.msg : ""));
    }
    out.assign(room, room + produced);
}

// Bytes after the end of the stream are ignored. A reused body gets the first pass straight into it,
// sized from the input or from what it held before (it usually fits the next one); otherwise the body
// is inflated into the thread's room for the whole cap and copied out. One that does not fit that room
// exceeds the cap. Streams that libdeflate might take where zlib refuses go to zlib: those whose first
// block is fixed or not the last, or whose codes zlib lets stay incomplete.
void Inflate(std::span<const std::uint8_t> data, std::vector<std::uint8_t>& out, std::size_t maxLength) {
    if (HeaderCheck(data).FirstBlock() == HeaderCheck::Shape::NeedsZlib) {
        InflateWithZlib(data, out, maxLength);
        return;
    }
    std::size_t produced = 0;
    // A new vector would be zeroed before it is written: the thread's room and one copy cost less.
    const std::size_t guess =
        out.empty() ? 0 : std::min(maxLength, std::max({kFirstOutput, data.size() * 4, out.size()}));
    if (guess != 0) {
        out.resize(guess);
        if (Decompress(data, out.data(), out.size(), produced) == LIBDEFLATE_SUCCESS) {
            out.resize(produced);
            return;
        }
    }
    // A limit of 0 still takes a stream that inflates to nothing.
    if (guess < maxLength || maxLength == 0) {
        std::uint8_t* room = ThreadScratch(maxLength + 1);
        if (Decompress(data, room, maxLength, produced) == LIBDEFLATE_SUCCESS) {
            out.assign(room, room + produced);
            return;
        }
    }
    throw InflateException("inflated body exceeds " + std::to_string(maxLength) + " bytes");
}

}  // namespace

void CompressUtil::UncompressBuffer(std::int32_t MsgID, std::span<const std::uint8_t> data,
                                    std::vector<std::uint8_t>& out, std::int32_t maxLength) {
    const bool debugLog = DebugLog.load();
    const auto start = debugLog ? std::chrono::steady_clock::now() : std::chrono::steady_clock::time_point{};
    if (debugLog) {
        OrlaxEngine::Debug::Log("UncompressBuffer,MSG ID:" + std::to_string(MsgID));
    }
    Inflate(data, out, static_cast<std::size_t>(std::max(maxLength, 0)));
    if (debugLog) {
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        OrlaxEngine::Debug::Log("Use:" + std::to_string(ms.count() % 1000) + ",before:" +
                                std::to_string(data.size()) + ",after:" + std::to_string(out.size()));
    }
}

std::vector<std::uint8_t> CompressUtil::UncompressBuffer(std::int32_t MsgID,
                                                         std::span<const std::uint8_t> data,
                                                         std::int32_t maxLength) {
    std::vector<std::uint8_t> out;
    UncompressBuffer(MsgID, data, out, maxLength);
    return out;
}

}  // namespace Orvane::Network
