#pragma once
// The battle tuning's view of the data tables: rows of the main set through the data pool
// proxy (which must be open, and the tables keyed with SetKeyOfArray).
#include <cstdint>
#include <memory>
#include <string_view>

#include "battle/IBattleTables.h"

class DataPoolBattleTables final : public BattleCore::IBattleTables {
public:
    std::unique_ptr<BattleCore::IBattleTableValue> FindByKey(std::string_view table,
                                                             int32_t id) const override;
};
