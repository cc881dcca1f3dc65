#pragma once
// The process-wide entry to the game's data tables: opens the five table sets from the
// persistent data folder, keys their tables, swaps the language sets, and answers lookups with
// the fallback from a language set to its main set. Main thread only.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/util/Singleton.h"
#include "datapool/DataPool.h"
#include "datapool/E_DATA_POOL.h"

class DataPoolProxy : public Framework::Utils::NonOrlax::Singleton<DataPoolProxy> {
public:
    struct TableCacheDictKey {
        E_DATA_POOL e_pool = E_DATA_POOL::MAIN;
        std::string table;
        std::string findKey;
        std::string key;
        std::string value;

        // Hash: e_pool + 3 x the table name's length in UTF-16 units; equal when all five match
        // exactly.
        struct EqualityComparer {
            std::size_t operator()(const TableCacheDictKey& k) const;
            bool operator()(const TableCacheDictKey& a, const TableCacheDictKey& b) const;
        };
    };

    // Once; a second call while initialised does nothing. Opens the language of the game
    // settings (Gameplay::CGameSetting::CurLanguage) and becomes their language table loader.
    void Init();
    // Replaces both language sets; true only when both files loaded. An empty code empties them.
    bool RefreshLanguageDpc(std::string_view languageCode);
    // None when absent. Before Init, after Dispose, or with a set outside the five: throws.
    std::optional<DataPoolVariable> FindByKey(E_DATA_POOL set, std::string_view table, int32_t key);
    std::optional<DataPoolVariable> GetTable(E_DATA_POOL set, std::string_view table);
    // No fallback between sets; -1 when the set holds no pool.
    int32_t SetKeyOfArray(E_DATA_POOL set, std::string_view space, std::string_view table,
                          std::string_view key);
    // The find column (as int32) of every row whose match column reads exactly matchValue; cached
    // for the life of the process. Throws when the table does not exist.
    std::vector<int32_t> GetCacheTableDictKeyArray(E_DATA_POOL set, std::string_view table,
                                                   std::string_view findKey, std::string_view key,
                                                   std::string_view value);
    int32_t GetActionIdBySkillId(uint32_t skillId) const;
    // Diagnostics for data authors: row count, duplicated keys and each key's record, at error level.
    void CheckDuplicatedKey(E_DATA_POOL set, std::string_view table, std::string_view keyColumn);
    // Releases every pool; the instance accessor makes a new proxy next time.
    void Dispose() override;

    std::optional<std::map<E_DATA_POOL, std::unique_ptr<DataPool>>> poolDict;
    bool inited = false;
    std::unordered_map<TableCacheDictKey, std::vector<int32_t>, TableCacheDictKey::EqualityComparer,
                       TableCacheDictKey::EqualityComparer>
        TableCacheDict;

private:
    friend class Framework::Utils::NonOrlax::Singleton<DataPoolProxy>;
    DataPoolProxy() = default;

    std::map<E_DATA_POOL, std::unique_ptr<DataPool>>& Pools();
    DataPool* PoolOf(E_DATA_POOL set);
    template <class Lookup>
    std::optional<DataPoolVariable> WithFallback(E_DATA_POOL set, std::string_view table,
                                                 const Lookup& lookup);
};
