// A plain text file read by the text loader the installed "DI/TextLoader.txt" may choose: bytes
// come back as they are, a UTF-8 mark is dropped, and a UTF-16 or UTF-32 mark gives well-formed
// UTF-8 (one code point per whole UTF-32 unit).
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "resources/LocalTextLoader.h"

namespace {

// Well-formed UTF-8: shortest forms, no surrogates, nothing past U+10FFFF. The count of code
// points goes to `points`.
bool WellFormed(std::string_view s, std::size_t& points) {
    points = 0;
    for (std::size_t i = 0; i < s.size(); ++points) {
        const auto b = static_cast<unsigned char>(s[i]);
        const int extra = b < 0x80                ? 0
                          : b >= 0xC2 && b < 0xE0 ? 1
                          : b >= 0xE0 && b < 0xF0 ? 2
                          : b >= 0xF0 && b < 0xF5 ? 3
                                                  : -1;
        if (extra < 0 || i + static_cast<std::size_t>(extra) >= s.size()) return false;
        char32_t c = extra == 0 ? b : b & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) {
            const auto n = static_cast<unsigned char>(s[i + k]);
            if ((n & 0xC0) != 0x80) return false;
            c = (c << 6) | (n & 0x3F);
        }
        if ((extra == 2 && (c < 0x800 || (c >= 0xD800 && c < 0xE000))) ||
            (extra == 3 && (c < 0x10000 || c > 0x10FFFF)))
            return false;
        i += static_cast<std::size_t>(extra) + 1;
    }
    return true;
}

bool StartsWith(std::string_view s, std::string_view mark) {
    return s.substr(0, mark.size()) == mark;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = fuzz::AsText(data, size);
    const fs::path path = fuzz::Scratch() / "text.txt";
    fuzz::WriteFile(path, bytes);
    Framework::Asset::LocalTextLoader loader;
    const std::string text = loader.LoadAllText(path.string());

    std::string later;
    loader.LoadAllTextAsync(path.string(),
                            Framework::Asset::TextCallback([&](const std::string& t) { later = t; }));
    fuzz::Check(later == text, "the callback gets the text LoadAllText gives");
    const auto raw = loader.LoadAllBytes(path.string());
    fuzz::Check(raw && std::string_view(reinterpret_cast<const char*>(raw->data()), raw->size()) == bytes,
                "the bytes come back as they are");

    using namespace std::string_view_literals;
    const bool utf32 = StartsWith(bytes, "\xFF\xFE\0\0"sv) || StartsWith(bytes, "\0\0\xFE\xFF"sv);
    const bool utf16 = !utf32 && (StartsWith(bytes, "\xFF\xFE"sv) || StartsWith(bytes, "\xFE\xFF"sv));
    if (StartsWith(bytes, "\xEF\xBB\xBF"sv)) {
        fuzz::Check(text == bytes.substr(3), "a UTF-8 mark is dropped, nothing else changes");
    } else if (utf32 || utf16) {
        std::size_t points = 0;
        fuzz::Check(WellFormed(text, points), "a UTF-16 or UTF-32 text reads as well-formed UTF-8");
        if (utf32) fuzz::Check(points == (size - 4) / 4, "one code point per UTF-32 unit");
    } else {
        fuzz::Check(text == bytes, "a text without a mark comes back as it is");
    }
    return 0;
}
