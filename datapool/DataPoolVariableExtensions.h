#pragma once
// Text conversions of single data-pool values (the text is the variable's ToString).
#include <cstdint>
#include <string>

#include "core/reflection/CSColor.h"
#include "datapool/DataPoolVariable.h"
#include "fixedmath/FFactor.h"
#include "fixedmath/FFloat.h"
#include "fixedmath/FInt.h"

class DataPoolVariableExtensions {
public:
    // "empty" reads as the empty text.
    static std::string ToStringCheckEmpty(const DataPoolVariable& v);
    // Decimal integers (optional sign, white space around allowed); 0 when the text is none.
    static int32_t ToIntByString(const DataPoolVariable& v);
    static uint32_t ToUIntByString(const DataPoolVariable& v);
    static int64_t ToInt64ByString(const DataPoolVariable& v);
    static uint64_t ToUInt64ByString(const DataPoolVariable& v);
    static float ToFloatByString(const DataPoolVariable& v);
    // False for "f", "false" and "0" in any letter case; true for anything else, "" included.
    static bool ToBoolByString(const DataPoolVariable& v);
    static FIXEDMATH::FInt ToFInt(const DataPoolVariable& v);
    static FIXEDMATH::FInt ToFIntByString(const DataPoolVariable& v);
    static FIXEDMATH::FInt ToFIntByFloat(const DataPoolVariable& v);
    static FIXEDMATH::FFloat ToFFloatByInt(const DataPoolVariable& v, int32_t exponent);
    static FIXEDMATH::FFloat ToFFloatByString(const DataPoolVariable& v);
    static FIXEDMATH::FFactor ToFFactor(const DataPoolVariable& v);
    static FIXEDMATH::FFactor ToFFactorByString(const DataPoolVariable& v);
    static CSColor ToCSColor(const DataPoolVariable& v);
};
