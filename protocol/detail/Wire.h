#pragma once

// The operations the generated message classes are written in. On our own BinaryProtocol they work on
// the memory buffer directly (no virtual dispatch, nothing for the empty begin and end markers); on any
// other TProtocol they go through its virtual interface.

#include <bit>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "protocol/BinaryProtocol.h"
#include "protocol/FlatMap.h"
#include "protocol/TBase.h"

namespace orvane::msg::wire {

using apache::thrift::protocol::TProtocol;
using apache::thrift::protocol::TType;

// A type byte from the wire as the type enumeration. Most bytes name no type (the enumeration has no
// value at all for 32 and above), so they are checked before the cast: those become T_VOID, which no
// field has and which every skip refuses as an invalid type, as any other byte naming no type.
inline TType TypeOf(uint8_t byte) noexcept {
    // Bit n: byte n names a type (0-4, 6, 8, 10-17).
    constexpr uint32_t kTypes = 0x3FD5F;
    return byte < 18 && (kTypes >> byte & 1u) != 0 ? static_cast<TType>(byte)
                                                   : apache::thrift::protocol::T_VOID;
}

// Reads one message. On our BinaryProtocol it decodes the buffer's bytes in place through a cursor and
// hands the consumed bytes back to the buffer when the message is done (Finish); lengths and counts are
// checked against the bytes present before anything is sized by them.
class Reader {
public:
    explicit Reader(TProtocol* p);
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    // Gives the bytes read back to the buffer; call once the message is read or has failed.
    void Finish();

    // One nesting level more; DEPTH_LIMIT "Depth limit exceeded" beyond the protocol's limit.
    void Enter() {
        try {
            m_p->incrementInputRecursionDepth();
        } catch (const apache::thrift::protocol::TProtocolException&) {
            DepthExceeded();
        }
    }
    void Leave() noexcept { m_p->decrementInputRecursionDepth(); }

    void StructBegin() {
        if (!m_fast) {
            SlowStructBegin();
        }
    }
    void StructEnd() {
        if (!m_fast) {
            m_p->readStructEnd();
        }
    }
    TType FieldBegin(int16_t& id) {
        if (m_fast) {
            const uint8_t type = Take(1)[0];
            if (type == apache::thrift::protocol::T_STOP) {
                id = 0;
                return apache::thrift::protocol::T_STOP;
            }
            id = static_cast<int16_t>(Be16(Take(2)));
            return TypeOf(type);
        }
        return SlowFieldBegin(id);
    }
    void FieldEnd() {
        if (!m_fast) {
            m_p->readFieldEnd();
        }
    }

    bool Bool() {
        if (m_fast) {
            return Take(1)[0] != 0;
        }
        bool v = false;
        m_p->readBool(v);
        return v;
    }
    int8_t Byte() {
        if (m_fast) {
            return static_cast<int8_t>(Take(1)[0]);
        }
        int8_t v = 0;
        m_p->readByte(v);
        return v;
    }
    int16_t I16() {
        if (m_fast) {
            return static_cast<int16_t>(Be16(Take(2)));
        }
        int16_t v = 0;
        m_p->readI16(v);
        return v;
    }
    int32_t I32() {
        if (m_fast) {
            return static_cast<int32_t>(Be32(Take(4)));
        }
        int32_t v = 0;
        m_p->readI32(v);
        return v;
    }
    int64_t I64() {
        if (m_fast) {
            return static_cast<int64_t>(Be64(Take(8)));
        }
        int64_t v = 0;
        m_p->readI64(v);
        return v;
    }
    double Double() {
        if (m_fast) {
            return std::bit_cast<double>(Be64(Take(8)));
        }
        double v = 0;
        m_p->readDouble(v);
        return v;
    }
    void String(std::string& v);
    void Binary(std::string& v);

    uint32_t ListBegin(TType& elem);
    void ListEnd() {
        if (!m_fast) {
            m_p->readListEnd();
        }
    }
    uint32_t SetBegin(TType& elem);
    void SetEnd() {
        if (!m_fast) {
            m_p->readSetEnd();
        }
    }
    uint32_t MapBegin(TType& key, TType& value);
    void MapEnd() {
        if (!m_fast) {
            m_p->readMapEnd();
        }
    }

    // Passes over one value of the given type, counting nesting like a read.
    void Skip(TType type);

    [[noreturn]] static void MissingRequired();

private:
    const uint8_t* Take(size_t n) {
        if (static_cast<size_t>(m_end - m_cur) < n) [[unlikely]] {
            EndOfInput();
        }
        const uint8_t* p = m_cur;
        m_cur += n;
        return p;
    }
    static uint16_t Be16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }
    static uint32_t Be32(const uint8_t* p) {
        return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]};
    }
    static uint64_t Be64(const uint8_t* p) { return uint64_t{Be32(p)} << 32 | Be32(p + 4); }

    [[noreturn]] static void EndOfInput();
    [[noreturn]] void DepthExceeded();
    void SlowStructBegin();
    TType SlowFieldBegin(int16_t& id);
    uint32_t Count(int32_t count, size_t bytesPerElement);
    size_t StringSize();
    void SkipString();

    TProtocol* m_p;
    BinaryProtocol* m_fast;
    const uint8_t* m_begin = nullptr;
    const uint8_t* m_cur = nullptr;
    const uint8_t* m_end = nullptr;
};

// Reads or writes one whole message; the protocol's nesting count is back where it was afterwards.
void ReadMessage(TBase& msg, TProtocol* p);
void WriteMessage(const TBase& msg, TProtocol* p);

// Writes one message. On our BinaryProtocol it keeps its cursor over the memory buffer's free room
// and stores values there directly, asking the buffer for more room only when a value does not fit
// (in chunks, so once for most messages); the bytes are handed to the buffer by Finish, or when the
// writer goes, also after a failure (what was written so far stays, as with any protocol).
class Writer {
public:
    explicit Writer(TProtocol* p) : m_p(p), m_fast(BinaryProtocol::Of(p)) {}
    ~Writer() { Finish(); }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    void Finish() noexcept;

    void Enter() {
        try {
            m_p->incrementOutputRecursionDepth();
        } catch (const apache::thrift::protocol::TProtocolException&) {
            DepthExceeded();
        }
    }
    void Leave() noexcept { m_p->decrementOutputRecursionDepth(); }

    void StructBegin(const char* name) {
        if (!m_fast) {
            m_p->writeStructBegin(name);
        }
    }
    void StructEnd() {
        if (!m_fast) {
            m_p->writeStructEnd();
        }
    }
    void FieldBegin(const char* name, TType type, int16_t id) {
        if (m_fast) {
            uint8_t* at = Room(3);
            at[0] = static_cast<uint8_t>(type);
            Put16(at + 1, static_cast<uint16_t>(id));
            m_cur = at + 3;
        } else {
            m_p->writeFieldBegin(name, type, id);
        }
    }
    void FieldEnd() {
        if (!m_fast) {
            m_p->writeFieldEnd();
        }
    }
    void FieldStop() {
        if (m_fast) {
            *Room(1) = apache::thrift::protocol::T_STOP;
            ++m_cur;
        } else {
            m_p->writeFieldStop();
        }
    }

    void Bool(bool v) { m_fast ? Put8(v ? 1 : 0) : void(m_p->writeBool(v)); }
    void Byte(int8_t v) { m_fast ? Put8(static_cast<uint8_t>(v)) : void(m_p->writeByte(v)); }
    void I16(int16_t v) { m_fast ? PutBig(static_cast<uint16_t>(v)) : void(m_p->writeI16(v)); }
    void I32(int32_t v) { m_fast ? PutBig(static_cast<uint32_t>(v)) : void(m_p->writeI32(v)); }
    void I64(int64_t v) { m_fast ? PutBig(static_cast<uint64_t>(v)) : void(m_p->writeI64(v)); }
    void Double(double v) { m_fast ? PutBig(std::bit_cast<uint64_t>(v)) : void(m_p->writeDouble(v)); }
    void String(const std::string& v) { m_fast ? PutString(v) : void(m_p->writeString(v)); }
    void Binary(const std::string& v) { m_fast ? PutString(v) : void(m_p->writeBinary(v)); }

    void ListBegin(TType elem, size_t n) {
        const auto size = Count(n);
        m_fast ? PutContainer(elem, size) : void(m_p->writeListBegin(elem, size));
    }
    void ListEnd() {
        if (!m_fast) {
            m_p->writeListEnd();
        }
    }
    void SetBegin(TType elem, size_t n) {
        const auto size = Count(n);
        m_fast ? PutContainer(elem, size) : void(m_p->writeSetBegin(elem, size));
    }
    void SetEnd() {
        if (!m_fast) {
            m_p->writeSetEnd();
        }
    }
    void MapBegin(TType key, TType value, size_t n) {
        const auto size = Count(n);
        if (m_fast) {
            uint8_t* at = Room(6);
            at[0] = static_cast<uint8_t>(key);
            at[1] = static_cast<uint8_t>(value);
            Put32(at + 2, size);
            m_cur = at + 6;
        } else {
            m_p->writeMapBegin(key, value, size);
        }
    }
    void MapEnd() {
        if (!m_fast) {
            m_p->writeMapEnd();
        }
    }

    // A required text or structure that holds nothing cannot be written.
    [[noreturn]] static void MissingRequired(const char* className, const char* field);

private:
    // Room for n bytes at the cursor.
    uint8_t* Room(size_t n) {
        if (static_cast<size_t>(m_end - m_cur) < n) [[unlikely]] {
            Grow(n);
        }
        return m_cur;
    }
    void Grow(size_t n);
    void Put8(uint8_t v) {
        *Room(1) = v;
        ++m_cur;
    }
    // An unsigned value at the cursor, most significant byte first.
    template <class U>
    void PutBig(U v) {
        uint8_t* at = Room(sizeof v);
        if constexpr (sizeof v == 2) {
            Put16(at, v);
        } else if constexpr (sizeof v == 4) {
            Put32(at, v);
        } else {
            Put64(at, v);
        }
        m_cur = at + sizeof v;
    }
    static void Put16(uint8_t* at, uint16_t v) {
        at[0] = static_cast<uint8_t>(v >> 8);
        at[1] = static_cast<uint8_t>(v);
    }
    static void Put32(uint8_t* at, uint32_t v) {
        v = __builtin_bswap32(v);
        std::memcpy(at, &v, 4);
    }
    static void Put64(uint8_t* at, uint64_t v) {
        v = __builtin_bswap64(v);
        std::memcpy(at, &v, 8);
    }
    void PutContainer(TType elem, uint32_t size) {
        uint8_t* at = Room(5);
        at[0] = static_cast<uint8_t>(elem);
        Put32(at + 1, size);
        m_cur = at + 5;
    }
    void PutString(const std::string& v);

    [[noreturn]] void DepthExceeded();
    static uint32_t Count(size_t n);

    TProtocol* m_p;
    BinaryProtocol* m_fast;
    uint8_t* m_mark =
        nullptr;  // the buffer's write position: bytes from here to the cursor are not handed over yet
    uint8_t* m_cur = nullptr;
    uint8_t* m_end = nullptr;
};

// Holds one nesting level for the lifetime of a Read, however it is left.
class InputLevel {
public:
    explicit InputLevel(Reader& r) : m_r(r) { r.Enter(); }
    ~InputLevel() { m_r.Leave(); }
    InputLevel(const InputLevel&) = delete;
    InputLevel& operator=(const InputLevel&) = delete;

private:
    Reader& m_r;
};

class OutputLevel {
public:
    explicit OutputLevel(Writer& w) : m_w(w) { w.Enter(); }
    ~OutputLevel() { m_w.Leave(); }
    OutputLevel(const OutputLevel&) = delete;
    OutputLevel& operator=(const OutputLevel&) = delete;

private:
    Writer& m_w;
};

// ---- values inside containers

template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};
template <class T>
struct IsSet : std::false_type {};
template <class T>
struct IsSet<std::set<T>> : std::true_type {};
template <class T>
struct IsMap : std::false_type {};
template <class K, class V>
struct IsMap<FlatMap<K, V>> : std::true_type {};

template <class T>
concept Record = requires(T& t, const T& c, Reader& r, Writer& w) {
    t.ReadFrom(r);
    c.WriteTo(w);
};

template <class T>
constexpr TType TypeCode() {
    using namespace apache::thrift::protocol;
    if constexpr (std::is_same_v<T, bool>) {
        return T_BOOL;
    } else if constexpr (std::is_same_v<T, int8_t>) {
        return T_BYTE;
    } else if constexpr (std::is_same_v<T, int16_t>) {
        return T_I16;
    } else if constexpr (std::is_same_v<T, int32_t> || std::is_enum_v<T>) {
        return T_I32;
    } else if constexpr (std::is_same_v<T, int64_t>) {
        return T_I64;
    } else if constexpr (std::is_same_v<T, double>) {
        return T_DOUBLE;
    } else if constexpr (std::is_same_v<T, std::string>) {
        return T_STRING;
    } else if constexpr (IsVector<T>::value) {
        return T_LIST;
    } else if constexpr (IsSet<T>::value) {
        return T_SET;
    } else if constexpr (IsMap<T>::value) {
        return T_MAP;
    } else {
        static_assert(Record<T>);
        return T_STRUCT;
    }
}

inline void ReadValue(Reader& r, bool& v) {
    v = r.Bool();
}
inline void ReadValue(Reader& r, int8_t& v) {
    v = r.Byte();
}
inline void ReadValue(Reader& r, int16_t& v) {
    v = r.I16();
}
inline void ReadValue(Reader& r, int32_t& v) {
    v = r.I32();
}
inline void ReadValue(Reader& r, int64_t& v) {
    v = r.I64();
}
inline void ReadValue(Reader& r, double& v) {
    v = r.Double();
}
inline void ReadValue(Reader& r, std::string& v) {
    r.String(v);
}
template <class E>
requires std::is_enum_v<E>
void ReadValue(Reader& r, E& v) {
    v = static_cast<E>(r.I32());
}
template <Record T>
void ReadValue(Reader& r, T& v) {
    v.ReadFrom(r);
}

// The count is checked against the bytes present before it sizes anything (every element takes at
// least a byte), so the room reserved for it is never more than the input can fill.
template <class T>
void ReadValue(Reader& r, std::vector<T>& v) {
    v.clear();
    TType elem{};
    const uint32_t n = r.ListBegin(elem);
    v.reserve(n);
    for (uint32_t i = 0; i < n; ++i) {
        if constexpr (std::is_same_v<T, bool>) {
            v.push_back(r.Bool());
        } else {
            ReadValue(r, v.emplace_back());
        }
    }
    r.ListEnd();
}

template <class T>
void ReadValue(Reader& r, std::set<T>& v) {
    v.clear();
    TType elem{};
    const uint32_t n = r.SetBegin(elem);
    for (uint32_t i = 0; i < n; ++i) {
        T x{};
        ReadValue(r, x);
        v.insert(std::move(x));
    }
    r.SetEnd();
}

// A repeated key keeps the last value.
template <class K, class V>
void ReadValue(Reader& r, FlatMap<K, V>& v) {
    v.clear();
    TType key{};
    TType value{};
    const uint32_t n = r.MapBegin(key, value);
    v.reserve(n);
    for (uint32_t i = 0; i < n; ++i) {
        K k{};
        ReadValue(r, k);
        ReadValue(r, v.Arrived(std::move(k)));
    }
    r.MapEnd();
}

inline void WriteValue(Writer& w, bool v) {
    w.Bool(v);
}
inline void WriteValue(Writer& w, int8_t v) {
    w.Byte(v);
}
inline void WriteValue(Writer& w, int16_t v) {
    w.I16(v);
}
inline void WriteValue(Writer& w, int32_t v) {
    w.I32(v);
}
inline void WriteValue(Writer& w, int64_t v) {
    w.I64(v);
}
inline void WriteValue(Writer& w, double v) {
    w.Double(v);
}
inline void WriteValue(Writer& w, const std::string& v) {
    w.String(v);
}
template <class E>
requires std::is_enum_v<E>
void WriteValue(Writer& w, E v) {
    w.I32(static_cast<int32_t>(v));
}
template <Record T>
void WriteValue(Writer& w, const T& v) {
    v.WriteTo(w);
}

template <class T>
void WriteValue(Writer& w, const std::vector<T>& v) {
    w.ListBegin(TypeCode<T>(), v.size());
    for (const auto& e : v) {
        if constexpr (std::is_same_v<T, bool>) {
            w.Bool(e);
        } else {
            WriteValue(w, e);
        }
    }
    w.ListEnd();
}

template <class T>
void WriteValue(Writer& w, const std::set<T>& v) {
    w.SetBegin(TypeCode<T>(), v.size());
    for (const auto& e : v) {
        WriteValue(w, e);
    }
    w.SetEnd();
}

template <class K, class V>
void WriteValue(Writer& w, const FlatMap<K, V>& v) {
    w.MapBegin(TypeCode<K>(), TypeCode<V>(), v.size());
    for (const auto& [k, x] : v) {
        WriteValue(w, k);
        WriteValue(w, x);
    }
    w.MapEnd();
}

// ---- text form

// Starts a printed field: the separator unless it is the first, then "Name: ".
void Label(std::string& s, bool& first, const char* label);

void AppendValue(std::string& s, bool v);
void AppendValue(std::string& s, int64_t v);
void AppendValue(std::string& s, double v);
inline void AppendValue(std::string& s, int8_t v) {
    AppendValue(s, static_cast<int64_t>(v));
}
inline void AppendValue(std::string& s, int16_t v) {
    AppendValue(s, static_cast<int64_t>(v));
}
inline void AppendValue(std::string& s, int32_t v) {
    AppendValue(s, static_cast<int64_t>(v));
}
inline void AppendValue(std::string& s, const std::string& v) {
    s += v;
}
template <class E>
requires std::is_enum_v<E>
void AppendValue(std::string& s, E v) {
    if (const char* name = ToName(v)) {
        s += name;
    } else {
        AppendValue(s, static_cast<int64_t>(v));
    }
}
inline void AppendStruct(std::string& s, const TBase* v) {
    if (v != nullptr) {
        s += v->ToString();
    } else {
        s += "<null>";
    }
}

}  // namespace orvane::msg::wire
