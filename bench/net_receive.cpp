// Receive path of the game session: bytes put into the receive ring as socket receives would
// (at most 64 KiB each, where bodies still to be heard leave room), frames cut out by the parser,
// declined by the typed receiver, queued by the script receiver (bodies in place in the ring), and
// drained to a listener by the main-thread update; beside a plain memcpy of the same bytes. Figures: bytes
// per second against memcpy, frames per second, allocations per frame. A loopback TCP run shows the same path
// behind a real socket.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include "net/FrameParser.h"
#include "net/LuaThriftReceiver.h"
#include "net/NetworkManager.h"
#include "net/TCPSession.h"
#include "net/ThriftReceiver.h"
#include "support/CountingNew.h"
#include "support/RatioReporter.h"
#include "testing/net/LoopbackPeer.h"

namespace {

using namespace Orvane::Network;
using NetTest::Bytes;

constexpr std::size_t kReceiveSpan = 64 * 1024;

// A batch of whole frames of about 256 KiB (at least 4 frames).
Bytes Batch(std::int32_t body, std::int64_t& frameCount) {
    const std::int64_t frameSize = body + 14;
    frameCount = std::max<std::int64_t>(4, (256 * 1024) / frameSize);
    Bytes batch;
    batch.reserve(static_cast<std::size_t>(frameCount * frameSize));
    const Bytes one = NetTest::Frame(1000, NetTest::Pattern(static_cast<std::size_t>(body), 1));
    for (std::int64_t i = 0; i < frameCount; ++i) {
        batch.insert(batch.end(), one.begin(), one.end());
    }
    return batch;
}

void Report(benchmark::State& state, std::int64_t frames, std::size_t bytes, long long allocations = -1) {
    state.SetItemsProcessed(state.iterations() * frames);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
    if (allocations >= 0) {
        state.counters["allocs_per_frame"] =
            static_cast<double>(allocations) / static_cast<double>(state.iterations() * frames);
    }
}

void BM_Memcpy(benchmark::State& state) {
    std::int64_t frames = 0;
    const Bytes batch = Batch(static_cast<std::int32_t>(state.range(0)), frames);
    Bytes target(batch.size());
    for (auto _ : state) {
        std::memcpy(target.data(), batch.data(), batch.size());
        benchmark::ClobberMemory();
    }
    Report(state, frames, batch.size());
}

// The game session's receivers in their order: the typed one (empty white list) declines, the
// script one takes every frame.
void BM_ReceivePath(benchmark::State& state) {
    NetworkManager::SetUp();
    std::int64_t frames = 0;
    const Bytes batch = Batch(static_cast<std::int32_t>(state.range(0)), frames);
    ReceiveBuffer ring(Session::DEFAULT_RECVBUFFER_SIZE);
    std::atomic<std::uint8_t> last{0};
    detail::FrameParser parser(ring, last);
    Thrift::ThriftReceiver typed;
    LuaThrift::LuaThriftReceiver scripts;
    std::int64_t heard = 0;
    std::size_t bodyBytes = 0;
    scripts.Listen([&](const std::int32_t&, const MessageBody& body) {
        ++heard;
        bodyBytes += body.size();
    });
    const std::vector<Receiver*> receivers{&typed, &scripts};
    const auto pass = [&] {
        std::size_t done = 0;
        while (done < batch.size()) {
            const auto n = std::min(
                {static_cast<std::size_t>(ring.ReceivableLineCount()), batch.size() - done, kReceiveSpan});
            std::memcpy(ring.InnerBuffer().data() + ring.UnwrittenPosition(), batch.data() + done, n);
            ring.IncreaseWritten(static_cast<std::int32_t>(n));
            parser.Parse(receivers);
            done += n;
        }
        scripts.Update();  // the main thread's frame
    };
    pass();  // warm: queues and pooled bodies reach their working size
    pass();
    heard = 0;
    const long long before = BenchSupport::Allocations();
    for (auto _ : state) {
        pass();
    }
    const long long allocations = BenchSupport::Allocations() - before;
    if (heard != state.iterations() * frames) {
        state.SkipWithError("frames lost");
    }
    benchmark::DoNotOptimize(bodyBytes);
    Report(state, frames, batch.size(), allocations);
}

class BenchSession : public TCPSession {
public:
    BenchSession() { m_In = &RegisterReceiver<LuaThrift::LuaThriftReceiver>(); }
    LuaThrift::LuaThriftReceiver& In() { return *m_In; }

private:
    LuaThrift::LuaThriftReceiver* m_In;
};

void BM_ReceiveLoopback(benchmark::State& state) {
    NetworkManager::SetUp();
    std::int64_t frames = 0;
    const Bytes batch = Batch(static_cast<std::int32_t>(state.range(0)), frames);
    NetTest::LoopbackServer server;
    BenchSession session;
    std::int64_t heard = 0;
    session.In().Listen([&](const std::int32_t&, const MessageBody&) { ++heard; });
    session.Connect(server.Address(), server.Port());
    NetTest::PeerConnection peer = server.Accept();
    std::int64_t expected = 0;
    for (auto _ : state) {
        peer.Send(batch);
        expected += frames;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (heard < expected) {
            if (std::chrono::steady_clock::now() > deadline) {
                state.SkipWithError("frames did not arrive");
                return;
            }
            session.Update();
            std::this_thread::yield();
        }
    }
    Report(state, frames, batch.size());
}

void Bodies(benchmark::internal::Benchmark* b) {
    for (const int body : {0, 64, 1024, 16 * 1024, 64 * 1024}) {
        b->Arg(body);
    }
}

BENCHMARK(BM_Memcpy)->Apply(Bodies);
BENCHMARK(BM_ReceivePath)->Apply(Bodies);
BENCHMARK(BM_ReceiveLoopback)->Apply(Bodies)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    return BenchSupport::RunWithRatios(argc, argv, {{"BM_ReceivePath", "BM_Memcpy", "bytes_per_second"}});
}
