// Script bindings of the data pool: the proxy over the table sets, its pools, the variables they
// hand out and the iterators over members and array elements. Scripts hold the proxy and its
// pools as tokens that find the live object at every call, so a token kept past Dispose or a
// language swap never reaches a released object: it meets an error, or the new pool.
#include <optional>
#include <stdexcept>

#include "datapool/DataPoolElementIterator.h"
#include "datapool/DataPoolIterator.h"
#include "datapool/DataPoolProxy.h"
#include "datapool/DataPoolVariableExtensions.h"
#include "script/binding/ClassBuilder.h"
#include "script/binding/LuaTable.h"
#include "script/binding/StaticFields.h"
#include "script/binding/StaticLibBuilder.h"
#include "scriptapi/detail/Bindings.h"

namespace Orvane::Lua::detail {

namespace {

using VarPtr = std::shared_ptr<DataPoolVariable>;

// A script may keep a variable past a language change: it gets a handle of its own.
VarPtr Share(DataPoolVariable v) {
    // The parameter is this function's own copy, so Own() acts on that copy and not on the
    // variable the caller holds. The result moves into a shared pointer, which the script object
    // can keep.
    return std::make_shared<DataPoolVariable>(std::move(v.Own()));
}
VarPtr Share(std::optional<DataPoolVariable> v) {
    // An empty optional becomes a null pointer instead of a variable object. Moving out the
    // contained value picks the overload above, so this does not call itself.
    return v ? Share(std::move(*v)) : nullptr;
}
template <class It>
std::shared_ptr<It> ShareIt(It it) {
    // Each call creates a separate iterator object, so advancing one result of begin() leaves
    // another untouched.
    return std::make_shared<It>(std::move(it));
}

// DataPoolProxy.Instance: the proxy of the moment (a new one after Dispose).
struct ProxyToken {
    // Nothing is cached between calls. Storing the reference in the token would leave it dangling
    // once the proxy is replaced.
    DataPoolProxy& operator*() const { return DataPoolProxy::Instance(); }
    DataPoolProxy* operator->() const { return &DataPoolProxy::Instance(); }
};

// One set's pool, as the proxy holds it at the time of the call.
struct PoolToken {
    // The token holds only this key, never a pointer to the pool; PoolDictBody sets it for each
    // token it makes.
    E_DATA_POOL set = E_DATA_POOL::MAIN;
    DataPool& Pool() const {
        DataPoolProxy& proxy = DataPoolProxy::Instance();
        // The dictionary itself can be absent, so it is tested before the search.
        if (proxy.poolDict) {
            auto it = proxy.poolDict->find(set);
            // An entry may exist with a null pool; it is treated like a missing one and falls
            // through to the error.
            if (it != proxy.poolDict->end() && it->second) return *it->second;
        }
        // The function returns a reference and so has no way to report absence by value. For the
        // set with value 2 the text reads "the data pool 2 is not loaded".
        throw std::logic_error("the data pool " + std::to_string(static_cast<int>(set)) + " is not loaded");
    }
};

void BindVariable(LuaState& state) {
    using V = DataPoolVariable;
    using X = DataPoolVariableExtensions;
    // Results that are variables go through Share and iterators through ShareIt, so scripts get
    // objects with their own lifetime. The ByString conversions come from the extension class and
    // take the variable as their argument.
    ClassBuilder<V>(state, "DataPoolVariable")
        .Method("IsValid", &V::IsValid)
        .Method("MemberOf", [](V& v, std::string_view name) { return Share(v.MemberOf(name)); })
        .Method("IndexOf", [](V& v, int32_t index) { return Share(v.IndexOf(index)); })
        .Method("ToInterger", &V::ToInterger)
        .Method("ToFloat", &V::ToFloat)
        .Method("ToString", &V::ToString)
        .Method("VariableName", &V::VariableName)
        .Method("GetTypeCategory", &V::GetTypeCategory)
        .Method("GetLength", &V::GetLength)
        .Method("IsDynamicArray", &V::IsDynamicArray)
        .Method("begin", [](V& v) { return ShareIt(v.begin()); })
        .Method("end", [](V& v) { return ShareIt(v.end()); })
        .Method("array_begin", [](V& v) { return ShareIt(v.array_begin()); })
        .Method("array_end", [](V& v) { return ShareIt(v.array_end()); })
        .Method("ToStringCheckEmpty", [](V& v) { return X::ToStringCheckEmpty(v); })
        .Method("ToIntByString", [](V& v) { return X::ToIntByString(v); })
        .Method("ToInt64ByString", [](V& v) { return X::ToInt64ByString(v); })
        .Method("ToFloatByString", [](V& v) { return X::ToFloatByString(v); })
        .Method("ToBoolByString", [](V& v) { return X::ToBoolByString(v); });
}

// Increment moves the iterator itself (the ++ of the library) and returns it; == compares
// positions through the library.
void BindIterators(LuaState& state) {
    using I = DataPoolIterator;
    // Equals takes a pointer, so comparing with nil gives false, while the __eq handler takes a
    // reference and needs a real iterator on both sides.
    ClassBuilder<I>(state, "DataPoolIterator")
        .Method("begin", [](I& i) { return ShareIt(i.begin()); })
        .Method("end", [](I& i) { return ShareIt(i.end()); })
        .Method("array_begin", [](I& i) { return ShareIt(i.array_begin()); })
        .Method("array_end", [](I& i) { return ShareIt(i.array_end()); })
        .Method("VariableName", &I::VariableName)
        .Method("ToVariable", [](I& i) { return Share(i.ToVariable()); })
        .Method("Increment",
                [](const std::shared_ptr<I>& i) {
                    // The parameter is the shared pointer and not a plain reference, so that the
                    // same object can be returned. After b = a:Increment(), a and b are one
                    // iterator, and moving either moves both.
                    ++*i;
                    return i;
                })
        .Method("Equals", [](I& a, const I* b) { return b && a.Equals(*b); })
        .Metamethod("__eq", [](I& a, const I& b) { return a == b; });

    using E = DataPoolElementIterator;
    // Since Increment works in place, a script that wants to remember a position has to take a
    // Clone first. Subtraction is offered here but not on DataPoolIterator.
    ClassBuilder<E>(state, "DataPoolElementIterator")
        .Method("Clone", [](E& e) { return ShareIt(e.Clone()); })
        .Method("begin", [](E& e) { return ShareIt(e.begin()); })
        .Method("end", [](E& e) { return ShareIt(e.end()); })
        .Method("VariableName", &E::VariableName)
        .Method("ToVariable", [](E& e) { return Share(e.ToVariable()); })
        .Method("Increment",
                [](const std::shared_ptr<E>& e) {
                    ++*e;
                    return e;
                })
        .Method("Equals", [](E& a, const E* b) { return b && a.Equals(*b); })
        .Metamethod("__eq", [](E& a, const E& b) { return a == b; })
        .Metamethod("__sub", [](E& a, const E& b) { return a - b; });
}

void BindPool(LuaState& state) {
    // Each lambda calls Pool() anew, so every use of a token repeats the lookup and raises the
    // not-loaded error if the set has gone. Query and FindByKey return variables through Share;
    // begin and end pass on what the pool returns.
    ClassBuilder<PoolToken>(state, "DataPool")
        .Method("Query",
                [](PoolToken& p, std::string_view expression) { return Share(p.Pool().Query(expression)); })
        .Method("begin", [](PoolToken& p) { return p.Pool().begin(); })
        .Method("end", [](PoolToken& p) { return p.Pool().end(); })
        .Method("SetKeyOfArray",
                [](PoolToken& p, std::string_view space, std::string_view table, std::string_view key) {
                    return p.Pool().SetKeyOfArray(space, table, key);
                })
        .Method("FindByKey", [](PoolToken& p, std::string_view space,
                                int32_t key) { return Share(p.Pool().FindByKey(space, key)); })
        .Constant("IMPORT_NAME", std::string(DataPool::IMPORT_NAME));
    // The position in this array is the number scripts see: UNDEFINE is 0, DWORD is 3 and MAX is
    // 16. Inserting or reordering a name renumbers those after it, so the order must follow the
    // values GetTypeCategory returns.
    const char* categories[] = {"UNDEFINE", "BYTE",   "WORD",   "DWORD",        "QWORD",  "SBYTE",
                                "SWORD",    "SDWORD", "SQWORD", "FLOAT",        "STRING", "STRINGA",
                                "ENUM",     "FLAG",   "STRUCT", "STRUCTALWAYS", "MAX"};
    StaticLibBuilder types(state, "DataPool.TypeCategory");
    // The bound has to equal the number of names above: a larger one reads past the array, a
    // smaller one drops the last names.
    for (int i = 0; i < 17; ++i) types.Constant(categories[i], i);
    StaticLibBuilder(state, "DataPool.DataPoolLoad").Constant("ReadOnly", 1);
}

// proxy.poolDict: the loaded sets keyed by their E_DATA_POOL value; nil before Init and after
// Dispose.
int PoolDictBody(lua_State* L) {
    DataPoolProxy& proxy = DataPoolProxy::Instance();
    // Tested before a table is created, so scripts can tell nil, meaning no dictionary, from an
    // empty table, meaning no loaded pool.
    if (!proxy.poolDict) {
        lua_pushnil(L);
        return 1;
    }
    lua_newtable(L);
    for (const auto& [set, pool] : *proxy.poolDict) {
        // A set without a pool gets no entry, so indexing the table with it gives nil.
        if (!pool) continue;
        // The script receives a token with the key and not the pool, so the entry stays usable
        // after the pool object is replaced.
        Push(L, std::make_shared<PoolToken>(PoolToken{set}));
        // The token is on top and the table just below it, hence -2; lua_rawseti pops the token,
        // leaving the table on top for the next round. MAIN lands at index 0, which ipairs and the
        // length operator do not cover, so scripts should use pairs or the E_DATA_POOL constants.
        lua_rawseti(L, -2, static_cast<int>(set));
    }
    return 1;
}
// Runs the body under Guard; a negative result means failure, with the error value on the stack
// for lua_error. Raising it here, outside the body, means that no C++ object with a destructor is
// alive when lua_error jumps away.
int PoolDict(lua_State* L) {
    const int n = Guard(L, &PoolDictBody);
    return n < 0 ? lua_error(L) : n;
}

void BindProxy(LuaState& state) {
    using P = ProxyToken;
    // Every lambda reaches the proxy through the token's arrow operator, so a token used after
    // Dispose works on the new proxy, whose poolDict is nil until Init runs again. poolDict is
    // bound as a raw Lua function because it builds a table.
    ClassBuilder<P>(state, "DataPoolProxy")
        .Method("Init", [](P& p) { p->Init(); })
        // A nil code is the empty one: both language sets are dropped.
        .Method("RefreshLanguageDpc",
                [](P& p, std::optional<std::string_view> code) {
                    return p->RefreshLanguageDpc(code.value_or(""));
                })
        .Method("FindByKey", [](P& p, E_DATA_POOL set, std::string_view table,
                                int32_t key) { return Share(p->FindByKey(set, table, key)); })
        .Method("GetTable",
                [](P& p, E_DATA_POOL set, std::string_view table) { return Share(p->GetTable(set, table)); })
        .Method("SetKeyOfArray",
                [](P& p, E_DATA_POOL set, std::string_view space, std::string_view table,
                   std::string_view key) { return p->SetKeyOfArray(set, space, table, key); })
        .Method("GetCacheTableDictKeyArray",
                [](P& p, E_DATA_POOL set, std::string_view table, std::string_view findKey,
                   std::string_view key, std::string_view value) {
                    return p->GetCacheTableDictKeyArray(set, table, findKey, key, value);
                })
        .Method("GetActionIdBySkillId",
                [](P& p, uint32_t skillId) { return p->GetActionIdBySkillId(skillId); })
        .Method("CheckDuplicatedKey",
                [](P& p, E_DATA_POOL set, std::string_view table, std::string_view keyColumn) {
                    p->CheckDuplicatedKey(set, table, keyColumn);
                })
        .Method("Dispose", [](P& p) { p->Dispose(); })
        .Property("inited", [](P& p) { return p->inited; })
        .Property("poolDict", &PoolDict);
    // Each evaluation makes a new token. Tokens have no state, so any two are interchangeable.
    StaticFields(state, "DataPoolProxy").Field("Instance", [] { return std::make_shared<ProxyToken>(); });

    // Scripts pass these numbers as the set argument and use them to index poolDict, which is
    // filled by casting E_DATA_POOL to int. They are literals, so a change to the enum has to be
    // repeated here.
    StaticLibBuilder(state, "E_DATA_POOL")
        .Constant("MAIN", 0)
        .Constant("MAIN_SPLIT", 1)
        .Constant("LANGUAGE", 2)
        .Constant("LANGUAGE_SPLIT", 3)
        .Constant("AQUA_MAPINFO", 4);
}

}  // namespace

// The proxy's methods return variables and pool tokens, so the classes registered by the earlier
// calls must be in place before a script uses the proxy.
void BindDataPool(LuaState& state) {
    BindVariable(state);
    BindIterators(state);
    BindPool(state);
    BindProxy(state);
}

}  // namespace Orvane::Lua::detail
