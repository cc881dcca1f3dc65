#pragma once
#include <cstdint>

namespace Orvane::Lua {

// Five int32 bit operations for scripts; shift counts use their low five bits.
class BitUtil {
public:
    static int32_t And(int32_t a, int32_t b) { return a & b; }
    static int32_t Or(int32_t a, int32_t b) { return a | b; }
    static int32_t Xor(int32_t a, int32_t b) { return a ^ b; }
    static int32_t LeftShift(int32_t a, int32_t b) {
        return static_cast<int32_t>(static_cast<uint32_t>(a) << (static_cast<uint32_t>(b) & 31u));
    }
    // Arithmetic: the sign is copied in.
    static int32_t RightShift(int32_t a, int32_t b) { return a >> (static_cast<uint32_t>(b) & 31u); }
};

}  // namespace Orvane::Lua
