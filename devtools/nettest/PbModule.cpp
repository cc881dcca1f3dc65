/*
 * Encodes Lua tables to protobuf bytes and decodes them back, driven by schemas loaded at run
 * time. luaopen_pb puts one Schemas object in a userdata and hands it to the module functions as
 * an upvalue, so they share it. load reads a FileDescriptorSet with the same Decoder that serves
 * decode, using a small built-in schema, and turns the resulting tables into Message and Enum
 * records. encode and decode find a message by name and walk its fields or bytes. Failures travel
 * as exceptions; load returns them as false and a message, encode and decode raise script errors.
 */
#include "devtools/nettest/PbModule.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Orvane::Network::Test {

namespace {

// The numbers are those of FieldDescriptorProto.Type, and a loaded type number is compared with
// them directly. The order must therefore stay as it is, including kGroup, which loading rejects.
enum Type {
    kDouble = 1,
    kFloat,
    kInt64,
    kUint64,
    kInt32,
    kFixed64,
    kFixed32,
    kBool,
    kString,
    kGroup,
    kMessage,
    kBytes,
    kUint32,
    kEnum,
    kSfixed32,
    kSfixed64,
    kSint32,
    kSint64
};

struct Field {
    std::string name;
    int number = 0;
    int type = 0;
    bool repeated = false;
    bool packed = false;
    std::string typeName;  // message or enum, without the leading dot
};

// Encoding walks `fields` in the order they were added, and decoding finds a field by its number.
// byNumber holds positions rather than pointers, so it stays valid when the vector grows.
struct Message {
    std::vector<Field> fields;
    std::map<int, std::size_t> byNumber;
    // Set for the entry type that protobuf generates for a map field. Such a field is a plain
    // key-to-value table in Lua instead of an array of entries.
    bool mapEntry = false;
    void Add(Field f) {
        byNumber[f.number] = fields.size();
        fields.push_back(std::move(f));
    }
};

// byName serves encoding and byNumber serves decoding.
struct Enum {
    std::map<std::string, int, std::less<>> byName;
    std::map<int, std::string> byNumber;
};

// Keys are full names without the leading dot. The transparent std::less<> lets a string_view be
// looked up without building a string.
struct Schemas {
    std::map<std::string, Message, std::less<>> messages;
    std::map<std::string, Enum, std::less<>> enums;
};

constexpr const char* kDescriptorPrefix = "google.protobuf.";

// Descriptors write type names as ".pkg.Msg" while the maps hold "pkg.Msg"; both spellings end up
// the same here. The result is a view into the argument, so it must not outlive that text.
std::string_view Canonical(std::string_view name) {
    return !name.empty() && name[0] == '.' ? name.substr(1) : name;
}

// Gives the low three bits of a field's tag: 0 for a varint, 1 for eight bytes, 2 for a length and
// its bytes, 5 for four bytes.
int WireType(int type) {
    switch (type) {
        case kDouble:
        case kFixed64:
        case kSfixed64:
            return 1;
        case kString:
        case kMessage:
        case kBytes:
            return 2;
        case kFloat:
        case kFixed32:
        case kSfixed32:
            return 5;
        default:
            return 0;
    }
}

// Packing joins values without tags, so it suits only kinds whose end can be told from the bytes
// themselves, not strings, bytes or messages.
bool Packable(int type) {
    return WireType(type) != 2 && type != kGroup;
}

// The part of descriptor.proto that loading reads.
void AddDescriptorSchema(Schemas& s) {
    // A type name is given only for message fields and gets the descriptor prefix, so that
    // MessageOf finds it like any loaded type.
    auto field = [](const char* name, int number, int type, bool repeated = false,
                    const char* typeName = "") {
        Field f;
        f.name = name;
        f.number = number;
        f.type = type;
        f.repeated = repeated;
        if (*typeName) f.typeName = std::string(kDescriptorPrefix) + typeName;
        return f;
    };
    auto add = [&s](const char* name, std::vector<Field> fields) {
        Message& m = s.messages[std::string(kDescriptorPrefix) + name];
        for (Field& f : fields) m.Add(std::move(f));
    };
    add("FileDescriptorSet", {field("file", 1, kMessage, true, "FileDescriptorProto")});
    add("FileDescriptorProto",
        {field("name", 1, kString), field("package", 2, kString), field("dependency", 3, kString, true),
         field("message_type", 4, kMessage, true, "DescriptorProto"),
         field("enum_type", 5, kMessage, true, "EnumDescriptorProto"), field("syntax", 12, kString)});
    add("DescriptorProto",
        {field("name", 1, kString), field("field", 2, kMessage, true, "FieldDescriptorProto"),
         field("nested_type", 3, kMessage, true, "DescriptorProto"),
         field("enum_type", 4, kMessage, true, "EnumDescriptorProto"),
         field("options", 7, kMessage, false, "MessageOptions")});
    add("MessageOptions", {field("map_entry", 7, kBool)});
    // Label and type are enumerations in descriptor.proto but are declared kInt32 here. Both are
    // varints on the wire, and this way the decoder yields numbers, which LoadMessage needs,
    // instead of looking for enum names.
    add("FieldDescriptorProto",
        {field("name", 1, kString), field("number", 3, kInt32), field("label", 4, kInt32),
         field("type", 5, kInt32), field("type_name", 6, kString),
         field("options", 8, kMessage, false, "FieldOptions")});
    add("FieldOptions", {field("packed", 2, kBool)});
    add("EnumDescriptorProto",
        {field("name", 1, kString), field("value", 2, kMessage, true, "EnumValueDescriptorProto")});
    add("EnumValueDescriptorProto", {field("name", 1, kString), field("number", 2, kInt32)});
}

// Works only in a function registered by luaopen_pb, which binds the Schemas userdata as first
// upvalue.
Schemas& SchemasOf(lua_State* L) {
    return *static_cast<Schemas*>(lua_touserdata(L, lua_upvalueindex(1)));
}

// Accepts a name with or without the leading dot. The reference points into the map, so it must
// not be used after the schemas are replaced or cleared.
const Message& MessageOf(const Schemas& s, std::string_view name) {
    auto it = s.messages.find(Canonical(name));
    if (it == s.messages.end()) throw std::runtime_error("type '" + std::string(name) + "' does not exist");
    return it->second;
}

// --- encoding -----------------------------------------------------------------------------

void PutVarint(std::string& out, std::uint64_t v) {
    while (v >= 0x80) {
        out += static_cast<char>((v & 0x7F) | 0x80);
        v >>= 7;
    }
    out += static_cast<char>(v);
}

template <class T>
void PutFixed(std::string& out, T v) {
    char bytes[sizeof(T)];
    std::memcpy(bytes, &v, sizeof(T));  // little-endian hosts only, as the wire format
    out.append(bytes, sizeof(T));
}

// Walks the schema rather than the table, so fields come out in schema order and table keys that
// the schema does not name are ignored. Values are addressed by absolute stack index, because the
// stack grows while they are written.
class Encoder {
public:
    Encoder(lua_State* L, const Schemas& s) : m_L(L), m_s(s) {}

    // The message at stack index idx (a table).
    void Write(const Message& m, int idx, std::string& out) {
        if (!lua_istable(m_L, idx)) throw std::runtime_error("table expected");
        for (const Field& f : m.fields) {
            lua_getfield(m_L, idx, f.name.c_str());
            const int v = lua_gettop(m_L);
            // A nil field is left out of the output altogether; no default value is written for
            // it.
            if (!lua_isnil(m_L, v)) WriteField(f, v, out);
            // Restores the stack to its height before the field, whatever WriteField left above
            // it.
            lua_settop(m_L, v - 1);
        }
    }

private:
    void WriteField(const Field& f, int v, std::string& out) {
        const Message* target = f.type == kMessage ? &MessageOf(m_s, f.typeName) : nullptr;
        // Map fields are also marked repeated in a descriptor, so this test has to come before the
        // array handling.
        if (target && target->mapEntry) return MapField(f, *target, v, out);
        if (!f.repeated) return Tagged(f, v, out);
        if (!lua_istable(m_L, v))
            throw std::runtime_error("table expected for repeated field '" + f.name + "'");
        const int n = static_cast<int>(lua_objlen(m_L, v));
        if (f.packed && Packable(f.type)) {
            // An empty packed array writes nothing, not even a tag with length zero.
            if (n == 0) return;
            // The length stands before the values but is known only after they are written, so
            // they are collected in a separate buffer. Nested messages and map entries are handled
            // the same way.
            std::string body;
            for (int i = 1; i <= n; ++i) {
                lua_rawgeti(m_L, v, i);
                WriteValue(f, lua_gettop(m_L), body);
                lua_pop(m_L, 1);
            }
            PutVarint(out, (static_cast<std::uint64_t>(f.number) << 3) | 2);
            PutVarint(out, body.size());
            out += body;
            return;
        }
        for (int i = 1; i <= n; ++i) {
            lua_rawgeti(m_L, v, i);
            Tagged(f, lua_gettop(m_L), out);
            lua_pop(m_L, 1);
        }
    }

    // Writes each pair of the Lua table as a small message with the key as field 1 and the value
    // as field 2. The order of the pairs is that of lua_next, which is unspecified, so equal
    // tables need not give equal bytes.
    void MapField(const Field& f, const Message& entry, int v, std::string& out) {
        if (!lua_istable(m_L, v)) throw std::runtime_error("table expected for map field '" + f.name + "'");
        auto key = entry.byNumber.find(1), value = entry.byNumber.find(2);
        if (key == entry.byNumber.end() || value == entry.byNumber.end())
            throw std::runtime_error("map entry of '" + f.name + "' lacks its key or value");
        lua_pushnil(m_L);
        while (lua_next(m_L, v)) {
            const int val = lua_gettop(m_L);
            std::string body;
            Tagged(entry.fields[key->second], val - 1, body);
            Tagged(entry.fields[value->second], val, body);
            PutVarint(out, (static_cast<std::uint64_t>(f.number) << 3) | 2);
            PutVarint(out, body.size());
            out += body;
            // Only the value is popped; the key has to stay on top for the next lua_next.
            lua_pop(m_L, 1);
        }
    }

    void Tagged(const Field& f, int v, std::string& out) {
        // The tag is the field number shifted left by three, with the wire type below it: field 1
        // holding a string gives 8 + 2, the byte 0A.
        PutVarint(out, (static_cast<std::uint64_t>(f.number) << 3) | static_cast<unsigned>(WireType(f.type)));
        WriteValue(f, v, out);
    }

    std::int64_t Integer(const Field& f, int v) {
        if (!lua_isnumber(m_L, v)) throw std::runtime_error("number expected for field '" + f.name + "'");
        return static_cast<std::int64_t>(lua_tonumber(m_L, v));
    }

    void WriteValue(const Field& f, int v, std::string& out) {
        switch (f.type) {
            case kInt32:
            case kInt64:
            case kUint32:
            case kUint64:
                // A negative number is widened to 64 bits first, so -1 takes ten bytes even in an
                // int32 field.
                return PutVarint(out, static_cast<std::uint64_t>(Integer(f, v)));
            case kSint32:
            case kSint64: {
                const std::int64_t n = Integer(f, v);
                // Zigzag puts the sign in the lowest bit so that small negatives stay short: 0,
                // -1, 1, -2 become 0, 1, 2, 3.
                return PutVarint(out,
                                 (static_cast<std::uint64_t>(n) << 1) ^ static_cast<std::uint64_t>(n >> 63));
            }
            case kBool:
                return PutVarint(out, lua_toboolean(m_L, v) ? 1 : 0);
            case kEnum:
                return PutVarint(out, static_cast<std::uint64_t>(static_cast<std::int64_t>(EnumValue(f, v))));
            case kFixed32:
                return PutFixed(out, static_cast<std::uint32_t>(Integer(f, v)));
            case kSfixed32:
                return PutFixed(out, static_cast<std::int32_t>(Integer(f, v)));
            case kFixed64:
                return PutFixed(out, static_cast<std::uint64_t>(Integer(f, v)));
            case kSfixed64:
                return PutFixed(out, Integer(f, v));
            case kFloat:
                return PutFixed(out, static_cast<float>(lua_tonumber(m_L, v)));
            case kDouble:
                return PutFixed(out, static_cast<double>(lua_tonumber(m_L, v)));
            case kString:
            case kBytes: {
                if (!lua_isstring(m_L, v))
                    throw std::runtime_error("string expected for field '" + f.name + "'");
                std::size_t len = 0;
                // The explicit length keeps zero bytes inside the string, which kBytes fields may
                // well contain.
                const char* s = lua_tolstring(m_L, v, &len);
                PutVarint(out, len);
                out.append(s, len);
                return;
            }
            case kMessage: {
                std::string body;
                Write(MessageOf(m_s, f.typeName), v, body);
                PutVarint(out, body.size());
                out += body;
                return;
            }
            default:
                throw std::runtime_error("field '" + f.name + "' has a kind this module does not write");
        }
    }

    int EnumValue(const Field& f, int v) {
        // The actual Lua type is tested, not convertibility, so the string "5" is looked up as a
        // name. A number is written without a lookup, which lets values the schema does not know
        // pass through.
        if (lua_type(m_L, v) == LUA_TNUMBER) return static_cast<int>(lua_tointeger(m_L, v));
        auto e = m_s.enums.find(Canonical(f.typeName));
        const char* name = lua_tostring(m_L, v);
        if (e == m_s.enums.end() || !name)
            throw std::runtime_error("unknown value for enum field '" + f.name + "'");
        auto it = e->second.byName.find(name);
        if (it == e->second.byName.end())
            throw std::runtime_error("'" + std::string(name) + "' is not a value of " + f.typeName);
        return it->second;
    }

    lua_State* m_L;
    const Schemas& m_s;
};

// --- decoding -----------------------------------------------------------------------------

class Decoder {
public:
    Decoder(lua_State* L, const Schemas& s) : m_L(L), m_s(s) {}

    // Pushes the message read from [p, end) as a new table.
    void Read(const Message& m, const char* p, const char* end, int depth = 0) {
        // The outermost message has depth 0 and each nested one adds 1, so input cannot drive the
        // recursion beyond depth 64.
        if (depth > 64) throw std::runtime_error("message nested too deeply");
        lua_newtable(m_L);
        const int t = lua_gettop(m_L);
        while (p < end) {
            const std::uint64_t key = Varint(p, end);
            const int number = static_cast<int>(key >> 3);
            const int wire = static_cast<int>(key & 7);
            auto at = m.byNumber.find(number);
            if (at == m.byNumber.end()) {
                // A field the schema lacks is stepped over by its wire type alone, so data written
                // with a newer schema can still be read.
                Skip(wire, p, end);
                continue;
            }
            const Field& f = m.fields[at->second];
            // A packed run is accepted whether or not the schema says packed; a single value with
            // its own tag takes the path below. Both forms can occur for the same field and append
            // to the same array.
            if (f.repeated && wire == 2 && Packable(f.type)) {
                const char* stop = Span(p, end);
                // The start is copied to q at once, because m_spanStart holds only the result of
                // the latest Span call.
                for (const char* q = m_spanStart; q < stop;) {
                    ReadValue(f, WireType(f.type), q, stop, depth);
                    Append(t, f);
                }
                continue;
            }
            if (wire != WireType(f.type))
                throw std::runtime_error("field '" + f.name + "' has the wrong wire type");
            ReadValue(f, wire, p, end, depth);
            // By now the decoded value is on top of the stack. Each of the three branches takes it
            // off again, so the loop goes on with the table t on top.
            const Message* target = f.type == kMessage ? &MessageOf(m_s, f.typeName) : nullptr;
            if (target && target->mapEntry) {
                StoreEntry(t, f, *target);
            } else if (f.repeated) {
                Append(t, f);
            } else {
                lua_setfield(m_L, t, f.name.c_str());
            }
        }
    }

private:
    std::uint64_t Varint(const char*& p, const char* end) {
        std::uint64_t v = 0;
        // Shifts run from 0 to 63 in steps of seven, so a number may take at most ten bytes; a
        // tenth byte that still asks for more is an error.
        for (int shift = 0; shift < 64; shift += 7) {
            if (p >= end) throw std::runtime_error("message ends inside a number");
            const auto b = static_cast<unsigned char>(*p++);
            v |= static_cast<std::uint64_t>(b & 0x7F) << shift;
            if (!(b & 0x80)) return v;
        }
        throw std::runtime_error("number too long");
    }
    const char* Span(const char*& p, const char* end) {
        const std::uint64_t len = Varint(p, end);
        // The length is compared with the bytes that remain before p moves, so a huge length
        // cannot carry the pointer past the end.
        if (len > static_cast<std::uint64_t>(end - p))
            throw std::runtime_error("field runs past the message");
        const char* start = p;
        p += len;
        // Span has two results: it returns the end of the run, which is also the new p, and leaves
        // the start in m_spanStart for the caller to pick up.
        m_spanStart = start;
        return p;
    }
    template <class T>
    T Fixed(const char*& p, const char* end) {
        if (end - p < static_cast<std::ptrdiff_t>(sizeof(T)))
            throw std::runtime_error("message ends inside a value");
        T v;
        // Copying avoids a misaligned read, since a value can begin at any byte of the message.
        std::memcpy(&v, p, sizeof(T));
        p += sizeof(T);
        return v;
    }
    void Skip(int wire, const char*& p, const char* end) {
        switch (wire) {
            case 0:
                Varint(p, end);
                return;
            case 1:
                Fixed<std::uint64_t>(p, end);
                return;
            case 2:
                Span(p, end);
                return;
            case 5:
                Fixed<std::uint32_t>(p, end);
                return;
            default:
                throw std::runtime_error("unsupported wire type " + std::to_string(wire));
        }
    }

    // Pushes one value of f.
    void ReadValue(const Field& f, int wire, const char*& p, const char* end, int depth) {
        if (wire == 2) {
            const char* stop = Span(p, end);
            // Saved before the nested Read, whose own Span calls overwrite m_spanStart.
            const char* start = m_spanStart;
            if (f.type == kMessage) {
                p = stop;
                return Read(MessageOf(m_s, f.typeName), start, stop, depth + 1);
            }
            lua_pushlstring(m_L, start, static_cast<std::size_t>(stop - start));
            return;
        }
        switch (f.type) {
            case kInt32:
                // The full 64-bit varint is read and then cut to 32 bits, which turns the ten-byte
                // form of a negative int32 back into that number.
                return lua_pushnumber(m_L, static_cast<std::int32_t>(Varint(p, end)));
            case kInt64:
                return lua_pushnumber(m_L,
                                      static_cast<lua_Number>(static_cast<std::int64_t>(Varint(p, end))));
            case kUint32:
                return lua_pushnumber(m_L, static_cast<std::uint32_t>(Varint(p, end)));
            case kUint64:
                return lua_pushnumber(m_L, static_cast<lua_Number>(Varint(p, end)));
            case kSint32:
            case kSint64: {
                const std::uint64_t z = Varint(p, end);
                // Reverses the zigzag: z = 3 gives 1 ^ -1 = -2, and z = 4 gives 2 ^ 0 = 2.
                const auto n = static_cast<std::int64_t>(z >> 1) ^ -static_cast<std::int64_t>(z & 1);
                return lua_pushnumber(m_L, static_cast<lua_Number>(n));
            }
            case kBool:
                return lua_pushboolean(m_L, Varint(p, end) != 0);
            case kEnum: {
                // A known number becomes its name and an unknown one stays a number. EnumValue
                // accepts both forms, so a decoded table can be encoded again.
                const auto n = static_cast<int>(static_cast<std::int64_t>(Varint(p, end)));
                auto e = m_s.enums.find(Canonical(f.typeName));
                if (e != m_s.enums.end())
                    if (auto it = e->second.byNumber.find(n); it != e->second.byNumber.end())
                        return lua_pushstring(m_L, it->second.c_str());
                return lua_pushnumber(m_L, n);
            }
            case kFixed32:
                return lua_pushnumber(m_L, Fixed<std::uint32_t>(p, end));
            case kSfixed32:
                return lua_pushnumber(m_L, Fixed<std::int32_t>(p, end));
            case kFloat:
                return lua_pushnumber(m_L, Fixed<float>(p, end));
            case kFixed64:
                return lua_pushnumber(m_L, static_cast<lua_Number>(Fixed<std::uint64_t>(p, end)));
            case kSfixed64:
                return lua_pushnumber(m_L, static_cast<lua_Number>(Fixed<std::int64_t>(p, end)));
            case kDouble:
                return lua_pushnumber(m_L, Fixed<double>(p, end));
            default:
                throw std::runtime_error("field '" + f.name + "' has a kind this module does not read");
        }
    }

    // Appends the value on top to the array field f of table t.
    void Append(int t, const Field& f) {
        lua_getfield(m_L, t, f.name.c_str());
        if (!lua_istable(m_L, -1)) {
            lua_pop(m_L, 1);
            lua_newtable(m_L);
            // One reference goes into t and the other stays on the stack, so both paths continue
            // with the array on top.
            lua_pushvalue(m_L, -1);
            lua_setfield(m_L, t, f.name.c_str());
        }
        lua_insert(m_L, -2);  // array, value
        // The new index is the current length plus one, so a third value lands at 3. lua_rawseti
        // pops the value, and the array is popped after it.
        lua_rawseti(m_L, -2, static_cast<int>(lua_objlen(m_L, -2)) + 1);
        lua_pop(m_L, 1);
    }

    // The map entry on top goes into the table field f of t as key = value.
    void StoreEntry(int t, const Field& f, const Message& entry) {
        const int e = lua_gettop(m_L);
        lua_getfield(m_L, t, f.name.c_str());
        if (!lua_istable(m_L, -1)) {
            lua_pop(m_L, 1);
            lua_newtable(m_L);
            lua_pushvalue(m_L, -1);
            lua_setfield(m_L, t, f.name.c_str());
        }
        const auto key = entry.byNumber.find(1), value = entry.byNumber.find(2);
        if (key != entry.byNumber.end() && value != entry.byNumber.end()) {
            lua_getfield(m_L, e, entry.fields[key->second].name.c_str());
            // lua_settable raises an error for a nil key, so an entry without a key is dropped
            // here. When a key comes twice, the later value replaces the earlier one.
            if (!lua_isnil(m_L, -1)) {
                lua_getfield(m_L, e, entry.fields[value->second].name.c_str());
                lua_settable(m_L, -3);
            } else {
                lua_pop(m_L, 1);
            }
        }
        // Removes the field table and the decoded entry together, leaving t on top as Read
        // expects.
        lua_settop(m_L, e - 1);
    }

    lua_State* m_L;
    const Schemas& m_s;
    const char* m_spanStart = nullptr;
};

// --- loading ------------------------------------------------------------------------------

std::string StringField(lua_State* L, int t, const char* name) {
    lua_getfield(L, t, name);
    // The text is copied before the pop, since Lua may free the string once nothing refers to it.
    // A missing field gives an empty string.
    std::string s = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
    lua_pop(L, 1);
    return s;
}
int IntField(lua_State* L, int t, const char* name) {
    lua_getfield(L, t, name);
    // lua_tointeger gives 0 for nil, so an absent number reads as 0.
    const int v = static_cast<int>(lua_tointeger(L, -1));
    lua_pop(L, 1);
    return v;
}
// Calls f(index) for each element of the array field `name` of table t.
template <class F>
void EachOf(lua_State* L, int t, const char* name, F&& f) {
    lua_getfield(L, t, name);
    // The absolute index stays right while the callback pushes values, and the final settop
    // restores the stack. A missing or non-table field gives no calls.
    const int list = lua_gettop(L);
    if (lua_istable(L, list))
        for (int i = 1; i <= static_cast<int>(lua_objlen(L, list)); ++i) {
            lua_rawgeti(L, list, i);
            f(lua_gettop(L));
            lua_pop(L, 1);
        }
    lua_settop(L, list - 1);
}

void LoadEnum(lua_State* L, Schemas& s, int t, const std::string& scope) {
    Enum& e = s.enums[scope + StringField(L, t, "name")];
    EachOf(L, t, "value", [&](int v) {
        const std::string name = StringField(L, v, "name");
        const int number = IntField(L, v, "number");
        e.byName[name] = number;
        // Two names may share a number. emplace keeps the first of them for decoding, while byName
        // accepts both for encoding.
        e.byNumber.emplace(number, name);
    });
}

void LoadMessage(lua_State* L, Schemas& s, int t, const std::string& scope, bool proto3) {
    // The scope ends in a dot or is empty: message M in package a.b becomes "a.b.M", and a type N
    // nested in it "a.b.M.N".
    const std::string full = scope + StringField(L, t, "name");
    Message m;
    lua_getfield(L, t, "options");
    if (lua_istable(L, -1)) {
        lua_getfield(L, -1, "map_entry");
        m.mapEntry = lua_toboolean(L, -1);
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    EachOf(L, t, "field", [&](int f) {
        Field field;
        field.name = StringField(L, f, "name");
        field.number = IntField(L, f, "number");
        field.type = IntField(L, f, "type");
        // Label 3 is LABEL_REPEATED in descriptor.proto.
        field.repeated = IntField(L, f, "label") == 3;
        // Canonical returns a view into the temporary string, so the text is copied within the
        // same expression. The type is not looked up yet, which lets messages refer to types that
        // are loaded later.
        field.typeName = std::string(Canonical(StringField(L, f, "type_name")));
        if (field.type == kGroup) throw std::runtime_error("groups are not supported (" + full + ")");
        // Repeated numeric fields are packed by default in proto3 and unpacked in proto2; an
        // explicit packed option overrides either default.
        bool packed = proto3;
        lua_getfield(L, f, "options");
        if (lua_istable(L, -1)) {
            lua_getfield(L, -1, "packed");
            if (!lua_isnil(L, -1)) packed = lua_toboolean(L, -1);
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
        field.packed = field.repeated && packed && Packable(field.type);
        m.Add(std::move(field));
    });
    s.messages[full] = std::move(m);
    EachOf(L, t, "nested_type", [&](int n) { LoadMessage(L, s, n, full + ".", proto3); });
    EachOf(L, t, "enum_type", [&](int e) { LoadEnum(L, s, e, full + "."); });
}

// --- the functions ------------------------------------------------------------------------

std::string_view Bytes(lua_State* L, int idx) {
    std::size_t len = 0;
    const char* s = luaL_checklstring(L, idx, &len);
    return {s, len};
}

int Load(lua_State* L) {
    Schemas& s = SchemasOf(L);
    // Checked before any object with a destructor exists, because a failed check leaves the
    // function through a Lua error.
    const std::string_view bytes = Bytes(L, 1);
    {
        std::string error;
        try {
            Decoder(L, s).Read(MessageOf(s, "google.protobuf.FileDescriptorSet"), bytes.data(),
                               bytes.data() + bytes.size());
            const int set = lua_gettop(L);
            Schemas loaded = s;  // all or nothing
            // The new types go into the copy, so an exception in any file leaves the shared
            // schemas as they were. Types already loaded are kept, and one of the same full name
            // is replaced.
            EachOf(L, set, "file", [&](int file) {
                const std::string package = StringField(L, file, "package");
                const std::string scope = package.empty() ? "" : package + ".";
                const bool proto3 = StringField(L, file, "syntax") == "proto3";
                EachOf(L, file, "message_type", [&](int m) { LoadMessage(L, loaded, m, scope, proto3); });
                EachOf(L, file, "enum_type", [&](int e) { LoadEnum(L, loaded, e, scope); });
            });
            s = std::move(loaded);
            lua_pushboolean(L, 1);
            return 1;
        } catch (const std::exception& e) {
            error = e.what();
        }
        lua_pushboolean(L, 0);
        lua_pushlstring(L, error.data(), error.size());
    }
    return 2;
}

// Runs body, which pushes its results and returns their count; a failure becomes a script
// error once no C++ object of the attempt is left alive.
template <class Body>
int Raising(lua_State* L, Body&& body) {
    {
        std::string error;
        try {
            return body();
        } catch (const std::exception& e) {
            error = e.what();
        }
        lua_pushlstring(L, error.data(), error.size());
    }
    return lua_error(L);
}

int Encode(lua_State* L) {
    const Schemas& s = SchemasOf(L);
    // The argument checks stay outside Raising, because they raise Lua errors themselves rather
    // than C++ exceptions.
    const char* type = luaL_checkstring(L, 1);
    luaL_checktype(L, 2, LUA_TTABLE);
    return Raising(L, [&] {
        std::string out;
        Encoder(L, s).Write(MessageOf(s, type), 2, out);
        lua_pushlstring(L, out.data(), out.size());
        return 1;
    });
}

int Decode(lua_State* L) {
    const Schemas& s = SchemasOf(L);
    const char* type = luaL_checkstring(L, 1);
    // Missing or nil bytes count as an empty message and give an empty table.
    const std::string_view bytes = lua_isnoneornil(L, 2) ? std::string_view() : Bytes(L, 2);
    return Raising(L, [&] {
        Decoder(L, s).Read(MessageOf(s, type), bytes.data(), bytes.data() + bytes.size());
        return 1;
    });
}

// Returns the dotted full name, the last part and the kind: "a.b.M" gives ".a.b.M", "M" and
// "message". An unknown name returns no values. The view stays valid because the argument remains
// on the stack.
int TypeOf(lua_State* L) {
    const Schemas& s = SchemasOf(L);
    const std::string_view name = Canonical(luaL_checkstring(L, 1));
    const char* kind = s.messages.count(name) ? "message" : s.enums.count(name) ? "enum" : nullptr;
    if (!kind) return 0;
    const std::string full = "." + std::string(name);
    const auto dot = name.rfind('.');
    const std::string_view base = dot == std::string_view::npos ? name : name.substr(dot + 1);
    lua_pushlstring(L, full.data(), full.size());
    lua_pushlstring(L, base.data(), base.size());
    lua_pushstring(L, kind);
    return 3;
}

int Clear(lua_State* L) {
    Schemas& s = SchemasOf(L);
    s = Schemas{};
    // load depends on the descriptor schema, so it has to be put back after everything is dropped.
    AddDescriptorSchema(s);
    return 0;
}

int CollectSchemas(lua_State* L) {
    // Only the destructor runs here; the block itself belongs to Lua, which frees it after the
    // finalizer.
    static_cast<Schemas*>(lua_touserdata(L, 1))->~Schemas();
    return 0;
}

}  // namespace

int luaopen_pb(lua_State* L) {
    void* block = lua_newuserdata(L, sizeof(Schemas));
    auto* schemas = new (block) Schemas();
    AddDescriptorSchema(*schemas);
    lua_newtable(L);
    lua_pushcfunction(L, &CollectSchemas);
    lua_setfield(L, -2, "__gc");
    // The finalizer is attached only after the object has been constructed, so the collector
    // cannot destroy an object that does not exist yet.
    lua_setmetatable(L, -2);
    const int store = lua_gettop(L);

    lua_newtable(L);
    const luaL_Reg functions[] = {
        {"load", &Load}, {"encode", &Encode}, {"decode", &Decode}, {"type", &TypeOf}, {"clear", &Clear}};
    for (const luaL_Reg& r : functions) {
        // Each closure holds the userdata as an upvalue, which keeps the schemas alive as long as
        // any of the functions can be reached.
        lua_pushvalue(L, store);
        lua_pushcclosure(L, r.func, 1);
        lua_setfield(L, -2, r.name);
    }
    lua_getglobal(L, "package");
    if (lua_istable(L, -1)) {
        lua_getfield(L, -1, "loaded");
        if (lua_istable(L, -1)) {
            // The stack holds the module, package and loaded, so -3 is the module. Its entry in
            // package.loaded makes require("pb") return this table without searching for a file.
            lua_pushvalue(L, -3);
            lua_setfield(L, -2, "pb");
        }
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    lua_pushvalue(L, -1);
    lua_setglobal(L, "pb");
    // Leaves the module table on top as the single result; the closures still hold the userdata.
    lua_remove(L, store);
    return 1;
}

}  // namespace Orvane::Network::Test
