#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <stdexcept>

#include "FightTestSupport.h"
#include "battle/CBattle.h"
#include "battle/FishStates.h"
#include "fixedmath/FMathErrors.h"

using namespace BattleCore;
using namespace FIXEDMATH;

namespace {

// A fight entered on a fresh context; Fish_AI 117 keeps the fish idle (it pulls nothing).
struct Fight {
    explicit Fight(int32_t ai = 117, const std::function<void(CBattleContext&)>& setup = {}) {
        context.Fish_AI = ai;
        if (setup) setup(context);
        context.InitFishCurrentParam();
        battle.Enter(context);
    }
    CFishingFish& fish() { return *context.currentFishObj; }
    CFishPhysicFixedMath& physics() { return *context.currentFishObj->FishEntity->m_FixedMath; }
    CBlackboard& bb() { return *context.currentFishObj->blackboard; }

    CBattleContext context;
    CBattle battle;
};

constexpr uint8_t kHold = 0x02;

}  // namespace

TEST(CBattleHelperCmd, DecodesAndEncodesTheInputByte) {
    struct Case {
        uint8_t byte;
        int32_t rod, sign;
        bool hold, ult;
    };
    for (const Case& c :
         {Case{0x00, 0, -1, false, false}, Case{0xFF, 4, 1, true, true}, Case{0x07, 0, 1, true, true},
          Case{0xC0, 1, -1, false, false}, Case{0x84, 0, 1, false, false}, Case{0x26, 2, 1, true, false},
          Case{0x0B, 4, -1, true, true}, Case{0x80, 0, -1, false, false}}) {
        int32_t rod = 9, sign = 9;
        bool hold = false, ult = false;
        CBattleHelper::DecodeCMD(c.byte, rod, sign, hold, ult);
        EXPECT_EQ(rod, c.rod) << int(c.byte);
        EXPECT_EQ(sign, c.sign) << int(c.byte);
        EXPECT_EQ(hold, c.hold) << int(c.byte);
        EXPECT_EQ(ult, c.ult) << int(c.byte);
    }
    EXPECT_EQ(CBattleHelper::EncodeCMD(0, 1, false, false), 0x84);
    EXPECT_EQ(CBattleHelper::EncodeCMD(2, 1, true, false), 0x26);
    EXPECT_EQ(CBattleHelper::EncodeCMD(4, -1, true, true), 0x0B);
    EXPECT_EQ(CBattleHelper::EncodeCMD(0, -1, false, false), 0x80);
    EXPECT_EQ(CBattleHelper::EncodeCMD(0, 0, false, false), 0x80);   // a sign of 0 is -1
    EXPECT_EQ(CBattleHelper::EncodeCMD(5, -1, false, false), 0x04);  // an index past the rods sets a flag
    EXPECT_THROW(CBattleHelper::EncodeCMD(8, 1, false, false), FIXEDMATH::IndexOutOfRangeException);
    EXPECT_THROW(CBattleHelper::EncodeCMD(-1, 1, false, false), FIXEDMATH::IndexOutOfRangeException);

    for (int32_t rod = 0; rod <= 4; ++rod)
        for (int32_t sign : {-3, -1, 0, 1, 2})
            for (int flags = 0; flags < 4; ++flags) {
                int32_t r = 0, s = 0;
                bool h = false, u = false;
                CBattleHelper::DecodeCMD(CBattleHelper::EncodeCMD(rod, sign, flags & 1, flags & 2), r, s, h,
                                         u);
                EXPECT_EQ(r, rod);
                EXPECT_EQ(s, sign > 0 ? 1 : -1);
                EXPECT_EQ(h, bool(flags & 1));
                EXPECT_EQ(u, bool(flags & 2));
            }
}

TEST(CBattle, ByteZeroLetsTheLineGoAndRegainsEightyAStep) {
    Fight f;
    f.battle.Self_FailedTimeMS = 1000;
    for (int step = 1; step <= 3; ++step) {
        ASSERT_EQ(f.battle.FixedExecute(0x00), 0);
        EXPECT_EQ(f.battle.Self_FailedTimeMS, 1000 + 80 * step);
        EXPECT_EQ(f.bb().CurrentFailedTime, 1000 + 80 * step);
    }
    // Rod tip straight ahead; an idle fish is not pulled, so the line is the reel's -6 alone.
    EXPECT_EQ(f.bb().RodAngle, 0);
    EXPECT_EQ(f.bb().Rodforce, 0);
    EXPECT_EQ(f.physics().PrevRodForceValue, FInt(-6));

    Fight nbg;
    nbg.battle.isNBGBattle = true;
    ASSERT_EQ(nbg.battle.FixedExecute(0x00), 0);
    EXPECT_EQ(nbg.physics().PrevRodForceValue, FInt(0));
}

TEST(CBattle, RodIndexAndSignGiveTheRodAngle) {
    struct Case {
        int32_t rod, sign, angle;
    };
    for (const Case& c : {Case{0, -1, 0}, Case{1, 1, 7}, Case{2, -1, -25}, Case{3, 1, 50}, Case{4, 1, 75}}) {
        Fight f;
        f.battle.FixedExecute(CBattleHelper::EncodeCMD(c.rod, c.sign, true, false));
        EXPECT_EQ(f.bb().RodAngle, c.angle);
    }
    Fight f;
    EXPECT_THROW(f.battle.ExecuteLogic(40, 5, 1, true, false), std::out_of_range);
}

TEST(CBattle, ContinuousHoldingFailsOnTension_AtStep151) {
    for (int32_t ai : {117, 116}) {
        Fight f(ai);
        int step = 0;
        int32_t result = 0;
        while (result == 0 && step < 1000) {
            result = f.battle.FixedExecute(kHold);
            ++step;
            if (step == 150) {
                EXPECT_EQ(f.battle.Self_FailedTimeMS, 0);
            }
        }
        EXPECT_EQ(result, 1) << ai;
        EXPECT_EQ(step, 151) << ai;
        EXPECT_EQ(f.battle.Self_FailedTimeMS, -40);
    }
}

TEST(CBattle, DistanceResultsWorkOnWholeUnitsRoundedDown) {
    // With the fish straight ahead of the rod tip and a drag that stops it each step, a let-go
    // line (-6) carries it exactly 240 raw further out per step.
    const auto at = [](int64_t z) { return [z](CBattleContext& c) { c.fishInitPos = FInt3(0, 0, z); }; };
    struct Case {
        int64_t startZ;
        int32_t result;
    };
    for (const Case& c : {Case{100759, 0}, Case{100760, 2}}) {
        Fight f(117, at(c.startZ));
        EXPECT_EQ(f.battle.FixedExecute(0x00), c.result) << c.startZ;
        EXPECT_EQ(f.fish().GetLogic_Pos(false).z, c.startZ + 240);
    }
    {
        Fight f(117, at(100760));
        f.battle.isNBGBattle = true;  // no escape, and no backward force
        EXPECT_EQ(f.battle.FixedExecute(0x00), 0);
    }
    {
        // Reeled in to the dead distance, the fish stays on it: the fight goes on.
        Fight f(117, at(4100));
        for (int i = 0; i < 5; ++i) EXPECT_EQ(f.battle.FixedExecute(kHold), 0);
        EXPECT_EQ(f.fish().GetLogic_Pos(false).z, 4000);
    }
    {
        // Only a fish that starts inside the dead distance and skips the physics (jumping) lands.
        Fight f(117, at(2000));
        f.fish().fsm->ChangeState(EnumFishState::Jump, nullptr, true);
        EXPECT_EQ(f.battle.FixedExecute(0x00), 3);
        Fight moved(117, at(2000));
        EXPECT_EQ(moved.battle.FixedExecute(0x00), 0);
        EXPECT_EQ(moved.fish().GetLogic_Pos(false).z, 4000);
    }
    {
        Fight f;
        f.context.ownerIsBreak = true;
        EXPECT_EQ(f.battle.FixedExecute(0x00), 4);
        f.battle.Self_FailedTimeMS = -100;  // clamped to 0, then +80
        EXPECT_EQ(f.battle.FixedExecute(0x00), 4);
        f.battle.Self_FailedTimeMS = 0;
        EXPECT_EQ(f.battle.FixedExecute(kHold), 1);  // tension comes first
    }
}

TEST(CBattle, ReleasedUltRaisesTheLineAndFreesTheReel) {
    Fight f(116, [](CBattleContext& c) { c.ULT_ReelIncreaseCoefficient = 2.7f; });
    f.context.ULT_State = BATTLE_ULT_STATE::READY;
    f.context.ULT_Current = f.context.ULT_Max;
    const uint8_t ultRight = CBattleHelper::EncodeCMD(4, 1, true, true);

    ASSERT_EQ(f.battle.FixedExecute(ultRight), 0);
    EXPECT_EQ(f.context.ULT_State, BATTLE_ULT_STATE::RELEASE);
    EXPECT_EQ(f.battle.GetSummary()->use_ULT_Ts, 1);
    EXPECT_EQ(f.bb().RodAngle, 75);  // the step that releases still takes the input's angle
    EXPECT_EQ(f.context.ULT_Current, 100000 - 400);

    for (int step = 0; step < 20; ++step) {
        const int32_t budget = f.battle.Self_FailedTimeMS;
        ASSERT_EQ(f.battle.FixedExecute(ultRight), 0);
        EXPECT_EQ(f.bb().RodAngle, 0);
        EXPECT_EQ(f.battle.Self_FailedTimeMS, budget < 6000 ? budget : 6000);  // holding costs nothing
        // The coefficient counts whole: 2.7 multiplies by 2. A jumping fish skips the physics,
        // which then leaves the step's line force unconsumed.
        const CFishPhysicFixedMath& p = f.physics();
        const FInt line = p.RodForceValue != FInt(0) ? p.RodForceValue : p.PrevRodForceValue;
        EXPECT_EQ(line, FInt(10 + (f.bb().Rodforce + 20) * 2));
    }
    EXPECT_EQ(f.battle.GetSummary()->use_ULT_Ts, 1);
    EXPECT_EQ(f.context.ULT_Current, 100000 - 21 * 400);

    // Drained below 0, the ULT goes back to charging.
    f.context.ULT_Current = 300;
    f.battle.FixedExecute(ultRight);
    EXPECT_EQ(f.context.ULT_State, BATTLE_ULT_STATE::IDLE);
    EXPECT_EQ(f.context.ULT_Current, 0);

    // Charge above the maximum makes it ready, held at the maximum.
    f.context.ULT_Current = f.context.ULT_Max + 1;
    f.battle.FixedExecute(0x00);
    EXPECT_EQ(f.context.ULT_State, BATTLE_ULT_STATE::READY);
    EXPECT_EQ(f.context.ULT_Current, f.context.ULT_Max);
}

TEST(CBattle, QuickTimeEventSucceedsTimesOutOrSucceedsOnItsLastStep) {
    struct Case {
        const char* name;
        QTEcmd qte;
        uint8_t input;
        int steps;        // after which the event is over
        int32_t qteDone;  // 1 on success
    };
    const uint8_t right = CBattleHelper::EncodeCMD(1, 1, true, false);
    const uint8_t left = CBattleHelper::EncodeCMD(2, -1, true, false);
    for (const Case& c : {
             Case{"success", {BATTLE_QTE_TYPE::RIGHT, 1000, 80, 33}, right, 3, 1},
             Case{"left success", {BATTLE_QTE_TYPE::LEFT, 1000, 80, 33}, left, 3, 1},
             Case{"wrong side times out", {BATTLE_QTE_TYPE::LEFT, 120, 40, 33}, right, 3, 0},
             Case{"success on the time-out step", {BATTLE_QTE_TYPE::RIGHT, 120, 80, 33}, right, 3, 1},
         }) {
        Fight f;
        f.context.QTE_CMD = c.qte;
        int step = 0;
        for (; step < 10; ++step) {
            const int32_t budget = f.battle.Self_FailedTimeMS;
            ASSERT_EQ(f.battle.FixedExecute(c.input), 0);
            EXPECT_FALSE(f.context.QTE_CMD.has_value());
            // An answered step regains floor(2.5 x 40) = 100 against the reel's 40.
            if (c.qteDone) {
                EXPECT_EQ(f.battle.Self_FailedTimeMS, (budget < 6000 ? budget : 6000) - 40 + 100);
            }
            if (!f.battle.QTE_IsStart) break;
        }
        EXPECT_EQ(step + 1, c.steps) << c.name;
        EXPECT_EQ(f.battle.GetSummary()->QTEDone, c.qteDone) << c.name;
        EXPECT_EQ(f.bb().QteSuccessTime, c.qteDone) << c.name;
        EXPECT_EQ(f.context.ULT_Current, c.qteDone * 33) << c.name;
        EXPECT_EQ(f.battle.QTE_Type, BATTLE_QTE_TYPE::NONE);
        EXPECT_EQ(f.battle.QTE_TimeMS, 0);
    }

    // Not pulling lets the needed time grow again, up to what was asked.
    Fight f;
    f.battle.OnBattleQTE({BATTLE_QTE_TYPE::RIGHT, 1000, 100, 5});
    f.battle.TickBattleQTE(7, 40);
    EXPECT_EQ(f.battle.QTE_NeedTimeMS, 60);
    f.battle.TickBattleQTE(0, 40);
    EXPECT_EQ(f.battle.QTE_NeedTimeMS, 100);
    f.battle.TickBattleQTE(-7, 40);
    EXPECT_EQ(f.battle.QTE_NeedTimeMS, 140);
    f.battle.TickBattleQTE(7, 40);  // clamped to 100 first
    EXPECT_EQ(f.battle.QTE_NeedTimeMS, 60);

    // A request of type NONE, or one while the ULT is released, starts nothing and clears.
    f.battle.OnBattleQTE({BATTLE_QTE_TYPE::NONE, 1000, 100, 5});
    EXPECT_FALSE(f.battle.QTE_IsStart);
    f.battle.OnBattleQTE({BATTLE_QTE_TYPE::RIGHT, 1000, 100, 5});
    f.context.ULT_State = BATTLE_ULT_STATE::RELEASE;
    f.battle.OnBattleQTE({BATTLE_QTE_TYPE::LEFT, 1000, 100, 5});
    EXPECT_FALSE(f.battle.QTE_IsStart);
}

TEST(CBattle, QuickTimeEventPullCanSaveAFightBelowItsBudget) {
    Fight f;
    f.battle.Self_FailedTimeMS = 20;  // holding alone would end at -20
    f.battle.OnBattleQTE({BATTLE_QTE_TYPE::RIGHT, 1000, 500, 5});
    EXPECT_EQ(f.battle.FixedExecute(CBattleHelper::EncodeCMD(1, 1, true, false)), 0);
    EXPECT_EQ(f.battle.Self_FailedTimeMS, 80);
}

TEST(CBattle, AutoFishReelsAnswersEventsAndReleasesTheUlt) {
    Fight f(117, [](CBattleContext& c) { c.IsAutoFish = true; });
    int32_t rod = 0, sign = 0;
    bool hold = false, ult = false;
    f.battle.AutoFishLogic(40, rod, sign, hold, ult);
    EXPECT_EQ(rod, 0);
    EXPECT_EQ(sign, 1);
    EXPECT_TRUE(hold);
    EXPECT_FALSE(ult);

    f.battle.Self_FailedTimeMS = 39;  // the step would take it below 0
    f.battle.AutoFishLogic(40, rod, sign, hold, ult);
    EXPECT_FALSE(hold);
    f.context.ULT_State = BATTLE_ULT_STATE::RELEASE;  // holding is free
    f.battle.AutoFishLogic(40, rod, sign, hold, ult);
    EXPECT_TRUE(hold);

    f.context.ULT_State = BATTLE_ULT_STATE::READY;
    f.battle.OnBattleQTE({BATTLE_QTE_TYPE::LEFT, 1000, 100, 5});
    f.battle.AutoFishLogic(40, rod, sign, hold, ult);
    EXPECT_TRUE(ult);
    EXPECT_EQ(rod, 3);
    EXPECT_EQ(sign, -1);

    // The input byte is ignored: a run of 0 bytes still reels and never fails.
    Fight run(116, [](CBattleContext& c) { c.IsAutoFish = true; });
    int held = 0;
    for (int i = 0; i < 600; ++i) {
        ASSERT_EQ(run.battle.FixedExecute(0x00), 0) << i;
        held += run.bb().IsHold;
    }
    EXPECT_GT(held, 300);
}

TEST(CBattle, EnterResetsAndExitKeepsTheLastPosition) {
    CBattle battle;
    CBattleContext context;
    EXPECT_THROW(battle.Enter(context), std::invalid_argument);  // no fish yet
    EXPECT_THROW(battle.FixedExecute(0), std::logic_error);

    context.InitFishCurrentParam();
    context.ULT_State = BATTLE_ULT_STATE::READY;
    context.ULT_Current = 77;
    context.currentFishObj->blackboard->QteSuccessTime = 3;
    context.RandomSeed = 99;
    CBattleHelper::CRandomRange(0, 5);
    battle.Enter(context);
    EXPECT_EQ(context.ULT_State, BATTLE_ULT_STATE::IDLE);
    EXPECT_EQ(context.ULT_Current, 0);
    EXPECT_EQ(context.currentFishObj->blackboard->QteSuccessTime, 0);
    EXPECT_EQ(battle.Self_FailedTimeMS, 6000);
    EXPECT_EQ(BattleCore::testing::DrawsSince(99), 0);  // the battle stream was seeded
    ASSERT_NE(battle.GetSummary(), nullptr);
    EXPECT_EQ(battle.GetContext(), &context);

    battle.FixedExecute(kHold);
    battle.OnBattleQTE({BATTLE_QTE_TYPE::RIGHT, 1000, 100, 5});
    battle.Exit();
    EXPECT_EQ(battle.GetSummary()->LastFishPos, context.currentFishObj->GetLogic_Pos(false));
    EXPECT_FALSE(battle.QTE_IsStart);
}
