#pragma once
// Length-prefixed frames of the automation wire: a signed 32-bit little-endian byte count, then
// that many bytes of UTF-8 JSON text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Tools::Automation {

class FrameFilter {
public:
    enum class Result { Ok, NegativeLength, TooLong };

    // A length above maxFrame closes the connection instead of buffering up to 2 GiB per client.
    explicit FrameFilter(std::size_t maxFrame) : m_maxFrame(maxFrame) {}

    // Appends the bytes and frames every complete message. A length frame is read only once
    // more than its four bytes are pending, so an empty frame waits for the next byte.
    Result Input(const std::uint8_t* data, std::size_t size);
    std::vector<std::string> TakeMessages(std::size_t max = SIZE_MAX);
    std::size_t MessageCount() const { return m_messages.size() - m_taken; }
    // Bytes of a frame not yet complete.
    std::size_t PendingBytes() const { return m_pending.size(); }
    // Everything held: the incomplete frame and the messages not yet taken.
    std::size_t Bytes() const { return m_pending.size() + m_messageBytes; }

private:
    std::size_t m_maxFrame;
    std::vector<std::uint8_t> m_pending;
    std::vector<std::string> m_messages;
    std::size_t m_taken = 0;
    std::size_t m_messageBytes = 0;
};

std::string EncodeFrame(std::string_view text);

}  // namespace Tools::Automation
