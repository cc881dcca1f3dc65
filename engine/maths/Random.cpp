/*
 * Draws random words from one shared generator and shapes them into floats, integers, points and
 * rotations. NextWord is the common origin: it asks the injected source if there is one and
 * otherwise steps the xorshift state. The number and order of draws in a method are part of its
 * behaviour, because changing them shifts the later results for a given seed.
 */
#include "engine/maths/Random.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/maths/Mathf.h"

namespace OrlaxEngine {
namespace {

struct Generator {
    Random::State s;
    std::function<std::uint32_t()> source;
};

// Spreads one seed over four words. The result cannot be all zero, a state xorshift would never
// leave: if s1 comes out as 0, s2 is 1.
Random::State Seeded(std::uint32_t seed) {
    Random::State s;
    s.s0 = seed;
    s.s1 = s.s0 * 1812433253u + 1u;
    s.s2 = s.s1 * 1812433253u + 1u;
    s.s3 = s.s2 * 1812433253u + 1u;
    return s;
}

// Created on first use and seeded from the clock, so runs differ until InitState or SetState is
// called.
Generator& G() {
    static Generator g{
        Seeded(static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count())), {}};
    return g;
}

}  // namespace

void Random::InitState(std::uint32_t seed) {
    // Replaces the state but leaves an injected source in place.
    G().s = Seeded(seed);
}

Random::State Random::state() {
    return G().s;
}
void Random::SetState(State s) {
    G().s = s;
}
void Random::SetSource(std::function<std::uint32_t()> source) {
    G().source = std::move(source);
}

std::uint32_t Random::NextWord() {
    Generator& g = G();
    // The stored state does not advance while a source is set, so removing the source resumes the
    // old sequence.
    if (g.source) return g.source();
    std::uint32_t t = g.s.s0 ^ (g.s.s0 << 11);
    // The words shift down by one; the last line still reads the old s3 before overwriting it.
    g.s.s0 = g.s.s1;
    g.s.s1 = g.s.s2;
    g.s.s2 = g.s.s3;
    g.s.s3 = g.s.s3 ^ (g.s.s3 >> 19) ^ t ^ (t >> 8);
    return g.s.s3;
}

float Random::value() {
    // Keeps 23 bits, which a float holds exactly, and divides by their largest value so that 1 can
    // be reached.
    return static_cast<float>(NextWord() & 0x7FFFFFu) / 8388607.0f;
}

float Random::Range(float min, float max) {
    const float t = value();
    // Returns max itself at the top end, since min + (max - min) may round to something else.
    return t >= 1.0f ? max : min + (max - min) * t;
}

int Random::Range(int min, int max) {
    // No word is drawn here, so an empty range leaves the sequence untouched.
    if (min == max) return min;
    const std::uint32_t w = NextWord();
    if (max > min) {
        // The difference is taken in 64 bits because it can exceed int. For Range(0, 10) the span
        // is 10, and a word of 27 gives 7.
        const std::uint32_t span = static_cast<std::uint32_t>(static_cast<std::int64_t>(max) - min);
        return static_cast<int>(static_cast<std::int64_t>(min) + w % span);
    }
    const std::uint32_t span = static_cast<std::uint32_t>(static_cast<std::int64_t>(min) - max);
    // Counts down from min: Range(5, 2) has span 3 and yields 5, 4 or 3.
    return static_cast<int>(static_cast<std::int64_t>(min) - w % span);
}

Vector3 Random::onUnitSphere() {
    // Uniform on the sphere: z uniform in [-1, 1], longitude uniform.
    const float z = Range(-1.0f, 1.0f);
    const float phi = Range(0.0f, 2.0f * Mathf::PI);
    const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return {r * std::cos(phi), r * std::sin(phi), z};
}

Vector3 Random::insideUnitSphere() {
    // Volume grows with the cube of the radius, so the cube root spreads points evenly; 0.125 maps
    // to radius 0.5.
    return onUnitSphere() * std::cbrt(value());
}

Vector2 Random::insideUnitCircle() {
    const float phi = Range(0.0f, 2.0f * Mathf::PI);
    // Area grows with the square of the radius, hence the square root; without it points would
    // crowd the centre.
    const float r = std::sqrt(value());
    return {r * std::cos(phi), r * std::sin(phi)};
}

Quaternion Random::rotationUniform() {
    // Shoemake's method.
    const float u1 = value(), u2 = Range(0.0f, 2.0f * Mathf::PI), u3 = Range(0.0f, 2.0f * Mathf::PI);
    // The squares of a and b add up to 1, so the four products already form a unit quaternion up
    // to rounding.
    const float a = std::sqrt(1.0f - u1), b = std::sqrt(u1);
    return Quaternion::Normalize({a * std::sin(u2), a * std::cos(u2), b * std::sin(u3), b * std::cos(u3)});
}

}  // namespace OrlaxEngine
