/*
 * Reads thrift's binary format from a memory buffer, checking counts and lengths against the
 * unread bytes before using them. Container headers share ReadCount, while strings and skipped
 * bytes make their own check. Running out of input raises a transport exception, but an exceeded
 * limit or a negative string length raises a protocol exception, so callers must expect both
 * kinds. Skipping a whole value is left to wire::Reader.
 */
#include "protocol/BinaryProtocol.h"

#include <thrift/transport/TTransportException.h>

#include "protocol/detail/Wire.h"

namespace orvane::msg {

using apache::thrift::protocol::TProtocolException;
using apache::thrift::transport::TTransportException;

namespace {
[[noreturn]] void ThrowEndOfInput() {
    throw TTransportException(TTransportException::END_OF_FILE, "No more data to read.");
}
}  // namespace

BinaryProtocol::BinaryProtocol(std::shared_ptr<TMemoryBuffer> buffer)
    : TBinaryProtocolT(std::move(buffer), kStringLimit, kContainerLimit, false, true) {}

// bytesPerElement is the least an element can take: 1 for lists and sets, 2 for maps, so a map
// count of 3 needs at least 6 unread bytes. When this throws, size keeps its former value.
uint32_t BinaryProtocol::ReadCount(uint32_t& size, uint32_t bytesPerElement) {
    int32_t count = 0;
    const uint32_t result = readI32(count);
    if (count <= 0) {
        size = 0;
        return result;
    }
    if (count > container_limit_) {
        throw TProtocolException(TProtocolException::SIZE_LIMIT);
    }
    // Every element takes at least one byte per part, so a count beyond the remaining input is false.
    if (static_cast<uint64_t>(count) * bytesPerElement > trans_->available_read()) {
        ThrowEndOfInput();
    }
    size = static_cast<uint32_t>(count);
    return result;
}

uint32_t BinaryProtocol::readFieldBegin(std::string& name, TType& fieldType, int16_t& fieldId) {
    name.clear();
    int8_t type = 0;
    uint32_t result = readByte(type);
    fieldType = wire::TypeOf(static_cast<uint8_t>(type));
    // Testing the raw byte keeps this independent of what TypeOf makes of it. A stop has no field
    // id after it, so it returns 1 where another field returns 3.
    if (type == apache::thrift::protocol::T_STOP) {
        fieldType = apache::thrift::protocol::T_STOP;
        fieldId = 0;
        return result;
    }
    return result + readI16(fieldId);
}

uint32_t BinaryProtocol::readListBegin(TType& elemType, uint32_t& size) {
    int8_t e = 0;
    const uint32_t result = readByte(e);
    elemType = wire::TypeOf(static_cast<uint8_t>(e));
    return result + ReadCount(size, 1);
}

uint32_t BinaryProtocol::readSetBegin(TType& elemType, uint32_t& size) {
    return readListBegin(elemType, size);
}

uint32_t BinaryProtocol::readMapBegin(TType& keyType, TType& valType, uint32_t& size) {
    int8_t k = 0;
    int8_t v = 0;
    uint32_t result = readByte(k);
    result += readByte(v);
    keyType = wire::TypeOf(static_cast<uint8_t>(k));
    valType = wire::TypeOf(static_cast<uint8_t>(v));
    return result + ReadCount(size, 2);
}

uint32_t BinaryProtocol::readString(std::string& str) {
    int32_t size = 0;
    const uint32_t result = readI32(size);
    if (size < 0) {
        throw TProtocolException(TProtocolException::NEGATIVE_SIZE);
    }
    if (size > string_limit_) {
        throw TProtocolException(TProtocolException::SIZE_LIMIT);
    }
    if (size == 0) {
        str.clear();
        return result;
    }
    const auto length = static_cast<uint32_t>(size);
    if (length > trans_->available_read()) {
        ThrowEndOfInput();
    }
    uint32_t got = length;
    const uint8_t* bytes = trans_->borrow(nullptr, &got);
    if (bytes == nullptr) {
        ThrowEndOfInput();
    }
    // borrow does not advance the buffer, so the bytes are copied before consume passes them. A
    // 5-byte string returns 9, counting the 4 bytes of its length.
    str.assign(reinterpret_cast<const char*>(bytes), length);
    trans_->consume(length);
    return result + length;
}

void BinaryProtocol::SkipBytes(uint32_t size) {
    if (size == 0) {
        return;
    }
    // The string limit does not apply here; the unread input alone bounds size.
    if (size > trans_->available_read()) {
        ThrowEndOfInput();
    }
    uint32_t got = size;
    if (trans_->borrow(nullptr, &got) == nullptr) {
        ThrowEndOfInput();
    }
    trans_->consume(size);
}

uint32_t BinaryProtocol::skip_virt(TType type) {
    const uint32_t before = trans_->available_read();
    wire::Reader reader(this);
    try {
        reader.Skip(type);
    } catch (...) {
        // Finish also runs after a failed Skip, but its own exception is dropped so that the
        // rethrow below carries the original one.
        try {
            reader.Finish();
        } catch (...) {
        }
        throw;
    }
    reader.Finish();
    // The result is how far the unread input shrank, measured once Finish is done.
    return before - trans_->available_read();
}

}  // namespace orvane::msg
