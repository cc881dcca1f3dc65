#pragma once
// A read-only, seekable stream over a block of memory it does not own. Valid positions are 0 to
// the block's length; a position outside fails with EndOfStreamException and stays where it
// failed, so every later read fails too until the position is set back inside. The stream never
// reads outside the block.
#include <cstdint>
#include <span>

#include "errors/PlatformExceptions.h"

using System::EndOfStreamException;
using System::NotImplementedException;

class IntPtrStream {
public:
    enum class SeekOrigin { Begin, Current, End };

    // A negative length counts as an empty block.
    IntPtrStream(const void* pData, int32_t dataLen) noexcept;

    const uint8_t* CurPtr() const noexcept { return m_pData + m_pos; }
    void IncreaseOffset(int32_t size);
    void CheckOffset() const;

    bool CanRead() const noexcept { return true; }
    bool CanSeek() const noexcept { return true; }
    bool CanWrite() const noexcept { return false; }
    int64_t Length() const noexcept { return m_dataLen; }
    int64_t Position() const noexcept { return m_pos; }
    void SetPosition(int64_t value);
    void Flush() noexcept {}

    // Up to count bytes into buffer from offset on; the number read, 0 at the end.
    // std::out_of_range when offset and count do not fit the buffer.
    int32_t Read(std::span<uint8_t> buffer, int32_t offset, int32_t count);
    // The byte at the position (0 to 255), the position moved on by one first.
    int32_t ReadByte();
    int64_t Seek(int64_t offset, SeekOrigin origin);

    [[noreturn]] void SetLength(int64_t value);
    [[noreturn]] void Write(std::span<const uint8_t> buffer, int32_t offset, int32_t count);

private:
    const uint8_t* m_pData;
    int32_t m_dataLen;
    // Wide so that a failed position is kept exactly as it was asked for.
    int64_t m_pos = 0;
};
