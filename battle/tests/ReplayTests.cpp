#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "ReplayTestSupport.h"
#include "battle/CBattle.h"
#include "battle/CBattleHelper.h"
#include "battle/CFishingMatch.h"
#include "engine/runtime/Debug.h"

using namespace BattleCore;
using namespace FIXEDMATH;
using BattleCore::testing::BattleTableSet;
using OrlaxEngine::LogCapture;
using OrlaxEngine::LogType;

namespace {

// The three console lines of a replay: the banner, the report, the closing line.
std::vector<std::string> RunReplay(const CFishingMatchSetting& setting, const IBattleTables& tables) {
    LogCapture log;
    CFishingMatch().Run(setting, tables);
    return log.Texts(LogType::Log);
}

std::string ReportOf(const std::vector<std::string>& lines) {
    EXPECT_EQ(lines.size(), 3u);
    if (lines.size() != 3) return {};
    EXPECT_EQ(lines[0], "=====Result:============");
    EXPECT_EQ(lines[2], "========================");
    return lines[1];
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A fixed player: rod index and side change every few steps, the reel is let go every fourth
// step, and the ULT button is pressed now and then.
std::vector<uint8_t> GoldenBytes() {
    std::vector<uint8_t> bytes;
    for (int32_t i = 0; i < 3000; ++i) {
        const int32_t rod = (i / 23) % 5;
        const int32_t sign = (i / 47) % 2 ? 1 : -1;
        bytes.push_back(CBattleHelper::EncodeCMD(rod, sign, i % 4 != 0, i % 101 == 0));
    }
    return bytes;
}

}  // namespace

TEST(BattleTuning, ReadsTheSpotAndTheFishFromTheirRows) {
    BattleTableSet set;
    CBattleContext c;
    c.ULT_State = BATTLE_ULT_STATE::READY;
    c.ULT_Current = 500;
    c.fishEscapeDistance = 100;
    const auto spot = set.tables.FindByKey("fisheries", 7);
    const auto fish = set.tables.FindByKey("fish", 12);
    ASSERT_TRUE(spot && fish);
    c.Init(spot.get(), fish.get());
    EXPECT_EQ(c.fishMinXValue, -20);
    EXPECT_EQ(c.fishMaxXValue, 20);
    EXPECT_EQ(c.fishDeadDistance, 6);
    EXPECT_EQ(c.fishVanishingValue, -12);
    EXPECT_EQ(c.fishInitPos, FInt3(2500, -1500, 42000));
    EXPECT_EQ(c.tensionModifier_Reel, 1.25f);
    EXPECT_EQ(c.tensionModifier_NoReel, 1.5f);
    EXPECT_EQ(c.tensionModifier_QTE, 3.0f);
    EXPECT_EQ(c.Fish_HP, 250);
    EXPECT_EQ(c.Fish_AI, 116);
    EXPECT_EQ(c.Fish_MASS, 5);  // 5.9 rounded down
    EXPECT_EQ(c.Fish_DRAG, 5);
    EXPECT_EQ(c.ULT_State, BATTLE_ULT_STATE::READY);  // left as it was
    EXPECT_EQ(c.ULT_Current, 0);
    EXPECT_EQ(c.fishEscapeDistance, 100);

    ASSERT_NE(c.currentFishObj, nullptr);
    const CFishPhysicFixedMath& p = *c.currentFishObj->FishEntity->m_FixedMath;
    EXPECT_EQ(p.position, FInt3(2500, -1500, 42000));
    EXPECT_EQ(p.MinYValue, FInt(6000));  // the dead distance is the lowest z
    EXPECT_EQ(p.MaxYValue, FInt(100000));
    EXPECT_EQ(p.mass, FInt(5));
    EXPECT_EQ(c.currentFishObj->HP, 250);

    // Thousandths truncated towards zero; mass and drag at least 1.
    CBattleContext d;
    d.Init(set.tables.FindByKey("fisheries", 9).get(), set.tables.FindByKey("fish", 13).get());
    EXPECT_EQ(d.fishInitPos, FInt3(-1, 1234, 30000));
    EXPECT_EQ(d.Fish_MASS, 1);
    EXPECT_EQ(d.Fish_DRAG, 1);
}

TEST(BattleTuning, AMissingRowThrowsBeforeAnythingIsStored) {
    BattleTableSet set;
    EXPECT_EQ(set.tables.FindByKey("fisheries", 999), nullptr);
    EXPECT_EQ(set.tables.FindByKey("no_such_table", 0), nullptr);
    const auto spot = set.tables.FindByKey("fisheries", 7);
    const auto fish = set.tables.FindByKey("fish", 12);
    using Rows = std::pair<const IBattleTableValue*, const IBattleTableValue*>;
    for (const auto& [s, f] : {Rows{spot.get(), nullptr}, Rows{nullptr, fish.get()}}) {
        CBattleContext c;
        EXPECT_THROW(c.Init(s, f), std::invalid_argument);
        EXPECT_EQ(c.fishMinXValue, -40);
        EXPECT_EQ(c.Fish_MASS, 600);
        EXPECT_EQ(c.currentFishObj, nullptr);
    }

    LogCapture log;
    CFishingMatchSetting setting;
    setting.FishID = 999;
    EXPECT_THROW(CFishingMatch().Run(setting, set.tables), std::invalid_argument);
    EXPECT_EQ(log.Count(LogType::Log), 0u);
}

TEST(CFishingMatch, ReportsTheEndOfTheFightExactly) {
    BattleTableSet set;
    CFishingMatchSetting setting;
    setting.FisheryID = 7;
    setting.FishID = 12;
    // Holding from the first step costs floor(40 x 1.25) = 50 a step: below 0 at step 121.
    setting.cmdList = std::vector<uint8_t>(400, 0x02);
    EXPECT_EQ(ReportOf(RunReplay(setting, set.tables)),
              "Result:FAIL_EXCESSIVE_TENSION\n"
              "Time: 4800 ms\n"
              "FISH POS: x=15 z=6000 \n"
              "QTEDone: 0 times\n"
              "use_ULT_Ts: 0 times\n");

    // An empty list runs no step, whatever MaxFrame says.
    setting.cmdList = std::vector<uint8_t>();
    setting.MaxFrame = 50;
    EXPECT_EQ(ReportOf(RunReplay(setting, set.tables)),
              "Result:\nTime: 0 ms\nFISH POS: x=2500 z=42000 \nQTEDone: 0 times\nuse_ULT_Ts: 0 times\n");

    // Without a list: MaxFrame steps of byte 0 on the rows of key 0; the input runs out with
    // the fight still on.
    setting = CFishingMatchSetting();
    setting.MaxFrame = 50;
    const std::string report = ReportOf(RunReplay(setting, set.tables));
    EXPECT_EQ(report.substr(0, report.find("FISH")), "Result:\nTime: 2000 ms\n");
    setting.MaxFrame = 0;
    EXPECT_EQ(ReportOf(RunReplay(setting, set.tables)).substr(0, 19), "Result:\nTime: 0 ms\n");
}

TEST(CFishingMatch, SameSettingGivesTheSameReport_AutoFishIgnoresTheBytes) {
    BattleTableSet set;
    CFishingMatchSetting setting;
    setting.Autofish = true;
    setting.RandomSeed = 77;
    setting.FisheryID = 7;
    setting.FishID = 12;
    setting.cmdList = std::vector<uint8_t>(1500, 0x00);
    const std::string first = ReportOf(RunReplay(setting, set.tables));
    EXPECT_EQ(ReportOf(RunReplay(setting, set.tables)), first);
    // The bytes are ignored but their count still sets the number of steps.
    setting.cmdList = std::vector<uint8_t>(1500, 0xFF);
    EXPECT_EQ(ReportOf(RunReplay(setting, set.tables)), first);
    EXPECT_EQ(first.substr(0, first.find("FISH")), "Result:\nTime: 60000 ms\n");
    EXPECT_EQ(first.find("QTEDone: 0 times"), std::string::npos);  // the auto input answers the events
}

// The golden replay: a fixed table set, seed and byte list; the fight's trace (step, position,
// tension budget) and the replay's report must match the recorded file byte for byte at every
// optimisation level and with every compiler.
TEST(CFishingMatch, GoldenReplayMatchesTheRecordedTraceAndReport) {
    BattleTableSet set;
    CFishingMatchSetting setting;
    setting.RandomSeed = 20240611;
    setting.FisheryID = 7;
    setting.FishID = 12;
    setting.cmdList = GoldenBytes();

    // The trace, from the same steps the runner takes.
    std::string trace;
    {
        CBattle battle;
        CBattleContext context;
        context.Init(set.tables.FindByKey("fisheries", 7).get(), set.tables.FindByKey("fish", 12).get());
        context.RandomSeed = setting.RandomSeed;
        battle.Enter(context);
        for (std::size_t i = 0; i < setting.cmdList->size(); ++i) {
            const int32_t result = battle.FixedExecute((*setting.cmdList)[i]);
            const FInt3 pos = context.currentFishObj->GetLogic_Pos(false);
            trace += std::to_string(i) + " " + std::to_string(result) + " " + std::to_string(pos.x) + " " +
                     std::to_string(pos.y) + " " + std::to_string(pos.z) + " " +
                     std::to_string(battle.Self_FailedTimeMS) + "\n";
            if (result != 0) break;
        }
        battle.Exit();
    }
    const std::string actual = trace + "--\n" + ReportOf(RunReplay(setting, set.tables));

    const std::string golden = ReadFile(std::string(BATTLE_DATA_DIR) + "/golden_replay.txt");
    if (actual != golden) {
        const std::string out = std::string(ORVANE_BINARY_DIR) + "/golden_replay.actual.txt";
        std::ofstream(out, std::ios::binary) << actual;
        ADD_FAILURE() << "the replay differs from tests/data/golden_replay.txt; this run's is in " << out;
    }
}
