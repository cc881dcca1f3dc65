/*
 * Steps a battle by hand and checks what a debug recorder keeps of it. Each step is followed by a
 * sample notification, so a frame holds the state after that step. One recorder goes through all
 * the checks in order: no battle, recording, a mismatched notification, finished, cleared.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <typeinfo>

#include "battle/BattleDebugData.h"
#include "battle/CBattle.h"
#include "core/events/Notification.h"

using namespace BattleCore;
using namespace FIXEDMATH;
using Framework::Noti::Notification;
using Tools::BattleDebugger::BattleDebugData;

namespace {

void Sample(BattleDebugData& recorder, int64_t tick) {
    const auto n = Notification<int64_t, std::string>::Create("TAKE_BATTLE_DATA_SAMPLE", tick, "x", false);
    recorder.RecordFrame(n.get());
}

}  // namespace

TEST(BattleDebugData, RecordsTheHostFightsFishBetweenSteps) {
    CBattleContext context;
    context.InitFishCurrentParam();  // behaviour 116: dashes from the first step
    CBattle battle;
    battle.Enter(context);

    BattleDebugData recorder;
    EXPECT_TRUE(recorder.isLuaBattle);
    Sample(recorder, 1);  // no host fight yet: nothing is sampled
    EXPECT_EQ(recorder.GetBufferLength(), 0);

    recorder.Init(battle);
    for (int64_t tick = 10; tick <= 12; ++tick) {
        battle.FixedExecute(0x02);
        Sample(recorder, tick);
    }
    ASSERT_EQ(recorder.GetBufferLength(), 3);
    // Offsets count back from the newest frame: 1 is tick 12, 3 is tick 10, and anything outside 1
    // to the length gives no frame.
    EXPECT_EQ(recorder.GetFrame(1)->tick, 12);
    EXPECT_EQ(recorder.GetFrame(3)->tick, 10);
    for (int32_t offset : {0, -1, 4}) EXPECT_FALSE(recorder.GetFrame(offset).has_value()) << offset;

    // Each physics step clears the force value; the direction stays the one last set.
    const auto frame = *recorder.GetFrame(1);
    EXPECT_EQ(frame.fishdata.AI, 116);
    EXPECT_EQ(frame.fishdata.FishForceSize, FInt(0));
    EXPECT_EQ(frame.fishdata.FishForceDir, context.currentFishObj->FishEntity->Logic_GetFishForceDir());
    EXPECT_NE(frame.fishdata.FishForceDir, FInt3::forward);
    EXPECT_FALSE(frame.inputdata.has_value());

    // The name matches, but the payload is one int32_t instead of an int64_t and a string, so the
    // cast fails.
    const auto wrong = Notification<int32_t>::Create("TAKE_BATTLE_DATA_SAMPLE", 5, false);
    EXPECT_THROW(recorder.RecordFrame(wrong.get()), std::bad_cast);

    // A finished recorder drops tick 13; the unchanged 3 also shows that the rejected notification
    // stored nothing.
    recorder.finished = true;
    Sample(recorder, 13);
    EXPECT_EQ(recorder.GetBufferLength(), 3);
    recorder.Clear();
    EXPECT_EQ(recorder.GetBufferLength(), 0);
    EXPECT_FALSE(recorder.finished);
    // Recording resumes after Clear without a second Init.
    Sample(recorder, 14);
    EXPECT_EQ(recorder.GetBufferLength(), 1);
}
