#pragma once
// The untyped value carried by game-event arguments, tuple items and log messages. The script
// host converts it to and from script values, so the set of kinds is small and fixed.
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <variant>
#include <vector>

#include "core/reflection/TypeName.h"

namespace Framework {

class Value;
using ValueArray = std::vector<Value>;
using ByteArray = std::vector<std::uint8_t>;

enum class ValueKind : std::uint8_t { Null, Bool, Int, Float, String, Bytes, Object, Array };

// A host object inside a Value: an immutable copy of any C++ value (a pointer, a handle, a
// struct) with its type, shared between copies of the Value.
class ObjectBox {
public:
    virtual ~ObjectBox() = default;
    std::type_index Type() const { return m_type; }
    // The text form: the type's own ToString() when it has one, else its full class name.
    virtual std::string ToString() const = 0;

protected:
    explicit ObjectBox(std::type_index type) : m_type(type) {}

private:
    std::type_index m_type;
};

// A list of plain elements (flags, integers or numbers) kept unboxed, so lists of such fields
// copy and compare in bulk. It is an Array to every reader; GetArray() boxes it on first use.
class PackedArray {
public:
    enum class Element : std::uint8_t { Bool, Int, Single, Double };

    // Defined below Value: the boxed copy's vector needs the complete type.
    PackedArray(Element element, std::vector<std::int64_t> ints);
    PackedArray(Element element, std::vector<double> reals);
    PackedArray(const PackedArray&) = delete;
    PackedArray& operator=(const PackedArray&) = delete;

    std::size_t size() const noexcept { return element <= Element::Int ? ints.size() : reals.size(); }
    const ValueArray& Boxed() const;

    const Element element;
    const std::vector<std::int64_t> ints;  // Bool (0 or 1) and Int
    const std::vector<double> reals;       // Single and Double

private:
    mutable std::once_flag m_boxedOnce;
    mutable std::vector<Value> m_boxed;
};

template <class T>
class ObjectBoxOf final : public ObjectBox {
public:
    explicit ObjectBoxOf(T v) : ObjectBox(typeid(T)), value(std::move(v)) {}
    std::string ToString() const override {
        if constexpr (requires {
                          { value.ToString() } -> std::convertible_to<std::string>;
                      })
            return value.ToString();
        else
            return FullClassName(typeid(T));
    }
    const T value;
};

class Value {
public:
    Value() noexcept = default;
    Value(std::nullptr_t) noexcept {}
    Value(bool v) noexcept : m_data(v) {}
    template <class I>
    requires(std::is_integral_v<I> && !std::is_same_v<I, bool>) Value(I v)
    noexcept : m_data(static_cast<std::int64_t>(v)) {}
    Value(float v) noexcept : m_data(v) {}
    Value(double v) noexcept : m_data(v) {}
    Value(const char* v) {
        if (v) m_data = std::string(v);
    }
    Value(std::string_view v) : m_data(std::string(v)) {}
    Value(std::string v) noexcept : m_data(std::move(v)) {}
    Value(ValueArray v) : m_data(std::make_shared<const ValueArray>(std::move(v))) {}
    // Other pointers would silently become bool; box them with FromObject instead.
    template <class T>
    requires(!std::is_same_v<std::remove_cv_t<T>, char>) Value(T*)
    = delete;

    static Value FromBytes(ByteArray bytes) {
        Value v;
        v.m_data = std::make_shared<const ByteArray>(std::move(bytes));
        return v;
    }
    static Value FromPacked(std::shared_ptr<const PackedArray> list) {
        Value v;
        v.m_data = std::move(list);
        return v;
    }
    // A null pointer becomes Null.
    template <class T>
    static Value FromObject(T object) {
        Value v;
        if constexpr (std::is_pointer_v<T>) {
            if (object == nullptr) return v;
        }
        v.m_data =
            std::shared_ptr<const ObjectBox>(std::make_shared<const ObjectBoxOf<T>>(std::move(object)));
        return v;
    }

    ValueKind Kind() const noexcept;
    bool IsNull() const noexcept { return m_data.index() == 0; }
    // Float values made from a float keep single precision for their text form.
    bool IsSinglePrecision() const noexcept { return std::holds_alternative<float>(m_data); }

    // Numeric reads convert between Int and Float; other kinds read as false / 0 / empty.
    bool AsBool() const noexcept;
    std::int64_t AsInt() const noexcept;
    double AsDouble() const noexcept;
    const std::string& AsString() const noexcept;
    const ByteArray* GetBytes() const noexcept;
    const ValueArray* GetArray() const;
    // The unboxed form of an Array made by FromPacked, else nullptr.
    const PackedArray* GetPacked() const noexcept;
    const ObjectBox* GetBox() const noexcept;
    // The boxed object when it was boxed with exactly type T.
    template <class T>
    const T* GetObject() const noexcept {
        const ObjectBox* box = GetBox();
        if (!box || box->Type() != std::type_index(typeid(T))) return nullptr;
        return &static_cast<const ObjectBoxOf<T>*>(box)->value;
    }

    // Culture-neutral text: "" for Null, "True"/"False", shortest round-trip numbers.
    std::string ToString() const;

    // Same kind and content; Int and Float never compare equal; objects by box identity.
    friend bool operator==(const Value& a, const Value& b) noexcept;

private:
    std::variant<std::monostate, bool, std::int64_t, float, double, std::string,
                 std::shared_ptr<const ByteArray>, std::shared_ptr<const ObjectBox>,
                 std::shared_ptr<const ValueArray>, std::shared_ptr<const PackedArray>>
        m_data;
};

inline PackedArray::PackedArray(Element element, std::vector<std::int64_t> ints)
    : element(element), ints(std::move(ints)) {}
inline PackedArray::PackedArray(Element element, std::vector<double> reals)
    : element(element), reals(std::move(reals)) {}

// Any C++ value as a Value: scalars, texts, arrays and byte arrays by kind, enums as Int,
// everything else boxed as an object.
template <class T>
Value ToValue(T&& v) {
    using D = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<D, Value>)
        return std::forward<T>(v);
    else if constexpr (std::is_enum_v<D>)
        return Value(static_cast<std::int64_t>(v));
    else if constexpr (std::is_same_v<D, ByteArray>)
        return Value::FromBytes(std::forward<T>(v));
    else if constexpr (std::is_constructible_v<Value, T&&>)
        return Value(std::forward<T>(v));
    else
        return Value::FromObject(D(std::forward<T>(v)));
}

// Number text as the client writes it everywhere: "." decimal point, shortest round-trip digits,
// exponent form ("1E+15", "1E-05") beyond 15 significant places (7 for single precision).
std::string NumberToString(double v, bool singlePrecision = false);

}  // namespace Framework
