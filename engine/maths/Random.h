#pragma once
// The engine's random numbers: xorshift128 seeded by InitState. Tests may inject their own
// source of 32-bit words (every draw then comes from it). Main thread only.
#include <cstdint>
#include <functional>

#include "engine/maths/Quaternion.h"
#include "engine/maths/Vector2.h"
#include "engine/maths/Vector3.h"

namespace OrlaxEngine {

class Random {
public:
    struct State {
        std::uint32_t s0 = 0, s1 = 0, s2 = 0, s3 = 0;
        bool operator==(const State&) const = default;
    };

    static void InitState(std::uint32_t seed);
    static State state();
    static void SetState(State s);
    // A null source goes back to the generator.
    static void SetSource(std::function<std::uint32_t()> source);

    // In [0, 1], both ends included.
    static float value();
    // In [min, max], both ends included.
    static float Range(float min, float max);
    // In [min, max); min when max == min; (max, min] when max < min.
    static int Range(int min, int max);
    static Vector3 insideUnitSphere();
    static Vector3 onUnitSphere();
    static Vector2 insideUnitCircle();
    static Quaternion rotationUniform();

    static std::uint32_t NextWord();
};

}  // namespace OrlaxEngine
