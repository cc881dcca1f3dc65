// The script glue's receive path: raw-DEFLATE inflation of message bodies (MB/s of inflated
// output), and messages per second from the socket read to the listener on the main thread, for
// 1 KiB bodies sent plain and compressed over a loopback connection.
#include <benchmark/benchmark.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>

#include "net/CompressUtil.h"
#include "net/LuaThriftSession.h"
#include "testing/net/GlueSupport.h"

namespace {

using namespace Orvane::Network;
using NetTest::Bytes;
using NetTest::Deflate;

// Text-like bytes that compress about as well as message bodies do: words, numbers and names
// drawn from a small vocabulary.
Bytes BodyOf(std::size_t size) {
    static const char* const kWords[] = {"fish",  "rod",  "bait",  "level", "count", "id",   "reward", "name",
                                         "guild", "rank", "score", "type",  "item",  "time", "chest"};
    std::mt19937 random(12345);
    Bytes out;
    out.reserve(size + 16);
    while (out.size() < size) {
        const std::string word = kWords[random() % std::size(kWords)];
        out.insert(out.end(), word.begin(), word.end());
        const std::string number = std::to_string(random() % 100000);
        out.insert(out.end(), number.begin(), number.end());
        out.push_back(static_cast<std::uint8_t>(random() % 4 == 0 ? 0 : ' '));
    }
    out.resize(size);
    return out;
}

void BM_Inflate(benchmark::State& state) {
    const Bytes plain = BodyOf(static_cast<std::size_t>(state.range(0)));
    const Bytes compressed = Deflate(plain);
    for (auto _ : state) {
        benchmark::DoNotOptimize(CompressUtil::UncompressBuffer(1, compressed));
    }
    if (CompressUtil::UncompressBuffer(1, compressed) != plain) {
        state.SkipWithError("inflated bytes differ");
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(plain.size()));
    state.counters["ratio"] = static_cast<double>(plain.size()) / static_cast<double>(compressed.size());
}

// One iteration: the peer sends a batch of frames, the main thread updates the session until the
// listener has heard all of them.
void BM_SocketToListener(benchmark::State& state) {
    constexpr int kBatch = 64;
    const bool compressed = state.range(0) != 0;
    const Bytes plain = BodyOf(1024);
    const Bytes frame = NetTest::Frame(1000, compressed ? Deflate(plain) : plain, compressed ? 1 : 0);
    Bytes batch;
    for (int i = 0; i < kBatch; ++i) {
        batch.insert(batch.end(), frame.begin(), frame.end());
    }

    NetTest::LoopbackServer server;
    LuaThriftSession session;
    std::int64_t heard = 0;
    session.LuaThriftReceiver().Listen([&](const std::int32_t&, const Orvane::Network::MessageBody& body) {
        heard += body.size() == plain.size() ? 1 : 0;
    });
    session.Connect(server.Address(), server.Port());
    NetTest::PeerConnection peer = server.Accept();
    const auto until = [&](auto condition) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            session.Update();
        }
        return true;
    };
    if (!until([&] { return session.IsConnected(); })) {
        state.SkipWithError("no connection");
        return;
    }
    std::int64_t expected = 0;
    for (auto _ : state) {
        peer.Send(batch);
        expected += kBatch;
        if (!until([&] { return heard >= expected; })) {
            state.SkipWithError("messages did not arrive");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
    state.SetLabel(compressed ? "compressed" : "plain");
}

BENCHMARK(BM_Inflate)->Arg(1024)->Arg(16 * 1024)->Arg(256 * 1024);
BENCHMARK(BM_SocketToListener)->Arg(0)->Arg(1)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
