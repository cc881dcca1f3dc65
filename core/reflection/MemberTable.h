#pragma once
// The program's type information: one member table per record class, listing its fields and
// properties in declaration order with name, type, marks, access and a getter and setter over
// Framework::Value. The XML records, the data-pool record filling, the deep comparison and the
// editor's undo all read records through these tables.
//
// A record describes itself with a static Reflect():
//
//   struct FishInfo {
//       int32_t id = 0;
//       FIXEDMATH::FInt speed;
//       static const Framework::Reflection::MemberTable& Reflect() {
//           static const auto table = Framework::Reflection::MemberTable::Describe<FishInfo>()
//               .Field("id", &FishInfo::id, DataSerializeAttribute{})
//               .Field("speed", &FishInfo::speed, DataSerializeAttribute{})
//               .Property("Weight", &FishInfo::GetWeight, &FishInfo::SetWeight)
//               .Build();
//           return table;
//       }
//   };
//
// Member types: bool, char, the integers, float, double, std::string, enums (names through an
// ADL function `const EnumDescription& DescribeEnum(E)`, else numbers), std::vector of a member
// type (a sequence: a Value array), std::shared_ptr<U> and U* (a reference: Null when empty),
// and any other copyable class (boxed; compared through its own table, else its operator==).
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "core/reflection/MemberAttribute.h"
#include "core/reflection/Value.h"

namespace Framework::Reflection {

enum class TypeKind : std::uint8_t {
    Bool,
    Char,
    SByte,
    Byte,
    Int16,
    UInt16,
    Int32,
    UInt32,
    Int64,
    UInt64,
    Single,
    Double,
    String,
    Enum,
    Sequence,  // std::vector<U>
    Pointer,   // std::shared_ptr<U>, U*: name, interfaces and members are those of U
    Class,
};

// The interfaces that code walking a table asks about.
enum class TypeInterface : unsigned {
    CustomSerializer = 1,  // ICustomSerializer, or the same two operations (CustomSerializer)
    XmlElement = 2,        // IXmlElement
    DataPoolElement = 4,   // IDataPoolElement
    DataPoolDStruct = 8,   // IDataPoolDStruct
};

struct EnumDescription {
    struct Entry {
        std::string name;
        std::int64_t value = 0;
    };
    std::vector<Entry> entries;  // in declaration order
    bool flags = false;          // names combine, as "A, B"
};

class MemberTable;

class TypeInfo {
public:
    TypeInfo(const TypeInfo&) = delete;
    TypeInfo& operator=(const TypeInfo&) = delete;
    virtual ~TypeInfo() = default;

    std::type_index Id() const noexcept { return m_id; }
    TypeKind Kind() const noexcept { return m_kind; }
    // Without namespace, with the platform's names for primitives: "Int32", "Single", "String",
    // "Boolean", "Byte", "FInt", "CSColor".
    const std::string& Name() const noexcept { return m_name; }
    // With namespace: "System.Int32", "FIXEDMATH.FInt", "Gameplay.FishInfo".
    const std::string& FullName() const noexcept { return m_fullName; }
    bool IsEnum() const noexcept { return m_kind == TypeKind::Enum; }
    bool Implements(TypeInterface i) const noexcept { return (m_interfaces & static_cast<unsigned>(i)) != 0; }
    bool IsCustomSerializer() const noexcept { return Implements(TypeInterface::CustomSerializer); }
    // Names of an enum type, when it has them.
    const EnumDescription* EnumNames() const noexcept { return m_enumNames; }
    // The element type of a sequence, the referenced type of a pointer.
    const TypeInfo* ElementType() const noexcept { return m_element; }
    // The table of a class that describes itself (for a pointer: of the referenced class).
    virtual const MemberTable* Members() const = 0;

    // `object` points to a value of this type.
    virtual Value Get(const void* object) const = 0;
    // False, leaving the object unchanged, when the value cannot become this type.
    virtual bool Set(void* object, const Value& value) const = 0;
    // A default-made value, and the type's zero (its static `zero` when it has one, else the default).
    virtual Value Default() const = 0;
    virtual Value Zero() const = 0;
    // The object behind a value that Get made, with its run-time type: the boxed object, or the
    // referenced one (of its dynamic type when that type is known). {nullptr, nullptr} for none.
    virtual std::pair<const TypeInfo*, const void*> Resolve(const Value& value) const = 0;
    // Two objects of this type: operator== when the type has one, else identity.
    virtual bool Equals(const void* a, const void* b) const = 0;

    // Custom serializers only (std::logic_error otherwise). Deserialize returns the value after
    // the object's own Deserialize (a reference is changed in place and returned); an absent
    // reference comes back unchanged. The object's errors reach the caller.
    virtual std::string Serialize(const Value& value, std::string_view emptyStr) const;
    virtual Value Deserialize(const Value& current, std::string_view text) const;

    // A new default-made object held by a std::shared_ptr (Null when the type cannot be made).
    // A D-struct class (an IDataPoolDStruct) comes as std::shared_ptr<IDataPoolDStruct>, which a
    // std::shared_ptr to any of its D-struct bases accepts in Set.
    virtual Value New() const;

    // An enum's or integer's underlying range; every 64-bit value for other kinds.
    struct IntegerRange {
        std::int64_t min;
        std::uint64_t max;
    };
    virtual IntegerRange Range() const;

protected:
    TypeInfo(std::type_index id, TypeKind kind, std::string name, std::string fullName, unsigned interfaces,
             const EnumDescription* enumNames, const TypeInfo* element);

private:
    std::type_index m_id;
    TypeKind m_kind;
    std::string m_name;
    std::string m_fullName;
    unsigned m_interfaces;
    const EnumDescription* m_enumNames;
    const TypeInfo* m_element;
};

template <class T>
const TypeInfo& TypeOf();

// Every type that TypeOf has made so far, by identity or by full name (the data name classes by
// their full name; RegisterType makes sure a class is known before any value of it was seen).
const TypeInfo* FindType(std::type_index id);
const TypeInfo* FindType(std::string_view fullName);
template <class T>
const TypeInfo& RegisterType() {
    return TypeOf<T>();
}

class MemberInfo {
public:
    const std::string& Name() const noexcept { return m_name; }
    const TypeInfo& Type() const noexcept { return *m_type; }
    bool IsField() const noexcept { return !m_property; }
    bool IsProperty() const noexcept { return m_property; }
    bool IsPublic() const noexcept { return m_public; }
    bool CanWrite() const noexcept { return static_cast<bool>(m_set); }
    // Position among the table's members: the fields first, then the properties.
    std::size_t Index() const noexcept { return m_index; }

    template <class A>
    const A* GetMark() const noexcept {
        for (const auto& m : m_marks)
            if (auto* a = dynamic_cast<const A*>(m.get())) return a;
        return nullptr;
    }
    template <class A>
    bool HasMark() const noexcept {
        return GetMark<A>() != nullptr;
    }
    const std::vector<std::shared_ptr<const MemberAttribute>>& Marks() const noexcept { return m_marks; }

    // `target` points to an object of the table's class.
    Value GetValue(const void* target) const { return m_get(target); }
    // std::invalid_argument when the value cannot become the member's type, std::logic_error
    // for a property without a setter.
    void SetValue(void* target, const Value& value) const;

    // A member is itself: descriptors compare by identity.
    friend bool operator==(const MemberInfo& a, const MemberInfo& b) noexcept { return &a == &b; }

private:
    template <class T>
    friend class MemberTableBuilder;
    friend class MemberTable;
    MemberInfo() = default;

    std::string m_name;
    const TypeInfo* m_type = nullptr;
    bool m_property = false;
    bool m_public = true;
    std::size_t m_index = 0;
    std::vector<std::shared_ptr<const MemberAttribute>> m_marks;
    std::function<Value(const void*)> m_get;
    std::function<bool(void*, const Value&)> m_set;
};

template <class T>
class MemberTableBuilder;

struct NonPublicTag {};
inline constexpr NonPublicTag NonPublic{};

class MemberTable {
public:
    template <class T>
    static MemberTableBuilder<T> Describe();

    MemberTable(MemberTable&&) noexcept = default;
    MemberTable& operator=(MemberTable&&) noexcept = default;
    MemberTable(const MemberTable&) = delete;
    MemberTable& operator=(const MemberTable&) = delete;

    const TypeInfo& Type() const noexcept { return *m_type; }
    // The fields in declaration order, then the properties in declaration order.
    const std::vector<MemberInfo>& Members() const noexcept { return m_members; }
    std::span<const MemberInfo> Fields() const noexcept { return {m_members.data(), m_fieldCount}; }
    std::span<const MemberInfo> Properties() const noexcept {
        return {m_members.data() + m_fieldCount, m_members.size() - m_fieldCount};
    }
    const MemberInfo* Find(std::string_view name) const noexcept;

private:
    template <class T>
    friend class MemberTableBuilder;
    MemberTable() = default;

    const TypeInfo* m_type = nullptr;
    std::vector<MemberInfo> m_members;
    std::size_t m_fieldCount = 0;
};

// The table of a class that has a static Reflect().
template <class T>
concept Described = requires {
    { T::Reflect() } -> std::same_as<const MemberTable&>;
};

}  // namespace Framework::Reflection

#include "core/detail/TypeImpl.h"

namespace Framework::Reflection {

template <class T>
const TypeInfo& TypeOf() {
    static const detail::TypeImpl<std::remove_cv_t<T>> instance;
    return instance;
}

template <class T>
class MemberTableBuilder {
public:
    // A field of T or of one of its bases.
    template <class M, class C, class... Marks>
    MemberTableBuilder& Field(std::string name, M C::*field, Marks... marks) {
        return AddField(true, std::move(name), field, std::move(marks)...);
    }
    template <class M, class C, class... Marks>
    MemberTableBuilder& Field(NonPublicTag, std::string name, M C::*field, Marks... marks) {
        return AddField(false, std::move(name), field, std::move(marks)...);
    }
    // getter: callable on const T& (a const member function will do); setter: callable on
    // (T&, value), or nullptr for a read-only property.
    template <class Getter, class Setter, class... Marks>
    MemberTableBuilder& Property(std::string name, Getter getter, Setter setter, Marks... marks) {
        return AddProperty(true, std::move(name), std::move(getter), std::move(setter), std::move(marks)...);
    }
    template <class Getter, class Setter, class... Marks>
    MemberTableBuilder& Property(NonPublicTag, std::string name, Getter getter, Setter setter,
                                 Marks... marks) {
        return AddProperty(false, std::move(name), std::move(getter), std::move(setter), std::move(marks)...);
    }

    MemberTable Build() {
        MemberTable table;
        table.m_type = &TypeOf<T>();
        for (auto* list : {&m_fields, &m_properties})
            for (auto& m : *list) {
                m.m_index = table.m_members.size();
                table.m_members.push_back(std::move(m));
            }
        table.m_fieldCount = m_fields.size();
        return table;
    }

private:
    template <class... Marks>
    static std::vector<std::shared_ptr<const MemberAttribute>> MakeMarks(Marks... marks) {
        static_assert((std::is_base_of_v<MemberAttribute, Marks> && ...),
                      "marks derive from MemberAttribute");
        return {std::make_shared<const Marks>(std::move(marks))...};
    }

    template <class M, class C, class... Marks>
    MemberTableBuilder& AddField(bool isPublic, std::string name, M C::*field, Marks... marks) {
        static_assert(std::is_base_of_v<C, T>, "the field belongs to another class");
        static_assert(!std::is_member_function_pointer_v<M C::*>, "a method is a property's getter");
        MemberInfo m;
        m.m_name = std::move(name);
        m.m_type = &TypeOf<M>();
        m.m_public = isPublic;
        m.m_marks = MakeMarks(std::move(marks)...);
        const TypeInfo* type = m.m_type;
        m.m_get = [field, type](const void* target) {
            return type->Get(&(static_cast<const T*>(target)->*field));
        };
        m.m_set = [field, type](void* target, const Value& v) {
            return type->Set(&(static_cast<T*>(target)->*field), v);
        };
        m_fields.push_back(std::move(m));
        return *this;
    }

    template <class Getter, class Setter, class... Marks>
    MemberTableBuilder& AddProperty(bool isPublic, std::string name, Getter getter, Setter setter,
                                    Marks... marks) {
        using M = std::remove_cvref_t<std::invoke_result_t<Getter&, const T&>>;
        MemberInfo m;
        m.m_name = std::move(name);
        m.m_type = &TypeOf<M>();
        m.m_property = true;
        m.m_public = isPublic;
        m.m_marks = MakeMarks(std::move(marks)...);
        const TypeInfo* type = m.m_type;
        m.m_get = [getter, type](const void* target) {
            const M value = std::invoke(getter, *static_cast<const T*>(target));
            return type->Get(&value);
        };
        if constexpr (!std::is_null_pointer_v<Setter>) {
            m.m_set = [getter, setter, type](void* target, const Value& v) {
                T& object = *static_cast<T*>(target);
                M value = std::invoke(getter, std::as_const(object));
                if (!type->Set(&value, v)) return false;
                std::invoke(setter, object, std::move(value));
                return true;
            };
        }
        m_properties.push_back(std::move(m));
        return *this;
    }

    std::vector<MemberInfo> m_fields;
    std::vector<MemberInfo> m_properties;
};

template <class T>
MemberTableBuilder<T> MemberTable::Describe() {
    return MemberTableBuilder<T>();
}

}  // namespace Framework::Reflection
