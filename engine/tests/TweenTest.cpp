/*
 * Drives tweens with player.Step and checks the values they write to transforms and images after
 * each step. The sequence test also collects callback names in j, so it proves their order as well
 * as the numbers. The later tests cover delays, yoyo loops, killing by id or target, a custom
 * curve and unscaled time. Expected values depend on the sum of the steps so far, so changing one
 * step shifts the checks after it.
 */
#include "EngineFixture.h"
#include "MathExpect.h"
#include "engine/animation/Tweens.h"
#include "engine/objects/Zorvid.h"
#include "engine/runtime/Time.h"
#include "engine/ui/UIImage.h"

using namespace OrlaxEngine;
using namespace OrlaxEngine::Tweening;
using enginetest::EngineTest;
using enginetest::ExpectNear;

TEST_F(EngineTest, SequenceWithCallbacksSteppedFrameByFrame) {
    // The steps below reach 0.5 s; a smaller cap on the frame delta would shorten them and shift
    // the expected values.
    Time::SetMaximumDeltaTime(1);
    Transform* t = Zorvid::Create("mover")->transform();
    auto move = Tweens::DOLocalMove(t, {10, 0, 0}, 1.0f);
    move->SetEase(Ease::Linear).OnStart([this] { j.push_back("move.start"); }).OnComplete([this] {
        j.push_back("move.done");
    });
    auto grow = Tweens::DOScale(t, 3.0f, 0.5f);
    grow->SetEase(Ease::Linear).OnComplete([this] { j.push_back("grow.done"); });
    auto seq = Tweens::NewSequence();
    seq->AppendCallback([this] { j.push_back("begin"); })
        .Append(move)
        .Join(grow)
        .AppendInterval(0.25f)
        .AppendCallback([this] { j.push_back("end"); });
    seq->OnComplete([this] { j.push_back("seq.done"); });
    // Joined tweens overlap, so the longer one counts: max(1.0, 0.5) + 0.25 = 1.25. Callbacks take
    // no time.
    EXPECT_FLOAT_EQ(seq->Duration(), 1.25f);

    player.Step(0.25f);
    ExpectNear(t->localPosition(), {2.5f, 0, 0});
    // Halfway through the 0.5 s from scale 1 to 3 gives 2, while the 1 s move has done only a
    // quarter.
    ExpectNear(t->localScale(), {2, 2, 2});
    EXPECT_EQ(j, (std::vector<std::string>{"begin", "move.start"}));
    player.Step(0.25f);
    EXPECT_EQ(j.back(), "grow.done");
    ExpectNear(t->localScale(), {3, 3, 3});
    player.Step(0.5f);
    ExpectNear(t->localPosition(), {10, 0, 0});
    EXPECT_EQ(j.back(), "move.done");
    EXPECT_TRUE(seq->IsActive());  // the interval is still running
    player.Step(0.25f);
    EXPECT_EQ(j,
              (std::vector<std::string>{"begin", "move.start", "grow.done", "move.done", "end", "seq.done"}));
    EXPECT_FALSE(seq->IsActive());
    EXPECT_EQ(Tweens::TotalPlayingTweens(), 0);
}

TEST_F(EngineTest, TweensDelayLoopAndKillByTargetOrId) {
    Time::SetMaximumDeltaTime(1);
    Zorvid* z = Zorvid::Create("img");
    auto* image = z->AddComponent<UI::Image>();
    auto fade = Tweens::DOFade(image, 0.0f, 1.0f);
    // The delay ends at 0.5 s, alpha falls from 1 to 0 until 1.5 s, then climbs back until 2.5 s.
    fade->SetEase(Ease::Linear).SetDelay(0.5f).SetLoops(2, LoopType::Yoyo);
    int steps = 0;
    fade->OnStepComplete([&] { ++steps; });
    player.Step(0.5f);
    EXPECT_FLOAT_EQ(image->color.a, 1.0f);  // still waiting
    player.Step(0.75f);
    EXPECT_FLOAT_EQ(image->color.a, 0.25f);
    player.Step(0.5f);  // a quarter into the second loop, coming back
    EXPECT_FLOAT_EQ(image->color.a, 0.25f);
    EXPECT_EQ(steps, 1);

    auto counter =
        Tweens::To([&] { return 0; }, [&](const int& v) { image->color.r = static_cast<float>(v); }, 5, 1.0f);
    counter->SetEase(Ease::Linear).SetId("count");
    player.Step(0.5f);
    EXPECT_EQ(image->color.r, 2.0f);  // 2.5 rounds to even
    EXPECT_EQ(Tweens::TweensById("count").size(), 1u);
    EXPECT_EQ(Tweens::Kill("count", true), 1);
    EXPECT_EQ(image->color.r, 5.0f);  // completed on the way out

    // The fade has run 2.25 of its 2.5 s here, delay included, so it is still alive for the kill
    // below.
    EXPECT_TRUE(Tweens::IsTweening(image));
    EXPECT_EQ(Tweens::Kill(image), 1);
    EXPECT_FALSE(fade->IsActive());

    // A tween dies with its target.
    Transform* t = Zorvid::Create("gone")->transform();
    auto move = Tweens::DOMove(t, {1, 1, 1}, 1.0f);
    Object::DestroyImmediate(t->zorvid());
    player.Step(0.1f);
    EXPECT_FALSE(move->IsActive());
}

TEST_F(EngineTest, RotateWithCustomCurveAndUnscaledTime) {
    Transform* t = Zorvid::Create("spinner")->transform();
    // A curve that reaches the end at half time and holds.
    auto spin = Tweens::DORotate(t, {0, 90, 0}, 2.0f);
    // The curve's time is a fraction of the duration: 0.5 s of 2 s is 0.25, which the curve maps
    // to 0.5, hence 45 degrees.
    spin->SetEase(AnimationCurve::Linear(0, 0, 0.5f, 1)).SetUpdate(true);
    Time::SetTimeScale(0);  // unscaled tweens keep going
    player.Step(0.5f);
    enginetest::ExpectSameRotation(t->rotation(), Quaternion::Euler(0, 45, 0));
    player.Step(0.5f);
    enginetest::ExpectSameRotation(t->rotation(), Quaternion::Euler(0, 90, 0));

    // Beyond 360: the Euler angles run as given.
    auto turn = Tweens::DOLocalRotate(t, {0, 450, 0}, 1.0f, RotateMode::FastBeyond360);
    turn->SetEase(Ease::Linear).SetUpdate(true);
    // The spin lasts 2 s and would still hold 90 degrees on the same transform, competing with the
    // turn.
    spin->Kill();
    player.Step(0.5f);  // from 90 to 450: halfway is 270
    enginetest::ExpectSameRotation(t->localRotation(), Quaternion::Euler(0, 270, 0));
}
