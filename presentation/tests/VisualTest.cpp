// Animator groups in sequence and together, the animation proxy, panel tweens, animated
// toggles, toggle colours, the fly-to arc, the spin, progress bars and the circle mask.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/animation/Tween.h"
#include "engine/animation/Tweens.h"
#include "engine/assets/Assets.h"
#include "engine/maths/Quaternion.h"
#include "engine/objects/Transform.h"
#include "engine/objects/Zorvid.h"
#include "engine/rendering/Material.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Player.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UISlider.h"
#include "engine/ui/UIToggle.h"
#include "presentation/visual/AnimatorGroup.h"
#include "presentation/visual/Motion.h"

namespace {

using namespace OrlaxEngine;
namespace EUI = OrlaxEngine::UI;
using OrlaxEngine::Tweening::Tweens;

// Tests share one recording scheme: callbacks push words into heard, and the tests compare the
// list after a known number of quarter-second frames. The leading :: in ::UI is needed because
// OrlaxEngine also has a UI namespace, which the using directive would make ambiguous.
class VisualTest : public ::testing::Test {
protected:
    VisualTest() { Debug::SetEcho(false); }
    // Tweens are kept outside the fixture, so they are cleared here; otherwise one test's tweens
    // would carry over into the next.
    ~VisualTest() override { Tweens::Clear(); }
    void Frame(double seconds = 0.25) {
        clock->Advance(seconds);
        player.Step();
    }
    // A group whose children are animated items; inactive ones and ones without an animator are
    // left out.
    ::UI::AnimatorGroup* Group(int items) {
        // The children exist before the group component is added. With the plain and hidden ones
        // left out, the group's animators number exactly items.
        Zorvid* g = Zorvid::Create("group");
        for (int i = 0; i < items; ++i) Item(("item" + std::to_string(i)).c_str(), g);
        Zorvid::Create("plain")->transform()->SetParent(g->transform(), false);
        Item("hidden", g)->zorvid()->SetActive(false);
        return g->AddComponent<::UI::AnimatorGroup>();
    }
    Animator* Item(const char* name, Zorvid* parent) {
        Zorvid* z = Zorvid::Create(name);
        z->transform()->SetParent(parent->transform(), false);
        auto* a = z->AddComponent<Animator>();
        a->runtimeAnimatorController = controller;
        // Starting idle halfway gives each animator a time other than 0, so a test can tell
        // whether a later Play began from the start or kept the old time.
        a->Play("idle", 0, 0.5f);
        return a;
    }
    static bool Playing(const Ref<Animator>& a, const char* state) {
        return a->GetCurrentAnimatorStateInfo(0).IsName(state);
    }
    // Records the three callbacks of PlaySequence. The end callback stops the member group, not
    // the parameter, so a test has to set group before calling this. Ends are numbered from 1, so
    // the default stopAt of -1 never matches.
    void Listen(::UI::AnimatorGroup* g, float interval = 0.5f) {
        g->PlaySequence(
            interval, "pop", [this] { heard.push_back("done"); },
            [this](int i) {
                heard.push_back("end" + std::to_string(i));
                if (stopAt == i) group->Stop();
            },
            [this](int i) { heard.push_back("start" + std::to_string(i)); });
    }

    std::shared_ptr<RuntimeAnimatorController> controller = [] {
        auto c = std::make_shared<RuntimeAnimatorController>("items");
        c->states = {"idle", "pop"};
        return c;
    }();
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    Player player{clock};
    std::vector<std::string> heard;
    ::UI::AnimatorGroup* group = nullptr;
    int stopAt = -1;
};

TEST_F(VisualTest, SequenceCallsStartAndEndPerItemThenDone) {
    group = Group(3);
    // The first item starts inside this call; start0 is recorded before a frame has run.
    Listen(group);
    ASSERT_EQ(group->animators.size(), 3u);
    EXPECT_TRUE(Playing(group->animators[0], "pop"));
    EXPECT_TRUE(Playing(group->animators[1], "idle"));
    EXPECT_EQ(heard, std::vector<std::string>{"start0"});
    // Three items at 0.5 s take six frames, and two more show that nothing follows done. The end
    // number is one more than the index of the item that finished.
    for (int i = 0; i < 8; ++i) Frame();
    EXPECT_EQ(heard,
              (std::vector<std::string>{"start0", "end1", "start1", "end2", "start2", "end3", "done"}));
    EXPECT_TRUE(Playing(group->animators[2], "pop"));
    EXPECT_EQ(group->animators[2]->GetCurrentAnimatorStateInfo(0).normalizedTime, 0) << "from its start";
    EXPECT_FALSE(group->isRuning);
}

TEST_F(VisualTest, StopInAnEndCallbackPausesAndReStartSkipsTheSecondEnd) {
    group = Group(3);
    stopAt = 1;
    Listen(group);
    // The stop comes in the first end callback, after two frames. The other four frames add
    // nothing, not even start1, which would otherwise follow directly.
    for (int i = 0; i < 6; ++i) Frame();
    EXPECT_EQ(heard, (std::vector<std::string>{"start0", "end1"}));
    EXPECT_TRUE(group->isRuning) << "paused, not finished";
    // Going on resumes with start1. As end1 is not reported again, the stopAt check does not stop
    // the group a second time.
    group->ReStart();
    for (int i = 0; i < 8; ++i) Frame();
    EXPECT_EQ(heard,
              (std::vector<std::string>{"start0", "end1", "start1", "end2", "start2", "end3", "done"}));

    heard.clear();
    group->ReStart();  // idle: nothing to go on with
    Frame();
    EXPECT_TRUE(heard.empty());
}

// Callbacks that play the sequence again replace themselves while they run.
TEST_F(VisualTest, CallbacksMayPlayTheSequenceAgain) {
    group = Group(2);
    int rounds = 0;
    std::function<void()> again;
    // The 64-character tag is too long for the usual small-string buffer, so its text lives on the
    // heap and belongs to the closure. Reading it after PlaySequence has replaced the callbacks
    // shows that the running closure is kept alive until it returns.
    again = [this, &rounds, &again, tag = std::string(64, 'd')] {
        if (++rounds < 2) group->PlaySequence(0.5f, "pop", again, nullptr, nullptr);
        heard.push_back(tag.substr(0, 4));  // read after the replacement
    };
    // The start callback for item 0 begins a second sequence with null callbacks and then still
    // records s0. The first sequence is gone by then, so its finishing callback never runs and
    // rounds stays 0.
    group->PlaySequence(0.5f, "pop", again, nullptr, [this, tag = std::string(64, 's')](int i) {
        if (i == 0 && heard.empty()) {
            heard.push_back("first");
            group->PlaySequence(0.5f, "pop", nullptr, nullptr, nullptr);
        }
        heard.push_back(tag.substr(0, 1) + std::to_string(i));
    });
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "s0"}));
    heard.clear();
    group->PlaySequence(0.5f, "pop", again, nullptr, nullptr);
    // A round of two items takes 1 s, or four frames. The first finish starts another round and
    // the second does not, so eight frames are enough and the other four show that it has stopped.
    for (int i = 0; i < 12; ++i) Frame();
    EXPECT_EQ(rounds, 2);
    EXPECT_EQ(heard, (std::vector<std::string>{"dddd", "dddd"}));
    EXPECT_FALSE(group->isRuning);
}

TEST_F(VisualTest, GroupsWithoutItemsOrIndexesOutsideFailWithAnError) {
    // Only the plain and hidden children are there, so no animator is found: one error is logged,
    // not one per frame, and no callback runs, done included.
    group = Group(0);
    LogCapture logs;
    Listen(group);
    for (int i = 0; i < 4; ++i) Frame();
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(logs.Count(LogType::Error), 1u);

    ::UI::AnimatorGroup* two = Group(2);
    two->Init();
    // Indexes are handled in order: 1 plays, 5 is out of range and ends the call, so 0 is never
    // reached.
    two->PlayItems("pop", {1, 5, 0});
    EXPECT_TRUE(Playing(two->animators[1], "pop"));
    EXPECT_TRUE(Playing(two->animators[0], "idle")) << "nothing after the bad index";
    EXPECT_EQ(logs.Count(LogType::Error), 2u);
}

TEST_F(VisualTest, PlayTogetherCallsItsPairOnlyWithAnEndTime) {
    group = Group(2);
    // The end callback comes before the start callback in the argument list. With frames of 0.25
    // s, 0.6 s is still ahead at 0.5 and passed at 0.75, so the end falls in the third frame.
    group->PlayTogether(
        "pop", 0.6f, [this] { heard.push_back("end"); }, [this] { heard.push_back("start"); });
    EXPECT_TRUE(Playing(group->animators[0], "pop"));
    EXPECT_TRUE(Playing(group->animators[1], "pop"));
    EXPECT_EQ(heard, std::vector<std::string>{"start"});
    Frame();
    Frame();
    EXPECT_EQ(heard.size(), 1u);
    Frame();
    EXPECT_EQ(heard, (std::vector<std::string>{"start", "end"}));

    heard.clear();
    // With an end time of 0 neither callback runs, the start one included.
    group->PlayTogether(
        "idle", 0, [this] { heard.push_back("end"); }, [this] { heard.push_back("start"); });
    Frame();
    EXPECT_TRUE(heard.empty());
}

TEST_F(VisualTest, ProxyTogglesAndMaskSetTheirTargets) {
    Zorvid* z = Zorvid::Create("proxy");
    Animator* animator = Item("animated", z);
    Zorvid* cover = Zorvid::Create("cover");
    auto* proxy = animator->zorvid()->AddComponent<UIAnimProxy>();
    // Play switches off the listed objects and has to pass over the null entry.
    proxy->needCloseList = {cover, nullptr};
    proxy->Play("pop");
    EXPECT_FALSE(cover->activeSelf());
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("pop"));
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f) << "no start time given";

    // A toggle driving its animator and the colours of its graphics.
    Zorvid* t = Zorvid::Create("toggle");
    // The object stays inactive while its parts are added, so that waking and enabling see the
    // complete target list. The second, empty entry has no object and must be skipped.
    t->SetActive(false);
    auto* anim = t->AddComponent<Animator>();
    auto* toggle = t->AddComponent<::UI::AnimationToggle>();
    auto* helper = t->AddComponent<ToggleHelper>();
    Zorvid* mark = Zorvid::Create("mark");
    auto* image = mark->AddComponent<EUI::Image>();
    helper->targetList = {{Color(1, 0, 0, 1), Color(0, 0, 1, 1), mark}, {}};
    t->SetActive(true);
    EXPECT_EQ(image->color, Color(1, 0, 0, 1)) << "enabling applies the toggle's value";
    Frame();
    toggle->SetIsOn(false);
    EXPECT_FALSE(anim->GetBool("isOn"));
    EXPECT_EQ(image->color, Color(0, 0, 1, 1));
    toggle->SetIsOn(true);
    EXPECT_TRUE(anim->GetBool("isOn"));

    // The cut-out's centre and radius go to the image's material.
    Zorvid* m = Zorvid::Create("mask");
    m->SetActive(false);
    auto* maskImage = m->AddComponent<EUI::Image>();
    // The material has to be on the image before the mask wakes.
    maskImage->material = std::make_shared<Material>("circle");
    auto* mask = m->AddComponent<::UI::CircleMask>();
    m->SetActive(true);
    mask->SetPos(0.25f, 0.75f);
    mask->SetRadius(3);
    // Properties are looked up by string, so the names here must match the component's spelling
    // letter for letter.
    EXPECT_EQ(maskImage->material->GetVector("_Center"), Vector4(0.25f, 0.75f, 0, 0));
    EXPECT_EQ(maskImage->material->GetFloat("_Silder"), 3.0f);
}

TEST_F(VisualTest, PanelTweensByIdOnTheTarget) {
    Zorvid* panel = Zorvid::Create("panel");
    Zorvid* other = Zorvid::Create("other");
    auto open = Tweens::DOScale(panel->transform(), 2.0f, 0.5f);
    open->SetId("open");
    auto close = Tweens::DOScale(panel->transform(), 0.0f, 0.4f);
    close->SetId("close");
    auto longClose = Tweens::DOScale(other->transform(), 0.0f, 0.3f);
    // Three loops of 0.3 s last 0.9 s, so a durationClose of 0.9 would mean that loops had been
    // counted.
    longClose->SetId("close").SetLoops(3);
    auto* helper = panel->AddComponent<PlivetHelper>();
    helper->tweenerTarget = panel;
    Frame(0.2);
    EXPECT_FLOAT_EQ(helper->durationClose, 0.4f) << "the longest close tween, loops left out";
    EXPECT_GT(open->Elapsed(), 0);

    helper->PopPanel(true);
    EXPECT_GT(open->Elapsed(), 0) << "restarted only at the end of the frame";
    // Opening is put off until this phase, which the test runs by hand. Closing, further down,
    // takes effect inside the call.
    player.RunPhase(Player::Phase::EndOfFrame);
    EXPECT_EQ(open->Elapsed(), 0);
    const float otherElapsed = longClose->Elapsed();
    // Both close tweens carry the same id; only the one on tweenerTarget goes back to 0.
    helper->PopPanel(false);
    EXPECT_EQ(close->Elapsed(), 0);
    EXPECT_EQ(longClose->Elapsed(), otherElapsed) << "another object's tween";

    // Gives the open tween some elapsed time again, so that an unwanted restart would show as a
    // drop to 0.
    Frame(0.1);
    helper->PopPanel(true);
    Object::DestroyImmediate(helper);
    const float openElapsed = open->Elapsed();
    player.RunPhase(Player::Phase::EndOfFrame);
    EXPECT_EQ(open->Elapsed(), openElapsed) << "a helper gone before the frame's end restarts nothing";
}

TEST_F(VisualTest, ItemMoveEndsOnItsTargetAlongAnArc) {
    Zorvid* from = Zorvid::Create("from");
    from->transform()->SetPosition({-100, 0, 0});
    Zorvid* to = Zorvid::Create("to");
    to->transform()->SetPosition({100, 0, 0});
    auto* mover = Zorvid::Create("coin")->AddComponent<::UI::ItemMove>();
    int calls = 0;
    for (const int r : {2, 0}) {
        SCOPED_TRACE(r);
        calls = 0;
        ASSERT_TRUE(mover->Move(
            from->transform(), to->transform(), 1.0f, [&] { ++calls; }, r));
        // The ends are 200 apart around the origin. With a bow, the circle's centre is the
        // midpoint minus the bow; with 0 the path is a half circle of radius 100 about the
        // midpoint itself.
        const Vector3 centre = r ? Vector3{0, 0, 0} - mover->bow() : Vector3{};
        const float radius = (Vector3{-100, 0, 0} - centre).magnitude();
        EXPECT_GE(mover->bow().y, -200);
        EXPECT_LT(mover->bow().y, 200);
        for (int i = 0; i < 3; ++i) {
            Frame();
            EXPECT_NEAR((mover->transform()->position() - centre).magnitude(), radius, 1e-2f) << "on the arc";
        }
        // Four steps of 0.25 add up to exactly 1 in binary floating point, so the comparison at
        // the end is not blurred by rounding. The callback comes with the fifth step and must not
        // come again with the sixth.
        Frame();  // t reaches 1 exactly: still moving
        EXPECT_TRUE(mover->moving());
        EXPECT_EQ(calls, 0);
        Frame();
        EXPECT_NEAR(mover->transform()->position().x, 100, 1e-3f);
        EXPECT_NEAR(mover->transform()->position().y, 0, 1e-3f);
        EXPECT_EQ(calls, 1);
        EXPECT_FALSE(mover->moving());
        Frame();
        EXPECT_EQ(calls, 1);
    }

    LogCapture logs;
    mover->transform()->SetPosition({5, 5, 5});
    // A negative last argument is refused: Move returns false, logs one error and leaves the
    // object where it was.
    EXPECT_FALSE(mover->Move(
        from->transform(), to->transform(), 1.0f, [&] { ++calls; }, -1));
    EXPECT_EQ(logs.Count(LogType::Error), 1u);
    Frame();
    EXPECT_FALSE(mover->moving());
    EXPECT_EQ(mover->transform()->position(), Vector3(5, 5, 5));
}

TEST_F(VisualTest, SimpleRotateSpinsAtItsSpeed) {
    auto* spin = Zorvid::Create("spin")->AddComponent<SimpleRotate>();
    spin->speed = 90;
    spin->axis = {0, 1, 0};
    // Each frame adds 90 * 0.25 = 22.5 degrees. After three frames the angle is 67.5, but the
    // rotation on show is the one from the frame before, 45.
    for (int i = 0; i < 3; ++i) Frame();
    // The rotation shown lags the angle by one frame.
    const Quaternion want = Quaternion::AngleAxis(45, {0, 1, 0});
    // A quaternion and its negative describe the same rotation, hence the absolute value of the
    // dot product.
    EXPECT_NEAR(std::fabs(Quaternion::Dot(spin->transform()->localRotation(), want)), 1.0f, 1e-5f);
}

// Steps of 0.25 s after SetValue(0.2) from a shown 0.8, with a delay of 0.5 s.
TEST_F(VisualTest, ProgressBarsClampDelayAndCatchUp) {
    // The step that uses up the delay already moves the bar, so only the first of the two delay
    // steps shows 0.8. At speed 0.4 a step is 0.4 * 0.25 = 0.1. With a fixed time the whole gap of
    // 0.6 is spread over 2 s, giving 0.075 a step. Speed 0 jumps to the target once the delay is
    // over.
    struct Case {
        const char* what;
        bool fixed;
        float speed;
        std::vector<float> mids;  // after each step
    } cases[] = {
        {"speed 0.4 per second", false, 0.4f, {0.8f, 0.7f, 0.6f, 0.5f, 0.4f, 0.3f, 0.2f, 0.2f}},
        {"fixed 2 s", true, 2, {0.8f, 0.725f, 0.65f, 0.575f, 0.5f, 0.425f, 0.35f, 0.275f, 0.2f, 0.2f}},
        {"speed 0 lands at once", false, 0, {0.8f, 0.2f, 0.2f}},
        {"fixed with speed 0 lands at once", true, 0, {0.8f, 0.2f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Zorvid* z = Zorvid::Create("bar");
        auto* bar = z->AddComponent<::UI::ProgressBar>();
        bar->front = Zorvid::Create("front")->AddComponent<EUI::Image>();
        bar->mid = Zorvid::Create("mid")->AddComponent<EUI::Image>();
        bar->delayTime = 0.5f;
        bar->tweenSpeed = c.speed;
        bar->fixedTweenTime = c.fixed;
        // Passing true sets front and mid together; the call with false moves front at once and
        // leaves mid to TweenMid.
        bar->SetValue(0.8f, true);
        bar->SetValue(0.2f, false);
        EXPECT_FLOAT_EQ(bar->front->fillAmount(), 0.2f);
        for (const float want : c.mids) {
            bar->TweenMid(0.25f);
            EXPECT_NEAR(bar->mid->fillAmount(), want, 1e-5f);
        }
    }

    Zorvid* z = Zorvid::Create("sliders");
    auto* group = z->AddComponent<::UI::ProgressBarGroup>();
    group->front = Zorvid::Create("front")->AddComponent<EUI::Slider>();
    group->mid = Zorvid::Create("mid")->AddComponent<EUI::Slider>();
    // Values are clamped to 0..1 before they reach the sliders: 1.5 becomes 1 and -3 becomes 0.
    group->SetValue(1.5f, true);
    EXPECT_EQ(group->front->value(), 1.0f);
    EXPECT_EQ(group->mid->value(), 1.0f);
    group->SetValue(-3, false);
    EXPECT_EQ(group->front->value(), 0.0f);
    // Puts mid at 0.5 by hand, so the result does not depend on the drop from 1. One step then
    // takes off 1 * 0.1 and leaves 0.4.
    group->mid->SetValue(0.5f);
    group->SetValue(0, false);  // unchanged: the delay does not start again
    group->TweenMid(0.1f);
    EXPECT_NEAR(group->mid->value(), 0.4f, 1e-5f) << "tween speed 1 by default, no delay";
}

}  // namespace
