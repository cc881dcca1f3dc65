#pragma once
// One loaded ".dpc" file of the persistent data folder, read-only, with its key dictionary.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "datapool/DataPoolIterator.h"
#include "datapool/DataPoolTypeCategory.h"
#include "datapool/DataPoolVariable.h"
#include "datapool/detail/OwnedHandle.h"

class DataPool {
public:
    static constexpr std::string_view IMPORT_NAME = "Varnhold";
    enum class DataPoolLoad : int32_t { ReadOnly = 1 };
    using TypeCategory = DataPoolTypeCategory;

    DataPool() = default;
    DataPool(const DataPool&) = delete;
    DataPool& operator=(const DataPool&) = delete;

    // Opens persistent data folder + "/" + filename; true when the library gave a pool.
    bool Load(std::string_view filename, DataPoolLoad flags);
    // Releases the key handles, the dictionary, then the pool. Owned variables and iterators
    // already handed out stay usable and are released by their own wrappers; borrowed variables
    // are not read afterwards. Also done on destruction.
    void Release();

    // Invalid when nothing matches; the program's expressions are plain table names.
    DataPoolVariable Query(std::string_view expression) const;
    // The iterators over the top-level entries, made by Load (the same objects every time);
    // none when the load failed.
    const std::shared_ptr<DataPoolIterator>& begin() const { return itBegin; }
    const std::shared_ptr<DataPoolIterator>& end() const { return itEnd; }

    // Makes the integer column `key` the lookup key of FindByKey for `table`; the library's result.
    int32_t SetKeyOfArray(std::string_view space, std::string_view table, std::string_view key);
    // The record whose key column holds `key`; none when the key is absent. Borrowed: readable
    // while this pool is loaded.
    [[gnu::always_inline]] std::optional<DataPoolVariable> FindByKey(std::string_view space,
                                                                     int32_t key) const {
        // The space of the last lookup is probed inline.
        if (m_lastKey && m_lastKey->space == space) return FindIn(*m_lastKey, key);
        return FindByKeyOf(space, key);
    }

    VarnholdHandle cobj() const noexcept { return m_cobj.get(); }
    VarnholdHandle cobj_dict() const noexcept { return m_cobjDict.get(); }

private:
    // The key handle of each space keyed through this wrapper: a lookup compares the space's
    // name with the last one used instead of hashing and parsing it.
    struct SpaceKey {
        std::string space;
        script::detail::OwnedHandle<DataPoolKey_Release> key;
        const DataPoolKeyView* view = nullptr;  // the key handle's, which outlives no lookup
    };
    const SpaceKey* KeyOf(std::string_view space) const;
    std::optional<DataPoolVariable> FindByKeyOf(std::string_view space, int32_t key) const;
    [[gnu::always_inline]] std::optional<DataPoolVariable> FindIn(const SpaceKey& k, int32_t key) const {
        std::optional<DataPoolVariable> found(std::in_place);
        if (DataPoolKeyView_Find(k.view, key, &found->m_value) < 0) {
            found.reset();
        } else {
            found->m_names = &m_names;
        }
        return found;
    }

    script::detail::OwnedHandle<DataPool_Release> m_cobj;
    script::detail::OwnedHandle<DataPoolDict_Release> m_cobjDict;
    std::vector<SpaceKey> m_keys;
    mutable const SpaceKey* m_lastKey = nullptr;  // into m_keys, reset whenever it changes
    mutable script::detail::MemberNames m_names;
    std::shared_ptr<DataPoolIterator> itBegin;
    std::shared_ptr<DataPoolIterator> itEnd;
};
