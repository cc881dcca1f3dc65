#pragma once
// Prepares the data-table library before the first pool is loaded and lends it the two
// code-page converters it calls for its UTF-16 <-> code page conversions.
#include <cstdint>
#include <string_view>

#include "varnhold/Varnhold.h"

class ANativeRuntime {
public:
    static constexpr std::string_view IMPORT_NAME = "Varnhold";
    using Delegate_wcstombs_converter = Varnhold_wcstombs_converter;
    using Delegate_mbstowcs_converter = Varnhold_mbstowcs_converter;

    static void Init();
    static void InitEncodingConvertor();

    // UTF-16 code units -> bytes of `codePage` (936 is GBK). With a null output: the bytes
    // needed. Else the bytes written, or -1 (output untouched) when they do not fit or the code
    // page is unknown. No terminator. Characters the code page lacks become "?".
    static int32_t WcsToMbsConverter(int32_t codePage, const void* input, int32_t inputLength, void* output,
                                     int32_t outputSize);
    // Bytes of `codePage` -> UTF-16 code units; the mirror image, sizes in code units. Invalid
    // bytes become U+FFFD.
    static int32_t MbsToWcsConverter(int32_t codePage, const void* input, int32_t inputLength, void* output,
                                     int32_t outputSize);
};
