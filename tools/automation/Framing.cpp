/*
 * Cuts a byte stream into whole messages and wraps outgoing text in the same format. Input
 * collects bytes in m_pending and moves finished frames to m_messages, from which TakeMessages
 * hands them out in arrival order.
 */
#include "tools/automation/Framing.h"

#include <algorithm>

namespace Tools::Automation {

FrameFilter::Result FrameFilter::Input(const std::uint8_t* data, std::size_t size) {
    m_pending.insert(m_pending.end(), data, data + size);
    std::size_t at = 0;
    Result result = Result::Ok;
    while (m_pending.size() - at > 4) {
        const std::uint8_t* p = m_pending.data() + at;
        // Built byte by byte, so the host's byte order does not matter: 05 00 00 00 reads as 5.
        const auto length = static_cast<std::int32_t>(std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 |
                                                      std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24);
        if (length < 0) {
            result = Result::NegativeLength;
            break;
        }
        if (static_cast<std::size_t>(length) > m_maxFrame) {
            result = Result::TooLong;
            break;
        }
        if (4 + static_cast<std::size_t>(length) > m_pending.size() - at) break;
        m_messages.emplace_back(reinterpret_cast<const char*>(p + 4), static_cast<std::size_t>(length));
        m_messageBytes += static_cast<std::size_t>(length);
        at += 4 + static_cast<std::size_t>(length);
    }
    // This also runs after an error. Frames before the bad length are kept, and the bad length
    // stays in front, so each later Input call returns the same error.
    m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<std::ptrdiff_t>(at));
    return result;
}

std::vector<std::string> FrameFilter::TakeMessages(std::size_t max) {
    const std::size_t n = std::min(max, m_messages.size() - m_taken);
    std::vector<std::string> out(
        std::make_move_iterator(m_messages.begin() + static_cast<std::ptrdiff_t>(m_taken)),
        std::make_move_iterator(m_messages.begin() + static_cast<std::ptrdiff_t>(m_taken + n)));
    for (const std::string& m : out) m_messageBytes -= m.size();
    // Moved-out strings keep their slots until the last one is taken, which avoids shifting the
    // rest.
    m_taken += n;
    if (m_taken == m_messages.size()) {
        m_messages.clear();
        m_taken = 0;
    }
    return out;
}

std::string EncodeFrame(std::string_view text) {
    const auto n = static_cast<std::uint32_t>(text.size());
    std::string frame;
    frame.reserve(4 + text.size());
    // Lowest byte first: 300 becomes 2C 01 00 00.
    for (int i = 0; i < 4; ++i) frame.push_back(static_cast<char>((n >> (8 * i)) & 0xff));
    frame.append(text);
    return frame;
}

}  // namespace Tools::Automation
