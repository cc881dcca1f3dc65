// The readers of every registered message: the first two bytes choose the id, the rest is the
// body. A body that decodes must re-encode to bytes that decode to the same message and encode
// to the same bytes again; malformed bodies may only raise libthrift's exceptions.
#include <thrift/Thrift.h>

#include "FuzzSupport.h"
#include "MessageIds.h"
#include "protocol/MsgCodec.h"
#include "protocol/TBase.h"

using orvane::msg::MsgCodec;
using Orvane::Network::Thrift::ThriftMapping;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Quiet();
    (void)fuzz::MessageIds();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::int32_t id = fuzz::MessageIdFor(data[0], data[1]);
    auto msg = ThriftMapping::MsgFactory(id);
    try {
        MsgCodec::Decode(*msg, data + 2, size - 2);
    } catch (const apache::thrift::TException&) {
        return 0;
    }
    const std::vector<std::uint8_t> first = MsgCodec::Encode(*msg);
    auto again = ThriftMapping::MsgFactory(id);
    try {
        MsgCodec::Decode(*again, first);
    } catch (const apache::thrift::TException& e) {
        fuzz::Fail(std::string("a re-encoded message does not decode: ") + e.what());
    }
    fuzz::Check(MsgCodec::Encode(*again) == first, "encode, decode, encode changed the bytes");
    fuzz::Check(again->ToString() == msg->ToString(),
                "a decoded message reads differently after a round trip");
    return 0;
}
