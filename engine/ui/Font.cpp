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
    for (std::size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        const int n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        char32_t c = n == 1 ? b : n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
        bool ok = n > 0 && i + n <= utf8.size();
        for (int k = 1; ok && k < n; ++k) {
            const auto t = static_cast<unsigned char>(utf8[i + k]);
            ok = (t >> 6) == 2;
            c = (c << 6) | (t & 0x3F);
        }
        out.push_back(ok ? c : U'\uFFFD');
        i += ok ? n : 1;
    }
    return out;
}

}  // namespace OrlaxEngine
