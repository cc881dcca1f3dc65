#pragma once

#include <thrift/protocol/TBinaryProtocol.h>
#include <thrift/transport/TBufferTransports.h>

#include <cstdint>
#include <memory>
#include <typeinfo>

namespace orvane::msg {

// libthrift's binary protocol over a memory buffer (strict write, lenient read) with the input checks
// that message bodies from the network need: a negative container count is an empty container, and
// no count or length is trusted beyond the bytes actually present, so nothing is allocated for
// elements that never arrive.
class BinaryProtocol final
    : public apache::thrift::protocol::TBinaryProtocolT<apache::thrift::transport::TMemoryBuffer> {
public:
    using TType = apache::thrift::protocol::TType;
    using TMemoryBuffer = apache::thrift::transport::TMemoryBuffer;

    static constexpr int32_t kStringLimit = 16 * 1024 * 1024;
    static constexpr int32_t kContainerLimit = 4 * 1024 * 1024;

    explicit BinaryProtocol(std::shared_ptr<TMemoryBuffer> buffer);

    // The protocol itself when `p` is one of ours, else null; generated code takes a direct path then.
    static BinaryProtocol* Of(apache::thrift::protocol::TProtocol* p) noexcept {
        return p != nullptr && typeid(*p) == typeid(BinaryProtocol) ? static_cast<BinaryProtocol*>(p)
                                                                    : nullptr;
    }

    TMemoryBuffer& Buffer() const { return *trans_; }

    // Type bytes are checked before they become the type enumeration (see wire::TypeOf).
    uint32_t readFieldBegin(std::string& name, TType& fieldType, int16_t& fieldId);
    uint32_t readListBegin(TType& elemType, uint32_t& size);
    uint32_t readSetBegin(TType& elemType, uint32_t& size);
    uint32_t readMapBegin(TType& keyType, TType& valType, uint32_t& size);
    uint32_t readString(std::string& str);
    uint32_t readBinary(std::string& str) { return readString(str); }
    using TBinaryProtocolT::readListEnd;
    using TBinaryProtocolT::readMapEnd;
    using TBinaryProtocolT::readSetEnd;

    // Passes over `size` bytes of the input without copying them.
    void SkipBytes(uint32_t size);

    uint32_t readFieldBegin_virt(std::string& name, TType& fieldType, int16_t& fieldId) override {
        return readFieldBegin(name, fieldType, fieldId);
    }
    uint32_t readListBegin_virt(TType& elemType, uint32_t& size) override {
        return readListBegin(elemType, size);
    }
    uint32_t readSetBegin_virt(TType& elemType, uint32_t& size) override {
        return readSetBegin(elemType, size);
    }
    uint32_t readMapBegin_virt(TType& keyType, TType& valType, uint32_t& size) override {
        return readMapBegin(keyType, valType, size);
    }
    uint32_t readString_virt(std::string& str) override { return readString(str); }
    uint32_t readBinary_virt(std::string& str) override { return readString(str); }
    uint32_t skip_virt(TType type) override;

private:
    uint32_t ReadCount(uint32_t& size, uint32_t bytesPerElement);
};

}  // namespace orvane::msg
