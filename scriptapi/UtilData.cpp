// Util: data-table values as script tables.
#include "core/events/GameEventManager.h"
#include "datapool/DataPoolElementIterator.h"
#include "datapool/DataPoolIterator.h"
#include "datapool/DataPoolProxy.h"
#include "engine/runtime/Debug.h"
#include "script/LuaScriptMgr.h"
#include "script/binding/LuaTable.h"
#include "scriptapi/Util.h"

namespace Orvane::Lua {

namespace {

// Declared ahead because nesting is mutual recursion: PushConverted sends a STRUCT here, and the
// lists and records built here convert their parts through PushConverted again.
void PushVarTable(lua_State* L, const DataPoolVariable& var);

// Pushes the script form of a value; false (nothing pushed) for a category scripts do not get.
bool PushConverted(lua_State* L, const DataPoolVariable& v) {
    switch (v.GetTypeCategory()) {
        case DataPoolTypeCategory::DWORD:
        case DataPoolTypeCategory::SDWORD:
            lua_pushnumber(L, v.ToInterger());
            return true;
        case DataPoolTypeCategory::FLOAT:
            lua_pushnumber(L, static_cast<double>(v.ToFloat()));
            return true;
        case DataPoolTypeCategory::STRING: {
            // The length is passed along, so a zero byte inside the text does not cut it short.
            const std::string s = v.ToString();
            lua_pushlstring(L, s.data(), s.size());
            return true;
        }
        case DataPoolTypeCategory::STRUCT:
            PushVarTable(L, v);
            return true;
        default:
            return false;
    }
}

// A fixed array of length 1 counts as a single value, while a dynamic array stays a list even with
// 0 or 1 elements.
bool IsList(const DataPoolVariable& v) {
    return v.GetLength() > 1 || v.IsDynamicArray();
}

// A list keeps its holes where elements of a left-out category stand.
void PushList(lua_State* L, const DataPoolVariable& var) {
    const int32_t n = var.GetLength();
    lua_createtable(L, n > 0 ? n : 0, 0);
    for (int32_t i = 0; i < n; ++i) {
        // Element 0 goes to slot 1, element 1 to slot 2; if element 1 is left out, slot 2 stays
        // nil. lua_rawseti pops a value, so it may run only after a successful push, or it would
        // take the list itself.
        if (PushConverted(L, var.IndexOf(i))) lua_rawseti(L, -2, i + 1);
    }
}

// One field of a record under its name; arrays (fixed ones too) become lists.
void SetMember(lua_State* L, const std::string& name, const DataPoolVariable& member) {
    if (IsList(member)) {
        PushList(L, member);
    } else if (!PushConverted(L, member)) {
        // Nothing was pushed, so the record is still on top; going on to lua_setfield would
        // consume it as the value.
        return;
    }
    lua_setfield(L, -2, name.c_str());
}

void PushRecord(lua_State* L, const DataPoolVariable& var) {
    lua_newtable(L);
    for (DataPoolIterator it = var.begin(), end = var.end(); !(it == end); ++it)
        SetMember(L, it.VariableName(), it.ToVariable());
}

void PushVarTable(lua_State* L, const DataPoolVariable& var) {
    // Each level keeps its table on the stack while its children are built, so room is claimed per
    // level. A failed claim raises a Lua error, so this has to run inside detail::Protected.
    luaL_checkstack(L, 4, "data table nested too deep");
    if (IsList(var))
        PushList(L, var);
    else
        PushRecord(L, var);
}

lua_State* MainL() {
    LuaState* state = LuaScriptMgr::GetMainState();
    return state && state->IsOpen() ? state->L() : nullptr;
}

}  // namespace

// The variable is checked before the state, so a null or invalid one is logged even when no state
// is open.
std::shared_ptr<LuaTable> Util::TransVar2Table(const DataPoolVariable* var) {
    if (!var) {
        OrlaxEngine::Debug::LogError("TransVar2Table DataPoolVariable is null");
        return nullptr;
    }
    if (!var->IsValid()) {
        OrlaxEngine::Debug::LogError(" DataPoolVariable is not valid:" + var->VariableName());
        return nullptr;
    }
    lua_State* L = MainL();
    if (!L) return nullptr;
    std::shared_ptr<LuaTable> table;
    detail::Protected(L, [&](lua_State* s) {
        PushVarTable(s, *var);
        // PushVarTable leaves exactly one new value, the finished table, so -1 names it.
        table = LuaTable::FromStack(s, -1);
    });
    return table;
}

// A valid variable without elements gives an empty vector, not nullopt. Unlike TransVar2Table,
// this logs nothing and needs no Lua state.
std::optional<std::vector<std::shared_ptr<DataPoolVariable>>> Util::GetArray(const DataPoolVariable* var) {
    if (!var || !var->IsValid()) return std::nullopt;
    std::vector<std::shared_ptr<DataPoolVariable>> out;
    for (DataPoolElementIterator it = var->array_begin(), end = var->array_end(); !(it == end); ++it)
        out.push_back(std::make_shared<DataPoolVariable>(it.ToVariable()));
    return out;
}

std::shared_ptr<LuaTable> Util::DataPoolFindByKey(E_DATA_POOL e_pool, std::string_view table, int32_t id) {
    std::optional<DataPoolVariable> v = DataPoolProxy::Instance().FindByKey(e_pool, table, id);
    // Validity is tested here first, so an unknown id gives null quietly instead of reaching the
    // error log in TransVar2Table.
    return v && v->IsValid() ? TransVar2Table(&*v) : nullptr;
}

std::shared_ptr<LuaTable> Util::DataPoolGetTable(E_DATA_POOL e_pool, std::string_view table) {
    std::optional<DataPoolVariable> v = DataPoolProxy::Instance().GetTable(e_pool, table);
    // A missing table is handed on as null, so TransVar2Table logs it, unlike a missed id in
    // DataPoolFindByKey.
    return TransVar2Table(v ? &*v : nullptr);
}

std::shared_ptr<LuaTable> Util::DataPoolLastLineGetTable(E_DATA_POOL e_pool, std::string_view table) {
    std::optional<DataPoolVariable> v = DataPoolProxy::Instance().GetTable(e_pool, table);
    // A fixed array or an empty table gives null without a log entry. The length test must come
    // before the subtraction below: length 5 reads index 4, but length 0 would ask for index -1.
    if (!v || !v->IsValid() || !v->IsDynamicArray() || v->GetLength() <= 0) return nullptr;
    const DataPoolVariable last = v->IndexOf(v->GetLength() - 1);
    return TransVar2Table(&last);
}

// Rows are grouped in one pass: main keys 7, 9, 7 give R[7] with the first and third rows and R[9]
// with the second. A missing or invalid data table gives an empty result, while no open state
// gives null.
std::shared_ptr<LuaTable> Util::BuildDataPoolLuaTableWithColumnFilters(
    E_DATA_POOL e_pool, std::string_view tableName, std::string_view mainKey,
    const std::optional<std::vector<std::string>>& filters,
    const std::optional<std::vector<std::string>>& notZeroKeys) {
    std::optional<DataPoolVariable> rows = DataPoolProxy::Instance().GetTable(e_pool, tableName);
    lua_State* L = MainL();
    if (!L) return nullptr;
    const std::string key(mainKey);
    std::shared_ptr<LuaTable> result;
    detail::Protected(L, [&](lua_State* s) {
        lua_newtable(s);
        // An absolute index, because negative ones shift with every push while r keeps naming the
        // result table.
        const int r = lua_gettop(s);
        const int32_t n = rows && rows->IsValid() ? rows->GetLength() : 0;
        for (int32_t i = 0; i < n; ++i) {
            const DataPoolVariable row = rows->IndexOf(i);
            bool skip = false;
            // One zero column is enough to drop the row. This runs before the group is looked up,
            // so a key whose rows are all dropped gets no entry in the result.
            if (notZeroKeys) {
                for (const std::string& column : *notZeroKeys) {
                    if (row.MemberOf(column).ToInterger() == 0) {
                        skip = true;
                        break;
                    }
                }
            }
            if (skip) continue;
            const int32_t k = row.MemberOf(key).ToInterger();
            lua_pushnumber(s, k);
            lua_rawget(s, r);
            // The first row of a key finds nil, which is swapped for a new list. lua_rawset pops
            // the key and the copied reference, so on both paths just the group's list is left on
            // top.
            if (lua_isnil(s, -1)) {
                lua_pop(s, 1);
                lua_newtable(s);
                lua_pushnumber(s, k);
                lua_pushvalue(s, -2);
                lua_rawset(s, r);
            }
            if (filters) {
                lua_newtable(s);
                for (const std::string& column : *filters) SetMember(s, column, row.MemberOf(column));
            } else {
                PushRecord(s, row);
            }
            // The new row is on top and its list is below it, so the length is read at -2: a list
            // of 2 rows gets the new one in slot 3.
            lua_rawseti(s, -2, static_cast<int>(lua_objlen(s, -2)) + 1);
            // Removes the group's list, so each pass ends with the result table on top and the
            // stack does not grow with the row count.
            lua_pop(s, 1);
        }
        result = LuaTable::FromStack(s, r);
    });
    return result;
}

std::vector<int32_t> Util::GetCacheTableDictKeyArray(E_DATA_POOL e_pool, std::string_view table,
                                                     std::string_view findKey, std::string_view keyName,
                                                     std::string_view KeyValue) {
    return DataPoolProxy::Instance().GetCacheTableDictKeyArray(e_pool, table, findKey, keyName, KeyValue);
}

int32_t Util::DataPoolSetKeyOfArray(E_DATA_POOL e_pool, std::string_view szSpace, std::string_view szVariable,
                                    std::string_view szKey) {
    return DataPoolProxy::Instance().SetKeyOfArray(e_pool, szSpace, szVariable, szKey);
}

void Util::SetCurrentLanguage(std::string_view LanguageStr) {
    // The refresh comes before the event, so a listener that reads language data in response finds
    // it already refreshed.
    DataPoolProxy::Instance().RefreshLanguageDpc(LanguageStr);
    GameEventManager::Instance().SendEvent("UI_COMMOM_CHANGE_LANGUAGE");
}

}  // namespace Orvane::Lua
