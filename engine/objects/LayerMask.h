#pragma once
// Layers 0..31 by name, and 32-bit masks of them. The built-in names are those of a new
// project; the game's own layers are named at start-up (SetLayerName).
#include <initializer_list>
#include <string>
#include <string_view>

namespace OrlaxEngine {

struct LayerMask {
    int value = 0;

    constexpr LayerMask() = default;
    constexpr LayerMask(int v) : value(v) {}          // NOLINT: masks pass as plain ints
    constexpr operator int() const { return value; }  // NOLINT

    // -1 for an unknown name.
    static int NameToLayer(std::string_view name);
    // Empty for an unnamed or out-of-range layer.
    static std::string LayerToName(int layer);
    static void SetLayerName(int layer, std::string name);
    // Unknown names add nothing.
    static int GetMask(std::initializer_list<std::string_view> names);

    static constexpr bool Contains(int mask, int layer) {
        return layer >= 0 && layer < 32 && (mask >> layer & 1) != 0;
    }
};

}  // namespace OrlaxEngine
