#pragma once
// Members of one pool's records by name and by index, remembered on first use: scripts read the
// same few columns of many rows, and a remembered name costs one compare instead of a scan of
// the record's names, a remembered index a read in place instead of a call. Entries point into
// the pool's file, so the pool clears them whenever it loads or releases; main thread only, as
// the pool is.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "varnhold/Varnhold.h"

namespace script::detail {

class MemberNames {
public:
    // The member `name` of `record` into `out`; false when not remembered.
    bool Find(const DataPoolValue& record, std::string_view name, DataPoolValue& out) const {
        if (!record.image) return false;
        const Entry& e = m_entries[Slot(record.type, name)];
        if (e.image != record.image || e.type != record.type ||
            e.member.nameLength != static_cast<int32_t>(name.size()) ||
            std::memcmp(name.size() <= kInlineName ? e.text : e.member.name, name.data(), name.size()) != 0)
            return false;
        out = e.member;
        out.offset = record.offset + e.delta;
        out.data = record.data + e.delta;
        return true;
    }
    // Remembers `member`, found by the library as the member `name` of `record`.
    void Remember(const DataPoolValue& record, std::string_view name, const DataPoolValue& member) {
        if (!record.image || !member.image || name.empty()) return;
        Entry& e = m_entries[Slot(record.type, name)];
        e = Entry{record.image, record.type, member.offset - record.offset, member, {}};
        if (name.size() <= kInlineName) std::memcpy(e.text, name.data(), name.size());
    }
    // Member `member` of `record` resolved for reads in place (DataPoolValue_ReadField).
    const DataPoolField& FieldAt(const DataPoolValue& record, int32_t member) {
        Field& f = m_fields[(record.type * 31u + static_cast<uint32_t>(member)) & (kSlots - 1)];
        if (f.field.image != record.image || f.field.recordType != record.type || f.field.member != member) {
            DataPoolValue_FieldOf(&record, member, &f.field);
            // An absent member resolves to none; it is looked up again, and reads as 0.
        }
        return f.field;
    }
    void Clear() {
        m_entries = {};
        m_fields = {};
    }

private:
    // A short name is compared with a copy in the entry, not through its pointer into the file:
    // one load fewer on the lookup's chain.
    static constexpr std::size_t kInlineName = 16;
    struct Entry {
        const void* image = nullptr;
        uint32_t type = 0;
        uint32_t delta = 0;  // the member's offset inside the record
        DataPoolValue member{};
        char text[kInlineName];
    };
    static constexpr std::size_t kSlots = 64;
    static std::size_t Slot(uint32_t type, std::string_view name) {
        const std::size_t ends = name.empty() ? 0
                                              : static_cast<unsigned char>(name.front()) * 3u +
                                                    static_cast<unsigned char>(name.back());
        return (type * 31u + name.size() * 7u + ends) & (kSlots - 1);
    }
    struct Field {
        DataPoolField field{nullptr, 0, 0, -1, 0};
    };
    std::array<Field, kSlots> m_fields{};
    std::array<Entry, kSlots> m_entries{};
};

}  // namespace script::detail
