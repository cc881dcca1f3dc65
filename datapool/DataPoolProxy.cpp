/*
 * Opens the table sets, gives their tables integer keys and routes each lookup to the right set.
 * Init must run first: it creates the pool map, fills the main sets, then loads the current
 * language through RefreshLanguageDpc, which later calls also use to swap languages. FindByKey and
 * GetTable share WithFallback, which tries a language set before its main set.
 * GetCacheTableDictKeyArray builds on GetTable and remembers its results in TableCacheDict.
 */
#include "datapool/DataPoolProxy.h"

#include <set>
#include <stdexcept>
#include <utility>

#include "core/events/GameEventManager.h"
#include "core/reflection/PrintableText.h"
#include "core/settings/CGameSetting.h"
#include "datapool/ANativeRuntime.h"
#include "datapool/detail/Utf.h"
#include "engine/runtime/Debug.h"

using OrlaxEngine::Debug;

namespace {

// One table and the integer column its records are looked up by. Column names go to the library as
// written, and their spelling varies between tables: tpId, tpID, TPID.
struct KeyColumn {
    const char* table;
    const char* column;
};

// The key column of each table, per set, in the order they are set.
constexpr KeyColumn kMainKeys[] = {
    {"common_language", "templateID"},
    {"activity_rules_language", "tpId"},
    {"panel_static_language", "templateID"},
    {"fishing_rod_language", "tpId"},
    {"bait_language", "tpId"},
    {"effect_language", "tpId"},
    {"shop_goods_language", "templateID"},
    {"result_code_language", "templateID"},
    {"item_main_language", "tpId"},
    {"bait_shards_language", "tpId"},
    {"fishing_rod_shards_language", "tpId"},
    {"effect_group_language", "tpId"},
    {"nbg_text_language", "templateID"},
    {"mission_language", "mission_language"},
    {"achievement_group_rewards_language", "achievementGroupId"},
    {"tips_language", "TPID"},
    {"aquarium_language", "aquariumLID"},
    {"payment_gift_language", "tpID"},
    {"repeatable_challenge_language", "autoId"},
    {"duel_series_language", "seriesNameId"},
    {"division_language", "divisionNameId"},
    {"fish_state_language", "tpId"},
    {"skill_language", "tpId"},
};

// The two tables without the _language suffix are keyed here only, so a LANGUAGE_SPLIT lookup for
// them is answered by the fallback to this set.
constexpr KeyColumn kMainSplitKeys[] = {
    {"mail_main", "mailID"},
    {"mail_language", "templateID"},
    {"announcement", "announcementID"},
    {"announcement_language", "announcementID"},
};

constexpr KeyColumn kAquaMapInfoKeys[] = {
    {"aquamapinfo", "mapId"},
};

// Repeats all the main set's pairs, because a lookup uses the same table name and key in either
// set, and adds fish_language, fisheries_language, resource_language and store_show_language. In
// the main set those four have no key from Init.
constexpr KeyColumn kLanguageKeys[] = {
    {"common_language", "templateID"},
    {"activity_rules_language", "tpId"},
    {"fish_language", "tpId"},
    {"fisheries_language", "tpId"},
    {"panel_static_language", "templateID"},
    {"fishing_rod_language", "tpId"},
    {"bait_language", "tpId"},
    {"effect_language", "tpId"},
    {"shop_goods_language", "templateID"},
    {"result_code_language", "templateID"},
    {"item_main_language", "tpId"},
    {"bait_shards_language", "tpId"},
    {"fishing_rod_shards_language", "tpId"},
    {"effect_group_language", "tpId"},
    {"nbg_text_language", "templateID"},
    {"mission_language", "mission_language"},
    {"resource_language", "templateID"},
    {"achievement_group_rewards_language", "achievementGroupId"},
    {"tips_language", "TPID"},
    {"aquarium_language", "aquariumLID"},
    {"payment_gift_language", "tpID"},
    {"repeatable_challenge_language", "autoId"},
    {"duel_series_language", "seriesNameId"},
    {"division_language", "divisionNameId"},
    {"fish_state_language", "tpId"},
    {"store_show_language", "templateID"},
    {"skill_language", "tpId"},
};

constexpr KeyColumn kLanguageSplitKeys[] = {
    {"announcement_language", "announcementID"},
    {"mail_language", "templateID"},
};

template <std::size_t N>
void SetKeys(DataPool& pool, const KeyColumn (&keys)[N]) {
    // The space is named after its table, which is what lets FindByKey pass the table name as the
    // space.
    for (const KeyColumn& k : keys) pool.SetKeyOfArray(k.table, k.table, k.column);
}

template <std::size_t N>
std::unique_ptr<DataPool> LoadSet(const std::string& file, const KeyColumn (&keys)[N]) {
    auto pool = std::make_unique<DataPool>();
    // Keys are set only on a pool that opened, but the pool object is returned in both cases, so
    // the main sets are non-null after Init.
    if (pool->Load(file, DataPool::DataPoolLoad::ReadOnly)) SetKeys(*pool, keys);
    return pool;
}

// The code becomes part of a path: only letters, digits, '-' and '_' keep it in the data folder.
bool SafeLanguageCode(std::string_view code) {
    // For example "zh-CN" passes, while "../x" is refused at its first dot. An empty code passes
    // here; RefreshLanguageDpc has already returned for it.
    for (char c : code) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == '-' || c == '_';
        if (!ok) return false;
    }
    return true;
}

std::unique_ptr<DataPool> LoadLanguageFile(const std::string& file, std::string_view code) {
    auto pool = std::make_unique<DataPool>();
    // The code is checked before Load, so a refused one never reaches the file system. Unlike
    // LoadSet, failure gives null, and callers read non-null as loaded.
    if (!SafeLanguageCode(code) || !pool->Load(file, DataPool::DataPoolLoad::ReadOnly)) return nullptr;
    return pool;
}

}  // namespace

std::size_t DataPoolProxy::TableCacheDictKey::EqualityComparer::operator()(const TableCacheDictKey& k) const {
    // Only the set and the table name's length are mixed in: "common_language" has 15 units,
    // giving 45 plus the set's number. Keys that differ only in their columns or value share a
    // hash and are told apart by the equality operator.
    return static_cast<std::size_t>(static_cast<int32_t>(k.e_pool) +
                                    3 * static_cast<int32_t>(script::detail::Utf16Length(k.table)));
}

bool DataPoolProxy::TableCacheDictKey::EqualityComparer::operator()(const TableCacheDictKey& a,
                                                                    const TableCacheDictKey& b) const {
    return a.e_pool == b.e_pool && a.table == b.table && a.findKey == b.findKey && a.key == b.key &&
           a.value == b.value;
}

void DataPoolProxy::Init() {
    if (inited) return;
    ANativeRuntime::Init();
    // The map must exist before RefreshLanguageDpc runs below, since Pools throws without it.
    poolDict.emplace();
    auto& pools = *poolDict;
    // Stored whether or not their files loaded: a pool that failed answers nothing.
    pools[E_DATA_POOL::MAIN] = LoadSet("elementdata.dpc", kMainKeys);
    pools[E_DATA_POOL::MAIN_SPLIT] = LoadSet("elementdata_split.dpc", kMainSplitKeys);
    pools[E_DATA_POOL::AQUA_MAPINFO] = LoadSet("aquamapinfo.dpc", kAquaMapInfoKeys);
    RefreshLanguageDpc(Gameplay::CGameSetting::CurLanguage);
    Gameplay::CGameSetting::SetLanguageTableLoader(
        [](std::string_view code) { return DataPoolProxy::Instance().RefreshLanguageDpc(code); });
    // Set last, so an exception on the way leaves the proxy uninitialised and a later Init starts
    // over with an empty map.
    inited = true;
}

bool DataPoolProxy::RefreshLanguageDpc(std::string_view languageCode) {
    auto& pools = Pools();
    for (E_DATA_POOL set : {E_DATA_POOL::LANGUAGE, E_DATA_POOL::LANGUAGE_SPLIT}) {
        auto found = pools.find(set);
        // The old sets go before the new files are tried. After a failed or empty switch the slots
        // stay null and lookups fall back to the main sets; pointers to the old pools must not be
        // kept across this call.
        if (found != pools.end() && found->second) found->second->Release();
        pools[set] = nullptr;
    }
    if (languageCode.empty()) return false;
    const std::string code(languageCode);

    auto language = LoadLanguageFile("LanguageDPC/language_" + code + ".dpc", code);
    if (language) {
        // Keyed before being stored, so the map never holds a language pool that has not been
        // through SetKeys.
        SetKeys(*language, kLanguageKeys);
        pools[E_DATA_POOL::LANGUAGE] = std::move(language);
        // The language file alone decides on the event; a missing split file does not hold it
        // back.
        Debug::Log("load Language dpc ----- " + code);
        // Queued: listeners run at the next event tick and see both new sets.
        GameEventManager::Instance().SendEvent("DATAPOOL_REFRESH_LANGUAGE_DPC");
    } else {
        // A code refused by the character check also ends up here, so it is made printable before
        // logging.
        Debug::LogWarning("failed to load Language dpc----- " + Framework::PrintableText(code));
    }

    auto split = LoadLanguageFile("LanguageDPC/language_split_" + code + ".dpc", code);
    // Remembered now because the move below leaves split null. The language result is read back
    // from its map slot for the same reason.
    const bool splitLoaded = split != nullptr;
    if (split) {
        SetKeys(*split, kLanguageSplitKeys);
        pools[E_DATA_POOL::LANGUAGE_SPLIT] = std::move(split);
        Debug::Log("load Language Split dpc ----- " + code);
    } else {
        Debug::LogWarning("failed to load Language Split dpc----- " + Framework::PrintableText(code));
    }
    return pools[E_DATA_POOL::LANGUAGE] != nullptr && splitLoaded;
}

std::map<E_DATA_POOL, std::unique_ptr<DataPool>>& DataPoolProxy::Pools() {
    if (!poolDict) throw std::logic_error("DataPoolProxy: the data tables are not open");
    return *poolDict;
}

DataPool* DataPoolProxy::PoolOf(E_DATA_POOL set) {
    auto& pools = Pools();
    // A number outside the enum throws, whereas a valid set without a pool gives null, the normal
    // state of a language set that failed to load.
    if (static_cast<int32_t>(set) < 0 ||
        static_cast<int32_t>(set) > static_cast<int32_t>(E_DATA_POOL::AQUA_MAPINFO))
        throw std::out_of_range("DataPoolProxy: no data pool set " +
                                std::to_string(static_cast<int32_t>(set)));
    auto found = pools.find(set);
    return found == pools.end() ? nullptr : found->second.get();
}

template <class Lookup>
std::optional<DataPoolVariable> DataPoolProxy::WithFallback(E_DATA_POOL set, std::string_view table,
                                                            const Lookup& lookup) {
    DataPool* first = PoolOf(set);
    // A LANGUAGE_SPLIT lookup continues in MAIN_SPLIT. LANGUAGE, and MAIN for a table ending in
    // _language, try LANGUAGE and then MAIN: MAIN with "tips_language" asks the language set
    // first. MAIN_SPLIT and AQUA_MAPINFO are asked directly, even for "mail_language".
    if (set == E_DATA_POOL::LANGUAGE_SPLIT) {
        if (first) {
            if (auto v = lookup(*first); v && v->IsValid()) return v;
        }
        set = E_DATA_POOL::MAIN_SPLIT;
    } else if (set == E_DATA_POOL::LANGUAGE || (set == E_DATA_POOL::MAIN && table.ends_with("_language"))) {
        if (DataPool* language = PoolOf(E_DATA_POOL::LANGUAGE)) {
            if (auto v = lookup(*language); v && v->IsValid()) return v;
        }
        set = E_DATA_POOL::MAIN;
    }
    DataPool* pool = PoolOf(set);
    if (!pool) return std::nullopt;
    auto v = lookup(*pool);
    // Query always fills the optional, so an invalid variable has to count as a miss as well.
    if (v && v->IsValid()) return v;
    return std::nullopt;
}

std::optional<DataPoolVariable> DataPoolProxy::FindByKey(E_DATA_POOL set, std::string_view table,
                                                         int32_t key) {
    // The record may be borrowed from the pool that answered. A caller keeping it past a language
    // switch or Dispose must take ownership with Own, as the battle tables do.
    return WithFallback(set, table, [&](DataPool& pool) { return pool.FindByKey(table, key); });
}

std::optional<DataPoolVariable> DataPoolProxy::GetTable(E_DATA_POOL set, std::string_view table) {
    return WithFallback(set, table,
                        [&](DataPool& pool) { return std::optional<DataPoolVariable>(pool.Query(table)); });
}

int32_t DataPoolProxy::SetKeyOfArray(E_DATA_POOL set, std::string_view space, std::string_view table,
                                     std::string_view key) {
    DataPool* pool = PoolOf(set);
    return pool ? pool->SetKeyOfArray(space, table, key) : -1;
}

std::vector<int32_t> DataPoolProxy::GetCacheTableDictKeyArray(E_DATA_POOL set, std::string_view table,
                                                              std::string_view findKey, std::string_view key,
                                                              std::string_view value) {
    TableCacheDictKey cacheKey{set, std::string(table), std::string(findKey), std::string(key),
                               std::string(value)};
    if (auto cached = TableCacheDict.find(cacheKey); cached != TableCacheDict.end()) return cached->second;
    const auto rows = GetTable(set, table);
    // Thrown before anything is cached, so a later call looks for the table again.
    if (!rows) throw std::runtime_error("DataPoolProxy: no table \"" + std::string(table) + "\"");
    std::vector<int32_t> found;
    for (int32_t i = 0, n = rows->GetLength(); i < n; ++i) {
        const DataPoolVariable row = rows->IndexOf(i);
        // The match compares text, so "3" does not match a cell that reads "03". Results keep row
        // order and duplicates.
        if (row.MemberOf(key).ToString() == value) found.push_back(row.MemberOf(findKey).ToInterger());
    }
    // An empty result is stored too, which spares the next identical call the full scan.
    return TableCacheDict.emplace(std::move(cacheKey), std::move(found)).first->second;
}

int32_t DataPoolProxy::GetActionIdBySkillId(uint32_t) const {
    return 0;
}

void DataPoolProxy::CheckDuplicatedKey(E_DATA_POOL set, std::string_view table, std::string_view keyColumn) {
    DataPool* pool = PoolOf(set);
    if (!pool) return;
    // Asks this pool alone, without the language fallback, so the report describes exactly the
    // chosen set.
    const DataPoolVariable rows = pool->Query(table);
    const int32_t count = rows.GetLength();
    Debug::LogError(std::to_string(count));
    std::set<int32_t> seen;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t value = rows.IndexOf(i).MemberOf(keyColumn).ToInterger();
        // Column values 5, 7, 5 report a duplicate at the third row, where the insert finds 5
        // already present.
        if (!seen.insert(value).second) Debug::LogError("Duplicated Key: " + std::to_string(value));
        // Looks the value up through the table's current key, showing which record a normal lookup
        // in this pool returns for it.
        const auto record = pool->FindByKey(table, value);
        Debug::LogError(std::to_string(value) + " -> " + (record ? record->ToString() : std::string()));
    }
}

void DataPoolProxy::Dispose() {
    if (poolDict) {
        for (auto& [set, pool] : *poolDict) {
            // Pools are released explicitly before the map destroys them; empty language slots are
            // skipped.
            if (pool) pool->Release();
        }
    }
    poolDict.reset();
    inited = false;
    // The loader calls Instance, so leaving it installed would create a new proxy on the next
    // language change, and its Pools would throw because Init has not run.
    Gameplay::CGameSetting::SetLanguageTableLoader(nullptr);
    // Last: the base deletes this object.
    Singleton<DataPoolProxy>::Dispose();
}
