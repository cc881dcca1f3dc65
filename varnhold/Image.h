#pragma once
// One opened ".dpc" file: the mapped bytes and its decoded, validated schema. Shared by every
// handle made from it, so the mapping lives until the last of them is released.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "varnhold/detail/Format.h"

namespace varnhold::detail {

struct TypeInfo {
    format::Kind kind;
    format::Category category;  // an array's is its element's
    uint32_t size;
    uint32_t firstMember;  // record
    uint32_t memberCount;  // record
    uint32_t element;      // arrays
    uint32_t count;        // fixed array
};

struct MemberInfo {
    std::string_view name;
    uint32_t type;
    uint32_t offset;
    bool int32 = false;  // a 32-bit integer scalar (set for the members of records)
};

struct KeyIndexInfo {
    uint32_t table;   // root member
    uint32_t column;  // member of the row record, relative to its first member
    uint32_t slotsOffset;
    uint32_t capacity;
    uint32_t count;       // keys held
    uint32_t multiplier;  // odd, or 0: the slots follow the finaliser hash
};

// The elements of an array value: where they start, how many, of which type.
struct ArraySpan {
    uint32_t data = 0;
    uint32_t count = 0;
    uint32_t element = 0;
};

class Image : public std::enable_shared_from_this<Image> {
public:
    // Opens and validates a file; nullptr with the reason in `error` when it cannot be used.
    static std::shared_ptr<const Image> Open(const char* path, std::string& error);
    // Validates bytes held in memory (copied); for tools and tests.
    static std::shared_ptr<const Image> FromBytes(const void* data, std::size_t size, std::string& error);

    ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    const uint8_t* Bytes() const { return m_base; }
    uint32_t Size() const { return m_size; }
    uint32_t CodePage() const { return m_codePage; }
    const TypeInfo& Type(uint32_t t) const { return m_types[t]; }
    const MemberInfo& Member(uint32_t m) const { return m_members[m]; }
    uint32_t RootType() const { return m_rootType; }
    uint32_t RootOffset() const { return m_rootOffset; }
    const std::vector<KeyIndexInfo>& KeyIndexes() const { return m_keys; }

    // Member of a record type by name; false when absent.
    bool FindMember(uint32_t recordType, std::string_view name, uint32_t& member) const;
    // Elements of the array value of type `type` at `offset`; an empty span when the stored
    // reference leaves the file. Inline: every index step asks.
    ArraySpan Array(uint32_t type, uint32_t offset) const {
        const TypeInfo& t = m_types[type];
        if (t.kind == format::Kind::FixedArray) return ArraySpan{offset, t.count, t.element};
        if (t.kind != format::Kind::DynamicArray) return {};
        const uint32_t data = format::ReadU32(m_base + offset), count = format::ReadU32(m_base + offset + 4);
        if (count == 0 || !InFile(data, uint64_t{count} * m_types[t.element].size)) return {};
        return ArraySpan{data, count, t.element};
    }
    // Bytes in the file, or false when [offset, offset + length) leaves it.
    bool InFile(uint64_t offset, uint64_t length) const {
        return offset <= m_size && length <= m_size - offset;
    }

private:
    Image() = default;
    bool Validate(std::string& error);

    const uint8_t* m_base = nullptr;
    uint32_t m_size = 0;
    void* m_mapping = nullptr;  // non-null when mapped
    std::size_t m_mappingSize = 0;
    std::unique_ptr<uint8_t[]> m_owned;
    uint32_t m_codePage = 0;
    uint32_t m_rootType = 0;
    uint32_t m_rootOffset = 0;
    std::vector<TypeInfo> m_types;
    std::vector<MemberInfo> m_members;
    std::vector<KeyIndexInfo> m_keys;
};

// Number of images alive (debug accounting).
std::size_t LiveImages();

}  // namespace varnhold::detail
