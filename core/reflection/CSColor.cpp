/*
 * Converts colours between their component floats and text. Parse starts from an all-zero colour
 * and hands the text to Deserialize, which overwrites components in place; Serialize goes through
 * ToString.
 */
#include "core/reflection/CSColor.h"

#include "core/reflection/NumberText.h"

// The cast comes before the division, so 51 gives 0.2 and not an integer 0. Values outside 0 to
// 255 pass through: 510 gives 2.
CSColor CSColor::GetBy32(int32_t r, int32_t g, int32_t b, int32_t a) {
    return CSColor(static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f,
                   static_cast<float>(b) / 255.0f, static_cast<float>(a) / 255.0f);
}

CSColor CSColor::Parse(std::string_view str) {
    CSColor c;
    c.Deserialize(str);
    return c;
}

void CSColor::Deserialize(std::string_view str) {
    if (str.empty() || str == "empty") return;
    float* components[4] = {&r, &g, &b, &a};
    std::size_t start = 0;
    // For "0.5||1", r becomes 0.5, the empty part sets g to 0, b becomes 1, and a keeps its value
    // because the loop stops at the missing bar.
    for (float* component : components) {
        const std::size_t bar = str.find('|', start);
        const std::string_view part = str.substr(start, bar == std::string_view::npos ? bar : bar - start);
        *component = Framework::TryParseSingle(part).value_or(0.0f);
        if (bar == std::string_view::npos) break;
        start = bar + 1;
    }
}

std::string CSColor::Serialize(std::string_view) const {
    return ToString();
}

std::string CSColor::ToString() const {
    using Framework::FormatGeneral;
    std::string s = FormatGeneral(r);
    s += '|';
    s += FormatGeneral(g);
    s += '|';
    s += FormatGeneral(b);
    s += '|';
    s += FormatGeneral(a);
    return s;
}
