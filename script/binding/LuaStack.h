#pragma once
// Conversions between C++ values and script values, and the handles through which scripts hold
// C++ objects.
//
// Objects reach scripts as userdata holding a handle, never a bare pointer:
//   - engine objects (OrlaxEngine::Object and below) are watched through their life token, so a
//     destroyed object reads as absent: every field of it is nil and sarvik.isnull(obj) is true;
//   - objects passed as std::shared_ptr are owned by the script value (a share of them);
//   - objects passed as std::weak_ptr are watched: absent once the last share is gone.
// A bound function that receives an absent object as an argument gets a null pointer.
//
// Supported C++ types: bool, arithmetic and enum types, std::string, std::string_view (valid for
// the call), const char* (out only), Framework::Value, Framework::ByteArray (a byte string),
// std::optional<T>, std::vector<T>, std::map<std::string, T>, LuaFunction / IScriptFunction / LuaTable
// shares, and for bound classes T*, OrlaxEngine::Ref<T> (engine objects), std::shared_ptr<T> and
// std::weak_ptr<T>. Main thread only, like the state.
#include <cmath>
#include <cstdint>
#include <limits>
#include <luajit-2.1/lua.hpp>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "core/events/ScriptFunction.h"
#include "core/reflection/Value.h"
#include "engine/objects/Object.h"
#include "engine/objects/Ref.h"

namespace Orvane::Lua {

class LuaFunction;
class LuaTable;

// A script argument of the wrong kind; the binding turns it into a script error.
class LuaArgumentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace detail {

// What the binding knows of a C++ class. One per type, process-wide; named when first bound.
struct ClassInfo {
    explicit ClassInfo(const std::type_info& t) : type(t), info(&t) {}
    std::type_index type;
    const std::type_info* info;
    std::string name;
    const ClassInfo* base = nullptr;
    void* (*toBase)(void*) = nullptr;  // this class's pointer -> the base's pointer
};

template <class T>
ClassInfo& ClassOf() {
    static ClassInfo info(typeid(T));
    return info;
}

// Lets an object pushed through a base pointer show its own bound class.
void RegisterDynamicType(const ClassInfo& cls);
const ClassInfo* FindDynamicType(std::type_index type);
bool IsBound(lua_State* L, const ClassInfo& cls);
std::string DisplayName(const ClassInfo& cls);

enum class Hold : std::uint8_t { Engine, Shared, Weak };

struct ObjectHandle {
    const ClassInfo* cls = nullptr;
    void* ptr = nullptr;  // the object as cls's type
    Hold hold = Hold::Shared;
    OrlaxEngine::Ref<OrlaxEngine::Object> engine;  // Engine: watched
    std::shared_ptr<void> shared;                  // Shared: owned share
    std::weak_ptr<void> weak;                      // Weak: watched share

    bool Alive() const;
    // Keeps a shared object for the length of a call; empty for engine objects.
    std::shared_ptr<void> Lock() const;
};

// Pushes nil for an absent object; throws LuaException when its class is not bound in L.
void PushHandle(lua_State* L, ObjectHandle handle);
// The handle of an object userdata; null for any other value.
const ObjectHandle* ToHandle(lua_State* L, int idx);
// The object as `target` (walking up the bound bases); null when absent or unrelated.
void* CastTo(const ObjectHandle& handle, const ClassInfo& target);
[[noreturn]] void ArgError(lua_State* L, int idx, std::string_view expected);
std::string TypeNameAt(lua_State* L, int idx);

template <class T>
void FillClass(ObjectHandle& h, T* p, lua_State* L) {
    h.cls = &ClassOf<std::remove_const_t<T>>();
    h.ptr = const_cast<std::remove_const_t<T>*>(p);
    if constexpr (std::is_polymorphic_v<T>) {
        const ClassInfo* dyn = FindDynamicType(typeid(*p));
        if (dyn && dyn != h.cls && IsBound(L, *dyn)) {
            h.cls = dyn;
            h.ptr = const_cast<void*>(dynamic_cast<const void*>(p));
        }
    }
}

template <class T>
void PushEngineObject(lua_State* L, T* p) {
    static_assert(std::is_base_of_v<OrlaxEngine::Object, T>,
                  "scripts hold plain C++ objects through std::shared_ptr or std::weak_ptr");
    if (!p || !p->IsAlive()) {
        lua_pushnil(L);
        return;
    }
    ObjectHandle h;
    FillClass(h, p, L);
    h.hold = Hold::Engine;
    h.engine = OrlaxEngine::Ref<OrlaxEngine::Object>(
        const_cast<OrlaxEngine::Object*>(static_cast<const OrlaxEngine::Object*>(p)));
    PushHandle(L, std::move(h));
}

template <class T>
void PushShared(lua_State* L, const std::shared_ptr<T>& p, Hold hold) {
    if (!p) {
        lua_pushnil(L);
        return;
    }
    if constexpr (std::is_base_of_v<OrlaxEngine::Object, T>) {
        // Engine objects are always watched through their life token.
        PushEngineObject(L, p.get());
    } else {
        ObjectHandle h;
        FillClass(h, p.get(), L);
        h.hold = hold;
        auto share = std::const_pointer_cast<std::remove_const_t<T>>(p);
        if (hold == Hold::Weak)
            h.weak = share;
        else
            h.shared = share;
        PushHandle(L, std::move(h));
    }
}

template <class T>
T* GetObject(lua_State* L, int idx) {
    if (lua_isnoneornil(L, idx)) return nullptr;
    const ObjectHandle* h = ToHandle(L, idx);
    if (!h) ArgError(L, idx, DisplayName(ClassOf<std::remove_const_t<T>>()));
    if (!h->Alive()) return nullptr;
    void* p = CastTo(*h, ClassOf<std::remove_const_t<T>>());
    if (!p) ArgError(L, idx, DisplayName(ClassOf<std::remove_const_t<T>>()));
    return static_cast<T*>(p);
}

// A bound object that must be there, as a reference parameter takes it: nil or a destroyed
// object is an argument error.
template <class T>
T& GetPresent(lua_State* L, int idx) {
    T* p = GetObject<T>(L, idx);
    if (!p) ArgError(L, idx, DisplayName(ClassOf<std::remove_const_t<T>>()));
    return *p;
}

template <class T>
std::shared_ptr<T> GetShared(lua_State* L, int idx) {
    T* p = GetObject<T>(L, idx);
    if (!p) return nullptr;
    std::shared_ptr<void> keep = ToHandle(L, idx)->Lock();
    if (!keep) ArgError(L, idx, "a shared " + DisplayName(ClassOf<std::remove_const_t<T>>()));
    return std::shared_ptr<T>(std::move(keep), p);
}

// A 64-bit integer value of the interpreter (int64_t or uint64_t cdata, such as 5LL): its
// value as the signed or unsigned integer it holds; false for any other value.
struct Int64Value {
    std::uint64_t bits = 0;
    bool isUnsigned = false;
};
bool ToInt64Value(lua_State* L, int idx, Int64Value& out);
// The 64-bit integer value at idx as I, range-checked.
template <class I>
I Int64To(lua_State* L, int idx, const Int64Value& v) {
    if constexpr (std::is_signed_v<I>) {
        if (v.isUnsigned) {
            if (v.bits > static_cast<std::uint64_t>(std::numeric_limits<I>::max()))
                ArgError(L, idx, "integer in range");
            return static_cast<I>(v.bits);
        }
        const auto s = static_cast<std::int64_t>(v.bits);
        if (s < std::numeric_limits<I>::min() || s > std::numeric_limits<I>::max())
            ArgError(L, idx, "integer in range");
        return static_cast<I>(s);
    } else {
        if (!v.isUnsigned && static_cast<std::int64_t>(v.bits) < 0) ArgError(L, idx, "integer in range");
        if (v.bits > std::numeric_limits<I>::max()) ArgError(L, idx, "integer in range");
        return static_cast<I>(v.bits);
    }
}

template <class I>
I NumberTo(lua_State* L, int idx, lua_Number n) {
    if (std::isnan(n)) ArgError(L, idx, "number");
    n = std::trunc(n);
    // Both bounds are exact as doubles: min is 0 or a power of two, and so is max + 1.
    constexpr lua_Number lo = static_cast<lua_Number>(std::numeric_limits<I>::min());
    constexpr lua_Number hiExclusive = static_cast<lua_Number>(std::numeric_limits<I>::max() / 2 + 1) * 2.0;
    if (n < lo || n >= hiExclusive) ArgError(L, idx, "number in range");
    return static_cast<I>(n);
}

}  // namespace detail

// Untyped values. Lua strings become String values (bytes included); numbers become Int when
// integral and in range, else Float; sequences become Array; other tables, functions and objects
// become boxed references. A Value the scripts cannot represent reaches them as an opaque object
// that converts back to the same Value.
void PushValue(lua_State* L, const Framework::Value& value);
Framework::Value ToValue(lua_State* L, int idx);
void PushBytes(lua_State* L, std::span<const std::uint8_t> bytes);
// A byte string argument; anything but a string is an argument error.
Framework::ByteArray ToBytes(lua_State* L, int idx);

template <class T, class Enable = void>
struct LuaType;  // no conversion for this type

template <class T>
void Push(lua_State* L, T&& v) {
    LuaType<std::remove_cvref_t<T>>::Push(L, std::forward<T>(v));
}
template <class T>
T Get(lua_State* L, int idx) {
    return LuaType<T>::Get(L, idx);
}

template <>
struct LuaType<bool> {
    static void Push(lua_State* L, bool v) { lua_pushboolean(L, v ? 1 : 0); }
    static bool Get(lua_State* L, int idx) { return lua_toboolean(L, idx) != 0; }
};

template <class T>
struct LuaType<T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>>> {
    static void Push(lua_State* L, T v) { lua_pushnumber(L, static_cast<lua_Number>(v)); }
    static T Get(lua_State* L, int idx) {
        if constexpr (std::is_integral_v<T>) {
            detail::Int64Value wide;
            if (detail::ToInt64Value(L, idx, wide)) return detail::Int64To<T>(L, idx, wide);
        }
        if (!lua_isnumber(L, idx)) detail::ArgError(L, idx, "number");
        lua_Number n = lua_tonumber(L, idx);
        if constexpr (std::is_integral_v<T>)
            return detail::NumberTo<T>(L, idx, n);
        else
            return static_cast<T>(n);
    }
};

template <class T>
struct LuaType<T, std::enable_if_t<std::is_enum_v<T>>> {
    using U = std::underlying_type_t<T>;
    static void Push(lua_State* L, T v) { LuaType<U>::Push(L, static_cast<U>(v)); }
    static T Get(lua_State* L, int idx) { return static_cast<T>(LuaType<U>::Get(L, idx)); }
};

template <>
struct LuaType<std::string_view> {
    static void Push(lua_State* L, std::string_view v) { lua_pushlstring(L, v.data(), v.size()); }
    static std::string_view Get(lua_State* L, int idx) {
        int t = lua_type(L, idx);
        if (t != LUA_TSTRING && t != LUA_TNUMBER) detail::ArgError(L, idx, "string");
        size_t len = 0;
        const char* s = lua_tolstring(L, idx, &len);
        return {s, len};
    }
};

template <>
struct LuaType<std::string> {
    static void Push(lua_State* L, const std::string& v) { lua_pushlstring(L, v.data(), v.size()); }
    static std::string Get(lua_State* L, int idx) {
        return std::string(LuaType<std::string_view>::Get(L, idx));
    }
};

template <>
struct LuaType<const char*> {
    static void Push(lua_State* L, const char* v) {
        if (v)
            lua_pushstring(L, v);
        else
            lua_pushnil(L);
    }
};

template <std::size_t N>
struct LuaType<char[N]> {
    static void Push(lua_State* L, const char (&v)[N]) { lua_pushstring(L, v); }
};

template <>
struct LuaType<Framework::Value> {
    static void Push(lua_State* L, const Framework::Value& v) { PushValue(L, v); }
    static Framework::Value Get(lua_State* L, int idx) { return ToValue(L, idx); }
};

template <>
struct LuaType<Framework::ByteArray> {
    static void Push(lua_State* L, const Framework::ByteArray& v) { PushBytes(L, v); }
    static Framework::ByteArray Get(lua_State* L, int idx) { return ToBytes(L, idx); }
};

template <class T>
struct LuaType<std::optional<T>> {
    static void Push(lua_State* L, const std::optional<T>& v) {
        if (v)
            LuaType<T>::Push(L, *v);
        else
            lua_pushnil(L);
    }
    static std::optional<T> Get(lua_State* L, int idx) {
        if (lua_isnoneornil(L, idx)) return std::nullopt;
        return LuaType<T>::Get(L, idx);
    }
};

template <class T>
struct LuaType<std::vector<T>, std::enable_if_t<!std::is_same_v<T, std::uint8_t>>> {
    static void Push(lua_State* L, const std::vector<T>& v) {
        lua_createtable(L, static_cast<int>(v.size()), 0);
        for (std::size_t i = 0; i < v.size(); ++i) {
            LuaType<T>::Push(L, v[i]);
            lua_rawseti(L, -2, static_cast<int>(i + 1));
        }
    }
    static std::vector<T> Get(lua_State* L, int idx) {
        if (!lua_istable(L, idx)) detail::ArgError(L, idx, "table");
        if (idx < 0 && idx > LUA_REGISTRYINDEX) idx = lua_gettop(L) + idx + 1;
        std::vector<T> out;
        const int n = static_cast<int>(lua_objlen(L, idx));
        out.reserve(static_cast<std::size_t>(n));
        for (int i = 1; i <= n; ++i) {
            lua_rawgeti(L, idx, i);
            out.push_back(LuaType<T>::Get(L, -1));
            lua_pop(L, 1);
        }
        return out;
    }
};

// A table with text keys; entries whose key is not text (or a number, read as its text) are
// argument errors, as are values of the wrong kind.
template <class T>
struct LuaType<std::map<std::string, T>> {
    static void Push(lua_State* L, const std::map<std::string, T>& m) {
        lua_createtable(L, 0, static_cast<int>(m.size()));
        for (const auto& [key, value] : m) {
            lua_pushlstring(L, key.data(), key.size());
            LuaType<T>::Push(L, value);
            lua_rawset(L, -3);
        }
    }
    static std::map<std::string, T> Get(lua_State* L, int idx) {
        if (!lua_istable(L, idx)) detail::ArgError(L, idx, "table");
        if (idx < 0 && idx > LUA_REGISTRYINDEX) idx = lua_gettop(L) + idx + 1;
        std::map<std::string, T> out;
        lua_pushnil(L);
        while (lua_next(L, idx) != 0) {
            if (lua_type(L, -2) != LUA_TSTRING && lua_type(L, -2) != LUA_TNUMBER)
                detail::ArgError(L, idx, "table with text keys");
            lua_pushvalue(L, -2);  // a copy: converting the key itself would confuse lua_next
            std::size_t n = 0;
            const char* key = lua_tolstring(L, -1, &n);
            out.insert_or_assign(std::string(key, n), LuaType<T>::Get(L, -2));
            lua_pop(L, 2);
        }
        return out;
    }
};

template <>
struct LuaType<std::shared_ptr<LuaFunction>> {
    static void Push(lua_State* L, const std::shared_ptr<LuaFunction>& f);
    // nil gives null; anything but a function is an argument error.
    static std::shared_ptr<LuaFunction> Get(lua_State* L, int idx);
};

template <>
struct LuaType<std::shared_ptr<Framework::IScriptFunction>> {
    static void Push(lua_State* L, const std::shared_ptr<Framework::IScriptFunction>& f);
    static std::shared_ptr<Framework::IScriptFunction> Get(lua_State* L, int idx);
};

template <>
struct LuaType<std::shared_ptr<LuaTable>> {
    static void Push(lua_State* L, const std::shared_ptr<LuaTable>& t);
    static std::shared_ptr<LuaTable> Get(lua_State* L, int idx);
};

template <class T>
struct LuaType<T*, std::enable_if_t<std::is_class_v<T>>> {
    static void Push(lua_State* L, T* p) { detail::PushEngineObject(L, p); }
    static T* Get(lua_State* L, int idx) { return detail::GetObject<T>(L, idx); }
};

template <class T>
struct LuaType<OrlaxEngine::Ref<T>> {
    static void Push(lua_State* L, const OrlaxEngine::Ref<T>& r) { detail::PushEngineObject(L, r.Get()); }
    static OrlaxEngine::Ref<T> Get(lua_State* L, int idx) {
        return OrlaxEngine::Ref<T>(detail::GetObject<T>(L, idx));
    }
};

template <class T>
struct LuaType<std::shared_ptr<T>,
               std::enable_if_t<std::is_class_v<T> && !std::is_same_v<std::remove_const_t<T>, LuaFunction> &&
                                !std::is_same_v<std::remove_const_t<T>, LuaTable> &&
                                !std::is_same_v<std::remove_const_t<T>, Framework::IScriptFunction>>> {
    static void Push(lua_State* L, const std::shared_ptr<T>& p) {
        detail::PushShared(L, p, detail::Hold::Shared);
    }
    static std::shared_ptr<T> Get(lua_State* L, int idx) { return detail::GetShared<T>(L, idx); }
};

template <class T>
struct LuaType<std::weak_ptr<T>, std::enable_if_t<std::is_class_v<T>>> {
    static void Push(lua_State* L, const std::weak_ptr<T>& p) {
        detail::PushShared(L, p.lock(), detail::Hold::Weak);
    }
    static std::weak_ptr<T> Get(lua_State* L, int idx) { return detail::GetShared<T>(L, idx); }
};

}  // namespace Orvane::Lua
