#pragma once
// A value that converts itself to and from text. Serialize gives `emptyStr` for a value that
// need not be written. Classes may derive from the interface; value types of lower modules (the
// fixed-point numbers) have the two operations without deriving, and count as custom
// serializers all the same (Framework::Reflection::CustomSerializer).
#include <concepts>
#include <string>
#include <string_view>

class ICustomSerializer {
public:
    virtual ~ICustomSerializer() = default;
    virtual std::string Serialize(std::string_view emptyStr) const = 0;
    virtual void Deserialize(std::string_view str) = 0;
};

namespace Framework::Reflection {

template <class T>
concept CustomSerializer = requires(T& value, const T& constValue, std::string_view text) {
    { constValue.Serialize(text) } -> std::convertible_to<std::string>;
    value.Deserialize(text);
};

}  // namespace Framework::Reflection
