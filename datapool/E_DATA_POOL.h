#pragma once
// The table sets of the data pool proxy; lookups in a language set fall back to the matching
// main set.
#include <cstdint>

enum class E_DATA_POOL : int32_t {
    MAIN = 0,
    MAIN_SPLIT = 1,
    LANGUAGE = 2,
    LANGUAGE_SPLIT = 3,
    AQUA_MAPINFO = 4,
};
