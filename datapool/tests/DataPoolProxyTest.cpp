/*
 * Tests the data pool proxy against table files placed in a DataFolder: which column keys each
 * table, how lookups fall back between language and main sets, how a language change is loaded,
 * logged and announced, and how cached columns and duplicate keys behave. The proxy and the event
 * manager are shared instances, so the fixture resets them around each test and then checks that
 * no library handle is left. A test sets up its folder first and calls Init after it, since Init
 * reads the files.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <set>
#include <vector>

#include "core/events/GameEventManager.h"
#include "core/settings/CGameSetting.h"
#include "datapool/DataPoolProxy.h"
#include "testing/datapool/DataFolder.h"
#include "varnhold/DpcWriter.h"
#include "varnhold/VarnholdDebug.h"

using OrlaxEngine::LogCapture;
using OrlaxEngine::LogType;

namespace {

class DataPoolProxyTest : public ::testing::Test {
protected:
    void SetUp() override { GameEventManager::Dispose(); }
    void TearDown() override {
        // The pools go before the handle count is checked below. Variables local to a test body
        // are already destroyed by now, so a count above 0 points to a handle still held
        // elsewhere.
        DataPoolProxy::Instance().Dispose();
        // A static setting that Init reads; left set, it would make the next test load a language.
        Gameplay::CGameSetting::CurLanguage.clear();
        GameEventManager::Dispose();
        EXPECT_EQ(varnhold::LiveHandles(), 0u);
    }
    DataPoolProxy& Proxy() { return DataPoolProxy::Instance(); }
    std::string Text(std::optional<DataPoolVariable> v, const char* member) {
        return v ? v->MemberOf(member).ToString() : std::string("<none>");
    }
};

// Every (set, table, key column) pair the proxy keys. Each fixture table carries every key column
// name of the list, each with values of its own, and names the file it came from: a lookup finds
// its row only through exactly the listed column of exactly that set's file.
TEST_F(DataPoolProxyTest, EveryTableIsKeyedByItsOwnColumnInEverySet) {
    struct Pair {
        E_DATA_POOL set;
        const char* table;
        const char* column;
    };
    using enum E_DATA_POOL;
    // Letter case is part of a column name: "tpId", "tpID" and "TPID" are three columns here, each
    // with its own values.
    const std::vector<Pair> pairs = {
        {MAIN, "common_language", "templateID"},
        {MAIN, "activity_rules_language", "tpId"},
        {MAIN, "panel_static_language", "templateID"},
        {MAIN, "fishing_rod_language", "tpId"},
        {MAIN, "bait_language", "tpId"},
        {MAIN, "effect_language", "tpId"},
        {MAIN, "shop_goods_language", "templateID"},
        {MAIN, "result_code_language", "templateID"},
        {MAIN, "item_main_language", "tpId"},
        {MAIN, "bait_shards_language", "tpId"},
        {MAIN, "fishing_rod_shards_language", "tpId"},
        {MAIN, "effect_group_language", "tpId"},
        {MAIN, "nbg_text_language", "templateID"},
        {MAIN, "mission_language", "mission_language"},
        {MAIN, "achievement_group_rewards_language", "achievementGroupId"},
        {MAIN, "tips_language", "TPID"},
        {MAIN, "aquarium_language", "aquariumLID"},
        {MAIN, "payment_gift_language", "tpID"},
        {MAIN, "repeatable_challenge_language", "autoId"},
        {MAIN, "duel_series_language", "seriesNameId"},
        {MAIN, "division_language", "divisionNameId"},
        {MAIN, "fish_state_language", "tpId"},
        {MAIN, "skill_language", "tpId"},
        {MAIN_SPLIT, "mail_main", "mailID"},
        {MAIN_SPLIT, "mail_language", "templateID"},
        {MAIN_SPLIT, "announcement", "announcementID"},
        {MAIN_SPLIT, "announcement_language", "announcementID"},
        {AQUA_MAPINFO, "aquamapinfo", "mapId"},
        {LANGUAGE, "common_language", "templateID"},
        {LANGUAGE, "activity_rules_language", "tpId"},
        {LANGUAGE, "fish_language", "tpId"},
        {LANGUAGE, "fisheries_language", "tpId"},
        {LANGUAGE, "panel_static_language", "templateID"},
        {LANGUAGE, "fishing_rod_language", "tpId"},
        {LANGUAGE, "bait_language", "tpId"},
        {LANGUAGE, "effect_language", "tpId"},
        {LANGUAGE, "shop_goods_language", "templateID"},
        {LANGUAGE, "result_code_language", "templateID"},
        {LANGUAGE, "item_main_language", "tpId"},
        {LANGUAGE, "bait_shards_language", "tpId"},
        {LANGUAGE, "fishing_rod_shards_language", "tpId"},
        {LANGUAGE, "effect_group_language", "tpId"},
        {LANGUAGE, "nbg_text_language", "templateID"},
        {LANGUAGE, "mission_language", "mission_language"},
        {LANGUAGE, "resource_language", "templateID"},
        {LANGUAGE, "achievement_group_rewards_language", "achievementGroupId"},
        {LANGUAGE, "tips_language", "TPID"},
        {LANGUAGE, "aquarium_language", "aquariumLID"},
        {LANGUAGE, "payment_gift_language", "tpID"},
        {LANGUAGE, "repeatable_challenge_language", "autoId"},
        {LANGUAGE, "duel_series_language", "seriesNameId"},
        {LANGUAGE, "division_language", "divisionNameId"},
        {LANGUAGE, "fish_state_language", "tpId"},
        {LANGUAGE, "store_show_language", "templateID"},
        {LANGUAGE, "skill_language", "tpId"},
        {LANGUAGE_SPLIT, "announcement_language", "announcementID"},
        {LANGUAGE_SPLIT, "mail_language", "templateID"},
    };
    // Update this count together with the list; it stops a pair from dropping out unnoticed.
    ASSERT_EQ(pairs.size(), 57u);

    std::vector<std::string> columns;  // every key column name, each with its own values
    for (const Pair& p : pairs)
        if (std::find(columns.begin(), columns.end(), p.column) == columns.end())
            columns.emplace_back(p.column);
    const auto value = [&](const char* column, int row) {
        const auto at = std::find(columns.begin(), columns.end(), column) - columns.begin();
        // Gives each column a separate range of a thousand: templateID comes first in the list, so
        // its row 1 holds 1001, and tpId comes second with 2001. No value occurs in two columns,
        // so a hit shows which column was keyed.
        return static_cast<int32_t>(1000 * (at + 1) + row);
    };
    // These names serve twice: as the path to write and as the text of the "from" cell that the
    // check compares.
    const std::pair<E_DATA_POOL, const char*> files[] = {
        {MAIN, "elementdata.dpc"},
        {MAIN_SPLIT, "elementdata_split.dpc"},
        {AQUA_MAPINFO, "aquamapinfo.dpc"},
        {LANGUAGE, "LanguageDPC/language_xx.dpc"},
        {LANGUAGE_SPLIT, "LanguageDPC/language_split_xx.dpc"}};
    DataFolder folder(std::initializer_list<const char*>{});
    for (const auto& [set, file] : files) {
        varnhold::DpcWriter w;
        // The order of members must match the order of cells below: "from" first, then the columns
        // in list order.
        std::vector<std::pair<std::string, varnhold::DpcWriter::TypeId>> members = {
            {"from", w.Scalar(varnhold::Category::STRING)}};
        for (const std::string& c : columns) members.emplace_back(c, w.Scalar(varnhold::Category::SDWORD));
        const auto row = w.Record(members);
        for (const Pair& p : pairs) {
            // A table is written only into the file of the set that lists it.
            if (p.set != set) continue;
            std::vector<varnhold::DpcValue> rows;
            for (int r = 0; r < 3; ++r) {
                std::vector<varnhold::DpcValue> cells = {varnhold::DpcValue::Text(file)};
                for (const std::string& c : columns)
                    cells.push_back(varnhold::DpcValue::Int(value(c.c_str(), r)));
                rows.push_back(varnhold::DpcValue::List(std::move(cells)));
            }
            w.AddTable(p.table, row, std::move(rows));  // no stored index: the proxy's keys build them
        }
        const auto bytes = w.Build();
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before Init opens it.
        std::ofstream(folder.Path() / file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    const auto check = [&](const Pair& p) {
        SCOPED_TRACE(std::string(p.table) + " by " + p.column + " in set " +
                     std::to_string(static_cast<int>(p.set)));
        // Row 1 is the middle of three, so a lookup that just returned the first or last row would
        // fail.
        const auto record = Proxy().FindByKey(p.set, p.table, value(p.column, 1));
        // Inside a lambda this leaves only the lambda; the loops below still check the remaining
        // pairs.
        ASSERT_TRUE(record.has_value());
        EXPECT_EQ(record->MemberOf(p.column).ToInterger(), value(p.column, 1));
        // Shows which file answered. The key alone cannot, because the same table holds the same
        // values in the main and the language file.
        EXPECT_EQ(record->MemberOf("from").ToString(),
                  std::find_if(std::begin(files), std::end(files), [&](const auto& f) {
                      return f.first == p.set;
                  })->second);
        for (const std::string& other : columns) {
            if (other == p.column) continue;
            // These values do stand in the row, but in columns that are not the key, so finding
            // one would mean the wrong column was keyed.
            EXPECT_FALSE(Proxy().FindByKey(p.set, p.table, value(other.c_str(), 1))) << other;
        }
    };
    // Without a language the main sets answer for themselves; then the language sets do.
    Proxy().Init();
    // Has to run before the language is loaded: afterwards a MAIN lookup of a "_language" table is
    // answered from the language file, and "from" would no longer match.
    for (const Pair& p : pairs)
        if (p.set != LANGUAGE && p.set != LANGUAGE_SPLIT) check(p);
    // The code "xx" selects the two language files written above.
    ASSERT_TRUE(Proxy().RefreshLanguageDpc("xx"));
    for (const Pair& p : pairs)
        if (p.set == LANGUAGE || p.set == LANGUAGE_SPLIT) check(p);
}

TEST_F(DataPoolProxyTest, LanguageFallbacks) {
    DataFolder folder(DataFolder::kAll);
    Proxy().Init();
    // No language chosen: the language set of LANGUAGE falls back to MAIN.
    EXPECT_EQ(Text(Proxy().FindByKey(E_DATA_POOL::LANGUAGE, "item_main_language", 1), "name"), "Main item 1");
    // The same key is looked up again below, where the loaded language changes the answer to
    // "English tip".
    EXPECT_EQ(Text(Proxy().FindByKey(E_DATA_POOL::MAIN, "tips_language", 10), "text"), "Main tip");

    ASSERT_TRUE(Proxy().RefreshLanguageDpc("en"));
    struct Case {
        E_DATA_POOL set;
        const char* table;
        int32_t key;
        const char* member;
        const char* expect;
    };
    const Case cases[] = {
        // A main-set lookup of a "_language" table prefers the language set...
        {E_DATA_POOL::MAIN, "tips_language", 10, "text", "English tip"},
        // ...and falls back to the main copy of what the language lacks.
        {E_DATA_POOL::MAIN, "tips_language", 11, "text", "Main tip 11"},
        {E_DATA_POOL::LANGUAGE, "item_main_language", 1, "name", "English item 1"},
        {E_DATA_POOL::LANGUAGE, "item_main_language", 2, "name", "Main item 2"},
        {E_DATA_POOL::LANGUAGE, "item_main_language", 3, "name", "<none>"},
        // Split sets fall back to the main split set, never to MAIN.
        {E_DATA_POOL::LANGUAGE_SPLIT, "mail_language", 6, "text", "English mail 6"},
        {E_DATA_POOL::LANGUAGE_SPLIT, "mail_language", 5, "text", "Main split mail 5"},
        {E_DATA_POOL::AQUA_MAPINFO, "aquamapinfo", 3, "name", "Reef"},
    };
    // The texts differ between the copies, so each expected text also tells which set answered.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.table) + " " + std::to_string(c.key));
        EXPECT_EQ(Text(Proxy().FindByKey(c.set, c.table, c.key), c.member), c.expect);
    }
    // Main-split tables are not keyed in the file listed for MAIN_SPLIT: found through GetTable.
    auto splitMail = Proxy().GetTable(E_DATA_POOL::LANGUAGE_SPLIT, "announcement_language");
    ASSERT_TRUE(splitMail.has_value());
    EXPECT_EQ(splitMail->IndexOf(0).MemberOf("text").ToString(), "Main announcement 8");
    // A miss in both split sets is final.
    EXPECT_FALSE(Proxy().GetTable(E_DATA_POOL::LANGUAGE_SPLIT, "only_in_main").has_value());
    // A table whose name does not end in "_language" never consults the language set.
    auto dlc = Proxy().GetTable(E_DATA_POOL::MAIN, "dlc_nodes");
    ASSERT_TRUE(dlc.has_value());
    // The main copy has 3 rows and the English one has 1, so the row count tells which copy was
    // returned.
    EXPECT_EQ(dlc->GetLength(), 3);
    auto langDlc = Proxy().GetTable(E_DATA_POOL::LANGUAGE, "dlc_nodes");
    ASSERT_TRUE(langDlc.has_value());
    EXPECT_EQ(langDlc->GetLength(), 1);
}

TEST_F(DataPoolProxyTest, RefreshLanguage) {
    DataFolder folder(DataFolder::kAll);
    // Must be set before Init, which takes its language from here.
    Gameplay::CGameSetting::CurLanguage = "en";
    int events = 0;
    // Counts deliveries, not requests: events changes only when Tick sends what was queued.
    GameEventManager::Instance().RegisterEvent(
        "DATAPOOL_REFRESH_LANGUAGE_DPC", GameEventHandler([&](const Framework::ValueArray&) { ++events; }));
    LogCapture log;
    Proxy().Init();  // with the settings' language
    EXPECT_TRUE(log.Has(LogType::Log, "load Language dpc ----- en"));
    EXPECT_TRUE(log.Has(LogType::Log, "load Language Split dpc ----- en"));
    EXPECT_EQ(events, 0);  // queued, not sent inside the call
    GameEventManager::Instance().Tick();
    EXPECT_EQ(events, 1);

    // The split file of "fr" is missing: the main language set is stored and announced anyway.
    log.Clear();
    // The result is false as soon as one of the two files fails, although the main language set
    // has been replaced. A caller must not take false to mean that nothing changed.
    EXPECT_FALSE(Proxy().RefreshLanguageDpc("fr"));
    EXPECT_TRUE(log.Has(LogType::Warning, "failed to load Language Split dpc----- fr"));
    EXPECT_NE(Proxy().poolDict->at(E_DATA_POOL::LANGUAGE), nullptr);
    // The earlier "en" split set is dropped, so no English text remains beside the French tables.
    EXPECT_EQ(Proxy().poolDict->at(E_DATA_POOL::LANGUAGE_SPLIT), nullptr);
    EXPECT_EQ(Text(Proxy().FindByKey(E_DATA_POOL::MAIN, "tips_language", 10), "text"), "Astuce");
    GameEventManager::Instance().Tick();
    // One more event despite the false result, because the main language file did load.
    EXPECT_EQ(events, 2);

    // The settings reload the tables through the proxy.
    Gameplay::CGameSetting::SetCurrentLanguage("en");
    // The new text is readable before any Tick: the reload happens inside the setter and only its
    // event waits.
    EXPECT_EQ(Text(Proxy().FindByKey(E_DATA_POOL::MAIN, "tips_language", 10), "text"), "English tip");

    // The empty code empties both language sets and loads nothing.
    log.Clear();
    // False without a log line: emptying the sets is not reported as a failed load.
    EXPECT_FALSE(Proxy().RefreshLanguageDpc(""));
    EXPECT_EQ(log.Count(), 0u);
    EXPECT_EQ(Proxy().poolDict->at(E_DATA_POOL::LANGUAGE), nullptr);
    // With no language set left, the lookup falls back to the main copy.
    EXPECT_EQ(Text(Proxy().FindByKey(E_DATA_POOL::MAIN, "tips_language", 10), "text"), "Main tip");

    // A code that would lead out of the language folder is refused like a missing file.
    std::filesystem::copy_file(folder.Path() / "LanguageDPC/language_en.dpc",
                               folder.Path() / "language_x.dpc");
    EXPECT_FALSE(Proxy().RefreshLanguageDpc("../language_x"));
    // The set was already null after the empty code, so a value here would mean the refused code
    // had loaded something.
    EXPECT_EQ(Proxy().poolDict->at(E_DATA_POOL::LANGUAGE), nullptr);
    EXPECT_TRUE(log.Has(LogType::Warning, "failed to load Language dpc----- ../language_x"));
    // A script's code reaches the log escaped: it cannot forge log lines.
    EXPECT_FALSE(Proxy().RefreshLanguageDpc("en\nload Language dpc ----- en"));
    // The expected text holds a backslash and an n where the code passed in had a real line break.
    EXPECT_TRUE(
        log.Has(LogType::Warning, "failed to load Language Split dpc----- en\\nload Language dpc ----- en"));
    GameEventManager::Instance().Tick();
    // Two events were counted before the reload. The empty code and the two refused codes queued
    // none, unlike "fr", whose main file was present.
    EXPECT_EQ(events, 3);  // only the settings' reload of "en" since
}

TEST_F(DataPoolProxyTest, InitOnceAndMissingFiles) {
    // Only the main file is supplied, so the other sets have nothing to load.
    DataFolder folder{"elementdata.dpc"};
    LogCapture log;
    Proxy().Init();
    // Missing files do not keep Init from completing.
    EXPECT_TRUE(Proxy().inited);
    // Sets whose files are missing are kept and answer nothing.
    EXPECT_FALSE(Proxy().FindByKey(E_DATA_POOL::AQUA_MAPINFO, "aquamapinfo", 3).has_value());
    EXPECT_FALSE(Proxy().GetTable(E_DATA_POOL::MAIN_SPLIT, "mail_language").has_value());
    EXPECT_EQ(Text(Proxy().FindByKey(E_DATA_POOL::MAIN, "common_language", 147), "t_panellanguage"),
              "Catch up");
    // Taken after the first Init, whose own messages must not count against the second.
    const std::size_t lines = log.Count();
    Proxy().Init();
    EXPECT_EQ(log.Count(), lines);  // loads nothing
    // Keys set at run time live in their pool, without fallback between sets.
    EXPECT_EQ(Proxy().SetKeyOfArray(E_DATA_POOL::MAIN, "dlc_nodes", "dlc_nodes", "weight"), 3);
    EXPECT_EQ(Text(Proxy().FindByKey(E_DATA_POOL::MAIN, "dlc_nodes", 20), "group"), "b");
    // No language is loaded, so there is no pool to key and the result is -1. FindByKey would fall
    // back to MAIN here; setting a key does not.
    EXPECT_EQ(Proxy().SetKeyOfArray(E_DATA_POOL::LANGUAGE, "dlc_nodes", "dlc_nodes", "weight"), -1);
}

TEST_F(DataPoolProxyTest, CallerErrors) {
    // Has to stay ahead of Init: it checks that a lookup in a proxy not yet initialised throws.
    EXPECT_THROW(Proxy().FindByKey(E_DATA_POOL::MAIN, "common_language", 1), std::logic_error);
    DataFolder folder{"elementdata.dpc"};
    Proxy().Init();
    // 5 is one past AQUA_MAPINFO, the last set. The cast itself is valid because the enumeration
    // has a fixed int32_t base.
    EXPECT_THROW(Proxy().GetTable(static_cast<E_DATA_POOL>(5), "dlc_nodes"), std::out_of_range);
    EXPECT_THROW(Proxy().GetCacheTableDictKeyArray(E_DATA_POOL::MAIN, "nope", "id", "group", "a"),
                 std::runtime_error);
    // The failed call above must not leave an entry behind.
    EXPECT_TRUE(Proxy().TableCacheDict.empty());
    // An id with no match gives 0 and does not throw.
    EXPECT_EQ(Proxy().GetActionIdBySkillId(77), 0);
}

TEST_F(DataPoolProxyTest, CachedColumnsByMatch) {
    DataFolder folder{"elementdata.dpc"};
    Proxy().Init();
    auto ids = Proxy().GetCacheTableDictKeyArray(E_DATA_POOL::MAIN, "dlc_nodes", "id", "group", "a");
    auto weights = Proxy().GetCacheTableDictKeyArray(E_DATA_POOL::MAIN, "dlc_nodes", "weight", "group", "a");
    // Rows 1 and 3 belong to group "a" and come back in table order, with weights 10 and 30 from
    // the same rows.
    EXPECT_EQ(ids, (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(weights, (std::vector<int32_t>{10, 30}));
    ids.push_back(99);  // a fresh array: the cache does not change
    EXPECT_EQ(Proxy().GetCacheTableDictKeyArray(E_DATA_POOL::MAIN, "dlc_nodes", "id", "group", "a"),
              (std::vector<int32_t>{1, 3}));
    // One entry for the id column and one for the weight column; the repeated id request added
    // none. Counted before the query below, which uses another match value.
    EXPECT_EQ(Proxy().TableCacheDict.size(), 2u);
    // The match is case-sensitive: "A" selects no row of group "a".
    EXPECT_TRUE(
        Proxy().GetCacheTableDictKeyArray(E_DATA_POOL::MAIN, "dlc_nodes", "id", "group", "A").empty());

    using Key = DataPoolProxy::TableCacheDictKey;
    // One object serves both roles: called with one key it hashes, with two it compares.
    const Key::EqualityComparer cmp;
    const Key a{E_DATA_POOL::LANGUAGE, "t\u00e9", "", "", ""};
    // LANGUAGE is 2 and the text has 2 UTF-16 units, so the hash is 2 + 3 * 2 = 8. Counting its 3
    // UTF-8 bytes would give 11.
    EXPECT_EQ(cmp(a), 2u + 3u * 2u);  // length in UTF-16 units
    // The keys differ in the third field alone, so the comparison has to go beyond set and table.
    EXPECT_FALSE(cmp(a, Key{E_DATA_POOL::LANGUAGE, "t\u00e9", "x", "", ""}));
    EXPECT_TRUE(cmp(a, Key{E_DATA_POOL::LANGUAGE, "t\u00e9", "", "", ""}));
}

TEST_F(DataPoolProxyTest, CheckDuplicatedKeyReports) {
    DataFolder folder{"elementdata.dpc"};
    Proxy().Init();
    LogCapture log;
    Proxy().CheckDuplicatedKey(E_DATA_POOL::MAIN, "common_language", "templateID");
    EXPECT_TRUE(log.Has(LogType::Error, "3"));
    EXPECT_TRUE(log.Has(LogType::Error, "147 -> {templateID=147, t_panellanguage=Catch up}"));
    // Fixes the total number of error lines, so an extra report for a key that occurs once would
    // fail the test.
    EXPECT_EQ(log.Count(LogType::Error), 4u);
}

}  // namespace
