/*
 * Implements a variant value: reading it as a given type, comparing it and turning it into text.
 * Accessors do not fail on a mismatched kind but answer false, zero, an empty string or null.
 * Arrays come in two storage forms, a list of Values or a PackedArray with its elements in plain
 * number vectors; GetArray hides the difference by boxing a packed list on first use, and equality
 * and ToString treat both forms alike. ToString sends floats and doubles through NumberToString.
 */
#include "core/reflection/Value.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace Framework {
namespace {

// Merges the lambdas into one callable, letting std::visit select the one that matches the
// alternative held.
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

// Bool and Int elements live in ints, the others in reals. Single is narrowed back to float so
// that the Value is built from a float, which matters because float and double never compare
// equal. The index must be below size().
Value ElementAt(const PackedArray& list, std::size_t i) noexcept {
    switch (list.element) {
        case PackedArray::Element::Bool:
            return Value(list.ints[i] != 0);
        case PackedArray::Element::Int:
            return Value(list.ints[i]);
        case PackedArray::Element::Single:
            return Value(static_cast<float>(list.reals[i]));
        default:
            return Value(list.reals[i]);
    }
}

// Builds one temporary Value per element, so comparing does not fill the Boxed cache.
bool SameElements(const PackedArray& a, const ValueArray& b) noexcept {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < b.size(); ++i)
        if (!(ElementAt(a, i) == b[i])) return false;
    return true;
}

}  // namespace

// Builds the boxed copy once, even when several threads ask together, and returns the same array
// afterwards. The list is completed in a local and moved in last, so an exception leaves m_boxed
// untouched and the next call tries again.
const ValueArray& PackedArray::Boxed() const {
    std::call_once(m_boxedOnce, [this] {
        ValueArray boxed;
        boxed.reserve(size());
        for (std::size_t i = 0; i < size(); ++i) boxed.push_back(ElementAt(*this, i));
        m_boxed = std::move(boxed);
    });
    return m_boxed;
}

ValueKind Value::Kind() const noexcept {
    // These numbers are positions in the variant's type list; reordering the alternatives means
    // changing this switch. Float and double share one kind.
    switch (m_data.index()) {
        case 0:
            return ValueKind::Null;
        case 1:
            return ValueKind::Bool;
        case 2:
            return ValueKind::Int;
        case 3:
        case 4:
            return ValueKind::Float;
        case 5:
            return ValueKind::String;
        case 6:
            return ValueKind::Bytes;
        case 7:
            return ValueKind::Object;
        default:
            return ValueKind::Array;  // boxed or packed
    }
}

// There is no conversion from numbers: an integer 1 reads as false.
bool Value::AsBool() const noexcept {
    const bool* b = std::get_if<bool>(&m_data);
    return b && *b;
}

std::int64_t Value::AsInt() const noexcept {
    if (auto* i = std::get_if<std::int64_t>(&m_data)) return *i;
    if (Kind() == ValueKind::Float) {
        double d = AsDouble();
        // Out-of-range and NaN conversions are undefined in C++; clamp them.
        if (std::isnan(d)) return 0;
        // The bound is 2^63. INT64_MAX has no exact double, so the comparison must include
        // equality: 2^63 itself would already overflow the cast. Other values are truncated toward
        // zero, -2.7 to -2.
        if (d >= 9.2233720368547758e18) return INT64_MAX;
        if (d <= -9.2233720368547758e18) return INT64_MIN;
        return static_cast<std::int64_t>(d);
    }
    return 0;
}

// Integers beyond 2^53 may be rounded: 9007199254740993 becomes 9007199254740992.
double Value::AsDouble() const noexcept {
    if (auto* d = std::get_if<double>(&m_data)) return *d;
    if (auto* f = std::get_if<float>(&m_data)) return *f;
    if (auto* i = std::get_if<std::int64_t>(&m_data)) return static_cast<double>(*i);
    return 0.0;
}

// The reference points into this Value, or to a shared empty string when it holds no string.
const std::string& Value::AsString() const noexcept {
    static const std::string empty;
    const std::string* s = std::get_if<std::string>(&m_data);
    return s ? *s : empty;
}

const ByteArray* Value::GetBytes() const noexcept {
    auto* p = std::get_if<std::shared_ptr<const ByteArray>>(&m_data);
    return p ? p->get() : nullptr;
}

// Unlike the other getters this one may allocate, when a packed list is boxed for the first time.
// The array remains owned by the Value's storage.
const ValueArray* Value::GetArray() const {
    if (auto* p = std::get_if<std::shared_ptr<const ValueArray>>(&m_data)) return p->get();
    if (const PackedArray* packed = GetPacked()) return &packed->Boxed();
    return nullptr;
}

const PackedArray* Value::GetPacked() const noexcept {
    auto* p = std::get_if<std::shared_ptr<const PackedArray>>(&m_data);
    return p ? p->get() : nullptr;
}

const ObjectBox* Value::GetBox() const noexcept {
    auto* p = std::get_if<std::shared_ptr<const ObjectBox>>(&m_data);
    return p ? p->get() : nullptr;
}

std::string Value::ToString() const {
    return std::visit(Overloaded{
                          [](std::monostate) { return std::string(); },
                          [](bool b) { return std::string(b ? "True" : "False"); },
                          [](std::int64_t i) { return std::to_string(i); },
                          [](float f) { return NumberToString(f, true); },
                          [](double d) { return NumberToString(d, false); },
                          [](const std::string& s) { return s; },
                          [](const std::shared_ptr<const ByteArray>& b) {
                              return "Byte[" + std::to_string(b->size()) + "]";
                          },
                          [](const std::shared_ptr<const ObjectBox>& o) { return o->ToString(); },
                          [](const std::shared_ptr<const ValueArray>& a) {
                              return "Object[" + std::to_string(a->size()) + "]";
                          },
                          [](const std::shared_ptr<const PackedArray>& a) {
                              return "Object[" + std::to_string(a->size()) + "]";
                          },
                      },
                      m_data);
}

bool operator==(const Value& a, const Value& b) noexcept {
    const PackedArray* packedA = a.GetPacked();
    const PackedArray* packedB = b.GetPacked();
    if (packedA || packedB) {
        if (packedA && packedB) {
            // Two empty lists are equal whatever their element types, as there is no element to
            // differ.
            if (packedA->size() == 0 || packedB->size() == 0) return packedA->size() == packedB->size();
            if (packedA->element != packedB->element) return false;
            // Relies on the enum order: Bool and Int come before the types stored in reals.
            return packedA->element <= PackedArray::Element::Int ? packedA->ints == packedB->ints
                                                                 : packedA->reals == packedB->reals;
        }
        // Exactly one side is packed here; the other must be a boxed array, or the two are
        // unequal.
        auto* boxed = std::get_if<std::shared_ptr<const ValueArray>>(packedA ? &b.m_data : &a.m_data);
        return boxed && SameElements(packedA ? *packedA : *packedB, **boxed);
    }
    // Numbers of different types differ even at the same value: integer 1 is not equal to 1.0.
    // Past this check both sides hold the same alternative, which the dereferences of b below
    // depend on.
    if (a.m_data.index() != b.m_data.index()) return false;
    if (auto* x = a.GetBytes()) return *x == *b.GetBytes();
    if (auto* x = std::get_if<std::shared_ptr<const ValueArray>>(&a.m_data))
        return **x == **std::get_if<std::shared_ptr<const ValueArray>>(&b.m_data);
    // Bytes and arrays compare by content, objects by identity.
    if (auto* x = a.GetBox()) return x == b.GetBox();
    return a.m_data == b.m_data;
}

// Takes the shortest digits that read back to the same number and lays them out by hand, in plain
// or exponent form.
std::string NumberToString(double v, bool singlePrecision) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v < 0 ? "-Infinity" : "Infinity";
    char buf[64];
    // A single must be converted as a float: 0.1f gives "0.1", whereas its double value would give
    // 0.10000000149011612.
    std::to_chars_result r =
        singlePrecision
            ? std::to_chars(buf, buf + sizeof buf, static_cast<float>(v), std::chars_format::scientific)
            : std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
    std::string_view sci(buf, static_cast<std::size_t>(r.ptr - buf));
    // sci is "[-]d[.ddd]e[+-]xx": split into sign, significant digits and decimal exponent.
    bool negative = !sci.empty() && sci.front() == '-';
    if (negative) sci.remove_prefix(1);
    std::size_t ePos = sci.find('e');
    std::string digits;
    for (char c : sci.substr(0, ePos))
        if (c != '.') digits += c;
    // The copy supplies the terminating NUL that atoi needs and a string_view lacks.
    int exponent = std::atoi(std::string(sci.substr(ePos + 1)).c_str());
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

    std::string out = negative ? "-" : "";
    // Zero keeps its sign, so -0.0 gives "-0".
    if (digits == "0") return out + "0";
    const int scale = exponent + 1;  // digits before the decimal point
    const int maxDigits = singlePrecision ? 7 : 15;
    // For a double, 1e15 has scale 16 and becomes "1E+15". At the small end 0.0001 has scale -3
    // and stays plain, while 0.00001 has scale -4 and becomes "1E-05".
    if (scale > maxDigits || scale < -3) {
        out += digits[0];
        if (digits.size() > 1) out += '.' + digits.substr(1);
        out += exponent < 0 ? "E-" : "E+";
        int e = std::abs(exponent);
        if (e < 10) out += '0';
        out += std::to_string(e);
    } else if (scale <= 0) {
        // 0.00012 has digits "12" and scale -3: three zeros follow the point, then the digits.
        out += "0." + std::string(static_cast<std::size_t>(-scale), '0') + digits;
    } else {
        auto s = static_cast<std::size_t>(scale);
        // 1200 has digits "12" and scale 4, so two zeros are appended; 123.45 has digits "12345"
        // and scale 3, so the point goes after the third digit.
        if (digits.size() <= s) {
            out += digits + std::string(s - digits.size(), '0');
        } else {
            out += digits.substr(0, s) + '.' + digits.substr(s);
        }
    }
    return out;
}

}  // namespace Framework
