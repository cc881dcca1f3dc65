#pragma once
// The replay tests' table set: the fixtures of tests/data compiled to a data folder, opened by
// the data pool proxy with "fisheries" and "fish" keyed by "tpId", for the length of a test.
#include <gtest/gtest.h>

#include <string>

#include "datapool/DataPoolBattleTables.h"
#include "datapool/DataPoolProxy.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Debug.h"

namespace BattleCore::testing {

class BattleTableSet {
public:
    BattleTableSet() {
        OrlaxEngine::Debug::SetEcho(false);
        m_previous = OrlaxEngine::Application::persistentDataPath();
        OrlaxEngine::Application::SetPersistentDataPath(BATTLE_FIXTURE_DIR);
        DataPoolProxy& proxy = DataPoolProxy::Instance();
        proxy.Init();
        for (const char* table : {"fisheries", "fish"})
            EXPECT_GE(proxy.SetKeyOfArray(E_DATA_POOL::MAIN, table, table, "tpId"), 0) << table;
    }
    ~BattleTableSet() {
        DataPoolProxy::Instance().Dispose();
        OrlaxEngine::Application::SetPersistentDataPath(m_previous);
    }
    BattleTableSet(const BattleTableSet&) = delete;
    BattleTableSet& operator=(const BattleTableSet&) = delete;

    DataPoolBattleTables tables;

private:
    std::string m_previous;
};

}  // namespace BattleCore::testing
