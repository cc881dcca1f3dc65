#pragma once
// Records written to and read from XML elements member by member: every public field and
// property marked DataSerializeAttribute becomes one attribute named after the member, holding
// the member's text form. Members whose type is an IXmlElement are left to the record itself.
// Error lines go to CLogger's error log; conversion errors (FormatException, OverflowException,
// std::invalid_argument for unknown enum names) reach the caller and end the record's read.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>

#include "core/reflection/CSColor.h"
#include "core/reflection/MemberTable.h"
#include "platform/XmlElement.h"

namespace FIXEDMATH {
struct FInt;
struct FInt2;
struct FInt3;
struct FFactor;
struct FFloat;
}  // namespace FIXEDMATH

class CXmlHelper {
public:
    using XmlElement = Orvane::Platform::XmlElement;
    using MemberTable = Framework::Reflection::MemberTable;
    using TypeInfo = Framework::Reflection::TypeInfo;

    // Simple type names whose members are read by GetAttribute; the lower-case and
    // namespace-qualified entries never match a simple name.
    static const std::unordered_set<std::string>& _legalTypeNames();

    // Attributes of `e` from the marked members of `o`; a member whose text is empty writes
    // nothing, so an attribute already there keeps its text.
    static void SerializeObjectDataToXml(XmlElement e, const void* o, const MemberTable& members);
    template <Framework::Reflection::Described T>
    static void SerializeObjectDataToXml(XmlElement e, const T& o) {
        SerializeObjectDataToXml(e, &o, T::Reflect());
    }
    // The marked members of `o` from the attributes of `e`.
    static void DeserializeObjectFromXml(XmlElement e, void* o, const MemberTable& members);
    template <Framework::Reflection::Described T>
    static void DeserializeObjectFromXml(XmlElement e, T& o) {
        DeserializeObjectFromXml(e, &o, T::Reflect());
    }

    // The attribute as a value of `type`: enums through GetAttributeEnum, the legal types
    // through their typed reader; any other type logs "Unsupported type : " and gives its
    // default value.
    static Framework::Value GetAttribute(XmlElement e, std::string_view attrName, const TypeInfo& type);
    template <class T>
    static T GetAttribute(XmlElement e, std::string_view attrName) {
        return As<T>(GetAttribute(e, attrName, Framework::Reflection::TypeOf<T>()));
    }
    // An enum member name (several joined by commas for flags) or a number; absent or empty
    // gives the zero value.
    static Framework::Value GetAttributeEnum(XmlElement e, std::string_view attrName, const TypeInfo& type);
    template <class T>
    static T GetAttributeEnum(XmlElement e, std::string_view attrName) {
        return As<T>(GetAttributeEnum(e, attrName, Framework::Reflection::TypeOf<T>()));
    }

    // Absent or empty attributes give 0, false, the empty text.
    static int16_t GetAttributeI16(XmlElement e, std::string_view attrName);
    static int32_t GetAttributeI32(XmlElement e, std::string_view attrName);
    static int64_t GetAttributeI64(XmlElement e, std::string_view attrName);
    static uint16_t GetAttributeU16(XmlElement e, std::string_view attrName);
    static uint32_t GetAttributeU32(XmlElement e, std::string_view attrName);
    static uint64_t GetAttributeU64(XmlElement e, std::string_view attrName);
    static uint8_t GetAttributeByte(XmlElement e, std::string_view attrName);
    static float GetAttributeF32(XmlElement e, std::string_view attrName);
    static double GetAttributeF64(XmlElement e, std::string_view attrName);
    static bool GetAttributeBool(XmlElement e, std::string_view attrName);
    static std::string GetAttributeStr(XmlElement e, std::string_view attrName);
    // Absent: black; empty: (0, 0, 0, 0); else the text parsed onto (0, 0, 0, 0).
    static CSColor GetAttributeCSColor(XmlElement e, std::string_view attrName);
    // Absent: the type's zero; else the text deserialised onto the zero. Defined in
    // core/xml/CXmlHelperFixedMath.h, which callers include with the fixed-point types.
    static FIXEDMATH::FInt GetAttributeFInt(XmlElement e, std::string_view attrName);
    static FIXEDMATH::FInt2 GetAttributeFInt2(XmlElement e, std::string_view attrName);
    static FIXEDMATH::FInt3 GetAttributeFInt3(XmlElement e, std::string_view attrName);
    static FIXEDMATH::FFactor GetAttributeFFactor(XmlElement e, std::string_view attrName);
    static FIXEDMATH::FFloat GetAttributeFFloat(XmlElement e, std::string_view attrName);

    // The text of a member value for an attribute; empty for none.
    static std::string ValueToText(const Framework::Value& value, const TypeInfo& type);

private:
    template <class T>
    static T As(const Framework::Value& v) {
        T out{};
        Framework::Reflection::TypeOf<T>().Set(&out, v);
        return out;
    }
};
