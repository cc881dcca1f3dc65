// Nesting limit, hostile counts and lengths, and the generic protocol path.
#include <gtest/gtest.h>
#include <thrift/protocol/TBinaryProtocol.h>
#include <thrift/protocol/TCompactProtocol.h>
#include <thrift/transport/TTransportException.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "TestUtil.h"
#include "protocol/BinaryProtocol.h"
#include "protocol/msg/Messages.h"
#include "protocol/testmsg/testing.h"

using namespace prototest;
using namespace orvane::msg::thrift;
using apache::thrift::transport::TMemoryBuffer;
using apache::thrift::transport::TTransportException;
using orvane::msg::testing::TestNode;

// Bytes allocated on this thread while counting is on.
namespace {
thread_local bool g_counting = false;
thread_local size_t g_allocated = 0;
}  // namespace

// The pairs below are malloc and free on both sides; the compiler cannot see that through inlining.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(size_t size) {
    if (g_counting) {
        g_allocated += size;
    }
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, size_t) noexcept {
    std::free(p);
}
#pragma GCC diagnostic pop

namespace {

size_t AllocatedBy(const std::function<void()>& fn) {
    g_allocated = 0;
    g_counting = true;
    try {
        fn();
    } catch (...) {
        g_counting = false;
        throw;
    }
    g_counting = false;
    return g_allocated;
}

TestNode Chain(int levels) {
    TestNode node;
    node.Value(levels);
    for (int i = 1; i < levels; ++i) {
        TestNode parent;
        parent.Child(std::move(node));
        node = std::move(parent);
    }
    return node;
}

// `levels` structures, each the field 1 of the one before.
std::string ChainHex(int levels) {
    std::string hex;
    for (int i = 1; i < levels; ++i) {
        hex += "0C 00 01 ";
    }
    for (int i = 0; i < levels; ++i) {
        hex += "00 ";
    }
    return hex;
}

}  // namespace

TEST(NestingLimit, SixtyFourLevelsWorkSixtyFiveFailInReadWriteAndSkip) {
    // Write: the failure leaves the protocol's depth as it was, so the next write works.
    const auto out = MsgCodec::Writing();
    std::string what;
    EXPECT_EQ(ProtocolErrorOf([&] { Chain(65).Write(out.get()); }, &what), TProtocolException::DEPTH_LIMIT);
    EXPECT_EQ(what, "Depth limit exceeded");
    EXPECT_NO_THROW(Chain(64).Write(out.get()));

    // Read, on one protocol: a failure, then a full-depth read of the same kind.
    const auto deep = Bytes(ChainHex(65));
    const auto ok = Bytes(ChainHex(64));
    const auto in = MsgCodec::Reading(deep.data(), deep.size());
    TestNode node;
    EXPECT_EQ(ProtocolErrorOf([&] { node.Read(in.get()); }, &what), TProtocolException::DEPTH_LIMIT);
    EXPECT_EQ(what, "Depth limit exceeded");
    in->Buffer().resetBuffer(const_cast<uint8_t*>(ok.data()), static_cast<uint32_t>(ok.size()));
    EXPECT_NO_THROW(node.Read(in.get()));

    // Skip: TPos is level 1, so an unknown field may hold 63 levels and not 64.
    EXPECT_NO_THROW(DecodeHex<TPos>("0C 00 01 " + ChainHex(63) + "00"));
    EXPECT_EQ(ProtocolErrorOf([&] { DecodeHex<TPos>("0C 00 01 " + ChainHex(64) + "00"); }, &what),
              TProtocolException::DEPTH_LIMIT);
    EXPECT_EQ(what, "Depth limit exceeded");
    // Lists count the same way: 62 nested lists of lists under field 1 hold the 64th level.
    std::string lists = "0F 00 01 ";
    for (int i = 0; i < 62; ++i) {
        lists += "0F 00 00 00 01 ";
    }
    EXPECT_NO_THROW(DecodeHex<TPos>(lists + "08 00 00 00 00 00"));
    EXPECT_EQ(ProtocolErrorOf([&] { DecodeHex<TPos>(lists + "0F 00 00 00 01 08 00 00 00 00 00"); }),
              TProtocolException::DEPTH_LIMIT);

    // The library's skip entry point on our protocol counts the same way.
    const auto raw = Bytes(ChainHex(65));
    const auto skipper = MsgCodec::Reading(raw.data(), raw.size());
    EXPECT_EQ(ProtocolErrorOf([&] { skipper->skip(apache::thrift::protocol::T_STRUCT); }),
              TProtocolException::DEPTH_LIMIT);
}

TEST(HostileInput, NegativeCountReadsNoElements) {
    const auto gm = DecodeHex<CSGmCommandMsg>("0F 00 0C 0B FF FF FF FF 0B 00 0A 00 00 00 01 6D 00");
    EXPECT_TRUE(gm.GetIsset().params);
    EXPECT_TRUE(gm.Params().empty());
    EXPECT_EQ(gm.BgModule(), "m");
    const auto cast = DecodeHex<CSFishingCastMsg>("0D 00 2A 08 08 80 00 00 00 08 00 29 00 00 00 03 00");
    EXPECT_TRUE(cast.OtherArgMap().empty());
    EXPECT_EQ(cast.SceneArg1(), 3);
    // Skipped containers too.
    EXPECT_EQ(DecodeHex<TPos>("0E 00 01 08 FF FF FF FE 0A 00 02 00 00 00 00 00 00 00 01 00").X(), 1);
}

TEST(HostileInput, HugeCountsAndLengthsAllocateNothingForMissingElements) {
    const std::string cases[] = {
        "0F 00 01 0C 7F FF FF FF 08 00 01",     // TTypeIdAndCountList.tiacs: 2^31-1 records
        "0F 00 01 0C 00 10 00 00 00",           // a million records, one byte of them
        "0B 00 03 7F FF FF F0 61",              // SystemNotify.msg: a 2 GB text
        "0B 00 03 00 FF FF FF 61",              // a 16 MB text, one byte of it
        "0F 00 02 0B 00 00 10 00 00 00 00 01",  // SystemNotify.argv: 4096 texts
        "0F 00 07 0B 7F FF FF FF",              // an unknown list, skipped
        "0B 00 07 00 FF FF FF",                 // an unknown text, skipped
    };
    for (const auto& hex : cases) {
        SCOPED_TRACE(hex);
        const auto bytes = Bytes(hex);
        bool failed = false;
        const size_t allocated = AllocatedBy([&] {
            try {
                if (hex.rfind("0F 00 01", 0) == 0) {
                    TTypeIdAndCountList msg;
                    MsgCodec::Decode(msg, bytes);
                } else {
                    SystemNotify msg;
                    MsgCodec::Decode(msg, bytes);
                }
            } catch (const TTransportException& e) {
                failed = e.getType() == TTransportException::END_OF_FILE;
            } catch (const TProtocolException& e) {
                failed = e.getType() == TProtocolException::SIZE_LIMIT;
            }
        });
        EXPECT_TRUE(failed);
        EXPECT_LT(allocated, 4096u);
    }
}

TEST(HostileInput, TruncatedInputRaisesTheLibrarysError) {
    for (const std::string hex : {"", "08", "08 00 01 00", "08 00 01 00 00 00 01 0A 00 02 00 00"}) {
        SCOPED_TRACE(hex);
        EXPECT_THROW(DecodeHex<TTypeIdAndCount>(hex), TTransportException);
    }
    EXPECT_THROW(DecodeHex<TTypeIdAndCountList>("0F 00 01 0C 00 00 00 01 08 00 01"), TTransportException);
    EXPECT_THROW(DecodeHex<SystemNotify>("0B 00 03 00 00 00 05 61 62"), TTransportException);
}

TEST(GenericProtocol, OtherProtocolsGiveTheSameMessage) {
    SCBaitAndRodStarLevelUpMsg msg(SystemNotify{});
    msg.Source(-4);
    SCEffect e;
    e.TpId(3);
    e.Recommend(false);
    msg.UpStarUnConfirmRandomEffects({{7, {e, e}}});
    const std::string fast = EncodeHex(msg);

    // Stock binary protocol over the virtual interface: same bytes, same reading.
    auto buffer = std::make_shared<TMemoryBuffer>();
    apache::thrift::protocol::TBinaryProtocol stock(buffer);
    msg.Write(&stock);
    const std::string written = buffer->getBufferAsString();
    EXPECT_EQ(Hex(std::vector<uint8_t>(written.begin(), written.end())), fast);
    SCBaitAndRodStarLevelUpMsg viaStock;
    viaStock.Read(&stock);
    EXPECT_EQ(EncodeHex(viaStock), fast);

    // A message many times the writer's room at a time: the same bytes either way.
    TTypeIdAndCountList big;
    std::vector<TTypeIdAndCount> entries;
    for (int i = 0; i < 3000; ++i) {
        entries.emplace_back(i % 5, i, int64_t{i} << 20);
    }
    big.Tiacs(std::move(entries));
    auto bigBuffer = std::make_shared<TMemoryBuffer>();
    apache::thrift::protocol::TBinaryProtocol bigStock(bigBuffer);
    big.Write(&bigStock);
    const std::string bigWritten = bigBuffer->getBufferAsString();
    EXPECT_EQ(Hex(std::vector<uint8_t>(bigWritten.begin(), bigWritten.end())), EncodeHex(big));

    // The compact protocol round-trips it too.
    auto compactBuffer = std::make_shared<TMemoryBuffer>();
    apache::thrift::protocol::TCompactProtocol compact(compactBuffer);
    msg.Write(&compact);
    SCBaitAndRodStarLevelUpMsg viaCompact;
    viaCompact.Read(&compact);
    EXPECT_EQ(EncodeHex(viaCompact), fast);
    EXPECT_EQ(viaCompact.ToString(), msg.ToString());
}

// A type byte that names no type is checked before it becomes the type enumeration (which has no
// value at all for most of them): as a field's type it is refused like any invalid type, and as an
// element type it is not looked at unless the elements are skipped.
TEST(HostileInput, TypeBytesThatNameNoTypeAreCheckedBeforeUse) {
    for (const int b : {1, 5, 7, 9, 18, 31, 32, 100, 127, 128, 200, 255}) {
        const std::string t = Hex({static_cast<uint8_t>(b)});
        SCOPED_TRACE(t);
        std::string what;
        EXPECT_EQ(ProtocolErrorOf([&] { DecodeHex<TPos>(t + " 00 01 00 00 00 00 00"); }, &what),
                  TProtocolException::INVALID_DATA);
        EXPECT_EQ(what, "invalid TType");
        // Skipped elements of that type, in a list and as map keys or values.
        EXPECT_EQ(ProtocolErrorOf([&] { DecodeHex<TPos>("0F 00 01 " + t + " 00 00 00 01 00 00"); }),
                  TProtocolException::INVALID_DATA);
        EXPECT_EQ(
            ProtocolErrorOf([&] { DecodeHex<TPos>("0D 00 01 08 " + t + " 00 00 00 01 00 00 00 00 00 00"); }),
            TProtocolException::INVALID_DATA);
        EXPECT_EQ(DecodeHex<TPos>("0F 00 01 " + t + " 00 00 00 00 0A 00 02 00 00 00 00 00 00 00 05 00").X(),
                  5);
        // A known field reads its elements as its own type.
        const auto gm = DecodeHex<CSGmCommandMsg>("0F 00 0C " + t + " 00 00 00 01 00 00 00 01 61 00");
        EXPECT_EQ(gm.Params(), (std::vector<std::string>{"a"}));

        // The library's entry points on our protocol check the same bytes.
        const auto raw = Bytes(t + " 00 01 " + t + " 00 00 00 00");
        const auto in = MsgCodec::Reading(raw.data(), raw.size());
        std::string name;
        apache::thrift::protocol::TType type{};
        int16_t id = 0;
        in->readFieldBegin(name, type, id);
        EXPECT_EQ(type, apache::thrift::protocol::T_VOID);
        uint32_t n = 7;
        in->readListBegin(type, n);
        EXPECT_EQ(type, apache::thrift::protocol::T_VOID);
        EXPECT_EQ(n, 0u);
    }
}
