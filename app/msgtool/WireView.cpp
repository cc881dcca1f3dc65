/*
 * Decodes one binary message against its schema and produces a readable line of text and a JSON
 * value side by side. ViewMessage starts a Reader at the outer structure; Struct reads field
 * headers, and each field goes to Read when its wire type matches the declared one, or to Skip
 * with a note when it does not. Read calls back into Struct for nested structures and into itself
 * for elements. They all advance one shared position, so every byte must be consumed exactly in
 * wire order. A WireError ends the whole decoding, with no partial result.
 */
#include "WireView.h"

#include <cstring>
#include <iomanip>
#include <optional>
#include <sstream>

#include "protocol/MsgCodec.h"

namespace msgtool {
namespace {

using Json = nlohmann::ordered_json;
using orvane::msg::EnumInfo;
using orvane::msg::FieldInfo;
using orvane::msg::SchemaInfo;
using orvane::msg::StructInfo;

// The values are the type bytes found in the data, so they must not be renumbered. kStop ends a
// structure's field list and is not the type of a value.
enum Wire : std::uint8_t {
    kStop = 0,
    kBool = 2,
    kByte = 3,
    kDouble = 4,
    kI16 = 6,
    kI32 = 8,
    kI64 = 10,
    kString = 11,
    kStruct = 12,
    kMap = 13,
    kSet = 14,
    kList = 15,
};

// Bounds the recursion of Struct, Read and Skip, whose nesting is driven by the input. Depth 64 is
// still accepted and 65 throws.
constexpr int kMaxDepth = 64;

// A declared type taken apart: args holds one element type for a list or set, key and value types
// for a map, and is empty for a plain name.
struct Type {
    std::string name;
    std::vector<Type> args;
};

// Recursive descent that leaves pos just past the type it read. For "map<i32,list<string>>" the
// outer call reads "map", gets "i32" up to the comma, then "list<string>" with its own ">", and
// finally consumes the last ">". Spaces are not skipped and would become part of a name.
Type ParseType(const std::string& text, std::size_t& pos) {
    Type t;
    const std::size_t start = pos;
    while (pos < text.size() && text[pos] != '<' && text[pos] != ',' && text[pos] != '>') ++pos;
    t.name = text.substr(start, pos - start);
    if (pos < text.size() && text[pos] == '<') {
        do {
            ++pos;
            t.args.push_back(ParseType(text, pos));
        } while (pos < text.size() && text[pos] == ',');
        if (pos >= text.size() || text[pos] != '>')
            throw WireError("bad type spelling in the schema: " + text);
        ++pos;
    }
    return t;
}

Type ParseType(const std::string& text) {
    std::size_t pos = 0;
    return ParseType(text, pos);
}

// Gives the wire type expected for a declared type. Enums travel as i32 and "binary" shares the
// string code. An unknown name gives -1, which no byte read by U8 can equal, so such a field is
// treated as a mismatch and skipped.
int WireOf(const Type& t) {
    static const std::pair<const char*, int> kBase[] = {
        {"bool", kBool}, {"byte", kByte},     {"i16", kI16},       {"i32", kI32},
        {"i64", kI64},   {"double", kDouble}, {"string", kString}, {"binary", kString},
        {"list", kList}, {"set", kSet},       {"map", kMap},
    };
    for (const auto& [name, code] : kBase)
        if (t.name == name) return code;
    if (SchemaInfo::FindEnum(t.name)) return kI32;
    if (SchemaInfo::FindStruct(t.name)) return kStruct;
    return -1;
}

const char* WireName(int w) {
    switch (w) {
        case kBool:
            return "bool";
        case kByte:
            return "byte";
        case kDouble:
            return "double";
        case kI16:
            return "i16";
        case kI32:
            return "i32";
        case kI64:
            return "i64";
        case kString:
            return "string";
        case kStruct:
            return "struct";
        case kMap:
            return "map";
        case kSet:
            return "set";
        case kList:
            return "list";
    }
    return "unknown";
}

std::string Quote(const std::string& s) {
    std::string out = "\"";
    // The unsigned type keeps bytes from 0x80 up out of the control-character test, so UTF-8 text
    // passes through unchanged. A newline becomes \x0A.
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7F) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

std::string Hex(const std::string& bytes) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        // The high four bits come first, so the byte 0x3F gives "3F".
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// One decoded value in both output forms. Containers build the two together from the same child
// values, so they stay in step.
struct Value {
    std::string text;
    Json json;
};

// A cursor over a buffer it does not own, so the data must outlive it. m_pos does not pass m_size:
// each advance comes after a check of the bytes left. The where strings carry the path to the
// current value, such as "Msg.items[2].id", for notes and errors.
class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

    std::size_t pos() const { return m_pos; }
    std::vector<std::string> notes;

    // Reads fields until the stop byte. With 08 00 01 00 00 00 05 00, the type byte is 8 (i32),
    // the id is 1, the value is 5, and the final 00 ends the structure.
    Value Struct(const StructInfo& cls, const std::string& where, int depth) {
        if (depth > kMaxDepth) throw WireError(where + ": nested deeper than " + std::to_string(kMaxDepth));
        Value v;
        v.json = Json::object();
        v.text = std::string(cls.name) + "(";
        // Indexed by the field's place in the schema, not by its id, since ids may have gaps or be
        // negative.
        std::vector<bool> seen(cls.fieldCount, false);
        bool first = true;
        for (;;) {
            const int wire = U8(where);
            // The stop byte has no id after it, so this test must come before the two id bytes are
            // read.
            if (wire == kStop) break;
            const std::int16_t id = static_cast<std::int16_t>(BigEndian(2, where));
            const FieldInfo* f = nullptr;
            unsigned index = 0;
            for (unsigned i = 0; i < cls.fieldCount; ++i)
                if (cls.fields[i].id == id) {
                    f = &cls.fields[i];
                    index = i;
                }
            std::optional<Type> type;
            if (f) type = ParseType(f->type);
            if (!f || WireOf(*type) != wire) {
                const std::string at = where + "." + (f ? std::string(f->name) : "#" + std::to_string(id));
                notes.push_back(at + ": " +
                                (f ? std::string("sent as ") + WireName(wire) + ", declared " + f->type
                                   : std::string("not in the schema (") + WireName(wire) + ")") +
                                "; skipped as the class skips it");
                // The type sent, not the declared one, decides how many bytes to pass over;
                // otherwise the next field header would be read from the wrong place. The field is
                // not marked as seen, so a required field sent with another type is later reported
                // as missing.
                Skip(wire, at, depth + 1);
                continue;
            }
            seen[index] = true;
            Value fv = Read(*type, wire, where + "." + f->name, depth + 1);
            v.text += (first ? "" : ", ") + std::string(f->name) + ": " + fv.text;
            // A field sent twice appears twice in the text, while the JSON object keeps the last
            // value.
            v.json[f->name] = std::move(fv.json);
            first = false;
        }
        for (unsigned i = 0; i < cls.fieldCount; ++i)
            if (cls.fields[i].required && !seen[i])
                throw WireError(where + ": the required field '" + cls.fields[i].name + "' (" +
                                std::to_string(cls.fields[i].id) + ", " + cls.fields[i].type +
                                ") is missing");
        v.text += ")";
        return v;
    }

private:
    void Need(std::size_t n, const std::string& where) {
        // Written as a subtraction because m_pos <= m_size holds, so it cannot wrap, whereas m_pos
        // + n could.
        if (m_size - m_pos < n)
            throw WireError(where + ": the data ends after " + std::to_string(m_size) + " bytes, " +
                            std::to_string(n) + " more expected");
    }
    // Returns int so that the byte compares directly with the Wire codes and with the -1 of
    // WireOf.
    int U8(const std::string& where) {
        Need(1, where);
        return m_data[m_pos++];
    }
    std::uint64_t BigEndian(int n, const std::string& where) {
        Need(static_cast<std::size_t>(n), where);
        std::uint64_t v = 0;
        // Each step moves the earlier bytes up by eight bits: 01 02 gives 1, then 1 * 256 + 2 =
        // 258. The result does not depend on the machine's byte order, and callers cast it to the
        // signed type they need.
        for (int i = 0; i < n; ++i) v = (v << 8) | m_data[m_pos++];
        return v;
    }
    // Serves both element counts and string lengths. FF FF FF FF reads as -1 and is refused. For a
    // map the limit is loose, as each entry needs at least two bytes; the reads of the entries
    // catch the rest.
    std::int32_t Count(const std::string& where) {
        const auto n = static_cast<std::int32_t>(BigEndian(4, where));
        if (n < 0) throw WireError(where + ": negative size " + std::to_string(n));
        // Every element takes at least one byte: a count beyond the data is a lie.
        if (static_cast<std::size_t>(n) > m_size - m_pos)
            throw WireError(where + ": " + std::to_string(n) + " elements announced, " +
                            std::to_string(m_size - m_pos) + " bytes left");
        return n;
    }
    std::string Bytes(const std::string& where) {
        const std::int32_t n = Count(where);
        // Count has already checked that n bytes are left, so no further check is needed before
        // copying.
        std::string s(reinterpret_cast<const char*>(m_data + m_pos), static_cast<std::size_t>(n));
        m_pos += static_cast<std::size_t>(n);
        return s;
    }

    // The caller must have matched wire with WireOf(t). The wire type picks the decoding, and the
    // declared name then separates what shares a code: an enum from a plain i32, and binary from a
    // string.
    Value Read(const Type& t, int wire, const std::string& where, int depth) {
        if (depth > kMaxDepth) throw WireError(where + ": nested deeper than " + std::to_string(kMaxDepth));
        Value v;
        const std::string& n = t.name;
        switch (wire) {
            case kBool: {
                const bool b = U8(where) != 0;
                return {b ? "true" : "false", b};
            }
            case kByte: {
                const auto x = static_cast<std::int8_t>(U8(where));
                return {std::to_string(x), x};
            }
            case kI16: {
                const auto x = static_cast<std::int16_t>(BigEndian(2, where));
                return {std::to_string(x), x};
            }
            case kI32: {
                const auto x = static_cast<std::int32_t>(BigEndian(4, where));
                if (const EnumInfo* e = SchemaInfo::FindEnum(n)) {
                    for (unsigned i = 0; i < e->memberCount; ++i)
                        if (e->members[i].value == x) return {e->members[i].name, e->members[i].name};
                    // An unknown enum number is not an error: the number is kept in both forms and
                    // a note records where it was found.
                    notes.push_back(where + ": " + std::to_string(x) + " is not a member of " + n);
                    return {std::to_string(x) + " (not a " + n + ")", x};
                }
                return {std::to_string(x), x};
            }
            case kI64: {
                const auto x = static_cast<std::int64_t>(BigEndian(8, where));
                return {std::to_string(x), x};
            }
            case kDouble: {
                const std::uint64_t bits = BigEndian(8, where);
                double d;
                // Copying the bits reinterprets them as a double without breaking the aliasing
                // rules. Seventeen significant digits are enough to read the same double back.
                std::memcpy(&d, &bits, sizeof d);
                std::ostringstream s;
                s << std::setprecision(17) << d;
                return {s.str(), d};
            }
            case kString: {
                const std::string s = Bytes(where);
                if (n == "binary") return {"0x" + Hex(s), Hex(s)};
                return {Quote(s), Json(s)};
            }
            case kStruct: {
                const StructInfo* s = SchemaInfo::FindStruct(n);
                if (!s) throw WireError(where + ": unknown structure " + n);
                // The depth is passed on unchanged, because the caller has already added one for
                // this value. A nested structure thus costs one level, not two.
                return Struct(*s, where, depth);
            }
            case kList:
            case kSet: {
                const int elem = U8(where);
                const std::int32_t count = Count(where);
                const Type& et = t.args.at(0);
                // Unlike a mismatched field, a mismatched element type is not skipped but ends the
                // decoding, and this holds for an empty list as well.
                if (elem != WireOf(et))
                    throw WireError(where + ": elements sent as " + WireName(elem) + ", declared " + et.name);
                v.json = Json::array();
                v.text = "[";
                for (std::int32_t i = 0; i < count; ++i) {
                    Value e = Read(et, elem, where + "[" + std::to_string(i) + "]", depth + 1);
                    v.text += (i ? ", " : "") + e.text;
                    v.json.push_back(std::move(e.json));
                }
                v.text += "]";
                return v;
            }
            case kMap: {
                const int kw = U8(where), vw = U8(where);
                const std::int32_t count = Count(where);
                const Type& kt = t.args.at(0);
                const Type& vt = t.args.at(1);
                // The type bytes matter only when entries follow, so an empty map is accepted
                // whatever codes it carries.
                if (count > 0 && (kw != WireOf(kt) || vw != WireOf(vt)))
                    throw WireError(where + ": entries sent as " + WireName(kw) + "/" + WireName(vw) +
                                    ", declared " + kt.name + "/" + vt.name);
                v.json = Json::array();
                v.text = "{";
                for (std::int32_t i = 0; i < count; ++i) {
                    const std::string at = where + "{" + std::to_string(i) + "}";
                    Value k = Read(kt, kw, at, depth + 1);
                    Value x = Read(vt, vw, at, depth + 1);
                    v.text += (i ? ", " : "") + k.text + ": " + x.text;
                    // Entries become [key, value] pairs because JSON object keys must be strings.
                    // The array also keeps the wire order and repeated keys.
                    v.json.push_back(Json::array({std::move(k.json), std::move(x.json)}));
                }
                v.text += "}";
                return v;
            }
        }
        throw WireError(where + ": unknown wire type " + std::to_string(wire));
    }

    // Passes over a value by its wire type alone, without the schema. It still has to walk into
    // structures and containers, since their total length is not stored. An unknown code throws,
    // because its size cannot be known.
    void Skip(int wire, const std::string& where, int depth) {
        if (depth > kMaxDepth) throw WireError(where + ": nested deeper than " + std::to_string(kMaxDepth));
        switch (wire) {
            case kBool:
            case kByte:
                Need(1, where);
                m_pos += 1;
                return;
            case kI16:
                Need(2, where);
                m_pos += 2;
                return;
            case kI32:
                Need(4, where);
                m_pos += 4;
                return;
            case kI64:
            case kDouble:
                Need(8, where);
                m_pos += 8;
                return;
            case kString:
                // Called for its effect on m_pos; the returned copy is dropped.
                Bytes(where);
                return;
            case kStruct:
                for (;;) {
                    const int w = U8(where);
                    if (w == kStop) return;
                    // The field id has to be consumed but is not needed, since the type byte alone
                    // gives the size of what follows.
                    BigEndian(2, where);
                    Skip(w, where, depth + 1);
                }
            case kList:
            case kSet: {
                const int elem = U8(where);
                const std::int32_t count = Count(where);
                for (std::int32_t i = 0; i < count; ++i) Skip(elem, where, depth + 1);
                return;
            }
            case kMap: {
                const int kw = U8(where), vw = U8(where);
                const std::int32_t count = Count(where);
                for (std::int32_t i = 0; i < count; ++i) {
                    Skip(kw, where, depth + 1);
                    Skip(vw, where, depth + 1);
                }
                return;
            }
        }
        throw WireError(where + ": unknown wire type " + std::to_string(wire));
    }

    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
};

}  // namespace

WireView ViewMessage(const StructInfo& cls, const std::uint8_t* data, std::size_t size) {
    Reader r(data, size);
    Value v = r.Struct(cls, cls.name, 0);
    WireView view;
    view.text = std::move(v.text);
    view.json = std::move(v.json);
    // Decoding ends at the outer stop byte, so consumed can be less than size. Bytes after it are
    // not an error here; the caller can compare the two numbers.
    view.consumed = r.pos();
    view.notes = std::move(r.notes);
    return view;
}

}  // namespace msgtool
