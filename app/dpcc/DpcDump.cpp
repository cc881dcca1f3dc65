/*
 * Turns an opened image into JSON text by walking its type table from the root type, whose members
 * are the tables. For each table the walk names the row type, collects the key columns and reads
 * the rows recursively from file offsets. Naming a type also records its fields in a shared list,
 * so the "types" entry is complete only once all tables have been visited. Types are recorded
 * after those they use, which is the order CompileJson needs to read the text back.
 */
#include "DpcDump.h"

#include <cstring>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>

#include "platform/CodePage.h"
#include "varnhold/DpcWriter.h"
#include "varnhold/Image.h"

namespace dpcc {
namespace {

using Json = nlohmann::ordered_json;
using Orvane::Platform::CodePage;
using varnhold::DpcError;
using varnhold::detail::Image;
using varnhold::format::Category;
using varnhold::format::Kind;

constexpr int32_t kUtf16 = 1200;  // the units of STRING texts, UTF-16LE

// These words must match the keys of kScalars in DpcJson.cpp, or a dumped file would not compile
// again.
const char* ScalarName(Category c) {
    switch (c) {
        case Category::BYTE:
            return "byte";
        case Category::WORD:
            return "word";
        case Category::DWORD:
            return "dword";
        case Category::QWORD:
            return "qword";
        case Category::SBYTE:
            return "sbyte";
        case Category::SWORD:
            return "sword";
        case Category::SDWORD:
            return "sdword";
        case Category::SQWORD:
            return "sqword";
        case Category::FLOAT:
            return "float";
        case Category::STRING:
            return "string";
        case Category::STRINGA:
            return "stringa";
        case Category::ENUM:
            return "enum";
        case Category::FLAG:
            return "flag";
        default:
            return "byte";
    }
}

// Meant for one Dump call: the type names and the recorded types pile up in the members as the
// tables are visited. It keeps only a reference to the image, which must outlive it.
class Dumper {
public:
    explicit Dumper(const Image& image) : m_image(image) {}

    Json Dump(DumpStats& stats) {
        const uint32_t root = m_image.RootType();
        const auto& rootType = m_image.Type(root);
        Json tables = Json::object();
        for (uint32_t i = 0; i < rootType.memberCount; ++i) {
            // Members of all types share one list; a type owns memberCount of them starting at
            // firstMember.
            const auto& member = m_image.Member(rootType.firstMember + i);
            const auto& tableType = m_image.Type(member.type);
            if (tableType.kind != Kind::DynamicArray || !IsRecord(tableType.element))
                throw DpcError("table \"" + std::string(member.name) + "\" is not a list of records");
            Json table = Json::object();
            table["row"] = TypeName(tableType.element);
            Json keys = Json::array();
            // An index names its table by position among the root's members, and its column by
            // position within the row type, hence the addition of firstMember.
            for (const auto& k : m_image.KeyIndexes())
                if (k.table == i) {
                    const auto& row = m_image.Type(tableType.element);
                    keys.push_back(std::string(m_image.Member(row.firstMember + k.column).name));
                }
            // Left out when there are none; AddTable takes a missing "keys" as no keys.
            if (!keys.empty()) table["keys"] = keys;
            // Member offsets count from the start of the record that holds them, so the root's own
            // offset is added to get a file offset.
            Json rows = Value(member.type, m_image.RootOffset() + member.offset);
            // Counted before the move on the next line, which leaves rows without its contents.
            // The count is added to what the caller's stats already hold, whereas the table count
            // is set.
            stats.rows += rows.size();
            table["rows"] = std::move(rows);
            tables[std::string(member.name)] = std::move(table);
        }
        stats.tables = rootType.memberCount;
        Json doc = Json::object();
        doc["codepage"] = m_image.CodePage();
        // Must stay below the loop: m_types is filled by the TypeName calls made there.
        doc["types"] = m_types;
        doc["tables"] = std::move(tables);
        return doc;
    }

private:
    bool IsRecord(uint32_t t) const { return m_image.Type(t).kind == Kind::Record; }

    // A record type gets a name of its own, declared after the types it uses.
    std::string TypeName(uint32_t t) {
        // A record type used in several places is declared once and shares its name.
        if (auto it = m_names.find(t); it != m_names.end()) return it->second;
        const auto& type = m_image.Type(t);
        Json fields = Json::object();
        for (uint32_t i = 0; i < type.memberCount; ++i) {
            const auto& m = m_image.Member(type.firstMember + i);
            // May call TypeName for a nested record, which adds to m_names and m_types before this
            // type does.
            fields[std::string(m.name)] = TypeText(m.type);
        }
        // The number is taken after the fields are done. For a row holding one new record type,
        // the inner one becomes type1 and the row type2; taken earlier, both would claim type1.
        const std::string name = "type" + std::to_string(m_names.size() + 1);
        m_names[t] = name;
        m_types[name] = std::move(fields);
        return name;
    }

    // Suffixes are added from the inside out: a fixed array of 4 dynamic dword arrays reads
    // "dword[][4]". Resolve in DpcJson.cpp applies them left to right and so arrives at the same
    // nesting.
    std::string TypeText(uint32_t t) {
        const auto& type = m_image.Type(t);
        switch (type.kind) {
            case Kind::Scalar:
                return ScalarName(type.category);
            case Kind::Record:
                return TypeName(t);
            case Kind::FixedArray:
                return TypeText(type.element) + "[" + std::to_string(type.count) + "]";
            case Kind::DynamicArray:
                return TypeText(type.element) + "[]";
        }
        return "byte";
    }

    // Reads a value of type t at a file offset. Records and arrays call it again for their parts,
    // so nested data becomes nested JSON.
    Json Value(uint32_t t, uint32_t offset) {
        const auto& type = m_image.Type(t);
        switch (type.kind) {
            case Kind::Scalar:
                return Scalar(type.category, offset);
            case Kind::Record: {
                Json o = Json::object();
                for (uint32_t i = 0; i < type.memberCount; ++i) {
                    const auto& m = m_image.Member(type.firstMember + i);
                    o[std::string(m.name)] = Value(m.type, offset + m.offset);
                }
                return o;
            }
            case Kind::FixedArray: {
                Json a = Json::array();
                // Elements lie one after another, so the element's size is the step: with size 12
                // and a start of 100, element 2 is read at 124.
                const uint32_t size = m_image.Type(type.element).size;
                for (uint32_t i = 0; i < type.count; ++i) a.push_back(Value(type.element, offset + i * size));
                return a;
            }
            case Kind::DynamicArray: {
                // The elements of a dynamic array lie elsewhere: the image turns what stands at
                // this offset into their position, number and type.
                const auto span = m_image.Array(t, offset);
                Json a = Json::array();
                const uint32_t size = m_image.Type(span.element).size;
                for (uint32_t i = 0; i < span.count; ++i)
                    a.push_back(Value(span.element, span.data + i * size));
                return a;
            }
        }
        return nullptr;
    }

    template <class T>
    T Read(uint32_t offset) const {
        // Zero is the result for an offset whose bytes don't all lie in the file. Copying with
        // memcpy avoids any demand on the alignment of the offset.
        T v{};
        if (m_image.InFile(offset, sizeof v)) std::memcpy(&v, m_image.Bytes() + offset, sizeof v);
        return v;
    }

    Json Scalar(Category c, uint32_t offset) {
        switch (c) {
            case Category::BYTE:
                return Read<uint8_t>(offset);
            case Category::WORD:
                return Read<uint16_t>(offset);
            case Category::DWORD:
            case Category::FLAG:
                return Read<uint32_t>(offset);
            case Category::QWORD:
                return Read<uint64_t>(offset);
            case Category::SBYTE:
                return Read<int8_t>(offset);
            case Category::SWORD:
                return Read<int16_t>(offset);
            // Enums are read as signed and flags as unsigned, so a stored 0xFFFFFFFF is -1 as an
            // enum and 4294967295 as a flag.
            case Category::SDWORD:
            case Category::ENUM:
                return Read<int32_t>(offset);
            case Category::SQWORD:
                return Read<int64_t>(offset);
            case Category::FLOAT:
                return Read<float>(offset);
            case Category::STRING:
            case Category::STRINGA:
                // The field itself holds only a 32-bit file offset; Text follows it.
                return Text(c, Read<uint32_t>(offset));
            default:
                return nullptr;
        }
    }

    // A text is a 32-bit length followed by its units. Reference 0, or a text that would run past
    // the end of the file, gives an empty string and no error.
    std::string Text(Category c, uint32_t ref) {
        if (ref == 0 || !m_image.InFile(ref, 4)) return {};
        const uint32_t length = Read<uint32_t>(ref);
        // The length counts units, not bytes: 5 units take 10 bytes as STRING and 5 as STRINGA.
        const uint32_t unit = c == Category::STRING ? 2 : 1;
        // Worked out in 64 bits, since a length of 0x80000000 times 2 would wrap to 0 in 32 bits
        // and pass the check.
        if (!m_image.InFile(uint64_t(ref) + 4, uint64_t(length) * unit)) return {};
        const std::string_view units(reinterpret_cast<const char*>(m_image.Bytes() + ref + 4), length * unit);
        const int32_t codePage = c == Category::STRING ? kUtf16 : static_cast<int32_t>(m_image.CodePage());
        std::optional<std::string> utf8 = CodePage::ToUtf8(codePage, units);
        if (!utf8) throw DpcError("code page " + std::to_string(codePage) + " is not known");
        return *utf8;
    }

    const Image& m_image;
    // Type index to the name given to it; its size also supplies the next number.
    std::map<uint32_t, std::string> m_names;
    Json m_types = Json::object();
};

}  // namespace

std::string DumpJson(const std::string& path, DumpStats* stats) {
    std::string error;
    std::shared_ptr<const Image> image = Image::Open(path.c_str(), error);
    if (!image) {
        // The caller names the file; the loader's own ": <path>" would name it twice.
        const std::string tail = ": " + path;
        // "bad header: a.dpc" for the path "a.dpc" becomes "bad header". The strict comparison
        // keeps a message made up of the tail alone from being cut to nothing.
        if (error.size() > tail.size() && error.ends_with(tail)) error.resize(error.size() - tail.size());
        throw DpcError(error);
    }
    // Takes the counts when the caller passes no stats, so Dump can write to a reference without a
    // test.
    DumpStats local;
    Dumper dumper(*image);
    return dumper.Dump(stats ? *stats : local).dump(2) + "\n";
}

}  // namespace dpcc
