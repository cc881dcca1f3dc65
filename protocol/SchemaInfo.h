#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "protocol/TBase.h"

namespace orvane::msg {

// A description of the schema for tools (printing fields, encoding from a text description). The
// message classes themselves never consult it.
struct FieldInfo {
    int16_t id;
    const char* name;
    const char*
        type;  // as in the schema: "i32", "list<TTypeIdAndCount>", "map<i32,list<SCEffect>>", "ReportType"
    bool required;
    const char* defaultValue;  // null when the field has none
};

struct StructInfo {
    const char* name;
    const char* family;       // the schema file it comes from
    bool global;              // stands in no namespace
    int32_t msgId;            // -1 when it has none
    const FieldInfo* fields;  // in declaration order
    unsigned fieldCount;
    std::unique_ptr<TBase> (*create)();
};

struct EnumMemberInfo {
    const char* name;
    int32_t value;
};

struct EnumInfo {
    const char* name;
    const EnumMemberInfo* members;
    unsigned memberCount;
};

class SchemaInfo {
public:
    static const std::vector<const StructInfo*>& Structs();
    static std::vector<const EnumInfo*> Enums();
    static const StructInfo* FindStruct(std::string_view name);
    static const EnumInfo* FindEnum(std::string_view name);
};

namespace detail {
struct FamilyTable {
    const StructInfo* structs;
    const unsigned* count;
};
extern const EnumInfo kEnums[];
extern const unsigned kEnumCount;
extern const FamilyTable kFamilies[];
extern const unsigned kFamilyCount;
}  // namespace detail

}  // namespace orvane::msg
