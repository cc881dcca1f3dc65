#include "net/CompressUtil.h"

#include <libdeflate.h>

#include <algorithm>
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

// Bytes after the end of the stream are ignored. A reused body gets the first pass straight into it,
// sized from the input or from what it held before (it usually fits the next one); otherwise the body
// is inflated into the thread's room for the whole cap and copied out. One that does not fit that room
// exceeds the cap.
void Inflate(std::span<const std::uint8_t> data, std::vector<std::uint8_t>& out, std::size_t maxLength) {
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
    if (guess < maxLength) {
        std::uint8_t* room = ThreadScratch(maxLength);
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
