#pragma once
// TypeInfo for each C++ type, made by TypeOf<T>(). Included by core/reflection/MemberTable.h only.
#include <concepts>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "core/reflection/ICustomSerializer.h"
#include "core/reflection/TypeName.h"
#include "core/reflection/Value.h"

// The interfaces the tables report; the data-pool ones belong to the script module, and only
// their names are needed here.
class IXmlElement;
class IDataPoolElement;
class IDataPoolDStruct;

namespace Framework::Reflection::detail {

void RegisterTypeInfo(const TypeInfo& type);

template <class T>
struct IsVector : std::false_type {};
template <class U, class A>
struct IsVector<std::vector<U, A>> : std::true_type {
    using Element = U;
};
template <class T>
struct IsSharedPtr : std::false_type {};
template <class U>
struct IsSharedPtr<std::shared_ptr<U>> : std::true_type {
    using Element = U;
};

template <class E>
concept HasEnumNames = std::is_enum_v<E> && requires(E e) {
    { DescribeEnum(e) } -> std::convertible_to<const EnumDescription&>;
};

template <class T>
constexpr TypeKind KindOf() {
    if constexpr (std::is_same_v<T, bool>)
        return TypeKind::Bool;
    else if constexpr (std::is_same_v<T, char>)
        return TypeKind::Char;
    else if constexpr (std::is_integral_v<T>) {
        constexpr bool s = std::is_signed_v<T>;
        if constexpr (sizeof(T) == 1)
            return s ? TypeKind::SByte : TypeKind::Byte;
        else if constexpr (sizeof(T) == 2)
            return s ? TypeKind::Int16 : TypeKind::UInt16;
        else if constexpr (sizeof(T) == 4)
            return s ? TypeKind::Int32 : TypeKind::UInt32;
        else
            return s ? TypeKind::Int64 : TypeKind::UInt64;
    } else if constexpr (std::is_same_v<T, float>)
        return TypeKind::Single;
    else if constexpr (std::is_same_v<T, double>)
        return TypeKind::Double;
    else if constexpr (std::is_same_v<T, std::string>)
        return TypeKind::String;
    else if constexpr (std::is_enum_v<T>)
        return TypeKind::Enum;
    else if constexpr (IsVector<T>::value)
        return TypeKind::Sequence;
    else if constexpr (IsSharedPtr<T>::value || std::is_pointer_v<T>)
        return TypeKind::Pointer;
    else
        return TypeKind::Class;
}

// "Int32" and "System.Int32" for the primitives; nullptr for other kinds.
const char* PrimitiveName(TypeKind kind);

template <class T>
unsigned InterfacesOf() {
    unsigned i = 0;
    if constexpr (std::is_class_v<T>) {
        if constexpr (CustomSerializer<T>) i |= static_cast<unsigned>(TypeInterface::CustomSerializer);
        if constexpr (std::is_base_of_v<IXmlElement, T>)
            i |= static_cast<unsigned>(TypeInterface::XmlElement);
        if constexpr (std::is_base_of_v<IDataPoolElement, T>)
            i |= static_cast<unsigned>(TypeInterface::DataPoolElement);
        if constexpr (std::is_base_of_v<IDataPoolDStruct, T>)
            i |= static_cast<unsigned>(TypeInterface::DataPoolDStruct);
    }
    return i;
}

template <class T>
std::string SimpleNameOf() {
    if (const char* n = PrimitiveName(KindOf<T>())) return n;
    if constexpr (IsVector<T>::value)
        return "List`1";
    else
        return SimpleClassName(typeid(T));
}
template <class T>
std::string FullNameOf() {
    if (const char* n = PrimitiveName(KindOf<T>())) return std::string("System.") + n;
    if constexpr (IsVector<T>::value)
        return "System.Collections.Generic.List`1";
    else
        return FullClassName(typeid(T));
}

// The referenced type of a pointer kind.
template <class T>
struct Pointee {
    using type = void;
};
template <class U>
struct Pointee<std::shared_ptr<U>> {
    using type = U;
};
template <class U>
struct Pointee<U*> {
    using type = U;
};

template <class T>
const TypeInfo* ElementOf() {
    if constexpr (IsVector<T>::value)
        return &TypeOf<typename IsVector<T>::Element>();
    else if constexpr (KindOf<T>() == TypeKind::Pointer)
        return &TypeOf<std::remove_cv_t<typename Pointee<T>::type>>();
    else
        return nullptr;
}

template <class T>
const EnumDescription* EnumNamesOf() {
    if constexpr (HasEnumNames<T>)
        return &static_cast<const EnumDescription&>(DescribeEnum(T{}));
    else
        return nullptr;
}

template <class T>
std::shared_ptr<T> MakeSharedDefault() {
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
        return std::make_shared<T>();
    else
        return nullptr;
}

// Elements whose lists travel packed (see PackedArray); byte lists are Bytes instead.
template <class E>
concept PlainElement =
    std::is_integral_v<E> || std::is_enum_v<E> || std::is_same_v<E, float> || std::is_same_v<E, double>;

template <class T>
struct IsPlainList : std::false_type {};
template <class U, class A>
struct IsPlainList<std::vector<U, A>> : std::bool_constant<PlainElement<U>> {};

template <PlainElement E>
Value PackList(const std::vector<E>& list) {
    using Element = PackedArray::Element;
    if constexpr (std::is_floating_point_v<E>) {
        return Value::FromPacked(
            std::make_shared<const PackedArray>(std::is_same_v<E, float> ? Element::Single : Element::Double,
                                                std::vector<double>(list.begin(), list.end())));
    } else {
        std::vector<std::int64_t> ints;
        if constexpr (std::is_enum_v<E>) {
            ints.reserve(list.size());
            for (const E e : list) ints.push_back(static_cast<std::int64_t>(e));
        } else {
            ints.assign(list.begin(), list.end());
        }
        return Value::FromPacked(std::make_shared<const PackedArray>(
            std::is_same_v<E, bool> ? Element::Bool : Element::Int, std::move(ints)));
    }
}

// The same conversions as the element's own Set, in bulk; false for the mixes it leaves to the
// element-wise path (which also rejects the ones that fail).
template <PlainElement E>
bool UnpackList(const PackedArray& packed, std::vector<E>& out) {
    using Element = PackedArray::Element;
    const std::size_t n = packed.size();
    if (n == 0) {
        out.clear();
        return true;
    }
    if constexpr (std::is_same_v<E, bool>) {
        if (packed.element != Element::Bool) return false;
        out.assign(n, false);
        for (std::size_t i = 0; i < n; ++i) out[i] = packed.ints[i] != 0;
    } else if constexpr (std::is_floating_point_v<E>) {
        if (packed.element == Element::Bool) return false;
        std::vector<E> built(n);
        if (packed.element == Element::Int)
            for (std::size_t i = 0; i < n; ++i)
                built[i] = static_cast<E>(static_cast<double>(packed.ints[i]));
        else
            for (std::size_t i = 0; i < n; ++i) built[i] = static_cast<E>(packed.reals[i]);
        out = std::move(built);
    } else {
        if (packed.element != Element::Int) return false;
        std::vector<E> built(n);
        for (std::size_t i = 0; i < n; ++i) built[i] = static_cast<E>(packed.ints[i]);
        out = std::move(built);
    }
    return true;
}

template <class T>
class TypeImpl final : public TypeInfo {
    static constexpr TypeKind kKind = KindOf<T>();
    // Class values travel in a Value as boxed copies.
    static constexpr bool kBoxable = std::is_copy_constructible_v<T> && !std::is_abstract_v<T>;
    using P = std::remove_cv_t<typename Pointee<T>::type>;  // void unless a pointer kind

public:
    TypeImpl()
        : TypeInfo(typeid(T), kKind, NameFor(), FullNameFor(), InterfacesFor(), EnumNamesFor(),
                   ElementOf<T>()) {
        RegisterTypeInfo(*this);
    }

    const MemberTable* Members() const override {
        if constexpr (kKind == TypeKind::Pointer) {
            if constexpr (std::is_class_v<P>)
                return ElementType()->Members();
            else
                return nullptr;
        } else if constexpr (Described<T>) {
            return &T::Reflect();
        } else {
            return nullptr;
        }
    }

    IntegerRange Range() const override {
        if constexpr (kKind == TypeKind::Enum || (std::is_integral_v<T> && !std::is_same_v<T, bool>)) {
            using U = typename std::conditional_t<std::is_enum_v<T>, std::underlying_type<T>,
                                                  std::type_identity<T>>::type;
            return {static_cast<std::int64_t>(std::numeric_limits<U>::min()),
                    static_cast<std::uint64_t>(std::numeric_limits<U>::max())};
        } else {
            return TypeInfo::Range();
        }
    }

    Value Get(const void* object) const override {
        const T& v = *static_cast<const T*>(object);
        if constexpr (kKind == TypeKind::Enum) {
            return Value(static_cast<std::int64_t>(v));
        } else if constexpr (kKind <= TypeKind::String) {
            return Value(v);
        } else if constexpr (std::is_same_v<T, std::vector<std::uint8_t>>) {
            return Value::FromBytes(v);
        } else if constexpr (IsPlainList<T>::value) {
            return PackList(v);
        } else if constexpr (kKind == TypeKind::Sequence) {
            ValueArray out;
            out.reserve(v.size());
            const TypeInfo& element = *ElementType();
            for (const auto& e : v) {
                const typename IsVector<T>::Element copy = e;  // also right for vector<bool>
                out.push_back(element.Get(&copy));
            }
            return Value(std::move(out));
        } else if constexpr (kKind == TypeKind::Pointer) {
            if (!v) return Value();
            return Value::FromObject(v);
        } else if constexpr (kBoxable) {
            return Value::FromObject(v);
        } else {
            return Value();
        }
    }

    bool Set(void* object, const Value& value) const override {
        T& out = *static_cast<T*>(object);
        const ValueKind k = value.Kind();
        if constexpr (kKind == TypeKind::Bool) {
            if (k != ValueKind::Bool) return false;
            out = value.AsBool();
        } else if constexpr (kKind == TypeKind::Enum || std::is_integral_v<T>) {
            if (k != ValueKind::Int && k != ValueKind::Float) return false;
            out = static_cast<T>(value.AsInt());
        } else if constexpr (std::is_floating_point_v<T>) {
            if (k != ValueKind::Int && k != ValueKind::Float) return false;
            out = static_cast<T>(value.AsDouble());
        } else if constexpr (kKind == TypeKind::String) {
            if (k != ValueKind::String && k != ValueKind::Null) return false;
            out = value.AsString();
        } else if constexpr (kKind == TypeKind::Sequence) {
            using E = typename IsVector<T>::Element;
            if (k == ValueKind::Null) {
                out.clear();
                return true;
            }
            if constexpr (std::is_same_v<T, std::vector<std::uint8_t>>) {
                if (const auto* bytes = value.GetBytes()) {
                    out = *bytes;
                    return true;
                }
            }
            if constexpr (PlainElement<E>) {
                if (const PackedArray* packed = value.GetPacked())
                    if (UnpackList(*packed, out)) return true;
            }
            const ValueArray* items = value.GetArray();
            if (!items) return false;
            if constexpr (std::is_default_constructible_v<E>) {
                T built;
                built.reserve(items->size());
                for (const Value& item : *items) {
                    E e{};
                    if (!ElementType()->Set(&e, item)) return false;
                    built.push_back(std::move(e));
                }
                out = std::move(built);
            } else {
                return false;
            }
        } else if constexpr (kKind == TypeKind::Pointer) {
            if (k == ValueKind::Null) {
                out = nullptr;
                return true;
            }
            const T* held = value.GetObject<T>();
            if constexpr (IsSharedPtr<T>::value && std::is_base_of_v<IDataPoolDStruct, P>) {
                // D-structs made by name come as the interface (see New).
                if (!held)
                    if (const auto* made = value.GetObject<std::shared_ptr<IDataPoolDStruct>>()) {
                        auto typed = std::dynamic_pointer_cast<P>(*made);
                        if (!typed) return false;
                        out = std::move(typed);
                        return true;
                    }
            }
            if (!held) return false;
            out = *held;
        } else if constexpr (kBoxable && std::is_copy_assignable_v<T>) {
            const T* held = value.GetObject<T>();
            if (!held) return false;
            out = *held;
        } else {
            return false;
        }
        return true;
    }

    Value Default() const override {
        if constexpr (std::is_default_constructible_v<T>) {
            const T v{};
            return Get(&v);
        } else {
            return Value();
        }
    }

    Value Zero() const override {
        if constexpr (requires {
                          { T::zero } -> std::convertible_to<const T&>;
                      }) {
            const T v = T::zero;
            return Get(&v);
        } else {
            return Default();
        }
    }

    std::pair<const TypeInfo*, const void*> Resolve(const Value& value) const override {
        if constexpr (kKind == TypeKind::Pointer) {
            const T* held = value.GetObject<T>();
            if (!held || !*held) return {nullptr, nullptr};
            const P* p = &**held;
            if constexpr (std::is_polymorphic_v<P>) {
                if (typeid(*p) != typeid(P))
                    if (const TypeInfo* dynamicType = FindType(std::type_index(typeid(*p))))
                        return {dynamicType, dynamic_cast<const void*>(p)};
            }
            return {ElementType(), p};
        } else if constexpr (kKind == TypeKind::Class && kBoxable) {
            const T* held = value.GetObject<T>();
            if (!held) return {nullptr, nullptr};
            return {this, held};
        } else {
            return {nullptr, nullptr};
        }
    }

    bool Equals(const void* a, const void* b) const override {
        // Sequences and references are compared element by element and through the referenced
        // object by their users; here only values of their own.
        if constexpr ((kKind == TypeKind::Class || kKind <= TypeKind::Enum) && std::equality_comparable<T>)
            return *static_cast<const T*>(a) == *static_cast<const T*>(b);
        else
            return a == b;
    }

    std::string Serialize(const Value& value, std::string_view emptyStr) const override {
        if constexpr (kKind == TypeKind::Class && kBoxable && CustomSerializer<T>) {
            const T* held = value.GetObject<T>();
            return held ? std::string(held->Serialize(emptyStr)) : std::string(emptyStr);
        } else if constexpr (kKind == TypeKind::Pointer && CustomSerializer<P>) {
            const T* held = value.GetObject<T>();
            return held && *held ? std::string((*held)->Serialize(emptyStr)) : std::string(emptyStr);
        } else {
            return TypeInfo::Serialize(value, emptyStr);
        }
    }

    Value Deserialize(const Value& current, std::string_view text) const override {
        if constexpr (kKind == TypeKind::Class && kBoxable && CustomSerializer<T>) {
            const T* held = current.GetObject<T>();
            if (!held) return current;
            T copy = *held;
            copy.Deserialize(text);
            return Get(&copy);
        } else if constexpr (kKind == TypeKind::Pointer && CustomSerializer<P>) {
            const T* held = current.GetObject<T>();
            if (held && *held) (*held)->Deserialize(text);
            return current;
        } else {
            return TypeInfo::Deserialize(current, text);
        }
    }

    Value New() const override {
        if constexpr (kKind == TypeKind::Class) {
            auto made = MakeSharedDefault<T>();
            if (!made) return Value();
            if constexpr (std::is_base_of_v<IDataPoolDStruct, T>) {
                // Lists of any D-struct base take it in this form.
                TypeOf<std::shared_ptr<IDataPoolDStruct>>();
                return Value::FromObject(std::shared_ptr<IDataPoolDStruct>(std::move(made)));
            } else {
                TypeOf<std::shared_ptr<T>>();  // so that the made value resolves
                return Value::FromObject(std::move(made));
            }
        } else {
            return Value();
        }
    }

private:
    static std::string NameFor() {
        if constexpr (kKind == TypeKind::Pointer)
            return SimpleNameOf<P>();
        else
            return SimpleNameOf<T>();
    }
    static std::string FullNameFor() {
        if constexpr (kKind == TypeKind::Pointer)
            return FullNameOf<P>();
        else
            return FullNameOf<T>();
    }
    static unsigned InterfacesFor() {
        if constexpr (kKind == TypeKind::Pointer)
            return InterfacesOf<P>();
        else
            return InterfacesOf<T>();
    }
    static const EnumDescription* EnumNamesFor() { return EnumNamesOf<T>(); }
};

}  // namespace Framework::Reflection::detail
