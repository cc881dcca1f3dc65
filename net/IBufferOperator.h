#pragma once
// The operator interfaces over a ring: an area with a cursor, read or written big-endian.
#include <cstdint>
#include <span>
#include <vector>

namespace Orvane::Buffer {

class IBufferOperator {
public:
    virtual ~IBufferOperator() = default;
    virtual void SetArea(std::int32_t position, std::int32_t size) = 0;
};

class IBufferSeeker {
public:
    virtual ~IBufferSeeker() = default;
    virtual std::int32_t Position() const = 0;
    virtual std::int32_t LeftCount() const = 0;
    virtual std::int32_t Size() const = 0;
    virtual void Seek(std::int32_t position) = 0;
    virtual void SeekDelta(std::int32_t delta) = 0;
};

class IBufferReader {
public:
    virtual ~IBufferReader() = default;
    virtual std::vector<std::uint8_t> ReadBytes(std::int32_t count) = 0;
    // As ReadBytes, into `into` (its old contents replaced, its storage reused where it suffices).
    virtual void ReadBytesInto(std::int32_t count, std::vector<std::uint8_t>& into) = 0;
    virtual std::uint8_t ReadByte() = 0;
    virtual std::int32_t ReadInt() = 0;
    virtual std::int16_t ReadShort() = 0;
};

// Block writes (byte span, raw memory, blank) leave the cursor where it was; SeekDelta moves past them.
class IBufferWriter {
public:
    virtual ~IBufferWriter() = default;
    virtual void Write(std::int16_t data) = 0;
    virtual void Write(std::int32_t data) = 0;
    virtual void Write(std::span<const std::uint8_t> data) = 0;
    virtual void Write(std::uint8_t data) = 0;
    virtual void Write(const void* source, std::int32_t count) = 0;
    virtual void WriteBlank(std::int32_t count) = 0;
};

class IBufferReadOperator : public virtual IBufferOperator,
                            public virtual IBufferSeeker,
                            public virtual IBufferReader {};

class IBufferWriteOperator : public virtual IBufferOperator,
                             public virtual IBufferSeeker,
                             public virtual IBufferWriter {};

}  // namespace Orvane::Buffer
