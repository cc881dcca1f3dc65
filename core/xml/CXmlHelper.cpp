#include "core/xml/CXmlHelper.h"

#include "core/logging/CLogger.h"
#include "core/reflection/DataSerializeAttribute.h"
#include "core/reflection/EnumText.h"
#include "core/reflection/NumberText.h"

using Framework::Value;
using Framework::Log::CLogger;
using Framework::Reflection::MemberInfo;
using Framework::Reflection::TypeInfo;
using Framework::Reflection::TypeInterface;
using Framework::Reflection::TypeKind;

namespace {

template <class T>
T ReadInteger(const CXmlHelper::XmlElement& e, std::string_view attrName) {
    const auto text = e.Attribute(attrName);
    if (!text || text->empty()) return 0;
    return Framework::ParseInteger<T>(*text);
}

bool IsFixedPointName(const std::string& name) {
    return name == "FInt" || name == "FInt2" || name == "FInt3" || name == "FFactor";
}

// Only values and texts can be legal: a reference or a list never is, whatever it refers to.
bool IsLegal(const TypeInfo& type) {
    if (type.Kind() == TypeKind::Pointer || type.Kind() == TypeKind::Sequence) return false;
    return CXmlHelper::_legalTypeNames().contains(type.Name());
}

bool Marked(const MemberInfo& m) {
    return m.IsPublic() && m.HasMark<DataSerializeAttribute>();
}

}  // namespace

const std::unordered_set<std::string>& CXmlHelper::_legalTypeNames() {
    static const std::unordered_set<std::string> names = {
        "byte",
        "Byte",
        "short",
        "Int16",
        "ushort",
        "UInt16",
        "int",
        "Int32",
        "uint",
        "UInt32",
        "long",
        "Int64",
        "ulong",
        "UInt64",
        "bool",
        "Boolean",
        "float",
        "Single",
        "double",
        "Double",
        "string",
        "String",
        "FInt",
        "FIXEDMATH.FInt",
        "FIXEDMATH.FInt2",
        "FInt2",
        "FIXEDMATH.FInt3",
        "FInt3",
        "FIXEDMATH.FFactor",
        "FFactor",
        "CSColor",
    };
    return names;
}

std::string CXmlHelper::ValueToText(const Value& value, const TypeInfo& type) {
    if (value.IsNull()) return {};
    if (type.IsCustomSerializer()) return type.Serialize(value, "");
    switch (type.Kind()) {
        case TypeKind::Bool:
            return Framework::BooleanToString(value.AsBool());
        case TypeKind::Char:
            return std::string(1, static_cast<char>(value.AsInt()));
        case TypeKind::SByte:
        case TypeKind::Int16:
        case TypeKind::Int32:
        case TypeKind::Int64:
            return std::to_string(value.AsInt());
        case TypeKind::Byte:
        case TypeKind::UInt16:
        case TypeKind::UInt32:
        case TypeKind::UInt64:
            return std::to_string(static_cast<uint64_t>(value.AsInt()));
        case TypeKind::Single:
            return Framework::FormatGeneral(static_cast<float>(value.AsDouble()));
        case TypeKind::Double:
            return Framework::FormatGeneral(value.AsDouble());
        case TypeKind::String:
            return value.AsString();
        case TypeKind::Enum:
            return Framework::detail::EnumToText(type, value.AsInt());
        default:
            return {};  // lists and other classes have no attribute form
    }
}

void CXmlHelper::SerializeObjectDataToXml(XmlElement e, const void* o, const MemberTable& members) {
    for (const MemberInfo& m : members.Members()) {
        if (!Marked(m) || m.Type().Implements(TypeInterface::XmlElement)) continue;
        const std::string text = ValueToText(m.GetValue(o), m.Type());
        if (!text.empty()) e.SetAttribute(m.Name(), text);
    }
}

void CXmlHelper::DeserializeObjectFromXml(XmlElement e, void* o, const MemberTable& members) {
    for (const MemberInfo& m : members.Members()) {
        if (!Marked(m)) continue;
        const TypeInfo& type = m.Type();
        if (type.Implements(TypeInterface::XmlElement)) continue;
        if (type.IsEnum() || IsLegal(type)) {
            m.SetValue(o, GetAttribute(e, m.Name(), type));
        } else if (type.IsCustomSerializer()) {
            const Value current = m.GetValue(o);
            if (current.IsNull()) continue;
            m.SetValue(o, type.Deserialize(current, GetAttributeStr(e, m.Name())));
        } else if (m.IsField()) {
            CLogger::LogError("Unsupported type: " + type.Name());
        } else {
            CLogger::LogError("Unsupported type.");
        }
    }
}

Value CXmlHelper::GetAttribute(XmlElement e, std::string_view attrName, const TypeInfo& type) {
    if (type.IsEnum()) return GetAttributeEnum(e, attrName, type);
    switch (type.Kind()) {
        case TypeKind::Int16:
            return Value(GetAttributeI16(e, attrName));
        case TypeKind::UInt16:
            return Value(GetAttributeU16(e, attrName));
        case TypeKind::Int32:
            return Value(GetAttributeI32(e, attrName));
        case TypeKind::UInt32:
            return Value(GetAttributeU32(e, attrName));
        case TypeKind::Int64:
            return Value(GetAttributeI64(e, attrName));
        case TypeKind::UInt64:
            return Value(GetAttributeU64(e, attrName));
        case TypeKind::Byte:
            return Value(GetAttributeByte(e, attrName));
        case TypeKind::Single:
            return Value(GetAttributeF32(e, attrName));
        case TypeKind::Double:
            return Value(GetAttributeF64(e, attrName));
        case TypeKind::Bool:
            return Value(GetAttributeBool(e, attrName));
        case TypeKind::String:
            return Value(GetAttributeStr(e, attrName));
        case TypeKind::Class:
            if (type.Name() == "CSColor") return Value::FromObject(GetAttributeCSColor(e, attrName));
            if (IsFixedPointName(type.Name()) && type.IsCustomSerializer()) {
                const auto text = e.Attribute(attrName);
                return text ? type.Deserialize(type.Zero(), *text) : type.Zero();
            }
            break;
        default:
            break;
    }
    CLogger::LogError("Unsupported type : " + type.Name());
    return type.Default();
}

Value CXmlHelper::GetAttributeEnum(XmlElement e, std::string_view attrName, const TypeInfo& type) {
    if (!type.IsEnum()) {
        CLogger::LogError(type.FullName() + " is not an enum type.");
        return type.Default();
    }
    const auto text = e.Attribute(attrName);
    if (!text || text->empty()) return Value(std::int64_t{0});
    return Value(Framework::detail::EnumFromText(type, *text));
}

int16_t CXmlHelper::GetAttributeI16(XmlElement e, std::string_view n) {
    return ReadInteger<int16_t>(e, n);
}
int32_t CXmlHelper::GetAttributeI32(XmlElement e, std::string_view n) {
    return ReadInteger<int32_t>(e, n);
}
int64_t CXmlHelper::GetAttributeI64(XmlElement e, std::string_view n) {
    return ReadInteger<int64_t>(e, n);
}
uint16_t CXmlHelper::GetAttributeU16(XmlElement e, std::string_view n) {
    return ReadInteger<uint16_t>(e, n);
}
uint32_t CXmlHelper::GetAttributeU32(XmlElement e, std::string_view n) {
    return ReadInteger<uint32_t>(e, n);
}
uint64_t CXmlHelper::GetAttributeU64(XmlElement e, std::string_view n) {
    return ReadInteger<uint64_t>(e, n);
}
uint8_t CXmlHelper::GetAttributeByte(XmlElement e, std::string_view n) {
    return ReadInteger<uint8_t>(e, n);
}

float CXmlHelper::GetAttributeF32(XmlElement e, std::string_view attrName) {
    const auto text = e.Attribute(attrName);
    return text && !text->empty() ? Framework::ParseSingle(*text) : 0.0f;
}

double CXmlHelper::GetAttributeF64(XmlElement e, std::string_view attrName) {
    const auto text = e.Attribute(attrName);
    return text && !text->empty() ? Framework::ParseDouble(*text) : 0.0;
}

bool CXmlHelper::GetAttributeBool(XmlElement e, std::string_view attrName) {
    const auto text = e.Attribute(attrName);
    return text && !text->empty() && Framework::ParseBoolean(*text);
}

std::string CXmlHelper::GetAttributeStr(XmlElement e, std::string_view attrName) {
    return e.Attribute(attrName).value_or(std::string());
}

CSColor CXmlHelper::GetAttributeCSColor(XmlElement e, std::string_view attrName) {
    const auto text = e.Attribute(attrName);
    if (!text) return CSColor::black;
    return CSColor::Parse(*text);
}
