#include "engine/ui/Font.h"

namespace OrlaxEngine {

std::shared_ptr<Font> Font::CreateDynamicFontFromOSFont(std::string fontName, int size) {
    return std::shared_ptr<Font>(new Font(std::move(fontName), size > 0 ? size : 16));
}

void Font::RequestCharactersInTexture(std::string_view characters, int size) {
    for (char32_t c : Decode(characters)) m_requested.emplace(Resolve(size), static_cast<std::uint32_t>(c));
}

bool Font::GetCharacterInfo(std::uint32_t ch, CharacterInfo& info, int size) const {
    const int s = Resolve(size);
    if (!m_requested.contains({s, ch})) return false;
    info.index = ch;
    info.size = s;
    info.advance = ch >= 0x1100 ? s : (s + 1) / 2;
    return true;
}

std::u32string Font::Decode(std::string_view utf8) {
    std::u32string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        if (b < 0x80) {
            out.push_back(b);
            ++i;
            continue;
        }
        // The second byte's range carries the rules against overlong forms (E0, F0), surrogates
        // (ED) and code points past U+10FFFF (F4); C0, C1 and F5..FF never start a sequence.
        int n = 0;
        unsigned char lo = 0x80, hi = 0xBF;
        if (b >= 0xC2 && b <= 0xDF) {
            n = 2;
        } else if (b >= 0xE0 && b <= 0xEF) {
            n = 3;
            if (b == 0xE0) lo = 0xA0;
            if (b == 0xED) hi = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            n = 4;
            if (b == 0xF0) lo = 0x90;
            if (b == 0xF4) hi = 0x8F;
        }
        if (n == 0) {
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        char32_t c = b & (0x7F >> n);
        std::size_t k = 1;
        for (; k < static_cast<std::size_t>(n) && i + k < utf8.size(); ++k) {
            const auto t = static_cast<unsigned char>(utf8[i + k]);
            if (t < lo || t > hi) break;
            c = (c << 6) | (t & 0x3F);
            lo = 0x80;
            hi = 0xBF;
        }
        // A broken sequence is one U+FFFD for its longest valid start; the byte that broke it
        // begins the next one.
        out.push_back(k == static_cast<std::size_t>(n) ? c : U'\uFFFD');
        i += k;
    }
    return out;
}

}  // namespace OrlaxEngine
