#pragma once
// Fills record objects of the program from data-pool records, member by member, by the members'
// names and types as the classes' member tables (core/reflection/MemberTable.h) describe them.
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>

#include "core/reflection/CSColor.h"
#include "core/reflection/MemberTable.h"
#include "core/reflection/Value.h"
#include "datapool/DataPoolVariable.h"
#include "datapool/IDataPoolElement.h"

class CDataPoolHelper {
public:
    using MemberTable = Framework::Reflection::MemberTable;
    using MemberInfo = Framework::Reflection::MemberInfo;
    using TypeInfo = Framework::Reflection::TypeInfo;

    // Every field, then every property, marked DataSerializeAttribute, from the record member of
    // the same name.
    template <class T>
    static void DeserializeObjectFromDataPoolVariable(const DataPoolVariable& record, T& object) {
        if (const MemberTable* members = Framework::Reflection::TypeOf<T>().Members())
            DeserializeObject(record, &object, *members);
    }
    static void DeserializeObject(const DataPoolVariable& record, void* object, const MemberTable& members);

    template <class T>
    requires std::derived_from<T, IDataPoolElement> && std::is_default_constructible_v<T>
    static T GetObjectFromDataPoolVarialble(const DataPoolVariable& record) {
        T object;
        object.LoadData(record);
        return object;
    }

    // The member's value as `type` takes it (numbers, texts and enums by kind, CSColor boxed).
    static Framework::Value GetAttribute(const DataPoolVariable& record, std::string_view name,
                                         const TypeInfo& type);
    template <class T>
    static T GetAttribute(const DataPoolVariable& record, std::string_view name) {
        T value{};
        Framework::Reflection::TypeOf<T>().Set(
            &value, GetAttribute(record, name, Framework::Reflection::TypeOf<T>()));
        return value;
    }
    // A non-empty text names the value (member names, case-sensitive, or a number); an unknown
    // name throws std::invalid_argument. Absent or empty: the enum's zero value.
    static Framework::Value GetAttributeEnum(const DataPoolVariable& record, std::string_view name,
                                             const TypeInfo& type);
    template <class E>
    static E GetAttributeEnum(const DataPoolVariable& record, std::string_view name) {
        return static_cast<E>(GetAttributeEnum(record, name, Framework::Reflection::TypeOf<E>()).AsInt());
    }
    static int16_t GetAttributeI16(const DataPoolVariable& record, std::string_view name);
    static int32_t GetAttributeI32(const DataPoolVariable& record, std::string_view name);
    static int64_t GetAttributeI64(const DataPoolVariable& record, std::string_view name);
    static uint16_t GetAttributeU16(const DataPoolVariable& record, std::string_view name);
    static uint32_t GetAttributeU32(const DataPoolVariable& record, std::string_view name);
    static uint64_t GetAttributeU64(const DataPoolVariable& record, std::string_view name);
    static uint8_t GetAttributeByte(const DataPoolVariable& record, std::string_view name);
    static float GetAttributeF32(const DataPoolVariable& record, std::string_view name);
    static double GetAttributeF64(const DataPoolVariable& record, std::string_view name);
    // "true"/"false" in any letter case; another non-empty text throws Framework::FormatException.
    static bool GetAttributeBool(const DataPoolVariable& record, std::string_view name);
    static std::string GetAttributeStr(const DataPoolVariable& record, std::string_view name);
    static CSColor GetAttributeCSColor(const DataPoolVariable& record, std::string_view name);

    // D-structs: records with the arrays "primitives" (texts) and "substructs" (records). The
    // public fields marked DataPoolDStructAttribute take them in declaration order.
    template <class T>
    static void ParseWithDataPoolDStructs(T& object, const DataPoolVariable& record) {
        if (const MemberTable* members = Framework::Reflection::TypeOf<T>().Members())
            ParseWithDataPoolDStructs(&object, *members, &record);
    }
    static void ParseWithDataPoolDStructs(void* object, const MemberTable& members,
                                          const DataPoolVariable* record);
    // Refills the list field; elements of a record class are made from the class their "type"
    // names (std::runtime_error when it names none).
    static void ParseWithDataPoolDStructList(void* object, const MemberInfo* listField,
                                             const DataPoolVariable* record);
    // Null for a type that is no D-struct primitive (after an error line).
    static Framework::Value ParseWithDataPoolPrimitive(const TypeInfo& type, const DataPoolVariable& value);
    static bool IsDStructSupportedPrimitiveType(const TypeInfo& type);

private:
    static const std::unordered_set<std::string>& _legalTypeNames();
    static const std::set<const TypeInfo*>& _supportDStructParamsType();
    static const TypeInfo* ResolveType(const std::string& fullName);
};
