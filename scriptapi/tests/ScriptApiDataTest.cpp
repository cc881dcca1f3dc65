// Data-table records as script tables: the category rules, lists and records, grouping by a key
// column with column filters, and the variables scripts walk themselves.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/events/GameEventManager.h"
#include "datapool/DataPoolProxy.h"
#include "testing/script/ScriptApiFixture.h"
#include "varnhold/VarnholdDebug.h"

using Framework::Value;

namespace {

// Canonical text of a script value: tables with sorted keys, numbers first.
constexpr const char* kDump = R"(
    function Dump(v)
        if type(v) ~= 'table' then return tostring(v) end
        local keys = {}
        for k in pairs(v) do keys[#keys + 1] = k end
        table.sort(keys, function(a, b)
            if type(a) == type(b) then return a < b end
            return type(a) == 'number'
        end)
        local parts = {}
        for _, k in ipairs(keys) do
            parts[#parts + 1] = (type(k) == 'number' and ('[' .. k .. ']') or k) .. '=' .. Dump(v[k])
        end
        return '{' .. table.concat(parts, ',') .. '}'
    end
    U, MAIN = Orvane.Lua.Util, E_DATA_POOL.MAIN
)";

// Expected dump of record 1. The columns big and small are missing here although the iterator test
// below finds them in the record, because the conversion to a table drops their types.
constexpr const char* kRow1 =
    "{flag=1,group=1,id=1,info={score=10},name=Carp,pos={[1]=0.5,[2]=2},rate=1.5,"
    "rewards={[1]={count=3,type=1},[2]={count=-4,type=2}}}";

// Gives each test a data pool initialised from a copied table file, with the script globals Dump,
// U and MAIN ready. Tests that keep pool objects in script globals set them to nil at their end,
// so that the collection in TearDown can reclaim them before the handle count is checked.
class ScriptApiDataTest : public scriptapi::ScriptApiTest {
protected:
    void SetUp() override {
        scriptapi::ScriptApiTest::SetUp();
        std::filesystem::copy_file(std::filesystem::path(SCRIPT_FIXTURE_DIR) / "scriptapi_tables.dpc",
                                   dir / "elementdata.dpc");
        // The table file is copied before this call, since the pools exist only after Init.
        DataPoolProxy::Instance().Init();
        Run(kDump);
        // Names id as the key column, which is what lets the tests look records up by 1, 2 or 99.
        // It uses U and MAIN, so it has to follow the run of kDump.
        Run("U.DataPoolSetKeyOfArray(MAIN, 'api_records', 'api_records', 'id')");
        // Drops what the setup logged, so that a test counting errors sees just its own.
        log.Clear();
    }
    void TearDown() override {
        // Two passes, because Lua runs an object's finalizer in one cycle and frees its memory in
        // a later one. This comes before Dispose so that script objects let go of their pool data
        // first.
        Run("collectgarbage('collect'); collectgarbage('collect')");
        DataPoolProxy::Instance().Dispose();
        GameEventManager::Dispose();
        EXPECT_EQ(varnhold::LiveHandles(), 0u);
    }
};

TEST_F(ScriptApiDataTest, RecordsFollowTheCategoryRules) {
    // QWORD, BYTE and WORD members are left out; arrays become lists, records tables.
    EXPECT_EQ(Text("Dump(U.DataPoolFindByKey(MAIN, 'api_records', 1))"), kRow1);
    // A record without rewards gives an empty table, not nil, so scripts can loop over it
    // unchecked.
    EXPECT_EQ(Text("Dump(U.DataPoolFindByKey(MAIN, 'api_records', 2).rewards)"), "{}");
    EXPECT_EQ(Eval("U.DataPoolFindByKey(MAIN, 'api_records', 99) == nil"), Value(true));
    EXPECT_EQ(log.Count(OrlaxEngine::LogType::Error), 0u);  // a missing key is no error

    EXPECT_EQ(Text("U.DataPoolLastLineGetTable(MAIN, 'api_records').name"), "Bass");
    EXPECT_EQ(Text("#U.DataPoolGetTable(MAIN, 'api_records')"), "3");
    EXPECT_EQ(Text("Dump(U.DataPoolGetTable(MAIN, 'api_records')[1])"), kRow1);
    EXPECT_EQ(Eval("U.DataPoolGetTable(MAIN, 'no_such_table') == nil"), Value(true));
    EXPECT_TRUE(Logged("TransVar2Table DataPoolVariable is null"));

    Run("table_var = DataPoolProxy.Instance:GetTable(MAIN, 'api_records')");
    // IndexOf counts from 0, so 2 is the third record, Bass. The list from GetArray below is an
    // ordinary Lua list counting from 1, so rows[2] is Pike.
    EXPECT_EQ(Text("U.TransVar2Table(table_var:IndexOf(2)).name"), "Bass");
    EXPECT_EQ(Eval("U.TransVar2Table(table_var:MemberOf('nope')) == nil"), Value(true));
    EXPECT_TRUE(Logged(" DataPoolVariable is not valid:"));
    Run("rows = U.GetArray(table_var)");
    // The length operator binds tighter than the concatenation, so this is the row count 3
    // followed by the name.
    EXPECT_EQ(Text("#rows .. rows[2]:MemberOf('name'):ToString()"), "3Pike");
    EXPECT_EQ(Eval("U.GetArray(table_var:MemberOf('nope')) == nil"), Value(true));
    Run("table_var, rows = nil, nil");
}

TEST_F(ScriptApiDataTest, RowsGroupedByAKeyColumn) {
    // The outer key is the value of the group column, while the inner key is the position within
    // that group and not the id: Bass has id 3 but sits at [2][1].
    EXPECT_EQ(
        Text("Dump(U.BuildDataPoolLuaTableWithColumnFilters(MAIN, 'api_records', 'group'))"),
        std::string("{[1]={[1]=") + kRow1 +
            ",[2]={flag=0,group=1,id=2,info={score=0},name=Pike,pos={[1]=0,[2]=0},rate=0.25,rewards={}}}"
            ",[2]={[1]={flag=5,group=2,id=3,info={score=7},name=Bass,pos={[1]=0,[2]=0},rate=2,rewards={}}}}");
    // The first list picks the columns to keep, and the second drops rows by a column's value:
    // Pike, with flag 0, is gone, while flags 1 and 5 pass. Asking for big by name does not bring
    // it back, as its type is still left out.
    EXPECT_EQ(Text("Dump(U.BuildDataPoolLuaTableWithColumnFilters(MAIN, 'api_records', 'group', {'name', "
                   "'big'}, {'flag'}))"),
              "{[1]={[1]={name=Carp}},[2]={[1]={name=Bass}}}");
    // An empty filter list keeps no column.
    EXPECT_EQ(Text("Dump(U.BuildDataPoolLuaTableWithColumnFilters(MAIN, 'api_records', 'group', {}))"),
              "{[1]={[1]={},[2]={}},[2]={[1]={}}}");
    // Collects the id of each record whose group matches. The value to match is passed as the
    // string '1' although the column holds a number; Carp and Pike match, giving 1 and 2.
    EXPECT_EQ(Text("Dump(U.GetCacheTableDictKeyArray(MAIN, 'api_records', 'id', 'group', '1'))"),
              "{[1]=1,[2]=2}");
}

TEST_F(ScriptApiDataTest, ChangingTheLanguageQueuesItsEvent) {
    int heard = 0;
    GameEventManager::Instance().RegisterEvent(
        "UI_COMMOM_CHANGE_LANGUAGE", GameEventHandler([&](const Framework::ValueArray&) { ++heard; }));
    Run("U.SetCurrentLanguage('en')");
    // Setting the language merely queues the event; the handler runs in the Tick that follows.
    EXPECT_EQ(heard, 0);
    GameEventManager::Instance().Tick();
    EXPECT_EQ(heard, 1);
}

}  // namespace

TEST_F(ScriptApiDataTest, ScriptsWalkRecordsArraysAndPoolsWithTheIterators) {
    // The method named end has to be fetched with brackets and given rec by hand, because end is a
    // reserved word in Lua. The last statement clears the locals that held pool objects before the
    // chunk returns.
    Run(R"(
        local P = DataPoolProxy.Instance
        local rec = P:FindByKey(MAIN, 'api_records', 1)
        names = {}
        local it, last = rec:begin(), rec['end'](rec)
        while it ~= last do
            names[#names + 1] = it:VariableName()
            assert(it:Increment() == it)  -- ++ moves the iterator itself
        end
        local rewards = rec:MemberOf('rewards')
        local first, stop = rewards:array_begin(), rewards:array_end()
        count = stop - first
        local walk = first:Clone()
        counts = {}
        while not walk:Equals(stop) do
            counts[#counts + 1] = walk:ToVariable():MemberOf('count'):ToInterger()
            walk:Increment()
        end
        startKept = (first ~= walk) and (first - first == 0)
        local pool = P.poolDict[MAIN]
        top = pool:begin():VariableName()
        queried = pool:Query('api_records'):GetLength()
        found = pool:FindByKey('api_records', 3):MemberOf('name'):ToString()
        skill = P:GetActionIdBySkillId(42)
        maxCategory = DataPool.TypeCategory.MAX .. ' ' .. DataPool.TypeCategory.STRUCTALWAYS
        rec, rewards, first, stop, walk, it, last, pool = nil
    )");
    // The iterator gives the columns in record order, not sorted, and includes big and small,
    // which the table conversion skips.
    EXPECT_EQ(Text("table.concat(names, ',')"), "id,group,flag,name,rate,big,small,rewards,pos,info");
    EXPECT_EQ(Eval("count"), Value(2));
    EXPECT_EQ(Text("table.concat(counts, ',')"), "3,-4");
    // The walk moved a clone, so first still stands at the start: it differs from walk, and its
    // distance to itself is 0.
    EXPECT_EQ(Eval("startKept"), Value(true));
    EXPECT_EQ(Text("top"), "api_records");
    EXPECT_EQ(Eval("queried"), Value(3));
    EXPECT_EQ(Text("found"), "Bass");
    // A lookup for skill 42 gives 0 with this data, neither nil nor an error.
    EXPECT_EQ(Eval("skill"), Value(0));
    EXPECT_EQ(Text("maxCategory"), "16 15");
}

TEST_F(ScriptApiDataTest, RefreshLanguageWithNilDropsTheLanguageSets) {
    std::filesystem::create_directories(dir / "LanguageDPC");
    // The same table file stands in for both language files, as the test looks at whether the
    // pools are present and not at what they contain.
    for (const char* file : {"language_en.dpc", "language_split_en.dpc"})
        std::filesystem::copy_file(std::filesystem::path(SCRIPT_FIXTURE_DIR) / "scriptapi_tables.dpc",
                                   dir / "LanguageDPC" / file);
    EXPECT_EQ(Eval("DataPoolProxy.Instance:RefreshLanguageDpc('en')"), Value(true));
    EXPECT_NE(DataPoolProxy::Instance().poolDict->at(E_DATA_POOL::LANGUAGE), nullptr);
    // The false result does not mean that nothing happened: nil clears both language pools, as the
    // next two checks show. Their entries stay in the dictionary and hold null.
    EXPECT_EQ(Eval("DataPoolProxy.Instance:RefreshLanguageDpc(nil)"), Value(false));
    EXPECT_EQ(DataPoolProxy::Instance().poolDict->at(E_DATA_POOL::LANGUAGE), nullptr);
    EXPECT_EQ(DataPoolProxy::Instance().poolDict->at(E_DATA_POOL::LANGUAGE_SPLIT), nullptr);
    Run("collectgarbage('collect')");
}

TEST_F(ScriptApiDataTest, TokensKeptPastDisposeReachTheNextProxyOrAnError) {
    Run("P = DataPoolProxy.Instance pool = P.poolDict[MAIN]");
    // The collection reclaims leftover temporaries first, so that just P and pool are carried
    // across Dispose.
    Run("collectgarbage('collect') P:Dispose()");
    EXPECT_FALSE(DataPoolProxy::Instance().inited);
    EXPECT_EQ(Eval("P.inited"), Value(false));
    EXPECT_EQ(Eval("P.poolDict == nil"), Value(true));
    EXPECT_THROW(Run("pool:Query('api_records')"),
                 Orvane::Lua::LuaException);  // released: an error, no crash
    EXPECT_THROW(Run("P:GetTable(MAIN, 'api_records')"), Orvane::Lua::LuaException);  // no pools before Init
    Run("P:Init()");
    // This pool value was read before Dispose, yet it finds the three records again after Init, so
    // it is not tied to the pool that was released.
    EXPECT_EQ(Eval("pool:Query('api_records'):GetLength()"), Value(3));
    Run("P, pool = nil, nil");
}
