#pragma once
// The number kinds of the fixed-point library and the text-form contract its value types share.
#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>

namespace FIXEDMATH {

enum class FIXED_NUMBER_TYPE : int32_t {
    FINT = 1,
    FFACTOR = 2,
    FFLOAT = 3,
};

// A value with a text form: Serialize(emptyStr) gives emptyStr for a value that counts as
// empty, Deserialize(text) replaces the value. Readers and writers of data files take any
// type that satisfies it.
template <class T>
concept CustomSerializable = requires(T& v, const T& cv, std::string_view s) {
    { cv.Serialize(s) } -> std::same_as<std::string>;
    v.Deserialize(s);
};

// A serialisable number that reports its kind.
template <class T>
concept FixedNumber = CustomSerializable<T> && requires(const T& cv) {
    { cv.type() } -> std::same_as<FIXED_NUMBER_TYPE>;
};

}  // namespace FIXEDMATH
