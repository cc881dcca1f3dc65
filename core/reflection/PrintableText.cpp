/*
 * Builds an escaped copy of a text in one pass; the length limit applies to input bytes before
 * escaping, so the result can be longer than maxLength.
 */
#include "core/reflection/PrintableText.h"

namespace Framework {

std::string PrintableText(std::string_view text, std::size_t maxLength) {
    const bool cut = text.size() > maxLength;
    if (cut) text = text.substr(0, maxLength);
    std::string out;
    out.reserve(text.size() + (cut ? 3 : 0));
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (const char ch : text) {
        // Unsigned, so that bytes from 0x80 up pass the test below unchanged and the nibbles index
        // kHex within 0 to 15.
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 0x20 && c != 0x7F) {
            out += ch;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
    if (cut) out += "...";
    return out;
}

}  // namespace Framework
