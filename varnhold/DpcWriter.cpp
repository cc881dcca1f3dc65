/*
 * Turns tables of loosely typed values into one binary image in which everything refers to
 * everything else by byte offset. Types are registered first and known by their index, then tables
 * are added with rows of such a type, and Build lays out the result. Build works on copies of the
 * type and member lists, writes the row data, then the descriptions of types, members and names,
 * then the key indexes, and fills the header last. Values are checked while they are written, so a
 * bad value shows up in Build, with its path, and not when its table is added.
 */
#include "varnhold/DpcWriter.h"

#include <bit>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <unordered_map>

namespace varnhold {
namespace {

using namespace format;

// Dots and brackets are refused because error paths use them as separators. Spaces, control
// characters and everything outside ASCII are refused as well, whether char is signed or not.
bool ValidName(const std::string& name) {
    if (name.empty() || name.size() > 255) return false;
    for (char c : name) {
        if (c < 0x21 || c > 0x7E || c == '.' || c == '[' || c == ']') return false;
    }
    return true;
}

// Carries the place of a bad value up to Build, which names it.
struct ValueError {
    // Grows from the inside out: each level puts its own part in front while the exception passes,
    // such as ".price" and then "[3].price".
    std::string path;
    std::string message;
};

// Starts with an empty path, as the place is known only to the callers.
[[noreturn]] void Fail(std::string message) {
    throw ValueError{{}, std::move(message)};
}

// Strict decoding: malformed input fails instead of being replaced, so each text in the file
// stands for exactly what was given.
std::u16string Utf16FromUtf8(const std::string& s) {
    std::u16string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        uint32_t cp;
        std::size_t n;
        if (c < 0x80) {
            cp = c;
            n = 1;
        } else if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F;
            n = 2;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F;
            n = 3;
        } else if ((c & 0xF8) == 0xF0) {
            cp = c & 0x07;
            n = 4;
        } else {
            Fail("text is not UTF-8");
        }
        // A sequence cut off by the end of the text; checked before the loop below reads its
        // bytes.
        if (i + n > s.size()) Fail("text is not UTF-8");
        for (std::size_t k = 1; k < n; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) Fail("text is not UTF-8");
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Smallest code point that needs n bytes, indexed by n. It refuses overlong forms: C0 80
        // decodes to 0 with n = 2, which is below 0x80. Surrogates are refused too, since they are
        // no characters of their own.
        static constexpr uint32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) Fail("text is not UTF-8");
        if (cp >= 0x10000) {
            // Splits the value into a surrogate pair: U+1F600 leaves 0xF600, whose upper part 0x3D
            // gives D83D and whose lower ten bits 0x200 give DE00.
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
        i += n;
    }
    return out;
}

}  // namespace

// Ids are indexes into m_types, which only grows, so an id once handed out stays valid.
void DpcWriter::CheckType(TypeId t) const {
    if (t >= m_types.size()) throw DpcError("unknown type id");
}

// Asking twice for the same category returns the same id, so scalars add at most one entry per
// category.
DpcWriter::TypeId DpcWriter::Scalar(Category category) {
    const uint32_t size = ScalarSize(category);
    if (size == 0) throw DpcError("not a scalar category");
    for (TypeId t = 0; t < m_types.size(); ++t) {
        if (m_types[t].kind == Kind::Scalar && m_types[t].category == category) return t;
    }
    m_types.push_back(Type{Kind::Scalar, category, size, 0, 0});
    return static_cast<TypeId>(m_types.size() - 1);
}

// Members are packed in the given order without padding: sizes 1, 4 and 8 get offsets 0, 1 and 5,
// and the record is 13 bytes long. Everything is checked before the first member is stored, so a
// refused record leaves no trace.
DpcWriter::TypeId DpcWriter::Record(const std::vector<std::pair<std::string, TypeId>>& members,
                                    Category category) {
    if (!IsRecordCategory(category)) throw DpcError("not a record category");
    std::set<std::string> seen;
    // Summed in 64 bits so that an oversized record is noticed; the 32-bit offsets below rely on
    // that check.
    uint64_t size = 0;
    for (const auto& [name, type] : members) {
        if (!ValidName(name)) throw DpcError("bad member name \"" + name + "\"");
        if (!seen.insert(name).second) throw DpcError("member \"" + name + "\" named twice");
        CheckType(type);
        size += m_types[type].size;
    }
    if (size > std::numeric_limits<uint32_t>::max()) throw DpcError("record too large");
    // The members of a record lie next to each other in m_members, and the type keeps the first
    // index in a and their number in b.
    const auto first = static_cast<uint32_t>(m_members.size());
    uint32_t offset = 0;
    for (const auto& [name, type] : members) {
        m_members.push_back(Member{name, type, offset});
        offset += m_types[type].size;
    }
    m_types.push_back(Type{Kind::Record, category, static_cast<uint32_t>(size), first,
                           static_cast<uint32_t>(members.size())});
    return static_cast<TypeId>(m_types.size() - 1);
}

// The elements lie inside the parent itself, so the size is the element size times the count. Here
// a is the element type and b the count.
DpcWriter::TypeId DpcWriter::FixedArray(TypeId element, uint32_t count) {
    CheckType(element);
    // Multiplied in 64 bits: 70000 elements of 70000 bytes are 4.9 billion, which would wrap in 32
    // bits and pass the check.
    const uint64_t size = uint64_t{m_types[element].size} * count;
    if (m_types[element].size == 0) throw DpcError("array of empty records");
    if (size > std::numeric_limits<uint32_t>::max()) throw DpcError("array too large");
    m_types.push_back(
        Type{Kind::FixedArray, m_types[element].category, static_cast<uint32_t>(size), element, count});
    return static_cast<TypeId>(m_types.size() - 1);
}

// Takes 8 bytes in its parent whatever its length: the offset of the elements and their number, 32
// bits each. The elements go into a block of their own. Here b is unused, as the length belongs to
// the value and not to the type.
DpcWriter::TypeId DpcWriter::DynamicArray(TypeId element) {
    CheckType(element);
    if (m_types[element].size == 0) throw DpcError("array of empty records");
    m_types.push_back(Type{Kind::DynamicArray, m_types[element].category, 8, element, 0});
    return static_cast<TypeId>(m_types.size() - 1);
}

// Checks the shape of the table but not its values. The new table is stored last, so a refused one
// leaves the writer as it was.
void DpcWriter::AddTable(const std::string& name, TypeId rowType, std::vector<DpcValue> rows,
                         const std::vector<std::string>& keyColumns) {
    CheckType(rowType);
    if (!ValidName(name)) throw DpcError("bad table name \"" + name + "\"");
    // Tables become members of the root record, whose names must be unique like those of other
    // records.
    for (const auto& t : m_tables) {
        if (t.name == name) throw DpcError("table \"" + name + "\" added twice");
    }
    const Type& row = m_types[rowType];
    if (row.kind != Kind::Record) throw DpcError("table \"" + name + "\": rows must be records");
    for (const auto& key : keyColumns) {
        bool ok = false;
        for (uint32_t m = row.a; m < row.a + row.b; ++m) {
            if (m_members[m].name == key) {
                const Type& kt = m_types[m_members[m].type];
                // Keys are read back from the stored bytes as integers, so arrays, records, floats
                // and texts cannot serve. Member names are unique within a record, so at most one
                // member matches.
                ok = kt.kind == Kind::Scalar && IsIntegerCategory(kt.category);
            }
        }
        if (!ok) throw DpcError("table \"" + name + "\": key column \"" + key + "\" is no integer member");
    }
    // This call may reallocate m_types, so the reference row must not be used after it.
    const TypeId tableType = DynamicArray(rowType);
    m_tables.push_back(Table{name, tableType, std::move(rows), keyColumns});
}

// Owns the growing image and writes values into it. It keeps references to the type and member
// lists, which must outlive it and stay unchanged. Places are passed around as offsets because
// growing the buffer moves it.
class DpcWriter::Layout {
public:
    Layout(const std::vector<Type>& types, const std::vector<Member>& members)
        : m_types(types), m_members(members) {}

    std::vector<uint8_t> buf;

    // Appends a zeroed block at the next aligned offset and returns that offset. Pointers into buf
    // are invalid afterwards. The limit keeps each offset and the file size within 32 bits; a size
    // of 0 just returns the aligned end.
    uint32_t Alloc(uint64_t size) {
        while (buf.size() % kBlockAlign) buf.push_back(0);
        const uint64_t at = buf.size();
        if (at + size > std::numeric_limits<uint32_t>::max()) throw DpcError("file too large");
        buf.resize(static_cast<std::size_t>(at + size), 0);
        return static_cast<uint32_t>(at);
    }

    // The bytes at this place must already be allocated. A null value writes nothing and so leaves
    // the zeros from Alloc.
    void Write(uint32_t at, TypeId t, const DpcValue& v) {
        const Type& type = m_types[t];
        const auto& d = v.data();
        switch (type.kind) {
            case Kind::Scalar:
                WriteScalar(at, type.category, d);
                return;
            case Kind::Record: {
                if (std::holds_alternative<std::monostate>(d)) return;
                const auto* items = std::get_if<std::vector<DpcValue>>(&d);
                if (!items) Fail("a record needs a list of member values");
                // Fewer values than members is allowed; the members left over stay zero.
                if (items->size() > type.b) Fail("more values than the record has members");
                for (std::size_t i = 0; i < items->size(); ++i) {
                    const Member& m = m_members[type.a + i];
                    try {
                        Write(at + m.offset, m.type, (*items)[i]);
                    } catch (ValueError& e) {
                        // The exception is changed in place and rethrown, so the next level adds
                        // its part in front of this one.
                        e.path.insert(0, "." + m.name);
                        throw;
                    }
                }
                return;
            }
            case Kind::FixedArray:
            case Kind::DynamicArray: {
                if (std::holds_alternative<std::monostate>(d)) return;
                const auto* items = std::get_if<std::vector<DpcValue>>(&d);
                if (!items) Fail("an array needs a list of elements");
                WriteArray(at, t, *items);
                return;
            }
        }
    }

    // Takes the list itself and not a DpcValue, so Build can pass the rows of a table directly.
    // Elements of a fixed array are written in place, those of a dynamic one into a new block. An
    // empty dynamic array gets no block and keeps offset 0 and count 0.
    void WriteArray(uint32_t at, TypeId t, const std::vector<DpcValue>& items) {
        const Type& type = m_types[t];
        const uint32_t elemSize = m_types[type.a].size;
        uint32_t base = at;
        if (type.kind == Kind::FixedArray) {
            if (items.size() > type.b) Fail("more elements than the array holds");
        } else if (!items.empty()) {
            if (items.size() > std::numeric_limits<uint32_t>::max()) Fail("array too long");
            base = Alloc(uint64_t{elemSize} * items.size());
            // The buffer address is taken anew after Alloc, which may have moved it. The offset at
            // is still good.
            WriteU32(buf.data() + at, base);
            WriteU32(buf.data() + at + 4, static_cast<uint32_t>(items.size()));
        }
        for (std::size_t i = 0; i < items.size(); ++i) {
            try {
                // The product cannot wrap, because the whole array was checked to fit into 32
                // bits: with elements of 12 bytes from offset 64 on, element 3 lies at 100.
                Write(base + static_cast<uint32_t>(i) * elemSize, type.a, items[i]);
            } catch (ValueError& e) {
                e.path.insert(0, "[" + std::to_string(i) + "]");
                throw;
            }
        }
    }

private:
    // Copies bytes instead of storing through a typed pointer, as packed members can lie at
    // unaligned offsets.
    template <class T>
    void Put(uint32_t at, T value) {
        std::memcpy(buf.data() + at, &value, sizeof value);
    }

    // One check for signed and unsigned fields, hence a signed lower and an unsigned upper bound.
    // Callers pass a lower bound of 0 or less, so an unsigned value needs only the upper check.
    // Floats and texts are no integers, even if a float has a whole value.
    static bool AsInteger(const DpcValue::Data& d, int64_t lo, uint64_t hi, uint64_t& bits) {
        if (const auto* i = std::get_if<int64_t>(&d)) {
            // The test for 0 or more comes before the cast, which would turn a negative number
            // into a huge one and refuse it.
            if (*i < lo || (*i >= 0 && static_cast<uint64_t>(*i) > hi)) return false;
            bits = static_cast<uint64_t>(*i);
            return true;
        }
        if (const auto* u = std::get_if<uint64_t>(&d)) {
            if (*u > hi) return false;
            bits = *u;
            return true;
        }
        return false;
    }

    void WriteScalar(uint32_t at, Category c, const DpcValue::Data& d) {
        if (std::holds_alternative<std::monostate>(d)) return;
        uint64_t bits = 0;
        // Either returns with bits set or throws, so the cases below can store bits without a
        // check of their own.
        const auto integer = [&](int64_t lo, uint64_t hi) {
            if (AsInteger(d, lo, hi, bits)) return;
            std::string value = "the value";
            if (const auto* i = std::get_if<int64_t>(&d)) value = std::to_string(*i);
            if (const auto* u = std::get_if<uint64_t>(&d)) value = std::to_string(*u);
            Fail("integer out of range for its field: " + value + ", the field holds " + std::to_string(lo) +
                 " to " + std::to_string(hi));
        };
        switch (c) {
            case Category::BYTE:
                integer(0, 0xFF);
                Put(at, static_cast<uint8_t>(bits));
                return;
            case Category::WORD:
                integer(0, 0xFFFF);
                Put(at, static_cast<uint16_t>(bits));
                return;
            // A flag takes any 32-bit value, not just 0 and 1.
            case Category::DWORD:
            case Category::FLAG:
                integer(0, 0xFFFFFFFFu);
                Put(at, static_cast<uint32_t>(bits));
                return;
            case Category::QWORD:
                integer(0, UINT64_MAX);
                Put(at, bits);
                return;
            // Negative numbers are in two's complement here, so cutting to the field's width keeps
            // them: -1 becomes 0xFF.
            case Category::SBYTE:
                integer(INT8_MIN, INT8_MAX);
                Put(at, static_cast<uint8_t>(bits));
                return;
            case Category::SWORD:
                integer(INT16_MIN, INT16_MAX);
                Put(at, static_cast<uint16_t>(bits));
                return;
            case Category::SDWORD:
            case Category::ENUM:
                integer(INT32_MIN, INT32_MAX);
                Put(at, static_cast<uint32_t>(bits));
                return;
            case Category::SQWORD:
                integer(INT64_MIN, INT64_MAX);
                Put(at, bits);
                return;
            // Integers are accepted too and may lose digits in the conversion.
            case Category::FLOAT: {
                double x;
                if (const auto* f = std::get_if<double>(&d))
                    x = *f;
                else if (const auto* i = std::get_if<int64_t>(&d))
                    x = static_cast<double>(*i);
                else if (const auto* u = std::get_if<uint64_t>(&d))
                    x = static_cast<double>(*u);
                else
                    Fail("a float field needs a number");
                // A finite number such as 1e39 has no place in a float and is refused. Infinity
                // and NaN can be represented and pass.
                if (std::isfinite(x) && std::fabs(x) > std::numeric_limits<float>::max())
                    Fail("float out of range");
                Put(at, static_cast<float>(x));
                return;
            }
            case Category::STRING:
            case Category::STRINGA: {
                const auto* s = std::get_if<std::string>(&d);
                if (!s) Fail("a text field needs a text");
                // The field itself holds the offset of the text. The text is placed before Put
                // takes the buffer address, so growth of the buffer does no harm.
                Put(at, c == Category::STRING ? Wide(*s) : Narrow(*s));
                return;
            }
            default:
                Fail("not a scalar");
        }
    }

    // Stores the number of UTF-16 units, then the units, without a terminator; "ab" takes 4 + 4
    // bytes. Equal texts share one block. Offset 0 means an empty text, which cannot be confused
    // with a real one because the header lies there.
    uint32_t Wide(const std::string& utf8) {
        if (utf8.empty()) return 0;
        std::u16string w = Utf16FromUtf8(utf8);
        // From here on the text is read through the map entry, since w has been moved from. The 0
        // is a placeholder until the block has its offset.
        auto [it, fresh] = m_wide.try_emplace(std::move(w), 0);
        if (fresh) {
            const uint32_t at = Alloc(4 + uint64_t{2} * it->first.size());
            WriteU32(buf.data() + at, static_cast<uint32_t>(it->first.size()));
            std::memcpy(buf.data() + at + 4, it->first.data(), it->first.size() * 2);
            it->second = at;
        }
        return it->second;
    }

    // As Wide, but the bytes are kept as given, without a check of their encoding, and the count
    // is in bytes. The separate map is needed because the two kinds of block differ even for the
    // same text.
    uint32_t Narrow(const std::string& bytes) {
        if (bytes.empty()) return 0;
        auto [it, fresh] = m_narrow.try_emplace(bytes, 0);
        if (fresh) {
            const uint32_t at = Alloc(4 + uint64_t{bytes.size()});
            WriteU32(buf.data() + at, static_cast<uint32_t>(bytes.size()));
            std::memcpy(buf.data() + at + 4, bytes.data(), bytes.size());
            it->second = at;
        }
        return it->second;
    }

    const std::vector<Type>& m_types;
    const std::vector<Member>& m_members;
    std::unordered_map<std::u16string, uint32_t> m_wide;
    std::unordered_map<std::string, uint32_t> m_narrow;
};

std::vector<uint8_t> DpcWriter::Build() const {
    // The root record, made here so that a writer can be built more than once.
    std::vector<Type> types = m_types;
    std::vector<Member> members = m_members;
    const auto rootFirst = static_cast<uint32_t>(members.size());
    // Each table is a member of the root record with 8 bytes for offset and count, so the third
    // one lies at 16.
    for (std::size_t i = 0; i < m_tables.size(); ++i)
        members.push_back(Member{m_tables[i].name, m_tables[i].type, static_cast<uint32_t>(8 * i)});
    // Appended at the end, so the ids handed out earlier keep their meaning.
    types.push_back(Type{Kind::Record, Category::STRUCT, static_cast<uint32_t>(8 * m_tables.size()),
                         rootFirst, static_cast<uint32_t>(m_tables.size())});
    const auto rootType = static_cast<uint32_t>(types.size() - 1);

    Layout out(types, members);
    // The header's room is reserved first, but it is filled in at the very end, when all offsets
    // are known.
    out.buf.resize(kHeaderSize, 0);
    const uint32_t rootOffset = out.Alloc(types[rootType].size);
    for (std::size_t i = 0; i < m_tables.size(); ++i) {
        const Table& t = m_tables[i];
        try {
            out.WriteArray(rootOffset + static_cast<uint32_t>(8 * i), t.type, t.rows);
        } catch (ValueError& e) {
            // Completes the path with the table's name, giving for example "Items[3].price: " and
            // the message.
            throw DpcError(t.name + e.path + ": " + e.message);
        }
    }

    // Names, deduplicated.
    std::vector<uint8_t> names;
    std::unordered_map<std::string, uint32_t> nameAt;
    std::vector<uint32_t> memberName(members.size());
    for (std::size_t m = 0; m < members.size(); ++m) {
        // The position offered is the current end of the pool, used only if the name is new. A
        // name shared by several records is stored once, and member entries carry its length
        // because the pool has no terminators.
        auto [it, fresh] = nameAt.try_emplace(members[m].name, static_cast<uint32_t>(names.size()));
        if (fresh) names.insert(names.end(), members[m].name.begin(), members[m].name.end());
        memberName[m] = it->second;
    }

    const uint32_t typesOffset = out.Alloc(uint64_t{kTypeEntrySize} * types.size());
    for (std::size_t t = 0; t < types.size(); ++t) {
        // The pointer is taken after the Alloc for this block. Bytes 2 and 3 of the entry are not
        // written and stay zero.
        uint8_t* e = out.buf.data() + typesOffset + t * kTypeEntrySize;
        e[0] = static_cast<uint8_t>(types[t].kind);
        e[1] = static_cast<uint8_t>(types[t].category);
        WriteU32(e + 4, types[t].size);
        WriteU32(e + 8, types[t].a);
        WriteU32(e + 12, types[t].b);
    }
    const uint32_t membersOffset = out.Alloc(uint64_t{kMemberEntrySize} * members.size());
    for (std::size_t m = 0; m < members.size(); ++m) {
        uint8_t* e = out.buf.data() + membersOffset + m * kMemberEntrySize;
        WriteU32(e, memberName[m]);
        WriteU32(e + 4, static_cast<uint32_t>(members[m].name.size()));
        WriteU32(e + 8, members[m].type);
        WriteU32(e + 12, members[m].offset);
    }
    const uint32_t namesOffset = out.Alloc(names.size());
    // Without members there are no names, and the copy is skipped.
    if (!names.empty()) std::memcpy(out.buf.data() + namesOffset, names.data(), names.size());

    // Key indexes: open addressing, linear probing, at most half full.
    struct Key {
        // The table and the column are indexes, the column counted within the row record; slots is
        // a file offset. The multiplier tells the reader which hash was used, 0 standing for
        // KeyHash.
        uint32_t table, column, slots, capacity, count, multiplier;
    };
    std::vector<Key> keys;
    for (std::size_t ti = 0; ti < m_tables.size(); ++ti) {
        const Table& t = m_tables[ti];
        // The table's type is the dynamic array; its element type is the row record.
        const Type& row = types[types[t.type].a];
        for (const std::string& column : t.keys) {
            // Needs no end check: AddTable has made sure that the column exists in this record.
            uint32_t col = 0;
            while (members[row.a + col].name != column) ++col;
            const Member& km = members[row.a + col];
            const Category kc = types[km.type].category;
            const uint32_t rows = static_cast<uint32_t>(t.rows.size());
            // A power of two at least twice the number of rows: 5 rows give 10, rounded up to 16.
            // The minimum of 2 also keeps the shift below 32, as a shift by 32 would be undefined.
            const uint32_t capacity = std::bit_ceil(std::max<uint32_t>(2 * rows, 2));
            // For a capacity of 16 the mask is 15 and the shift 28, which leaves the top 4 bits of
            // a 32-bit product.
            const uint32_t mask = capacity - 1,
                           shift = 32 - static_cast<uint32_t>(std::countr_zero(capacity));
            Key k{static_cast<uint32_t>(ti), col, out.Alloc(uint64_t{capacity} * kSlotSize), capacity, 0, 0};
            // Taken after the Alloc in the line above, which may have moved the buffer. The rows
            // are found through the descriptor that WriteArray filled in.
            const uint8_t* table = out.buf.data() + rootOffset + 8 * ti;
            const uint32_t data = ReadU32(table);
            // The golden ratio unless the keys crowd it; the finaliser hash has no step limits.
            for (const uint32_t multiplier : {kGoldenMultiplier, 0u}) {
                uint8_t* slots = out.buf.data() + k.slots;
                // A second attempt must start from empty slots, without the keys that the first
                // one placed.
                std::memset(slots, 0, std::size_t{capacity} * kSlotSize);
                uint64_t budget = multiplier ? ProbeBudget(rows) : UINT64_MAX;
                k.count = 0;
                k.multiplier = multiplier;
                uint32_t r = 0;
                for (; r < rows; ++r) {
                    // The key as the loader reads it: the low 32 bits of the stored integer.
                    const uint8_t* p = out.buf.data() + data + r * row.size + km.offset;
                    uint64_t raw = 0;
                    std::memcpy(&raw, p, ScalarSize(kc));
                    int64_t wide = static_cast<int64_t>(raw);
                    // Narrow signed keys were copied into a zeroed word and need their sign back:
                    // a stored 0xFF is 255 at first and becomes -1. Types of 32 bits need no such
                    // step, since only the low 32 bits count.
                    if (kc == Category::SBYTE) wide = static_cast<int8_t>(raw);
                    if (kc == Category::SWORD) wide = static_cast<int16_t>(raw);
                    // Wider integers are cut, so 5 and 0x100000005 give the same key.
                    const auto key = static_cast<int32_t>(static_cast<uint32_t>(wide));
                    // The product is judged by its top bits, the other hash by its low bits; both
                    // yield a slot index below the capacity.
                    const uint32_t first =
                        multiplier ? (static_cast<uint32_t>(key) * multiplier) >> shift : KeyHash(key) & mask;
                    const Placed placed =
                        PlaceKey(slots, mask, first, key, r, budget, multiplier ? kProbeSlots : UINT32_MAX);
                    // Leaves r below rows, which sends the outer loop on to the other hash.
                    if (placed == Placed::OutOfSteps) break;
                    // Other outcomes are not counted, so the count can be lower than the number of
                    // rows.
                    if (placed == Placed::Key) ++k.count;
                }
                if (r == rows) break;
            }
            keys.push_back(k);
        }
    }
    // Comes after all indexes, as each of them takes a block of its own and its offset is recorded
    // here.
    const uint32_t keysOffset = out.Alloc(uint64_t{kKeyEntrySize} * keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        uint8_t* e = out.buf.data() + keysOffset + i * kKeyEntrySize;
        WriteU32(e, keys[i].table);
        WriteU32(e + 4, keys[i].column);
        WriteU32(e + 8, keys[i].slots);
        WriteU32(e + 12, keys[i].capacity);
        WriteU32(e + 16, keys[i].count);
        WriteU32(e + 20, keys[i].multiplier);
    }

    // Nothing is allocated from here on, so this pointer stays valid and the buffer's size is the
    // final file size.
    uint8_t* h = out.buf.data();
    std::memcpy(h + kHdrMagic, kMagic, 4);
    WriteU16(h + kHdrVersion, kVersion);
    WriteU16(h + kHdrHeaderSize, kHeaderSize);
    WriteU32(h + kHdrFileSize, static_cast<uint32_t>(out.buf.size()));
    // Stored for the reader only; narrow texts are not converted to it.
    WriteU32(h + kHdrCodePage, m_codePage);
    WriteU32(h + kHdrTypesOffset, typesOffset);
    WriteU32(h + kHdrTypeCount, static_cast<uint32_t>(types.size()));
    WriteU32(h + kHdrMembersOffset, membersOffset);
    WriteU32(h + kHdrMemberCount, static_cast<uint32_t>(members.size()));
    WriteU32(h + kHdrNamesOffset, namesOffset);
    WriteU32(h + kHdrNamesSize, static_cast<uint32_t>(names.size()));
    WriteU32(h + kHdrRootType, rootType);
    WriteU32(h + kHdrRootOffset, rootOffset);
    WriteU32(h + kHdrKeysOffset, keysOffset);
    WriteU32(h + kHdrKeyCount, static_cast<uint32_t>(keys.size()));
    // The move is explicit because buf is a member of a local object and would otherwise be
    // copied.
    return std::move(out.buf);
}

}  // namespace varnhold
