#pragma once
// The colour value of the data files and tables: r, g, b, a as 32-bit floats, never clamped.
// Text form: the four components joined by "|", as 1|1|1|1.
#include <cstdint>
#include <string>
#include <string_view>

struct CSColor {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    static const CSColor black;  // (0, 0, 0, 1)
    static const CSColor white;  // (1, 1, 1, 1)

    constexpr CSColor() = default;
    constexpr CSColor(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}

    // Each integer divided by 255.
    static CSColor GetBy32(int32_t r, int32_t g, int32_t b, int32_t a);
    // Deserialize applied to (0, 0, 0, 0): "1|0|0" gives (1, 0, 0, 0).
    static CSColor Parse(std::string_view str);
    // Empty text or "empty" leaves the value unchanged. Otherwise the parts between "|" (empty
    // parts count) set r, g, b and a in turn, each trimmed and read as a number (0 when it is
    // none); components without a part keep their values, parts after the fourth are ignored.
    void Deserialize(std::string_view str);
    // The text form; the argument is not used.
    std::string Serialize(std::string_view str = {}) const;
    std::string ToString() const;

    // Exact comparison of all four components.
    friend constexpr bool operator==(const CSColor& x, const CSColor& y) = default;
};

inline constexpr CSColor CSColor::black{0.0f, 0.0f, 0.0f, 1.0f};
inline constexpr CSColor CSColor::white{1.0f, 1.0f, 1.0f, 1.0f};
