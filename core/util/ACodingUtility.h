#pragma once
// Texts through the Chinese code page 936 (GBK) and plain ASCII. Texts are UTF-8; characters the
// code page cannot hold come back as "?". Failures give no text (or the empty text), never an
// exception.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class ACodingUtility {
public:
    // The text after a round trip through code page 936; also written to the normal log.
    static std::optional<std::string> UTF8ToGB2312(std::string_view str);
    static std::optional<std::vector<uint8_t>> UTF8ToGB2312_Bytes(std::string_view str);
    // The same round trip; the empty text on failure.
    static std::string GB2312ToUTF8(std::string_view str);
    // Each byte above 127 becomes "?".
    static std::string BytesToString(std::span<const uint8_t> bytes);
};
