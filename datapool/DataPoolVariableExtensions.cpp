/*
 * Turns a table value into numbers, flags, fixed-point types and colours, mostly by taking its
 * ToString text and parsing that. The exceptions are ToFInt, ToFIntByFloat and ToFFloatByInt,
 * which read the number directly. The integer conversions share ParseOrZero, and ToFIntByString
 * builds on ToIntByString.
 */
#include "datapool/DataPoolVariableExtensions.h"

#include "core/reflection/NumberText.h"

namespace {

template <class T>
T ParseOrZero(const DataPoolVariable& v) {
    // A text that does not parse gives 0, so a caller cannot tell it from a stored "0".
    return Framework::TryParseInteger<T>(v.ToString()).value_or(T{});
}

}  // namespace

std::string DataPoolVariableExtensions::ToStringCheckEmpty(const DataPoolVariable& v) {
    std::string s = v.ToString();
    // The whole text must match in this exact case: "Empty" is returned unchanged.
    return s == "empty" ? std::string() : s;
}

int32_t DataPoolVariableExtensions::ToIntByString(const DataPoolVariable& v) {
    return ParseOrZero<int32_t>(v);
}

uint32_t DataPoolVariableExtensions::ToUIntByString(const DataPoolVariable& v) {
    return ParseOrZero<uint32_t>(v);
}

int64_t DataPoolVariableExtensions::ToInt64ByString(const DataPoolVariable& v) {
    return ParseOrZero<int64_t>(v);
}

uint64_t DataPoolVariableExtensions::ToUInt64ByString(const DataPoolVariable& v) {
    return ParseOrZero<uint64_t>(v);
}

float DataPoolVariableExtensions::ToFloatByString(const DataPoolVariable& v) {
    return Framework::TryParseSingle(v.ToString()).value_or(0.0f);
}

bool DataPoolVariableExtensions::ToBoolByString(const DataPoolVariable& v) {
    std::string s = v.ToString();
    for (char& c : s) {
        // Folds ASCII letters only, whatever the locale.
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    // "FALSE" arrives here as "false" and gives false; "0.0" is not in the list and gives true.
    return !(s == "f" || s == "false" || s == "0");
}

FIXEDMATH::FInt DataPoolVariableExtensions::ToFInt(const DataPoolVariable& v) {
    return FIXEDMATH::FInt(v.ToInterger());
}

FIXEDMATH::FInt DataPoolVariableExtensions::ToFIntByString(const DataPoolVariable& v) {
    // Text that is no integer has already become 0 here.
    return FIXEDMATH::FInt(ToIntByString(v));
}

FIXEDMATH::FInt DataPoolVariableExtensions::ToFIntByFloat(const DataPoolVariable& v) {
    return FIXEDMATH::FInt(v.ToFloat());
}

FIXEDMATH::FFloat DataPoolVariableExtensions::ToFFloatByInt(const DataPoolVariable& v, int32_t exponent) {
    return FIXEDMATH::FFloat(static_cast<int64_t>(v.ToInterger()), exponent);
}

FIXEDMATH::FFloat DataPoolVariableExtensions::ToFFloatByString(const DataPoolVariable& v) {
    FIXEDMATH::FFloat f = FIXEDMATH::FFloat::zero();
    f.Deserialize(v.ToString());
    return f;
}

FIXEDMATH::FFactor DataPoolVariableExtensions::ToFFactor(const DataPoolVariable& v) {
    FIXEDMATH::FFactor f(0, 1);
    f.Deserialize(v.ToString());
    return f;
}

FIXEDMATH::FFactor DataPoolVariableExtensions::ToFFactorByString(const DataPoolVariable& v) {
    // The marker "empty" is parsed as "", a step ToFFactor does not take.
    return FIXEDMATH::FFactor::Parse(ToStringCheckEmpty(v));
}

CSColor DataPoolVariableExtensions::ToCSColor(const DataPoolVariable& v) {
    return CSColor::Parse(v.ToString());
}
