/*
 * Writes key/value maps as compact JSON made of ASCII characters only. Serialize walks the pairs
 * and sends keys and text values through AppendString, which decodes UTF-8 one code point at a
 * time and picks an escape for it.
 */
#include "sdk/bridge/JsonTool.h"

#include <cstdio>

namespace SDKFramework {
namespace {

void AppendUnit(std::string& out, unsigned unit) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "\\u%04x", unit & 0xFFFFu);
    out += buf;
}

// The next code point of UTF-8 text; an invalid byte reads as U+FFFD.
char32_t NextCodePoint(std::string_view text, std::size_t& i) {
    const auto b = static_cast<unsigned char>(text[i++]);
    if (b < 0x80) return b;
    int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
    if (extra < 0 || b >= 0xF8) return 0xFFFD;
    // The mask keeps the payload bits of the lead byte: for E2 82 AC, extra is 2, E2 & 0x0F gives
    // 2, and the loop builds 0x20AC.
    char32_t cp = b & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        // The byte that breaks a sequence is not consumed, so the next call reads it as a new
        // start.
        if (i >= text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (static_cast<unsigned char>(text[i++]) & 0x3F);
    }
    return cp > 0x10FFFF ? 0xFFFD : cp;
}

}  // namespace

void Serializer::AppendString(std::string& out, std::string_view text) {
    out += '"';
    for (std::size_t i = 0; i < text.size();) {
        const char32_t cp = NextCodePoint(text, i);
        switch (cp) {
            case '"':
                out += "\\\"";
                continue;
            case '\\':
                out += "\\\\";
                continue;
            case 8:
                out += "\\b";
                continue;
            case 9:
                out += "\\t";
                continue;
            case 10:
                out += "\\n";
                continue;
            case 12:
                out += "\\f";
                continue;
            case 13:
                out += "\\r";
                continue;
            default:
                break;
        }
        if (cp >= 32 && cp <= 126) {
            out += static_cast<char>(cp);
        } else if (cp > 0xFFFF) {
            const char32_t v = cp - 0x10000;
            AppendUnit(out, 0xD800 + (v >> 10));
            AppendUnit(out, 0xDC00 + (v & 0x3FF));
        } else {
            AppendUnit(out, cp);
        }
    }
    out += '"';
}

// The three flags have no effect. Pairs keep their order, a repeated key is written again, and an
// empty map gives {}.
std::string Serializer::Serialize(const std::vector<std::pair<std::string, Value>>& map, bool, bool, bool) {
    std::string out = "{";
    bool first = true;
    for (const auto& [key, value] : map) {
        if (!first) out += ',';
        first = false;
        AppendString(out, key);
        out += ':';
        if (const auto* b = std::get_if<bool>(&value))
            out += *b ? "true" : "false";
        else if (const auto* s = std::get_if<std::string>(&value))
            AppendString(out, *s);
        else
            out += "null";
    }
    out += '}';
    return out;
}

}  // namespace SDKFramework
