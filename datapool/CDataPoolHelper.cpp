/*
 * Fills objects from data-pool records in two ways. DeserializeObject matches by name: each marked
 * member is read from the record member of the same name, mostly through GetAttribute.
 * ParseWithDataPoolDStructs matches by position: it walks the marked fields with one cursor into
 * "primitives" and one into "substructs", calls itself for nested structs and hands lists to
 * ParseWithDataPoolDStructList. The order of the fields is therefore part of the data format in
 * the second way but not in the first. In both, a value travels as a Framework::Value until
 * SetValue stores it.
 */
#include "datapool/CDataPoolHelper.h"

#include <map>
#include <mutex>
#include <stdexcept>

#include "core/logging/CLogger.h"
#include "core/reflection/DataSerializeAttribute.h"
#include "core/reflection/EnumText.h"
#include "core/reflection/NumberText.h"
#include "datapool/DataPoolDStructAttribute.h"
#include "datapool/DataPoolVariableExtensions.h"
#include "fixedmath/FFactor.h"
#include "fixedmath/FInt.h"
#include "fixedmath/FInt2.h"
#include "fixedmath/FInt3.h"

using Framework::Value;
using Framework::Log::CLogger;
using Framework::Reflection::FindType;
using Framework::Reflection::TypeInterface;
using Framework::Reflection::TypeKind;
using Framework::Reflection::TypeOf;
using Ext = DataPoolVariableExtensions;

namespace {

// The object a value made by TypeInfo::New holds; the object was made mutable, only the lookup
// hands it out as const.
void* MadeObject(const Value& made, const CDataPoolHelper::TypeInfo*& runtimeType) {
    // Cleared first, so a value without a box, or with a box whose type is not found, leaves the
    // caller with null for both the type and the object.
    runtimeType = nullptr;
    const Framework::ObjectBox* box = made.GetBox();
    const CDataPoolHelper::TypeInfo* holder = box ? FindType(box->Type()) : nullptr;
    if (!holder) return nullptr;
    const auto [type, object] = holder->Resolve(made);
    runtimeType = type;
    return const_cast<void*>(object);
}

}  // namespace

// DeserializeObject looks up a member type's Name() here before it calls GetAttribute. A name
// added here also needs a branch there; without one the member is overwritten with its type's
// default after an error line.
const std::unordered_set<std::string>& CDataPoolHelper::_legalTypeNames() {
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
        "FIXEDMATH.FInt",
        "FIXEDMATH.FInt2",
        "FIXEDMATH.FInt3",
        "FIXEDMATH.FFactor",
        "CSColor",
    };
    return names;
}

// Looked up by address, which relies on TypeOf giving one object per type. A type added here also
// needs a case in ParseWithDataPoolPrimitive. A marked field of a type outside this set, such as
// double, is passed over and uses up no "primitives" entry.
const std::set<const CDataPoolHelper::TypeInfo*>& CDataPoolHelper::_supportDStructParamsType() {
    static const std::set<const TypeInfo*> types = {
        &TypeOf<std::string>(),
        &TypeOf<uint8_t>(),
        &TypeOf<int16_t>(),
        &TypeOf<uint16_t>(),
        &TypeOf<int32_t>(),
        &TypeOf<uint32_t>(),
        &TypeOf<int64_t>(),
        &TypeOf<uint64_t>(),
        &TypeOf<float>(),
        &TypeOf<FIXEDMATH::FInt>(),
        &TypeOf<FIXEDMATH::FInt2>(),
        &TypeOf<FIXEDMATH::FInt3>(),
        &TypeOf<FIXEDMATH::FFactor>(),
        &TypeOf<bool>(),
        &TypeOf<CSColor>(),
    };
    return types;
}

// _typeCache: the classes D-struct elements name, resolved once.
const CDataPoolHelper::TypeInfo* CDataPoolHelper::ResolveType(const std::string& fullName) {
    static std::mutex mutex;
    static std::map<std::string, const TypeInfo*, std::less<>> _typeCache;
    std::lock_guard lock(mutex);
    if (auto found = _typeCache.find(fullName); found != _typeCache.end()) return found->second;
    const TypeInfo* type = FindType(fullName);
    // Only hits are kept: a name that cannot be resolved yet is looked up again next time instead
    // of being remembered as missing.
    if (type) _typeCache.emplace(fullName, type);
    return type;
}

void CDataPoolHelper::DeserializeObject(const DataPoolVariable& record, void* object,
                                        const MemberTable& members) {
    if (!object) return;
    for (const MemberInfo& m : members.Members()) {
        if (!m.IsPublic() || !m.HasMark<DataSerializeAttribute>() || !m.CanWrite()) continue;
        const TypeInfo& type = m.Type();
        if (type.Implements(TypeInterface::DataPoolElement)) continue;  // such records load themselves
        if (type.IsEnum() || _legalTypeNames().contains(type.Name())) {
            // This writes even when the record lacks the member: a number becomes 0 and a CSColor
            // black, so defaults set in the object beforehand do not survive.
            m.SetValue(object, GetAttribute(record, m.Name(), type));
        } else if (type.IsCustomSerializer()) {
            // The current value goes in along with the text, so what the object held before can
            // shape the result, unlike in the branch above.
            m.SetValue(object, type.Deserialize(m.GetValue(object), GetAttributeStr(record, m.Name())));
        } else {
            // The member keeps its value and the loop goes on, so one unsupported type does not
            // stop the rest of the record.
            CLogger::LogError("Unsupported type.");
        }
    }
}

Value CDataPoolHelper::GetAttribute(const DataPoolVariable& record, std::string_view name,
                                    const TypeInfo& type) {
    // Enums go first because each has a type name of its own, which none of the comparisons below
    // would match.
    if (type.IsEnum()) return GetAttributeEnum(record, name, type);
    const std::string& n = type.Name();
    if (n == "Int16") return GetAttributeI16(record, name);
    if (n == "UInt16") return GetAttributeU16(record, name);
    if (n == "Int32") return GetAttributeI32(record, name);
    if (n == "UInt32") return GetAttributeU32(record, name);
    if (n == "Int64") return GetAttributeI64(record, name);
    if (n == "UInt64") return static_cast<int64_t>(GetAttributeU64(record, name));  // the bits
    if (n == "Byte") return GetAttributeByte(record, name);
    if (n == "Single") return GetAttributeF32(record, name);
    if (n == "Double") return GetAttributeF64(record, name);
    if (n == "Boolean") return GetAttributeBool(record, name);
    if (n == "String") return GetAttributeStr(record, name);
    if (n == "CSColor") return Value::FromObject(GetAttributeCSColor(record, name));
    CLogger::LogError("Unsupported type.");
    return type.Default();
}

Value CDataPoolHelper::GetAttributeEnum(const DataPoolVariable& record, std::string_view name,
                                        const TypeInfo& type) {
    // Tested here as well, since callers can reach this method without passing through
    // GetAttribute.
    if (!type.IsEnum()) {
        CLogger::LogError(type.FullName() + " is not an enum type.");
        return type.Default();
    }
    const DataPoolVariable member = record.MemberOf(name);
    const std::string text = member.IsValid() ? member.ToString() : std::string();
    if (text.empty()) return int64_t{0};
    // An unknown name throws out through DeserializeObject, which leaves the members before this
    // one filled and those after it untouched.
    return Framework::detail::EnumFromText(type, text);
}

namespace {

// The member's 32-bit integer, 0 when the member is absent (the library reads it so).
int32_t MemberInteger(const DataPoolVariable& record, std::string_view name) {
    return record.MemberOf(name).ToInterger();
}
float MemberFloat(const DataPoolVariable& record, std::string_view name) {
    return record.MemberOf(name).ToFloat();
}

}  // namespace

int16_t CDataPoolHelper::GetAttributeI16(const DataPoolVariable& r, std::string_view n) {
    // Keeps the low 16 bits without an error: 70000 reads as 4464.
    return static_cast<int16_t>(MemberInteger(r, n));
}
int32_t CDataPoolHelper::GetAttributeI32(const DataPoolVariable& r, std::string_view n) {
    return MemberInteger(r, n);
}
int64_t CDataPoolHelper::GetAttributeI64(const DataPoolVariable& r, std::string_view n) {
    // Widened from the 32-bit read, so the result stays within the range of int32_t. D-struct
    // fields of this type go through ToInt64ByString instead.
    return MemberInteger(r, n);
}
uint16_t CDataPoolHelper::GetAttributeU16(const DataPoolVariable& r, std::string_view n) {
    return static_cast<uint16_t>(MemberInteger(r, n));
}
uint32_t CDataPoolHelper::GetAttributeU32(const DataPoolVariable& r, std::string_view n) {
    // The same 32 bits taken as unsigned: -1 reads as 4294967295.
    return static_cast<uint32_t>(MemberInteger(r, n));
}
uint64_t CDataPoolHelper::GetAttributeU64(const DataPoolVariable& r, std::string_view n) {
    // A negative value is sign-extended: -1 gives 18446744073709551615, not 4294967295 as in
    // GetAttributeU32.
    return static_cast<uint64_t>(static_cast<int64_t>(MemberInteger(r, n)));
}
uint8_t CDataPoolHelper::GetAttributeByte(const DataPoolVariable& r, std::string_view n) {
    // Keeps the low 8 bits: 300 reads as 44.
    return static_cast<uint8_t>(MemberInteger(r, n));
}
float CDataPoolHelper::GetAttributeF32(const DataPoolVariable& r, std::string_view n) {
    return MemberFloat(r, n);
}
double CDataPoolHelper::GetAttributeF64(const DataPoolVariable& r, std::string_view n) {
    // Read as a float and widened, so it carries no more than float precision.
    return MemberFloat(r, n);
}

bool CDataPoolHelper::GetAttributeBool(const DataPoolVariable& record, std::string_view name) {
    const std::string text = record.MemberOf(name).ToString();
    // Absent and empty members are settled as false here and never reach ParseBoolean, which
    // throws on text it cannot read.
    return !text.empty() && Framework::ParseBoolean(text);
}

std::string CDataPoolHelper::GetAttributeStr(const DataPoolVariable& record, std::string_view name) {
    return record.MemberOf(name).ToString();
}

CSColor CDataPoolHelper::GetAttributeCSColor(const DataPoolVariable& record, std::string_view name) {
    const DataPoolVariable m = record.MemberOf(name);
    // Only an absent member gives black; one that is present but empty still goes to Parse.
    return m.IsValid() ? CSColor::Parse(m.ToString()) : CSColor::black;
}

bool CDataPoolHelper::IsDStructSupportedPrimitiveType(const TypeInfo& type) {
    // Enums are admitted by kind, because each enum type has its own TypeInfo and the set lists
    // none of them.
    return type.IsEnum() || _supportDStructParamsType().contains(&type);
}

void CDataPoolHelper::ParseWithDataPoolDStructs(void* object, const MemberTable& members,
                                                const DataPoolVariable* record) {
    if (!object || !record) return;
    const DataPoolVariable primitives = record->MemberOf("primitives");
    const DataPoolVariable substructs = record->MemberOf("substructs");
    // The two cursors advance separately. For marked fields int a, struct b, string c, list d, a
    // takes primitives[0], b substructs[0], c primitives[1] and d substructs[1]. Inserting,
    // removing or reordering a marked field shifts the entries of the later ones.
    int32_t primitiveIndex = 0, subIndex = 0;
    for (const MemberInfo& f : members.Fields()) {
        if (!f.IsPublic() || !f.HasMark<DataPoolDStructAttribute>()) continue;
        const TypeInfo& type = f.Type();
        if (IsDStructSupportedPrimitiveType(type)) {
            f.SetValue(object, ParseWithDataPoolPrimitive(type, primitives.IndexOf(primitiveIndex++)));
        } else if (type.Implements(TypeInterface::DataPoolDStruct)) {
            // The entry is taken before the field is examined, so an empty pointer field still
            // uses up its record and the fields after it stay aligned.
            const DataPoolVariable sub = substructs.IndexOf(subIndex++);
            const Value held = f.GetValue(object);
            if (type.Kind() == TypeKind::Pointer) {
                // Held by reference: filled where it is (nothing when the field is empty).
                const auto [runtime, target] = type.Resolve(held);
                // The table comes from the type of the object actually held, which need not be the
                // type the field was declared with.
                if (target && runtime->Members())
                    ParseWithDataPoolDStructs(const_cast<void*>(target), *runtime->Members(), &sub);
            } else if (type.Members()) {
                // Held by value: a copy is filled and stored back.
                const TypeInfo* runtime = nullptr;
                // The new object first receives the held value, so members that the record does
                // not fill keep their content when the copy is stored back.
                const Value copy = type.New();
                void* target = MadeObject(copy, runtime);
                if (target && type.Set(target, held)) {
                    ParseWithDataPoolDStructs(target, *type.Members(), &sub);
                    f.SetValue(object, type.Get(target));
                }
            }
        } else if (type.Kind() == TypeKind::Sequence) {
            // A list uses one "substructs" entry even when its elements are primitives; the
            // elements lie in that entry's own arrays.
            const DataPoolVariable sub = substructs.IndexOf(subIndex++);
            ParseWithDataPoolDStructList(object, &f, &sub);
        }
    }
}

void CDataPoolHelper::ParseWithDataPoolDStructList(void* object, const MemberInfo* listField,
                                                   const DataPoolVariable* record) {
    // The kind is checked before ElementType() is dereferenced below, since only a sequence is
    // known to have an element type.
    if (!object || !record || !listField || listField->Type().Kind() != TypeKind::Sequence) return;
    const TypeInfo& element = *listField->Type().ElementType();
    Framework::ValueArray items;
    if (IsDStructSupportedPrimitiveType(element)) {
        const DataPoolVariable primitives = record->MemberOf("primitives");
        // With a length of 0 the loop adds nothing, and the field is then set to an empty list.
        for (int32_t i = 0, n = primitives.GetLength(); i < n; ++i)
            items.push_back(ParseWithDataPoolPrimitive(element, primitives.IndexOf(i)));
    } else {
        const DataPoolVariable substructs = record->MemberOf("substructs");
        for (int32_t i = 0, n = substructs.GetLength(); i < n; ++i) {
            const DataPoolVariable sub = substructs.IndexOf(i);
            // Each entry names its own class, so one list can hold objects of different classes.
            const std::string typeName = sub.MemberOf("type").ToString();
            const TypeInfo* type = ResolveType(typeName);
            Value made = type ? type->New() : Value();
            const TypeInfo* runtime = nullptr;
            void* target = MadeObject(made, runtime);
            // Thrown before the list is stored, so the field keeps its former content, while
            // fields handled earlier in the same object stay filled.
            if (!target || !runtime || !runtime->Members())
                throw std::runtime_error("D-struct element type \"" + typeName + "\" names no class");
            // target points to the object that made holds, so it is filled before made is moved
            // into the list.
            ParseWithDataPoolDStructs(target, *runtime->Members(), &sub);
            items.push_back(std::move(made));
        }
    }
    // The list is replaced as a whole: cleared, refilled, stored back.
    listField->SetValue(object, Value(std::move(items)));
}

Value CDataPoolHelper::ParseWithDataPoolPrimitive(const TypeInfo& type, const DataPoolVariable& value) {
    switch (type.Kind()) {
        case TypeKind::String:
            return Ext::ToStringCheckEmpty(value);
        case TypeKind::Byte:
            // Parsed as an int and then cut to the low 8 bits, so "300" gives 44; the two 16-bit
            // cases below narrow in the same way.
            return static_cast<uint8_t>(Ext::ToIntByString(value));
        case TypeKind::Int16:
            return static_cast<int16_t>(Ext::ToIntByString(value));
        case TypeKind::UInt16:
            return static_cast<uint16_t>(Ext::ToIntByString(value));
        case TypeKind::Int32:
            return Ext::ToIntByString(value);
        case TypeKind::UInt32:
            // From here on the wider integer types have readers of their own, because an int
            // cannot hold their full ranges.
            return Ext::ToUIntByString(value);
        case TypeKind::Int64:
            return Ext::ToInt64ByString(value);
        case TypeKind::UInt64:
            return static_cast<int64_t>(Ext::ToUInt64ByString(value));  // the bits
        case TypeKind::Single:
            // The text is an integer count of thousandths, so "1500" gives 1.5, while
            // GetAttributeF32 takes the number as it is.
            return FIXEDMATH::FInt(Ext::ToIntByString(value)).scalar();  // thousandths
        case TypeKind::Bool:
            return Ext::ToBoolByString(value);
        case TypeKind::Enum:
            // D-structs carry an enum as its number, where GetAttributeEnum also accepts member
            // names.
            return Ext::ToIntByString(value);
        default:
            break;
    }
    // The remaining types are told apart by address, as the kinds above do not cover them. FInt is
    // built from a single integer; the others parse the whole text.
    if (&type == &TypeOf<FIXEDMATH::FInt>())
        return Value::FromObject(FIXEDMATH::FInt(Ext::ToIntByString(value)));
    if (&type == &TypeOf<FIXEDMATH::FInt2>())
        return Value::FromObject(FIXEDMATH::FInt2::Parse(Ext::ToStringCheckEmpty(value)));
    if (&type == &TypeOf<FIXEDMATH::FInt3>())
        return Value::FromObject(FIXEDMATH::FInt3::Parse(Ext::ToStringCheckEmpty(value)));
    if (&type == &TypeOf<FIXEDMATH::FFactor>())
        return Value::FromObject(FIXEDMATH::FFactor::Parse(Ext::ToStringCheckEmpty(value)));
    if (&type == &TypeOf<CSColor>()) return Value::FromObject(CSColor::Parse(Ext::ToStringCheckEmpty(value)));
    // Both callers in this class test IsDStructSupportedPrimitiveType first, so they get here only
    // if a type is added to that set without a case above.
    CLogger::LogError("ParseWithDataPoolParam -> unsupport type : " + type.FullName());
    return {};
}
