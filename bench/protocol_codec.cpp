// Encode and decode of message bodies from small to large: our generated classes beside the classes stock
// `thrift --gen cpp` makes from the same schema, on the binary protocol over a memory buffer.
#include <benchmark/benchmark.h>
#include <thrift/protocol/TBinaryProtocol.h>
#include <thrift/transport/TBufferTransports.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "protocol/BinaryProtocol.h"
#include "protocol/MsgCodec.h"
#include "protocol/msg/Messages.h"
#include "stock_types.h"
#include "support/CountingNew.h"
#include "support/RatioReporter.h"

namespace {

using apache::thrift::transport::TMemoryBuffer;
using orvane::msg::BinaryProtocol;
using orvane::msg::MsgCodec;
namespace ours = orvane::msg::thrift;
using StockProtocol = apache::thrift::protocol::TBinaryProtocolT<TMemoryBuffer>;

// The encoded body made here serves both sides: it is the input of the decode runs and the
// expected length in the encode runs.
std::vector<uint8_t> List(int count) {
    ours::TTypeIdAndCountList list;
    std::vector<ours::TTypeIdAndCount> entries;
    for (int i = 0; i < count; ++i) {
        // The fields vary so that entries are not all alike: i = 45 gives 3, 100045 and 1 << 5 =
        // 32. The remainder by 40 keeps the shift at 39 or less, within a 64-bit value, while
        // still reaching past 32 bits.
        entries.emplace_back(i % 7, 100000 + i, 1LL << (i % 40));
    }
    list.Tiacs(std::move(entries));
    return MsgCodec::Encode(list);
}

// A character batch (10 rows in the headline case): each row with two nested fish records and a map of
// eight pairs.
std::vector<uint8_t> Nested(int rowCount) {
    std::vector<ours::SCCharaRecordData> rows;
    for (int r = 0; r < rowCount; ++r) {
        ours::SCCharaRecordData row("chara-" + std::to_string(r));
        row.CountAll(1000 + r);
        // The LL suffix makes this a 64-bit product, which is needed from r = 18 on, where it
        // passes the 32-bit limit (2222222202).
        row.WeightAll(123456789LL * r);
        row.ChampionshipsTheFirst(r);
        ours::SCFish fish;
        fish.TpId(4000 + r);
        fish.Star(3);
        fish.Weight(2500);
        fish.Point(990);
        fish.Color(ours::FishColorType::GOLD);
        row.MaxCountFish(fish);
        // The second record repeats the first one's fields with only the point value changed, from
        // 990 to 1200.
        fish.Point(1200);
        row.MaxPointFish(fish);
        std::map<int32_t, ours::TIntPair> pairs;
        // Keys run from 0 to 7; the last pair, for k = 7, holds 77 and 91.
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
    // Must stay declared before protocol, whose initializer uses it: members are built in
    // declaration order.
    std::shared_ptr<TMemoryBuffer> buffer = std::make_shared<TMemoryBuffer>(64 * 1024);
    Protocol protocol{buffer};

    void Load(const std::vector<uint8_t>& bytes) {
        // Without the reset, each body would be appended behind the previous one and the buffer
        // would keep growing.
        buffer->resetBuffer();
        buffer->write(bytes.data(), static_cast<uint32_t>(bytes.size()));
    }
};

template <class Msg>
void ReadMsg(Msg& msg, apache::thrift::protocol::TProtocol* p) {
    // The branch is chosen at compile time and the other one is discarded, so a message type needs
    // only its own spelling of the call, Read or read.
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

// Call after the timing loop, when the iteration count is final. The allocation total is divided
// by it: 3000 allocations over 1000 iterations show as 3 per message.
void Report(benchmark::State& state, const std::vector<uint8_t>& bytes, long long allocations) {
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
    state.counters["allocs_per_msg"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
}

template <class Msg, class Protocol>
void Decode(benchmark::State& state, const std::vector<uint8_t>& bytes) {
    Pipe<Protocol> pipe;
    // Taken after the pipe is built, so creating the buffer and protocol is not charged to the
    // messages.
    const long long before = BenchSupport::Allocations();
    for (auto _ : state) {
        pipe.Load(bytes);
        // A new message each time, so its construction and destruction are timed and counted, and
        // no capacity carries over from the previous iteration.
        Msg msg;
        ReadMsg(msg, &pipe.protocol);
        pipe.buffer->readEnd();
        benchmark::DoNotOptimize(msg);
    }
    Report(state, bytes, BenchSupport::Allocations() - before);
}

template <class Msg, class Protocol>
void Encode(benchmark::State& state, const std::vector<uint8_t>& bytes) {
    Pipe<Protocol> pipe;
    pipe.Load(bytes);
    Msg msg;
    // Filling the message by decoding gives both classes the same content without a second builder
    // for the stock types.
    ReadMsg(msg, &pipe.protocol);
    const long long before = BenchSupport::Allocations();
    for (auto _ : state) {
        // Also leaves just the last encoded message in the buffer when the loop ends, which the
        // size check below relies on.
        pipe.buffer->resetBuffer();
        WriteMsg(msg, &pipe.protocol);
        benchmark::DoNotOptimize(pipe.buffer->available_read());
    }
    Report(state, bytes, BenchSupport::Allocations() - before);
    if (pipe.buffer->available_read() != bytes.size()) {
        state.SkipWithError("encoded size differs");
    }
}

// Messages by size, made once each.
const std::vector<uint8_t>& Bytes(std::vector<uint8_t> (*make)(int), int size) {
    // Keyed by builder and size, so List and Nested at size 10 stay apart. References handed out
    // remain valid as later entries are added, because std::map does not move its elements.
    static std::map<std::pair<void*, int>, std::vector<uint8_t>> made;
    auto& bytes = made[{reinterpret_cast<void*>(make), size}];
    if (bytes.empty()) {
        bytes = make(size);
    }
    return bytes;
}

using ListOurs = ours::TTypeIdAndCountList;
using ListStock = stock::TTypeIdAndCountList;
using BatchOurs = ours::SCCharaRecordBatchDataMsg;
using BatchStock = stock::SCCharaRecordBatchDataMsg;

// Bytes is evaluated before Encode is entered, so building the input falls outside both the timing
// and the allocation count.
void Encode_List_Ours(benchmark::State& s) {
    Encode<ListOurs, BinaryProtocol>(s, Bytes(List, int(s.range(0))));
}
void Encode_List_Stock(benchmark::State& s) {
    Encode<ListStock, StockProtocol>(s, Bytes(List, int(s.range(0))));
}
void Decode_List_Ours(benchmark::State& s) {
    Decode<ListOurs, BinaryProtocol>(s, Bytes(List, int(s.range(0))));
}
// The stock classes read bytes written by MsgCodec, so both sides must agree on the wire format.
void Decode_List_Stock(benchmark::State& s) {
    Decode<ListStock, StockProtocol>(s, Bytes(List, int(s.range(0))));
}
void Encode_Nested_Ours(benchmark::State& s) {
    Encode<BatchOurs, BinaryProtocol>(s, Bytes(Nested, int(s.range(0))));
}
void Encode_Nested_Stock(benchmark::State& s) {
    Encode<BatchStock, StockProtocol>(s, Bytes(Nested, int(s.range(0))));
}
void Decode_Nested_Ours(benchmark::State& s) {
    Decode<BatchOurs, BinaryProtocol>(s, Bytes(Nested, int(s.range(0))));
}
void Decode_Nested_Stock(benchmark::State& s) {
    Decode<BatchStock, StockProtocol>(s, Bytes(Nested, int(s.range(0))));
}

// Entries of the list; rows of the batch (10 is the headline case).
void ListSizes(benchmark::internal::Benchmark* b) {
    b->Arg(10)->Arg(100)->Arg(1000);
}
void BatchSizes(benchmark::internal::Benchmark* b) {
    b->Arg(1)->Arg(10)->Arg(100);
}

// The names registered here are the function names, and main rebuilds them from strings; rename
// both together.
BENCHMARK(Encode_List_Ours)->Apply(ListSizes);
BENCHMARK(Encode_List_Stock)->Apply(ListSizes);
BENCHMARK(Decode_List_Ours)->Apply(ListSizes);
BENCHMARK(Decode_List_Stock)->Apply(ListSizes);
BENCHMARK(Encode_Nested_Ours)->Apply(BatchSizes);
BENCHMARK(Encode_Nested_Stock)->Apply(BatchSizes);
BENCHMARK(Decode_Nested_Ours)->Apply(BatchSizes);
BENCHMARK(Decode_Nested_Stock)->Apply(BatchSizes);

}  // namespace

int main(int argc, char** argv) {
    std::vector<BenchSupport::RatioReporter::Pair> pairs;
    for (const char* name : {"Encode_List", "Decode_List", "Encode_Nested", "Decode_Nested"}) {
        // items_per_second comes from SetItemsProcessed in Report, with one message as one item,
        // so a higher value is faster.
        pairs.push_back({std::string(name) + "_Ours", std::string(name) + "_Stock", "items_per_second"});
    }
    return BenchSupport::RunWithRatios(argc, argv, std::move(pairs));
}
