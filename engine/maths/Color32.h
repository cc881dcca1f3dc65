/*
 * Packs a colour into four bytes and converts to and from the float Color, clamping on the way in
 * so that each channel fits its byte.
 */
#pragma once
#include <cmath>
#include <cstdint>

#include "engine/maths/Color.h"

namespace OrlaxEngine {

// RGBA in bytes. From a Color each channel is clamped to 0..1 and scaled by 255 (rounded).
struct Color32 {
    // Alpha defaults to 0 here, whereas a default Color has alpha 1.
    std::uint8_t r = 0, g = 0, b = 0, a = 0;

    constexpr Color32() = default;
    constexpr Color32(std::uint8_t r_, std::uint8_t g_, std::uint8_t b_, std::uint8_t a_)
        : r(r_), g(g_), b(b_), a(a_) {}
    explicit Color32(Color c) : r(Byte(c.r)), g(Byte(c.g)), b(Byte(c.b)), a(Byte(c.a)) {}

    constexpr Color ToColor() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
    constexpr bool operator==(const Color32&) const = default;

    static Color32 Lerp(Color32 x, Color32 y, float t) {
        t = t < 0 ? 0 : (t > 1 ? 1 : t);
        auto mix = [t](std::uint8_t p, std::uint8_t q) {
            // The cast truncates, unlike Byte: halfway from 0 to 255 is 127.5, stored as 127.
            return static_cast<std::uint8_t>(static_cast<float>(p) + (static_cast<float>(q) - p) * t);
        };
        return {mix(x.r, y.r), mix(x.g, y.g), mix(x.b, y.b), mix(x.a, y.a)};
    }

private:
    static std::uint8_t Byte(float v) {
        // Clamping comes first because the narrowing cast would wrap larger values, such as 256 to
        // 0.
        v = v < 0 ? 0 : (v > 1 ? 1 : v);
        return static_cast<std::uint8_t>(std::lround(v * 255.0f));
    }
};

}  // namespace OrlaxEngine
