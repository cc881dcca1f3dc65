#include "core/util/IntPtrStream.h"

#include <algorithm>
#include <climits>
#include <cstring>

IntPtrStream::IntPtrStream(const void* pData, int32_t dataLen) noexcept
    : m_pData(static_cast<const uint8_t*>(pData)), m_dataLen(std::max(dataLen, 0)) {}

void IntPtrStream::CheckOffset() const {
    if (m_pos < 0 || m_pos > m_dataLen) throw EndOfStreamException();
}

void IntPtrStream::IncreaseOffset(int32_t size) {
    m_pos += size;
    CheckOffset();
}

void IntPtrStream::SetPosition(int64_t value) {
    m_pos = value;
    CheckOffset();
}

int32_t IntPtrStream::Read(std::span<uint8_t> buffer, int32_t offset, int32_t count) {
    if (offset < 0 || count < 0 ||
        static_cast<uint64_t>(offset) + static_cast<uint64_t>(count) > buffer.size())
        throw std::out_of_range("offset and count do not fit the buffer");
    CheckOffset();
    const auto n = static_cast<int32_t>(std::min<int64_t>(m_dataLen - m_pos, count));
    if (n > 0) std::memcpy(buffer.data() + offset, m_pData + m_pos, static_cast<std::size_t>(n));
    m_pos += n;
    CheckOffset();
    return n;
}

int32_t IntPtrStream::ReadByte() {
    CheckOffset();
    m_pos += 1;
    CheckOffset();
    return m_pData[m_pos - 1];
}

int64_t IntPtrStream::Seek(int64_t offset, SeekOrigin origin) {
    const int64_t base = origin == SeekOrigin::Begin ? 0 : origin == SeekOrigin::Current ? m_pos : m_dataLen;
    if (__builtin_add_overflow(base, offset, &m_pos)) m_pos = offset > 0 ? INT64_MAX : INT64_MIN;
    CheckOffset();
    return m_pos;
}

void IntPtrStream::SetLength(int64_t) {
    throw NotImplementedException();
}

void IntPtrStream::Write(std::span<const uint8_t>, int32_t, int32_t) {
    throw NotImplementedException();
}
