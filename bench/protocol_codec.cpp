// Encode and decode of mid-size message bodies: our generated classes beside the classes stock
// `thrift --gen cpp` makes from the same schema, on the binary protocol over a memory buffer.
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <thrift/protocol/TBinaryProtocol.h>
#include <thrift/transport/TBufferTransports.h>

#include "protocol/BinaryProtocol.h"
#include "protocol/MsgCodec.h"
#include "protocol/msg/Messages.h"
#include "stock_types.h"
#include "support/RatioReporter.h"

namespace {

using apache::thrift::transport::TMemoryBuffer;
using orvane::msg::BinaryProtocol;
using orvane::msg::MsgCodec;
namespace ours = orvane::msg::thrift;
using StockProtocol = apache::thrift::protocol::TBinaryProtocolT<TMemoryBuffer>;

std::vector<uint8_t> List100() {
    ours::TTypeIdAndCountList list;
    std::vector<ours::TTypeIdAndCount> entries;
    for (int i = 0; i < 100; ++i) {
        entries.emplace_back(i % 7, 100000 + i, 1LL << (i % 40));
    }
    list.Tiacs(std::move(entries));
    return MsgCodec::Encode(list);
}

// Eight character records, each with two nested fish records and a map of eight pairs.
std::vector<uint8_t> Nested() {
    std::vector<ours::SCCharaRecordData> rows;
    for (int r = 0; r < 8; ++r) {
        ours::SCCharaRecordData row("chara-" + std::to_string(r));
        row.CountAll(1000 + r);
        row.WeightAll(123456789LL * r);
        row.ChampionshipsTheFirst(r);
        ours::SCFish fish;
        fish.TpId(4000 + r);
        fish.Star(3);
        fish.Weight(2500);
        fish.Point(990);
        fish.Color(ours::FishColorType::GOLD);
        row.MaxCountFish(fish);
        fish.Point(1200);
        row.MaxPointFish(fish);
        std::map<int32_t, ours::TIntPair> pairs;
        for (int k = 0; k < 8; ++k) {
            ours::TIntPair p;
            p.L(k * 11);
            p.R(k * 13);
            pairs.emplace(k, p);
        }
        row.TypeToMaxPointFish(std::move(pairs));
        rows.push_back(std::move(row));
    }
    ours::SCCharaRecordBatchDataMsg msg;
    msg.CharaRecordList(std::move(rows));
    return MsgCodec::Encode(msg);
}

// One memory buffer and protocol per run, refilled for every message.
template <class Protocol>
struct Pipe {
    std::shared_ptr<TMemoryBuffer> buffer = std::make_shared<TMemoryBuffer>(64 * 1024);
    Protocol protocol{buffer};

    void Load(const std::vector<uint8_t>& bytes) {
        buffer->resetBuffer();
        buffer->write(bytes.data(), static_cast<uint32_t>(bytes.size()));
    }
};

template <class Msg>
void ReadMsg(Msg& msg, apache::thrift::protocol::TProtocol* p) {
    if constexpr (std::is_base_of_v<orvane::msg::TBase, Msg>) {
        msg.Read(p);
    } else {
        msg.read(p);
    }
}

template <class Msg>
void WriteMsg(const Msg& msg, apache::thrift::protocol::TProtocol* p) {
    if constexpr (std::is_base_of_v<orvane::msg::TBase, Msg>) {
        msg.Write(p);
    } else {
        msg.write(p);
    }
}

template <class Msg, class Protocol>
void Decode(benchmark::State& state, const std::vector<uint8_t>& bytes) {
    Pipe<Protocol> pipe;
    for (auto _ : state) {
        pipe.Load(bytes);
        Msg msg;
        ReadMsg(msg, &pipe.protocol);
        pipe.buffer->readEnd();
        benchmark::DoNotOptimize(msg);
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}

template <class Msg, class Protocol>
void Encode(benchmark::State& state, const std::vector<uint8_t>& bytes) {
    Pipe<Protocol> pipe;
    pipe.Load(bytes);
    Msg msg;
    ReadMsg(msg, &pipe.protocol);
    for (auto _ : state) {
        pipe.buffer->resetBuffer();
        WriteMsg(msg, &pipe.protocol);
        benchmark::DoNotOptimize(pipe.buffer->available_read());
    }
    if (pipe.buffer->available_read() != bytes.size()) {
        state.SkipWithError("encoded size differs");
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}

const std::vector<uint8_t>& ListBytes() {
    static const auto bytes = List100();
    return bytes;
}
const std::vector<uint8_t>& NestedBytes() {
    static const auto bytes = Nested();
    return bytes;
}

void Encode_List100_Ours(benchmark::State& s) { Encode<ours::TTypeIdAndCountList, BinaryProtocol>(s, ListBytes()); }
void Encode_List100_Stock(benchmark::State& s) { Encode<stock::TTypeIdAndCountList, StockProtocol>(s, ListBytes()); }
void Decode_List100_Ours(benchmark::State& s) { Decode<ours::TTypeIdAndCountList, BinaryProtocol>(s, ListBytes()); }
void Decode_List100_Stock(benchmark::State& s) { Decode<stock::TTypeIdAndCountList, StockProtocol>(s, ListBytes()); }
void Encode_Nested_Ours(benchmark::State& s) {
    Encode<ours::SCCharaRecordBatchDataMsg, BinaryProtocol>(s, NestedBytes());
}
void Encode_Nested_Stock(benchmark::State& s) {
    Encode<stock::SCCharaRecordBatchDataMsg, StockProtocol>(s, NestedBytes());
}
void Decode_Nested_Ours(benchmark::State& s) {
    Decode<ours::SCCharaRecordBatchDataMsg, BinaryProtocol>(s, NestedBytes());
}
void Decode_Nested_Stock(benchmark::State& s) {
    Decode<stock::SCCharaRecordBatchDataMsg, StockProtocol>(s, NestedBytes());
}

BENCHMARK(Encode_List100_Ours);
BENCHMARK(Encode_List100_Stock);
BENCHMARK(Decode_List100_Ours);
BENCHMARK(Decode_List100_Stock);
BENCHMARK(Encode_Nested_Ours);
BENCHMARK(Encode_Nested_Stock);
BENCHMARK(Decode_Nested_Ours);
BENCHMARK(Decode_Nested_Stock);

}  // namespace

int main(int argc, char** argv) {
    std::vector<BenchSupport::RatioReporter::Pair> pairs;
    for (const char* name : {"Encode_List100", "Decode_List100", "Encode_Nested", "Decode_Nested"}) {
        pairs.push_back({std::string(name) + "_Ours", std::string(name) + "_Stock", "items_per_second"});
    }
    return BenchSupport::RunWithRatios(argc, argv, std::move(pairs));
}
