/*
 * Holds the process-wide list of known types and the parts of TypeInfo, MemberInfo and MemberTable
 * that do not depend on a template type. RegisterTypeInfo enters a type, and the FindType
 * overloads then look it up by identity or full name under the same mutex. The TypeInfo bodies are
 * defaults for types that do not override them. SetValue turns a refused assignment into an
 * exception that names the member.
 */
#include "core/reflection/MemberTable.h"

#include <limits>
#include <map>
#include <mutex>
#include <unordered_map>

namespace Framework::Reflection {
namespace {

struct Registry {
    // Guards both maps, since types can be registered on first use while other threads look them
    // up.
    std::mutex mutex;
    std::unordered_map<std::type_index, const TypeInfo*> byId;
    // The transparent comparison lets FindType search with a string_view without building a
    // std::string.
    std::map<std::string, const TypeInfo*, std::less<>> byName;
};

Registry& TheRegistry() {
    static Registry* r = new Registry();  // outlives every static table
    return *r;
}

}  // namespace

// The enum names and the element type are kept as plain pointers, so both must outlive this
// object.
TypeInfo::TypeInfo(std::type_index id, TypeKind kind, std::string name, std::string fullName,
                   unsigned interfaces, const EnumDescription* enumNames, const TypeInfo* element)
    : m_id(id),
      m_kind(kind),
      m_name(std::move(name)),
      m_fullName(std::move(fullName)),
      m_interfaces(interfaces),
      m_enumNames(enumNames),
      m_element(element) {}

std::string TypeInfo::Serialize(const Value&, std::string_view) const {
    throw std::logic_error(m_fullName + " is not a custom serializer");
}

Value TypeInfo::Deserialize(const Value&, std::string_view) const {
    throw std::logic_error(m_fullName + " is not a custom serializer");
}

// The default is Null, for types that cannot be made.
Value TypeInfo::New() const {
    return Value();
}

TypeInfo::IntegerRange TypeInfo::Range() const {
    // This widest range lets every signed or unsigned 64-bit number pass a check such as the one
    // in EnumFromText.
    return {std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::uint64_t>::max()};
}

const TypeInfo* FindType(std::type_index id) {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    auto it = r.byId.find(id);
    return it == r.byId.end() ? nullptr : it->second;
}

const TypeInfo* FindType(std::string_view fullName) {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    auto it = r.byName.find(fullName);
    return it == r.byName.end() ? nullptr : it->second;
}

void MemberInfo::SetValue(void* target, const Value& value) const {
    // The setter is empty for a property that was built with nullptr in its place; fields get one
    // from the builder.
    if (!m_set) throw std::logic_error("Property set method not found: " + m_name);
    // For a property, the builder's setter converts into a copy of the current value first, so
    // when this returns false the object's own setter has not been called.
    if (!m_set(target, value))
        throw std::invalid_argument("A value of kind " + std::to_string(static_cast<int>(value.Kind())) +
                                    " cannot be stored in " + m_name + " (" + m_type->FullName() + ")");
}

// A linear, case-sensitive search. Fields come before properties in the list, so a field wins over
// a property of the same name.
const MemberInfo* MemberTable::Find(std::string_view name) const noexcept {
    for (const auto& m : m_members)
        if (m.Name() == name) return &m;
    return nullptr;
}

namespace detail {

void RegisterTypeInfo(const TypeInfo& type) {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    // emplace keeps an existing entry, so the first type registered under an identity or a name
    // stays. The maps store the address, so the type must live as long as lookups can happen.
    r.byId.emplace(type.Id(), &type);
    // A class by its own name; references and sequences are not what a name in the data means.
    if (type.Kind() == TypeKind::Class || type.Kind() == TypeKind::Enum)
        r.byName.emplace(type.FullName(), &type);
}

// Kinds without a fixed name, which are enums, sequences, pointers and classes, give nullptr, so
// the caller must check before making a string of it.
const char* PrimitiveName(TypeKind kind) {
    switch (kind) {
        case TypeKind::Bool:
            return "Boolean";
        case TypeKind::Char:
            return "Char";
        case TypeKind::SByte:
            return "SByte";
        case TypeKind::Byte:
            return "Byte";
        case TypeKind::Int16:
            return "Int16";
        case TypeKind::UInt16:
            return "UInt16";
        case TypeKind::Int32:
            return "Int32";
        case TypeKind::UInt32:
            return "UInt32";
        case TypeKind::Int64:
            return "Int64";
        case TypeKind::UInt64:
            return "UInt64";
        case TypeKind::Single:
            return "Single";
        case TypeKind::Double:
            return "Double";
        case TypeKind::String:
            return "String";
        default:
            return nullptr;
    }
}

}  // namespace detail
}  // namespace Framework::Reflection
