// Inflation of compressed message bodies: CompressUtil (into a reused body, as the receivers call
// it, and into a new vector) beside libdeflate itself decompressing into a buffer it owns, on raw
// DEFLATE bodies from 1 KiB to 256 KiB of table-like text. Figures: bytes out per second against
// libdeflate, allocations per body.
#include <benchmark/benchmark.h>
#include <libdeflate.h>

#include <cstdint>
#include <string>
#include <vector>

#include "net/CompressUtil.h"
#include "support/CountingNew.h"
#include "support/RatioReporter.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Orvane::Network::CompressUtil;

// Rows of a data-table push: repetitive, as server bodies are, but not trivially so.
Bytes Plain(std::size_t size) {
    Bytes out;
    out.reserve(size);
    for (std::uint32_t row = 0; out.size() < size; ++row) {
        // The middle number is scattered by an unsigned product that wraps at 32 bits before the
        // remainder is taken: row 1 gives 35761, and row 2 wraps to 1013904226 and gives 4226. The
        // text stays the same from run to run, so the ratios can be compared.
        const std::string line = "chara-" + std::to_string(row % 977) + "|item|" +
                                 std::to_string(row * 2654435761u % 100000) + "|count|" +
                                 std::to_string(row % 13) + "\n";
        out.insert(out.end(), line.begin(), line.end());
    }
    // The loop ends on a whole line at or past the size, so this cuts the last row short to give
    // exactly the bytes asked for.
    out.resize(size);
    return out;
}

Bytes Deflate(const Bytes& plain) {
    libdeflate_compressor* c = libdeflate_alloc_compressor(6);
    // The bound is the worst case for this input size, so the compressor cannot run out of room
    // and return 0. The resize after it trims the buffer to the real length.
    Bytes out(libdeflate_deflate_compress_bound(c, plain.size()));
    out.resize(libdeflate_deflate_compress(c, plain.data(), plain.size(), out.data(), out.size()));
    libdeflate_free_compressor(c);
    return out;
}

// The member order matters: packed is built from plain, so plain has to be declared, and therefore
// initialised, first.
struct Body {
    Bytes plain;
    Bytes packed;
    explicit Body(std::size_t size) : plain(Plain(size)), packed(Deflate(plain)) {}
};

// The allocations are the total for the whole timed loop and are divided by the iterations here.
// Bytes are counted as inflated output, while ratio_in_out is packed over plain, so a smaller
// figure means better compression.
void Report(benchmark::State& state, const Body& body, long long allocations) {
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(body.plain.size()));
    state.counters["allocs_per_body"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
    state.counters["ratio_in_out"] =
        static_cast<double>(body.packed.size()) / static_cast<double>(body.plain.size());
}

void BM_Inflate_LibDeflate(benchmark::State& state) {
    const Body body(static_cast<std::size_t>(state.range(0)));
    libdeflate_decompressor* d = libdeflate_alloc_decompressor();
    Bytes out(body.plain.size());
    // Read after the decompressor and the output buffer exist, so their allocations stay out of
    // the count.
    const long long before = BenchSupport::Allocations();
    for (auto _ : state) {
        std::size_t produced = 0;
        // Passing produced lets the call succeed on output shorter than the buffer; with a null
        // pointer libdeflate demands an exact fill.
        if (libdeflate_deflate_decompress(d, body.packed.data(), body.packed.size(), out.data(), out.size(),
                                          &produced) != LIBDEFLATE_SUCCESS) {
            state.SkipWithError("inflate failed");
        }
        benchmark::DoNotOptimize(out.data());
    }
    Report(state, body, BenchSupport::Allocations() - before);
    libdeflate_free_decompressor(d);
}

void BM_Inflate_Ours(benchmark::State& state) {
    const Body body(static_cast<std::size_t>(state.range(0)));
    Bytes out;
    CompressUtil::UncompressBuffer(1, body.packed, out);  // warm: the thread's decompressor and the body
    const long long before = BenchSupport::Allocations();
    for (auto _ : state) {
        CompressUtil::UncompressBuffer(1, body.packed, out);
        benchmark::DoNotOptimize(out.data());
    }
    Report(state, body, BenchSupport::Allocations() - before);
    // Compared after the figures are taken, so the check costs no measured time. It sees the body
    // left by the last pass.
    if (out != body.plain) {
        state.SkipWithError("inflated bytes differ");
    }
}

void BM_Inflate_OursNewVector(benchmark::State& state) {
    const Body body(static_cast<std::size_t>(state.range(0)));
    // An untimed first call, so one-time set-up is not charged to the loop. The vector returned by
    // each timed call still is, which is what sets this run apart from the reused body.
    CompressUtil::UncompressBuffer(1, body.packed);
    const long long before = BenchSupport::Allocations();
    for (auto _ : state) {
        benchmark::DoNotOptimize(CompressUtil::UncompressBuffer(1, body.packed));
    }
    Report(state, body, BenchSupport::Allocations() - before);
}

// Shared by the three benchmarks so that each size of ours has a libdeflate run of the same size
// to be divided by.
void Sizes(benchmark::internal::Benchmark* b) {
    for (const int size : {1024, 16 * 1024, 64 * 1024, 256 * 1024}) {
        b->Arg(size);
    }
}

BENCHMARK(BM_Inflate_LibDeflate)->Apply(Sizes);
BENCHMARK(BM_Inflate_Ours)->Apply(Sizes);
BENCHMARK(BM_Inflate_OursNewVector)->Apply(Sizes);

}  // namespace

int main(int argc, char** argv) {
    return BenchSupport::RunWithRatios(
        argc, argv,
        {{"BM_Inflate_Ours/", "BM_Inflate_LibDeflate/", "bytes_per_second"},
         {"BM_Inflate_OursNewVector/", "BM_Inflate_LibDeflate/", "bytes_per_second"}});
}
