#pragma once
// What the battle tuning and the replay runner read of the data tables: rows of the main set
// looked up by key, and typed members of them. The fight model sits below the data pool in the
// build, so the pool reaches it through this interface (datapool/DataPoolBattleTables.h).
#include <cstdint>
#include <memory>
#include <string_view>

namespace BattleCore {

// A row of a table, or a member of one.
class IBattleTableValue {
public:
    virtual ~IBattleTableValue() = default;
    // What an absent member reads as is the table library's choice; never null.
    virtual std::unique_ptr<IBattleTableValue> Member(std::string_view name) const = 0;
    virtual int32_t ToInterger() const = 0;
    virtual float ToFloat() const = 0;
};

class IBattleTables {
public:
    virtual ~IBattleTables() = default;
    // The row of `table` whose key is `id`; null when there is none.
    virtual std::unique_ptr<IBattleTableValue> FindByKey(std::string_view table, int32_t id) const = 0;
};

}  // namespace BattleCore
