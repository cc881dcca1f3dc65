// Scripts arrive as downloads, so every function the bindings hand them must turn a bad argument
// into a script error. The sweep walks everything reachable from the globals the start-up's
// bindings add (nested tables, class tables, the classes' metatables and the member tables their
// closures hold, in the registry too), calls each function in pcall with hostile argument lists,
// then does the same to the methods and property setters of one instance per class (made by the
// sweep's own calls, or as a component). The process must survive, every call must return, and
// no C++ exception may reach the interpreter as one.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <luajit-2.1/lua.hpp>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/util/ModuleInstaller.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Player.h"
#include "game/Install.h"
#include "presentation/remote/AsyncImageDownload.h"
#include "script/binding/LuaBinder.h"
#include "script/binding/LuaState.h"
#include "script/binding/LuaTable.h"
#include "script/binding/NativeModules.h"

namespace {

// Never called (Lua patterns, matched anywhere in a function's label, such as
// "Orvane.Network.HttpManager:HttpGet" or "Orvane.Lua.Util.GetIPFromHostName"):
// clang-format off
const char* const kDenied[] = {
    // the network: requests, downloads, sessions and sockets, anything given a host or address
    "Http", "[Dd]own[Ll]oad", "[Uu]rl", "URL", "Session", "Socket", "Connect", "NetworkManager",
    "GetIP", "[Hh]ost", "Server", "Domain", "Web", "Request",
    "ExpansionPack",  // asks the update server for the pack list
    // the publisher's and the device's services: accounts, payment, share and support sheets
    "Login", "Pay", "Share", "AIHelp", "Survey",
    // the process: quitting, exiting, sleeping
    "Quit", "[.:]Exit", "Sleep",
};
// clang-format on

// Lua side of the sweep. Inputs: __sweep_std (the standard library's global names),
// __sweep_denied (the patterns above), __sweep_mark(label) (tells the watchdog what runs).
// Output: __sweep_result.
constexpr const char* kSweep = R"lua(
local std, denied, mark = __sweep_std, __sweep_denied, __sweep_mark
local getmt, getup = debug.getmetatable, debug.getupvalue

-- The standard library and its direct members are not the bindings'.
local skip = {[_G] = true, [debug.getregistry()] = true}
for name in next, std do
    local v = rawget(_G, name)
    if type(v) == 'table' or type(v) == 'function' then
        skip[v] = true
        if type(v) == 'table' and v ~= _G then
            for _, x in next, v do skip[x] = true end
        end
    end
end

local fns, labels, seen, classes, classList = {}, {}, {}, {}, {}
local walk

-- The bound class a metatable serves: its name and the member tables its closures hold.
local function classOf(mt)
    if type(mt) ~= 'table' then return nil end
    if classes[mt] then return classes[mt] end
    local name, index, newindex = rawget(mt, '__name'), rawget(mt, '__index'), rawget(mt, '__newindex')
    if type(name) ~= 'string' or type(index) ~= 'function' or type(newindex) ~= 'function' then return nil end
    local _, methods = getup(index, 1)
    local _, getters = getup(index, 2)
    local _, setters = getup(newindex, 1)
    if type(methods) ~= 'table' or type(getters) ~= 'table' or type(setters) ~= 'table' then return nil end
    local c = {name = name, meta = mt, methods = methods, getters = getters, setters = setters}
    classes[mt] = c
    classList[#classList + 1] = c
    return c
end

local function addFn(label, f)
    if seen[f] or skip[f] then return end
    seen[f] = true
    fns[#fns + 1] = f
    labels[f] = label
    for i = 1, 64 do
        local n, x = getup(f, i)
        if n == nil then break end
        walk(label .. '^' .. i, x)
    end
end

-- Members of a member table and of the base classes' tables it chains to.
local function members(t, out)
    out = out or {}
    local guard = 0
    while type(t) == 'table' and guard < 32 do
        for k, v in next, t do
            if out[k] == nil then out[k] = v end
        end
        local mt = getmt(t)
        t = mt and rawget(mt, '__index')
        guard = guard + 1
    end
    return out
end

local function walkClass(c)
    if c.walked then return end
    c.walked = true
    for k, f in next, members(c.methods) do walk(c.name .. ':' .. tostring(k), f) end
    for k, f in next, members(c.getters) do walk(c.name .. '.get:' .. tostring(k), f) end
    for k, f in next, members(c.setters) do walk(c.name .. '.set:' .. tostring(k), f) end
    walk(c.name .. '<mt>', c.meta)
end

walk = function(label, v)
    local t = type(v)
    if t == 'function' then return addFn(label, v) end
    if (t ~= 'table' and t ~= 'userdata') or seen[v] or skip[v] then return end
    seen[v] = true
    local mt = getmt(v)
    local c = classOf(mt)
    if c then walkClass(c) end
    if mt ~= nil then walk(label .. '<mt>', mt) end
    if t == 'table' then
        local keys = {}
        for k in next, v do keys[#keys + 1] = k end
        table.sort(keys, function(a, b) return tostring(a) < tostring(b) end)
        for _, k in ipairs(keys) do walk(label .. '.' .. tostring(k), v[k]) end
    end
end

-- Class metatables first, so members carry their class's name; then the globals.
for k, v in next, debug.getregistry() do
    local c = type(k) == 'userdata' and classOf(v)
    if c then walkClass(c) end
end
local roots = {}
for k in next, _G do
    if not std[k] and not tostring(k):find('^__sweep') then roots[#roots + 1] = k end
end
table.sort(roots, function(a, b) return tostring(a) < tostring(b) end)
for _, k in ipairs(roots) do walk(tostring(k), rawget(_G, k)) end

local function isDenied(label)
    for _, p in ipairs(denied) do
        if label:find(p) then return true end
    end
    return false
end

-- Hostile values and argument lists.
local NaN, INF = 0 / 0, math.huge
local other = Orvane.Network.CReturnTuple.New()  -- a bound object of an unrelated class
local values = {
    {'nil', nil}, {'NaN', NaN}, {'inf', INF}, {'-inf', -INF}, {'-1', -1}, {'0', 0}, {'2^31', 2 ^ 31},
    {'2^31-1', 2 ^ 31 - 1}, {'-2^31', -2 ^ 31}, {'2^63', 2 ^ 63}, {'-2^63LL', -9223372036854775807LL - 1},
    {'2^64-1ULL', 0ULL - 1}, {'""', ''}, {'long string', string.rep('x', 65536)},
    {'NUL string', 'a\0b'}, {'table', {}}, {'function', function() end}, {'other userdata', other},
    {'true', true},
}
local lists = {{n = 0, what = 'no arguments'}}
for _, v in ipairs(values) do
    lists[#lists + 1] = {n = 1, what = v[1], v[2]}
    lists[#lists + 1] = {n = 4, what = v[1] .. ' x4', v[2], v[2], v[2], v[2]}
end
local function add(what, ...) lists[#lists + 1] = {n = select('#', ...), what = what, ...} end
add('text, -1 x5', 'x', -1, -1, -1, -1, -1)
add('text, 2^31 x3', 'x', 2 ^ 31, 2 ^ 31, 2 ^ 31)
add('-1, text, -1, text', -1, 'x', -1, 'x')
add('vector, NaN x2', {1, 2, 3}, NaN, NaN)
add('non-finite vectors', {NaN, INF, -INF}, {x = NaN, y = INF, z = -INF}, {NaN, NaN})
add('1', 1)
add('1, 1', 1, 1)
add('1, 1, 1', 1, 1, 1)
add('name', 'sweep')
add('name, 1', 'sweep', 1)

-- Interpreted code can be stopped by the clock; a native call that never returns is the
-- watchdog's.
jit.off()
local deadline = math.huge
debug.sethook(function()
    if os.clock() > deadline then
        deadline = math.huge
        error('sweep: still running after 1 s', 2)
    end
end, '', 1000)

local calls, deniedCount, faults = 0, 0, {}
local function pack(...) return {n = select('#', ...), ...} end
local function keep(v)
    if type(v) ~= 'userdata' then return end
    local c = classOf(getmt(v))
    if c and not c.sample and not sarvik.isnull(v) then c.sample = v end
end
local function try(label, f, list, self)
    calls = calls + 1
    mark(label .. ' (' .. list.what .. ')')
    deadline = os.clock() + 1
    local r
    if self ~= nil then
        r = pack(pcall(f, self, unpack(list, 1, list.n)))
    else
        r = pack(pcall(f, unpack(list, 1, list.n)))
    end
    deadline = math.huge
    if r[1] then
        for i = 2, r.n do keep(r[i]) end
    elseif type(r[2]) == 'string' and (r[2]:find('C++ exception', 1, true) or r[2]:find('still running', 1, true)) then
        faults[#faults + 1] = label .. ' (' .. list.what .. '): ' .. r[2]
    end
end

-- Calls that destroy what later calls use run last.
local later = {}
local function destroys(label) return label:find('__gc') ~= nil end

-- 1: every function with every list.
for _, f in ipairs(fns) do
    local label = labels[f]
    if isDenied(label) then
        deniedCount = deniedCount + 1
    elseif destroys(label) then
        later[#later + 1] = {label, f}
    else
        for _, list in ipairs(lists) do try(label, f, list) end
    end
end

-- 2: an instance of each class that the calls did not make, as a component.
for _, c in ipairs(classList) do
    if not c.sample and not isDenied(c.name) then
        local ok, z = pcall(OrlaxEngine.Zorvid.New, 'sweep')
        if ok and z then
            local made, comp = pcall(z.AddComponent, z, c.name)
            if made then keep(comp) end
        end
    end
end

-- 3: the methods, getters and setters of each instance, with the instance as self.
local instances = 0
for _, c in ipairs(classList) do
    local self = c.sample
    if self ~= nil and not isDenied(c.name) then
        instances = instances + 1
        local names, all = {}, members(c.methods)
        for k, f in next, all do
            if type(k) == 'string' and type(f) == 'function' then names[#names + 1] = k end
        end
        table.sort(names)
        local last = {}
        for _, k in ipairs(names) do
            local label = c.name .. ':' .. k
            if isDenied(label) then
                deniedCount = deniedCount + 1
            elseif k:find('^Destroy') or k:find('^Dispose') or k:find('^Release') then
                last[#last + 1] = {label, all[k]}
            else
                for _, list in ipairs(lists) do try(label, all[k], list, self) end
            end
        end
        for k, f in next, members(c.getters) do
            if type(f) == 'function' and not isDenied(c.name .. '.' .. tostring(k)) then
                try(c.name .. '.get:' .. tostring(k), f, lists[1], self)
            end
        end
        for k, f in next, members(c.setters) do
            local label = c.name .. '.set:' .. tostring(k)
            if type(f) == 'function' and not isDenied(label) then
                for _, v in ipairs(values) do
                    local list = {n = 1, what = v[1], v[2]}
                    try(label, f, list, self)
                    try(label .. ' by assignment', function(o, x) o[k] = x end, list, self)
                end
            end
        end
        for _, e in ipairs(last) do
            for _, list in ipairs(lists) do try(e[1], e[2], list, self) end
        end
    end
end

-- 4: the collectors, on hostile values and then on every instance.
for _, e in ipairs(later) do
    for _, list in ipairs(lists) do try(e[1], e[2], list) end
    for _, c in ipairs(classList) do
        if c.sample ~= nil then try(e[1], e[2], lists[1], c.sample) end
    end
end

debug.sethook()
jit.on()
__sweep_result = {functions = #fns, calls = calls, denied = deniedCount, classes = #classList,
                  instances = instances, faults = table.concat(faults, '\n')}
)lua";

// Aborts the run with the call that did not return: a hang must fail the test, not stall it.
class Watchdog {
public:
    // The thread starts inside the initializer list and reads the other members at once. Members
    // are built in declaration order, so m_thread has to stay the last one declared; placed
    // higher, Watch could run on a mutex or label that does not exist yet.
    explicit Watchdog(std::chrono::seconds limit) : m_limit(limit), m_thread([this] { Watch(); }) {}
    ~Watchdog() {
        {
            // The flag changes under the mutex, so Watch cannot miss it between testing the
            // predicate and going to sleep. The inner scope lets the lock go before the join:
            // Watch must take the mutex again to leave wait_for, and joining with it held would
            // deadlock.
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    // Called on the script's thread before each swept call, so the limit starts afresh with every
    // call instead of running over the whole sweep. Label and time change under one lock;
    // otherwise Watch could pair a new label with an old start time and abort on a call that has
    // just begun.
    void Mark(std::string label) {
        std::lock_guard lock(m_mutex);
        m_label = std::move(label);
        m_since = std::chrono::steady_clock::now();
    }

private:
    // Holds the mutex except while it sleeps in wait_for. That returns true once m_stop is set,
    // which ends the loop, and false after 200 ms without it, which leads to the time check. The
    // predicate also absorbs spurious wake-ups.
    void Watch() {
        std::unique_lock lock(m_mutex);
        while (!m_wake.wait_for(lock, std::chrono::milliseconds(200), [this] { return m_stop; })) {
            // The check is strict and made once per poll. With a limit of 30 s, a call marked at 0
            // s passes the poll at 29.9 s and is reported at the next one, at 30.1 s.
            if (std::chrono::steady_clock::now() - m_since > m_limit) {
                // A native call cannot be interrupted from another thread, so the whole process is
                // ended. Abort need not flush buffered streams; stderr is not fully buffered, so
                // the label still gets out.
                std::fprintf(stderr, "script API sweep: %s has not returned\n", m_label.c_str());
                std::abort();
            }
        }
    }

    std::chrono::seconds m_limit;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    // Reported if the time runs out before the first Mark, for instance while the sweep is still
    // walking the tables.
    std::string m_label = "(start)";
    std::chrono::steady_clock::time_point m_since = std::chrono::steady_clock::now();
    std::thread m_thread;
};

// MarkFn is a plain C function without upvalues, so it finds the watchdog through this pointer. It
// is set just around the sweep's lua_pcall and cleared before the watchdog is destroyed; while it
// is null, marks are ignored.
Watchdog* s_watchdog = nullptr;

int MarkFn(lua_State* L) {
    std::size_t n = 0;
    // The result is null unless the argument is a string or a number, and the label then becomes
    // "?" with length 1. A real string is copied by its length, so a zero byte inside it does not
    // cut the label short.
    const char* s = lua_tolstring(L, 1, &n);
    if (s_watchdog) s_watchdog->Mark(std::string(s ? s : "?", s ? n : 1));
    return 0;
}

// The global names of the standard library, as LuaJIT opens it.
std::vector<std::string> StandardGlobals() {
    // A fresh state with nothing but the standard libraries gives the names to set aside in the
    // bound state. The sweep skips the values under these names and does not start its walk from
    // them. A name lost here would put library functions, such as those of os, under hostile
    // calls.
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    std::vector<std::string> names;
    lua_pushnil(L);
    // Each round leaves the key at -2 and its value at -1. Popping one slot drops the value and
    // keeps the key, which lua_next needs to find the following entry; after the last entry it
    // pushes nothing and the stack is empty.
    while (lua_next(L, LUA_GLOBALSINDEX) != 0) {
        // The type is tested first because lua_tostring turns a number into a string in place, and
        // a key altered that way would confuse the next lua_next.
        if (lua_type(L, -2) == LUA_TSTRING) names.emplace_back(lua_tostring(L, -2));
        lua_pop(L, 1);
    }
    lua_close(L);
    return names;
}

class ScriptApiSweepTest : public ::testing::Test {
protected:
    ScriptApiSweepTest() {
        OrlaxEngine::Debug::SetEcho(false);
        // Whatever the calls write or remove stays inside a folder of the test's own.
        m_dir = std::filesystem::temp_directory_path() / ("script_sweep_" + std::to_string(::getpid()));
        // Creates m_dir as well, as the parent of Data; changing into it below would throw if it
        // did not exist. The process id in its name keeps two runs at the same time apart.
        std::filesystem::create_directories(m_dir / "Data");
        m_oldCwd = std::filesystem::current_path();
        std::filesystem::current_path(m_dir);
        // These settings are static and outlive the fixture, so the old values are read before the
        // setters replace them. The setters in turn come before Install, so a module that reads a
        // path while installing already gets the test's own.
        m_oldPersistent = OrlaxEngine::Application::persistentDataPath();
        m_oldStreaming = OrlaxEngine::Application::streamingAssetsPath();
        m_oldData = OrlaxEngine::Application::dataPath();
        OrlaxEngine::Application::SetPersistentDataPath((m_dir / "Data").string());
        OrlaxEngine::Application::SetStreamingAssetsPath((m_dir / "Streaming").string());
        OrlaxEngine::Application::SetDataPath((m_dir / "App").string());
        modules.Install(Framework::InstallPhase::BeforeScripts);
        modules.Install(Framework::InstallPhase::ScriptBindings);
        Orvane::Lua::LuaBinder::Bind(lua);
        using namespace Orvane::Lua::NativeModules;
        for (lua_CFunction open : {&luaopen_libluabitwise, &luaopen_libluabpack, &luaopen_liblualongnumber})
            lua.OpenLibs(open);
    }
    ~ScriptApiSweepTest() override {
        // The state is disposed of while the modules and the player still exist, so whatever is
        // torn down with it finds them in place.
        lua.Dispose();
        UI::AsyncImageDownload::DestroyInstance();
        modules.UninstallAll();
        OrlaxEngine::Application::SetPersistentDataPath(m_oldPersistent);
        OrlaxEngine::Application::SetStreamingAssetsPath(m_oldStreaming);
        OrlaxEngine::Application::SetDataPath(m_oldData);
        std::error_code ec;
        // The overloads with an error_code do not throw, and an exception leaving a destructor
        // would end the process. The old directory comes back before the removal, so the process
        // is not standing in the folder it deletes.
        std::filesystem::current_path(m_oldCwd, ec);
        std::filesystem::remove_all(m_dir, ec);
    }

    OrlaxEngine::Player player{std::make_shared<OrlaxEngine::ManualClock>()};
    Framework::ModuleInstaller modules{Game::StartupModules()};
    Orvane::Lua::LuaState lua;

private:
    std::filesystem::path m_dir, m_oldCwd;
    std::string m_oldPersistent, m_oldStreaming, m_oldData;
};

TEST_F(ScriptApiSweepTest, EveryBoundFunctionTurnsHostileArgumentsIntoScriptErrors) {
    lua_State* L = lua.L();
    // Builds a Lua chunk from pieces such as ['string'] = true and 'Socket', each followed by a
    // comma; Lua accepts the trailing one. The text goes between single quotes unescaped, so a
    // pattern added to kDenied must not hold a single quote or a backslash.
    std::string setup = "__sweep_std = {";
    for (const std::string& name : StandardGlobals()) setup += "['" + name + "'] = true, ";
    setup += "}\n__sweep_denied = {";
    for (const char* pattern : kDenied) setup += "'" + std::string(pattern) + "', ";
    setup += "}\n";
    lua.DoString(setup);
    lua_pushcfunction(L, &MarkFn);
    lua_setglobal(L, "__sweep_mark");

    // Run on the bare stack, with a value below that no call may disturb.
    lua_pushliteral(L, "below");
    // Loading pushes the chunk and lua_pcall, asked for no results, takes it off again, so the
    // level after the run has to equal this one.
    const int top = lua_gettop(L);
    // strlen sees the entire script: 'a\0b' in the raw literal is a backslash and a digit, which
    // Lua and not C++ turns into a zero byte. A syntax error in the script stops the test here,
    // before a watchdog exists.
    ASSERT_EQ(luaL_loadbuffer(L, kSweep, std::strlen(kSweep), "=sweep"), 0) << lua_tostring(L, -1);
    {
        // The script's own limit of 1 s is a debug hook, which runs between interpreted
        // instructions and cannot fire inside a native function. It ends runaway Lua code with an
        // error long before this limit, which is left for native calls. The block also ends the
        // watchdog before the checks below, so they are not timed.
        Watchdog watchdog(std::chrono::seconds(30));
        s_watchdog = &watchdog;
        // In its first stage the sweep gives a function 49 lists: 1 without arguments, 19 values
        // alone and then four times over (38), and 10 mixed ones. Those calls run in pcall, so a
        // nonzero status here means that the sweep's own code failed outside them.
        const int status = lua_pcall(L, 0, 0, 0);
        s_watchdog = nullptr;
        EXPECT_EQ(status, 0) << lua_tostring(L, -1);
        if (status != 0) lua_pop(L, 1);
    }
    EXPECT_EQ(lua_gettop(L), top);
    EXPECT_STREQ(lua_tostring(L, -1), "below");
    lua_settop(L, 0);
    // The sweep's last stage has called the __gc functions on the instances by hand. Its locals
    // are gone now, so a full collection can bring the same objects to their collector a second
    // time, and the process has to get through that too.
    lua_gc(L, LUA_GCCOLLECT, 0);

    // The script assigns __sweep_result as its final step, so a sweep that broke off has not set
    // it. The ASSERT then stops the test, because the lines below go through result.
    auto result = lua.GetTable("__sweep_result");
    ASSERT_NE(result, nullptr);
    const auto count = [&](const char* key) { return result->GetValue(key).AsInt(); };
    RecordProperty("functions", std::to_string(count("functions")));
    RecordProperty("calls", std::to_string(count("calls")));
    // "functions" counts distinct function values, denied ones included. "denied" counts refusals
    // in the first and third stages, so one method can be in it twice: as a function the walk
    // found and as a method of an instance.
    std::printf("sweep: %lld functions (%lld denied), %lld classes, %lld instances, %lld calls\n",
                static_cast<long long>(count("functions")), static_cast<long long>(count("denied")),
                static_cast<long long>(count("classes")), static_cast<long long>(count("instances")),
                static_cast<long long>(count("calls")));
    // A call may succeed or raise an ordinary Lua error; neither is recorded. A line is added when
    // the message contains "C++ exception", LuaJIT's text for a foreign exception it caught, or
    // "still running", from the hook.
    EXPECT_EQ(result->GetValue("faults").ToString(), "");
    // A sweep that finds little would pass for the wrong reason.
    EXPECT_GT(count("functions"), 1000);
    // Instances come from values the calls returned and from AddComponent, so this also notices
    // when those stop yielding objects. The comparison is strict: 50 fails and 51 passes.
    EXPECT_GT(count("instances"), 50);
    // The state still runs scripts.
    lua.DoString("__after = 1 + 1");
    EXPECT_EQ(lua.GetTable("_G")->GetValue("__after").AsInt(), 2);
}

// The sweep leaves the network members out; they still check the object they are called on
// before they look at anything else.
TEST_F(ScriptApiSweepTest, DeniedNetworkMethodsRefuseAMissingObjectFirst) {
    // BeginDownload is reached with a dot, so nil takes the place of the object, and '' and {}
    // follow as arguments 2 and 3. An error about argument 1 therefore shows that the object was
    // checked before them.
    lua.DoString(R"(
        local ok, err = pcall(Orvane.Network.HttpManager.BeginDownload, nil, '', {})
        __ok, __err = ok, tostring(err)
    )");
    auto g = lua.GetTable("_G");
    EXPECT_FALSE(g->GetValue("__ok").AsBool());
    EXPECT_NE(g->GetValue("__err").ToString().find(
                  "bad argument #1 (Orvane.Network.HttpManager expected, got nil)"),
              std::string::npos)
        << g->GetValue("__err").ToString();
}

}  // namespace
