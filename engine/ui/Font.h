#pragma once
// A font of the operating system, rasterised on demand. Nothing is rasterised here: a character
// that was requested has fixed metrics (half the size in width, the full size for the wide
// scripts from U+1100 on), so layout code measures the same on every machine.
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "engine/objects/Object.h"

namespace OrlaxEngine {

struct CharacterInfo {
    std::uint32_t index = 0;
    int size = 0;
    int advance = 0;
};

class Font : public Object {
public:
    static std::shared_ptr<Font> CreateDynamicFontFromOSFont(std::string fontName, int size);

    int fontSize() const { return m_size; }
    // Distance between two baselines.
    int lineHeight() const { return (m_size * 115 + 50) / 100; }

    // Makes the text's characters (UTF-8) available at that size (0: the font's own).
    void RequestCharactersInTexture(std::string_view characters, int size = 0);
    // False for a character that was not requested at that size.
    bool GetCharacterInfo(std::uint32_t ch, CharacterInfo& info, int size = 0) const;

    // Code points of UTF-8 text, decoded strictly: each maximal ill-formed part (an overlong
    // form, a surrogate, past U+10FFFF, a stray or missing continuation) becomes one U+FFFD.
    static std::u32string Decode(std::string_view utf8);

private:
    Font(std::string name, int size) : Object(std::move(name)), m_size(size) {}
    int Resolve(int size) const { return size > 0 ? size : m_size; }

    int m_size;
    std::set<std::pair<int, std::uint32_t>> m_requested;  // (size, code point)
};

}  // namespace OrlaxEngine
