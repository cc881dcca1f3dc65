/*
 * Hands rows of the main set to the battle code as values that own their data. FindByKey asks the
 * proxy for the row and wraps it in a Value, and Member wraps each member the same way, so a
 * result can be read after the pool is released.
 */
#include "datapool/DataPoolBattleTables.h"

#include <utility>

#include "datapool/DataPoolProxy.h"
#include "datapool/DataPoolVariable.h"

namespace {

class Value final : public BattleCore::IBattleTableValue {
public:
    // Kept by the match for its whole run: independent of the pool's life.
    explicit Value(DataPoolVariable v) : m_v(std::move(v.Own())) {}
    std::unique_ptr<BattleCore::IBattleTableValue> Member(std::string_view name) const override {
        return std::make_unique<Value>(m_v.MemberOf(name));
    }
    int32_t ToInterger() const override { return m_v.ToInterger(); }
    float ToFloat() const override { return m_v.ToFloat(); }

private:
    DataPoolVariable m_v;
};

}  // namespace

std::unique_ptr<BattleCore::IBattleTableValue> DataPoolBattleTables::FindByKey(std::string_view table,
                                                                               int32_t id) const {
    auto row = DataPoolProxy::Instance().FindByKey(E_DATA_POOL::MAIN, table, id);
    // An absent row becomes a null pointer, which callers must test before reading members.
    if (!row) return nullptr;
    return std::make_unique<Value>(std::move(*row));
}
