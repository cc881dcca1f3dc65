/*
 * Creates, fills and closes one script interpreter, and runs chunks and looks up dotted globals in
 * it. Errors cross the language border in both directions: ProtectedCall, LoadChunk and
 * CallWithTraceback pop a script error and throw it as LuaException, while the functions scripts
 * call report a C++ failure as a script error. The constructor stores the LuaState in the
 * interpreter's registry, where Get finds it again, and opens the base libraries before anything
 * else can run. The interpreter pointer and its open flag sit in the shared m_life, which Dispose
 * marks closed before it closes the interpreter. The dofile and loadfile functions and DoFile read
 * their files through LuaFileUtils.
 */
#include "script/binding/LuaState.h"

#include <cstdlib>
#include <string>

#include "engine/runtime/Debug.h"
#include "script/binding/ClassBuilder.h"
#include "script/binding/LuaFileUtils.h"
#include "script/binding/LuaFunction.h"
#include "script/binding/LuaTable.h"
#include "script/binding/NativeModules.h"
#include "script/binding/detail/Registry.h"

namespace Orvane::Lua {

namespace detail {

namespace {
// lua_cpcall hands its function a single pointer, so the body and its context travel together in
// this struct.
struct ProtectedCtx {
    void (*body)(lua_State*, void*);
    void* ctx;
};

// Returns a code instead of raising, so ProtectedThunk calls lua_error only after the catch block
// has ended and the exception object is gone. The text of what() is copied into the interpreter
// before that.
int RunBody(lua_State* L, const ProtectedCtx& pc) {
    try {
        pc.body(L, pc.ctx);
        return 0;
    } catch (const std::exception& e) {
        lua_pushstring(L, e.what());
        return -1;
    } catch (...) {
        return -1;  // a script error: its message is on top
    }
}

int ProtectedThunk(lua_State* L) {
    const auto* pc = static_cast<const ProtectedCtx*>(lua_touserdata(L, 1));
    // Drops the context pointer so the body starts on an empty stack; pc itself stays valid
    // because it lives in ProtectedCall's frame.
    lua_settop(L, 0);
    return RunBody(L, *pc) < 0 ? lua_error(L) : 0;
}

// The text is copied before the pop, since the interpreter may collect the string once it is off
// the stack. An error value that is neither a string nor a number is described by its type.
std::string PopMessage(lua_State* L) {
    size_t len = 0;
    const char* s = lua_tolstring(L, -1, &len);
    std::string msg =
        s ? std::string(s, len) : std::string("(error object is a ") + luaL_typename(L, -1) + " value)";
    lua_pop(L, 1);
    return msg;
}
}  // namespace

// The thunk returns no values, so whatever the body leaves on the stack is lost and results must
// go out through ctx. On failure the one message is popped, so the caller's stack keeps its height
// either way.
void ProtectedCall(lua_State* L, void (*body)(lua_State*, void*), void* ctx) {
    ProtectedCtx pc{body, ctx};
    if (lua_cpcall(L, &ProtectedThunk, &pc) != 0) throw LuaException(PopMessage(L));
}

// On success the compiled chunk is left on top, not yet run.
void LoadChunk(lua_State* L, std::string_view bytes, const std::string& chunkName) {
    if (luaL_loadbuffer(L, bytes.data(), bytes.size(), chunkName.c_str()) != 0)
        throw LuaException(PopMessage(L));
}

// Message handler for lua_pcall: it runs while the failed call's frames still exist, which is why
// the trace is taken here and not after the call returns. A value that is not text is first
// replaced by its __tostring result or, without a usable one, by a note of its type.
int Traceback(lua_State* L) {
    if (!lua_isstring(L, 1)) {
        if (!luaL_callmeta(L, 1, "__tostring") || !lua_isstring(L, -1))
            lua_pushfstring(L, "(error object is a %s value)", luaL_typename(L, 1));
        lua_replace(L, 1);
    }
    // Level 1 leaves this handler itself out of the trace.
    luaL_traceback(L, L, lua_tostring(L, 1), 1);
    return 1;
}

void CallWithTraceback(lua_State* L, int nargs, int nresults) {
    // The index of the function to call. With a function and one argument on an otherwise empty
    // stack, the top is 2 and base is 1; the handler then goes to 1 and the function moves to 2.
    const int base = lua_gettop(L) - nargs;
    lua_pushcfunction(L, &Traceback);
    lua_insert(L, base);
    const int status = lua_pcall(L, nargs, nresults, base);
    // The handler still lies below the results or the error message, so it is removed in both
    // cases before the message is popped.
    lua_remove(L, base);
    if (status != 0) throw LuaException(PopMessage(L));
}

// Leaves the table for the last part on top, creating missing levels on the way. For "a.b" the
// parts are "a" (pos 0, dot 1) and "b" (pos 2, dot 3); pos then becomes 4, past the size of 3, and
// the loop ends. Access is raw, so no metamethods run. When it throws, the values pushed so far
// remain, and the caller must restore the stack.
void PushOrCreateTable(lua_State* L, std::string_view dottedName) {
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    std::size_t pos = 0;
    while (pos <= dottedName.size()) {
        std::size_t dot = dottedName.find('.', pos);
        if (dot == std::string_view::npos) dot = dottedName.size();
        const std::string_view part = dottedName.substr(pos, dot - pos);
        lua_pushlstring(L, part.data(), part.size());
        lua_rawget(L, -2);
        if (lua_isnil(L, -1)) {
            lua_pop(L, 1);
            lua_newtable(L);
            lua_pushlstring(L, part.data(), part.size());
            lua_pushvalue(L, -2);
            // The stack is parent, new table, key, new table, so -4 is the parent; the first copy
            // remains as the next level.
            lua_rawset(L, -4);
        } else if (!lua_istable(L, -1)) {
            throw LuaException("\"" + std::string(dottedName) + "\" is taken by a value that is not a table");
        }
        lua_remove(L, -2);
        pos = dot + 1;
    }
}

}  // namespace detail

namespace {

using detail::Guard;

// Called by the interpreter for an error raised outside a protected call. Returning would let the
// interpreter end the process anyway, so the message is logged first.
[[noreturn]] int Panic(lua_State* L) {
    OrlaxEngine::Debug::LogError(std::string("unprotected script error: ") +
                                 (lua_isstring(L, -1) ? lua_tostring(L, -1) : "?"));
    std::abort();
}

// print: the arguments through tostring, joined by tabs, as one console line.
int Print(lua_State* L) {
    const int n = lua_gettop(L);
    luaL_Buffer b;
    lua_getglobal(L, "tostring");
    luaL_buffinit(L, &b);
    for (int i = 1; i <= n; ++i) {
        // tostring is addressed by its fixed index n + 1, because the buffer may keep pieces of
        // its own above it.
        lua_pushvalue(L, n + 1);
        lua_pushvalue(L, i);
        lua_call(L, 1, 1);
        if (!lua_isstring(L, -1)) return luaL_error(L, "'tostring' must return a string to 'print'");
        if (i > 1) luaL_addchar(&b, '\t');
        luaL_addvalue(&b);
    }
    luaL_pushresult(&b);
    const int r = Guard(L, [](lua_State* s) -> int {
        size_t len = 0;
        const char* text = lua_tolstring(s, -1, &len);
        OrlaxEngine::Debug::Log(std::string_view(text, len));
        return 0;
    });
    return r < 0 ? lua_error(L) : 0;
}

// Reads argument 1 through the script-file reader and leaves the loaded chunk, or -1 with the
// error message, on the stack.
int LoadThroughReader(lua_State* L) {
    return Guard(L, [](lua_State* s) -> int {
        const std::string name = Lua::Get<std::string>(s, 1);
        std::optional<Framework::ByteArray> bytes = LuaFileUtils::Instance().ReadFile(name);
        if (!bytes) throw LuaException("cannot open " + name);
        // The leading "@" tells Lua that the chunk name is a file name, which messages and traces
        // then show as such.
        const std::string chunkName = "@" + name;
        const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
        return luaL_loadbuffer(s, text.data(), text.size(), chunkName.c_str()) == 0 ? 1 : -1;
    });
}

int DoFileFn(lua_State* L) {
    if (LoadThroughReader(L) < 0) return lua_error(L);
    lua_replace(L, 1);  // the chunk
    // With only the chunk left, the call consumes the whole stack and lua_gettop afterwards counts
    // just the chunk's results.
    lua_settop(L, 1);
    lua_call(L, 0, LUA_MULTRET);
    return lua_gettop(L);
}

int LoadFileFn(lua_State* L) {
    if (LoadThroughReader(L) < 0) {
        lua_pushnil(L);
        // Puts nil below the message, giving scripts the usual pair of nil and error text instead
        // of a raised error.
        lua_insert(L, -2);
        return 2;
    }
    return 1;
}

int IsNull(lua_State* L) {
    if (lua_isnoneornil(L, 1)) {
        lua_pushboolean(L, 1);
        return 1;
    }
    const detail::ObjectHandle* h = detail::ToHandle(L, 1);
    // Only an object handle can be absent here: a number or a string has no handle and gives
    // false.
    lua_pushboolean(L, h && !h->Alive());
    return 1;
}

// The replacements must follow luaL_openlibs, which would otherwise set the standard print, dofile
// and loadfile over them.
void OpenBase(lua_State* L) {
    luaL_openlibs(L);
    lua_pushcfunction(L, &Print);
    lua_setglobal(L, "print");
    lua_pushcfunction(L, &DoFileFn);
    lua_setglobal(L, "dofile");
    lua_pushcfunction(L, &LoadFileFn);
    lua_setglobal(L, "loadfile");

    lua_getglobal(L, "package");
    lua_pushnil(L);
    lua_setfield(L, -2, "loadlib");
    lua_pushliteral(L, "");
    lua_setfield(L, -2, "cpath");
    const std::string dir = NativeModules::SystemLuaDir();
    // For a directory "/lua" this gives "/lua/?.lua;/lua/?/init.lua".
    const std::string path = dir.empty() ? std::string() : dir + "/?.lua;" + dir + "/?/init.lua";
    lua_pushlstring(L, path.data(), path.size());
    lua_setfield(L, -2, "path");
    lua_pop(L, 1);

    // A global only: require of the start-up script must still run it.
    lua_createtable(L, 0, 1);
    lua_pushcfunction(L, &IsNull);
    lua_setfield(L, -2, "isnull");
    lua_setglobal(L, "sarvik");
}

// Pushes the value at a dotted global name, or nil.
void PushDotted(lua_State* L, std::string_view name) {
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    std::size_t pos = 0;
    while (pos <= name.size()) {
        std::size_t dot = name.find('.', pos);
        if (dot == std::string_view::npos) dot = name.size();
        // A part that is not a table ends the walk with nil: with a = 5, "a.b" gives nil, not an
        // error. The final value is not checked, so its type is up to the caller.
        if (!lua_istable(L, -1)) {
            lua_pop(L, 1);
            lua_pushnil(L);
            return;
        }
        lua_pushlstring(L, name.data() + pos, dot - pos);
        // Unlike PushOrCreateTable this honours __index, so script code may run and raise an
        // error; FetchGlobal therefore calls it under Protected.
        lua_gettable(L, -2);
        lua_remove(L, -2);
        pos = dot + 1;
    }
}

// A reference to the global at a dotted name when it has the given type; a miss is logged as
// "<what><name> not exists" unless what is null.
template <class R>
std::shared_ptr<R> FetchGlobal(lua_State* s, std::string_view name, int type, const char* what) {
    std::shared_ptr<R> r;
    if (s) {
        detail::Protected(s, [&](lua_State* t) {
            PushDotted(t, name);
            // A value of another type counts as a miss, just like nil. The reference is taken
            // while the value is still on the stack.
            if (lua_type(t, -1) == type) r = R::FromStack(t, -1);
        });
    }
    if (!r && what) OrlaxEngine::Debug::LogError(what + std::string(name) + " not exists");
    return r;
}

}  // namespace

LuaState::LuaState() : m_life(std::make_shared<detail::StateLife>()) {
    lua_State* L = luaL_newstate();
    if (!L) throw LuaException("cannot create the interpreter state");
    m_life->L = L;
    lua_atpanic(L, &Panic);
    try {
        detail::Protected(L, [this](lua_State* s) {
            lua_pushlightuserdata(s, const_cast<char*>(&detail::kStateKey));
            // The registry keeps the bare address of this object, so the LuaState must stay where
            // it was constructed while the interpreter is open.
            lua_pushlightuserdata(s, this);
            lua_rawset(s, LUA_REGISTRYINDEX);
            OpenBase(s);
        });
        // The box of Values the scripts cannot represent.
        ClassBuilder<Framework::Value>(*this, "Framework.Value");
    } catch (...) {
        // The destructor does not run when a constructor throws, so the interpreter has to be
        // closed here.
        Dispose();
        throw;
    }
}

LuaState::~LuaState() {
    Dispose();
}

// The registry is shared by all coroutines of an interpreter, so L may be any of them. A state
// without the entry gives null, as lua_touserdata does for nil.
LuaState* LuaState::Get(lua_State* L) {
    if (!L) return nullptr;
    lua_pushlightuserdata(L, const_cast<char*>(&detail::kStateKey));
    lua_rawget(L, LUA_REGISTRYINDEX);
    auto* s = static_cast<LuaState*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    return s;
}

void LuaState::OpenLibs(lua_CFunction open) {
    detail::Protected(L(), [open](lua_State* s) {
        lua_pushcfunction(s, open);
        lua_call(s, 0, 0);
    });
}

void LuaState::LuaSetTop(int top) {
    lua_settop(L(), top);
}

void LuaState::AddSearchPath(std::string_view fullPath) {
    std::string dir(fullPath);
    for (char& c : dir)
        if (c == '\\') c = '/';
    // Accepts "/x" or a drive form such as "C:/x". Backslashes are already turned, so
    // "C:\scripts\" passes and is registered as "C:/scripts/?.lua".
    const bool rooted = !dir.empty() && (dir[0] == '/' || (dir.size() > 2 && dir[1] == ':' && dir[2] == '/'));
    if (!rooted) throw LuaException(dir + " is not a full path");
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    LuaFileUtils::Instance().AddSearchPath(dir + "/?.lua");
}

// Goes through require rather than DoFile, so the script is recorded in package.loaded and a later
// require of it does not run it again.
void LuaState::Start() {
    lua_State* s = L();
    detail::StackGuard guard(s);
    lua_getglobal(s, "require");
    lua_pushlstring(s, START_SCRIPT.data(), START_SCRIPT.size());
    detail::CallWithTraceback(s, 1, 0);
}

void LuaState::DoFile(std::string_view fileName) {
    lua_State* s = L();
    if (!s) throw LuaException("the state is closed");
    std::optional<Framework::ByteArray> bytes = LuaFileUtils::Instance().ReadFile(fileName);
    if (!bytes) throw LuaException("cannot open " + std::string(fileName));
    detail::StackGuard guard(s);
    detail::LoadChunk(s, std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()),
                      std::string("@").append(fileName));
    detail::CallWithTraceback(s, 0, 0);
}

void LuaState::DoString(std::string_view chunk, std::string_view chunkName) {
    lua_State* s = L();
    if (!s) throw LuaException("the state is closed");
    detail::StackGuard guard(s);
    // The name is passed on unchanged, so a caller who wants it shown as a file name must supply
    // the "@" that DoFile adds itself.
    detail::LoadChunk(s, chunk, std::string(chunkName));
    detail::CallWithTraceback(s, 0, 0);
}

std::shared_ptr<LuaFunction> LuaState::GetFunction(std::string_view name, bool logMiss) {
    return FetchGlobal<LuaFunction>(L(), name, LUA_TFUNCTION, logMiss ? "Lua function " : nullptr);
}

std::shared_ptr<LuaTable> LuaState::GetTable(std::string_view name, bool logMiss) {
    return FetchGlobal<LuaTable>(L(), name, LUA_TTABLE, logMiss ? "Lua table " : nullptr);
}

std::shared_ptr<LuaTable> LuaState::NewTable() {
    std::shared_ptr<LuaTable> t;
    detail::Protected(L(), [&](lua_State* s) {
        lua_newtable(s);
        t = LuaTable::FromStack(s, -1);
    });
    return t;
}

// Only registers the opener in package.preload; it runs when a script first requires the name.
void LuaState::Preload(std::string_view name, lua_CFunction open) {
    detail::Protected(L(), [&](lua_State* s) {
        lua_getglobal(s, "package");
        lua_getfield(s, -1, "preload");
        lua_pushlstring(s, name.data(), name.size());
        lua_pushcfunction(s, open);
        lua_rawset(s, -3);
    });
}

// Repeated calls do nothing, so an explicit Dispose followed by the destructor closes the
// interpreter once. The pointer is cleared after lua_close, because finalizers still run during
// it.
void LuaState::Dispose() {
    if (!m_life->open) return;
    m_life->open = false;  // references stop touching the state before its objects are collected
    if (m_life->L) lua_close(m_life->L);
    m_life->L = nullptr;
}

}  // namespace Orvane::Lua
