// The animation player over a fake clip loader: requests, asynchronous answers, cross-fades,
// "finished" events and the references given back.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/events/GameEventManager.h"
#include "engine/objects/Zorvid.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Player.h"
#include "presentation/animation/AnimationAssets.h"
#include "presentation/animation/AnimationBindings.h"
#include "presentation/animation/AnimationComponents.h"
#include "presentation/animation/AnimationPlayer.h"
#include "script/binding/LuaBinder.h"
#include "script/binding/LuaState.h"
#include "script/binding/LuaTable.h"
#include "scriptapi/ScriptApi.h"
#include "scriptapi/Util.h"
#include "testing/audio/FakeAudioAssets.h"
#include "testing/script/BoundState.h"

using Framework::Animation::AnimationPlayer;
using OrlaxEngine::AnimationClip;

namespace {

// Clips by path; paths in `failing` are known but load nothing; asynchronous loads wait for
// Finish unless `instant`.
class FakeClips : public Framework::Animation::IAnimationAssets {
public:
    // The fake is the current loader for as long as it lives, so it has to be built before a
    // player loads and outlive the last unload.
    FakeClips() { SetCurrent(this); }
    ~FakeClips() override { SetCurrent(nullptr); }
    // Requests for a path hand out this same clip object, which lets tests compare clips by
    // pointer.
    void Add(const std::string& path, float length, bool looping = false) {
        auto c = std::make_shared<AnimationClip>(path);
        c->length = length;
        c->isLooping = looping;
        clips[path] = c;
    }
    Framework::Asset::AssetRequestPtr LoadAsset(std::string_view path,
                                                const OrlaxEngine::AssetType&) override {
        return Make(std::string(path));
    }
    // An unknown path gives null and the callback is never called. With `instant` set, the
    // callback runs before this function returns.
    Framework::Asset::AssetRequestPtr LoadAssetAsync(std::string_view path, const OrlaxEngine::AssetType&,
                                                     Callback callback) override {
        auto r = Make(std::string(path));
        if (!r) return nullptr;
        if (instant)
            callback(r);
        else
            pending.push_back({r, std::move(callback)});
        return r;
    }
    // Nothing is freed; the tests compare these counts with the references a player took.
    void UnloadAsset(std::string_view path) override { ++unloads[std::string(path)]; }
    // Answers the oldest waiting request for the path, and returns false when none waits, so tests
    // assert the result.
    bool Finish(const std::string& path) {
        for (auto it = pending.begin(); it != pending.end(); ++it) {
            if (it->first->path() != path) continue;
            auto p = std::move(*it);
            // Erased before the callback runs, since the callback may start another load and so
            // change the list.
            pending.erase(it);
            p.second(p.first);
            return true;
        }
        return false;
    }

    std::map<std::string, std::shared_ptr<AnimationClip>> clips;
    std::vector<std::string> failing;
    // Reading with [] adds a zero entry; a test that wants to see no entry has to use count.
    std::map<std::string, int> unloads;
    std::vector<std::pair<Framework::Asset::AssetRequestPtr, Callback>> pending;
    bool instant = false;

private:
    Framework::Asset::AssetRequestPtr Make(const std::string& path) {
        std::shared_ptr<audiotest::FakeRequest> r;
        // Checked before the clips, so a path known to both fails. The outcome is settled here,
        // when the request is made, not when Finish delivers it.
        if (std::find(failing.begin(), failing.end(), path) != failing.end()) {
            r = std::make_shared<audiotest::FakeRequest>(path, nullptr, "failed");
        } else if (auto it = clips.find(path); it != clips.end()) {
            r = std::make_shared<audiotest::FakeRequest>(path, it->second, "");
        } else {
            return nullptr;
        }
        // Marked done even while its callback still waits in `pending`.
        r->m_done = true;
        return r;
    }
};

// Gives each test a player on a fresh object, with the one-shot clips "A" (1 s) and "B" (2 s) and
// the looping clips "L" and "X" (1 s each). Finished paths and log lines are collected in the
// order they come.
class AnimationPlayerTest : public ::testing::Test {
protected:
    AnimationPlayerTest() {
        OrlaxEngine::Debug::SetEcho(false);
        m_console = OrlaxEngine::Debug::AddListener(
            [this](const OrlaxEngine::LogEntry& e) { console.push_back(e.text); });
        model = OrlaxEngine::Zorvid::Create("Fish");
        animator = model->AddComponent<OrlaxEngine::Animator>();
        clips.Add("A", 1);
        clips.Add("B", 2);
        clips.Add("L", 1, true);
        clips.Add("X", 1, true);
        player = std::make_unique<AnimationPlayer>(animator, "Fish_Graph");
        // Subscribed before the first request, so `finished` also receives the empty path which
        // that request raises.
        player->OnAnimFinished.Add([this](const std::string& p) { finished.push_back(p); });
    }
    // The player goes first, while its animator and the fake loader still exist. The listener
    // writes into `console` and must be gone before that member is destroyed.
    ~AnimationPlayerTest() override {
        player->Dispose();
        OrlaxEngine::Object::DestroyImmediate(model);
        OrlaxEngine::Debug::RemoveListener(m_console);
    }
    bool Logged(const std::string& text) const {
        return std::find(console.begin(), console.end(), text) != console.end();
    }
    // Names what the output reads from: the mixer during a fade, the clip itself otherwise, and
    // "none" before anything has started.
    std::string Source() const {
        auto s = player->output().GetSourcePlayable();
        if (!s.IsValid()) return "none";
        if (s == player->mixer()) return "mixer";
        if (s == player->clipA()) return "clipA";
        return s.IsValid() ? "other" : "none";
    }

    // Frees destroyed objects when the test ends, while the engine's registries still live.
    OrlaxEngine::Player frames{std::make_shared<OrlaxEngine::ManualClock>()};
    // Declared before the player, so it is destroyed after it.
    FakeClips clips;
    OrlaxEngine::Zorvid* model = nullptr;
    OrlaxEngine::Animator* animator = nullptr;
    std::unique_ptr<AnimationPlayer> player;
    std::vector<std::string> finished;
    std::vector<std::string> console;

private:
    int m_console = 0;
};

// The player must refuse a missing animator with an exception carrying exactly this text. Manual
// update mode leaves the advance of the graph to the player's Tick.
TEST_F(AnimationPlayerTest, ConstructionNeedsAnAnimatorAndBuildsAManualGraph) {
    try {
        AnimationPlayer p(nullptr, "g");
        FAIL();
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "AnimationPlayer animator can't be null.");
    }
    EXPECT_EQ(player->graph().GetEditorName(), "Fish_Graph");
    EXPECT_EQ(player->graph().GetTimeUpdateMode(), OrlaxEngine::DirectorUpdateMode::Manual);
    EXPECT_EQ(player->output().GetEditorName(), "Animation");
}

TEST_F(AnimationPlayerTest, ReplaySelfDecidesWhetherTheSamePathRestarts) {
    player->PushAnimQuest("L", 0, false, 0);
    EXPECT_EQ(finished, std::vector<std::string>{""});  // nothing played before
    finished.clear();
    player->Tick(0.5f);
    // Same path with replay off: the request is ignored, the timer stays at 0.5 and no second
    // reference is counted.
    player->PushAnimQuest("L", 0, false, 0);
    EXPECT_NEAR(player->playingTimer(), 0.5, 1e-6);
    EXPECT_TRUE(finished.empty());
    EXPECT_EQ(player->loadedCounter().at("L"), 1);

    // With replay on, the running play is reported as finished, the timer goes back to 0 and the
    // path is counted a second time.
    player->PushAnimQuest("L", 0, true, 0);
    EXPECT_NEAR(player->playingTimer(), 0, 1e-6);
    EXPECT_EQ(finished, std::vector<std::string>{"L"});
    EXPECT_EQ(player->loadedCounter().at("L"), 2);
    // With a transition the clip fades into itself.
    player->PushAnimQuest("L", 0.3f, true, 0);
    EXPECT_TRUE(player->crossfading());
    EXPECT_EQ(Source(), "mixer");
}

TEST_F(AnimationPlayerTest, AsynchronousStartMakesUpForTheLoadingTime) {
    // Loading takes three ticks of 0.1 s, which at speed 2 are 0.6 s of clip time. The clip
    // therefore starts at 0.6, well inside its 2 s.
    player->SetPlayerSpeed(2);
    player->PushAnimQuestAsync("B", 0, false, 0);
    for (int i = 0; i < 3; ++i) player->Tick(0.1f);
    ASSERT_TRUE(clips.Finish("B"));
    EXPECT_NEAR(player->playingTimer(), 0.6, 1e-5);
    EXPECT_EQ(Source(), "clipA");
}

TEST_F(AnimationPlayerTest, StaleAsynchronousAnswersGiveTheirReferenceBackAtOnce) {
    player->PushAnimQuestAsync("A", 0, false, 0);
    // The newer request makes the one for "A" stale before its answer has come.
    player->PushAnimQuestAsync("B", 0, false, 0);
    ASSERT_TRUE(clips.Finish("A"));
    EXPECT_EQ(Source(), "none");
    EXPECT_EQ(clips.unloads["A"], 1);
    // The entry stays in the counter with the value 0.
    EXPECT_EQ(player->loadedCounter().at("A"), 0);
    ASSERT_TRUE(clips.Finish("B"));
    EXPECT_EQ(Source(), "clipA");
    EXPECT_EQ(player->clipA().GetAnimationClip(), clips.clips["B"]);
    player->Dispose();
    // Dispose gives back only what is still counted, so "A" is not unloaded a second time.
    EXPECT_EQ(clips.unloads["A"], 1);
    EXPECT_EQ(clips.unloads["B"], 1);
}

// Input 0 carries the new clip and input 1 the old one, so the weights move from 0 and 1 towards 1
// and 0. The old clip, seen as clipB, keeps moving during the fade.
TEST_F(AnimationPlayerTest, CrossFadeWeightsAndItsEnd) {
    player->PushAnimQuest("L", 0, false, 0);
    player->Tick(0.25f);
    player->PushAnimQuest("X", 1, false, 0);
    EXPECT_EQ(Source(), "mixer");
    EXPECT_EQ(player->mixer().GetInputWeight(0), 0);
    EXPECT_EQ(player->mixer().GetInputWeight(1), 1);
    // A tick sets the weights from the timer before it moves the timer on, so the weights lag one
    // tick behind.
    player->Tick(0.25f);  // weights of t = 0, then t = 0.25
    player->Tick(0.25f);
    EXPECT_NEAR(player->mixer().GetInputWeight(0), 0.25, 1e-6);
    EXPECT_NEAR(player->mixer().GetInputWeight(1), 0.75, 1e-6);
    // Where the old clip left off (0.25) plus the playing timer (0.25), then evaluated by 0.25.
    EXPECT_NEAR(player->clipB().GetTime(), 0.75, 1e-6);
    // These two ticks use t = 0.5 and t = 0.75; the next one sees t = 1, the whole transition
    // length, and ends the fade.
    player->Tick(0.25f);
    player->Tick(0.25f);
    EXPECT_TRUE(player->crossfading());
    player->Tick(0.25f);
    EXPECT_FALSE(player->crossfading());
    // After the fade the output reads the new clip directly, and both the old clip's playable and
    // the mixer are gone.
    EXPECT_EQ(Source(), "clipA");
    EXPECT_FALSE(player->clipB().IsValid());
    EXPECT_FALSE(player->mixer().IsValid());
}

TEST_F(AnimationPlayerTest, CrossFadeStartingAtOrPastItsLengthEndsInTheFirstTick) {
    // The start time also counts as time already spent in the fade. With a transition of 1 s,
    // starts at 1.0 and 1.5 leave nothing to fade. "X" loops, so a start past its 1 s length is
    // still a valid place in the clip.
    for (float s : {1.0f, 1.5f}) {
        // No transition here, so the second round replaces the "X" of the first outright and then
        // fades from "L" again.
        player->PushAnimQuest("L", 0, true, 0);
        player->PushAnimQuest("X", 1, true, s);
        ASSERT_TRUE(player->crossfading());
        player->Tick(0.01f);
        EXPECT_FALSE(player->crossfading()) << s;
        EXPECT_EQ(Source(), "clipA") << s;
    }
}

TEST_F(AnimationPlayerTest, CrossFadeWhileNothingPlaysStartsAtOnce) {
    // There is no old clip to fade from, so the 0.5 s transition is dropped and no mixer is used.
    player->PushAnimQuest("A", 0.5f, false, 0);
    EXPECT_FALSE(player->crossfading());
    EXPECT_EQ(Source(), "clipA");
}

TEST_F(AnimationPlayerTest, FinishedIsRaisedOnceAndNeverForLoopingClips) {
    player->PushAnimQuest("A", 0, false, 0);
    // Drops the empty path raised by the first request.
    finished.clear();
    // 2.5 s of ticks on a 1 s clip: the end is passed once and must not be reported again by the
    // later ticks.
    for (int i = 0; i < 5; ++i) player->Tick(0.5f);
    EXPECT_EQ(finished, std::vector<std::string>{"A"});
    EXPECT_TRUE(player->IsAnimFinished());
    finished.clear();
    // "A" has already reported its end, so replacing it raises nothing. The 5 s that follow take
    // "L" through its end several times, also without an event.
    player->PushAnimQuest("L", 0, false, 0);
    for (int i = 0; i < 10; ++i) player->Tick(0.5f);
    EXPECT_TRUE(finished.empty());
}

// One order of answers for a pair with the main clip "A" and the ext clip "X", and what must come
// of it.
struct PairCase {
    const char* name;
    std::vector<const char*> order;  // answers, in order
    std::vector<std::string> failing;
    bool plays;
    const char* log;  // expected error line, or none
};

// A pair plays only when both clips have arrived, in either order. A failure is logged when it
// comes as the second answer; when it comes first, no failure line is expected.
TEST_F(AnimationPlayerTest, PairArrivalOrdersAndFailures) {
    const PairCase cases[] = {
        {"main first", {"A", "X"}, {}, true, nullptr},
        {"ext first", {"X", "A"}, {}, true, nullptr},
        {"main fails second", {"X", "A"}, {"A"}, false, "Load Animation Failed : A"},
        {"ext fails second", {"A", "X"}, {"X"}, false, "Load Ext Animation Failed : X"},
        {"main fails first", {"A", "X"}, {"A"}, false, nullptr},
        {"ext fails first", {"X", "A"}, {"X"}, false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the request, because the fake decides success or failure when the request is
        // made.
        clips.failing = c.failing;
        console.clear();
        // A new player for each case, so no clip held from an earlier case can complete this pair.
        AnimationPlayer p(animator, "pair");
        p.PushAnimQuestAsyncWithExt("A", "X", 0, false, 0);
        for (const char* path : c.order) ASSERT_TRUE(clips.Finish(path));
        EXPECT_EQ(p.output().GetSourcePlayable().IsValid(), c.plays);
        if (c.plays) {
            EXPECT_TRUE(p.clipAExt().IsValid());
        }
        if (c.log) {
            EXPECT_TRUE(Logged(c.log));
        } else {
            // Looks for the word in every line, so a failure message for either clip would be
            // caught.
            EXPECT_TRUE(std::none_of(console.begin(), console.end(), [](const std::string& l) {
                return l.find("Failed") != std::string::npos;
            }));
        }
        p.Dispose();
    }
}

// A clip that arrives early is held until its partner comes. The hold belongs to one request, so a
// newer pair must neither use it nor be completed by late answers to the older one.
TEST_F(AnimationPlayerTest, PairHoldersDoNotJoinClipsOfDifferentRequests) {
    clips.Add("Y", 1, true);
    player->PushAnimQuestAsyncWithExt("A", "X", 0, false, 0);
    ASSERT_TRUE(clips.Finish("A"));  // held for the first pair
    player->PushAnimQuestAsyncWithExt("B", "Y", 0, false, 0);
    // Given back when the new request is made, without waiting for the answer for "X".
    EXPECT_EQ(clips.unloads["A"], 1);  // the held clip went back with its request
    ASSERT_TRUE(clips.Finish("Y"));
    // "Y" alone does not start the pair, and the held "A" is no partner for it.
    EXPECT_EQ(Source(), "none");
    // This late ext clip must not displace the held "Y", which the last two checks confirm.
    ASSERT_TRUE(clips.Finish("X"));  // stale
    ASSERT_TRUE(clips.Finish("B"));
    ASSERT_TRUE(player->clipA().IsValid());
    EXPECT_EQ(player->clipA().GetAnimationClip(), clips.clips["B"]);
    EXPECT_EQ(player->clipAExt().GetAnimationClip(), clips.clips["Y"]);
}

// References are counted per request: "L" twice through the replay, "A" once in the pair and once
// alone, "X" once in the pair. Dispose has to give back that many of each.
TEST_F(AnimationPlayerTest, DisposeRaisesFinishedThenUnloadsEveryCountedReference) {
    player->PushAnimQuest("L", 0, false, 0);
    player->PushAnimQuest("L", 0, true, 0);
    player->PushAnimQuestWithExt("A", "X", 0, false, 0);
    player->PushAnimQuest("nowhere", 0, false, 0);  // unknown: counted, then taken back
    EXPECT_TRUE(Logged("Load Animation Failed : nowhere"));
    // Leaves only the events of the last request and of Dispose, which together must be a single
    // "A".
    finished.clear();
    player->PushAnimQuest("A", 0, true, 0);
    player->Dispose();
    EXPECT_EQ(finished, std::vector<std::string>{"A"});
    EXPECT_EQ(clips.unloads["L"], 2);
    EXPECT_EQ(clips.unloads["A"], 2);
    EXPECT_EQ(clips.unloads["X"], 1);
    // Uses count so that the check itself does not create the entry.
    EXPECT_EQ(clips.unloads.count("nowhere"), 0u);
    EXPECT_FALSE(player->graph().IsValid());
}

TEST_F(AnimationPlayerTest, SyncMakesTheOtherPlayerPlayTheSameClipAtTheSameTime) {
    // Any clip the other player requests asynchronously is answered inside the call, so its state
    // can be checked straight away.
    clips.instant = true;
    player->SetPlayerSpeed(1.5f);
    player->PushAnimQuestWithExt("B", "X", 0, false, 0);
    player->Tick(0.5f);
    AnimationPlayer other(animator, "other");
    player->SyncAnimPlayer(other, "", "");
    EXPECT_EQ(other.GetCurrAnimPath(), "B");
    EXPECT_TRUE(other.clipAExt().IsValid());
    // 0.5 s at speed 1.5 is 0.75 s of clip time, and the other player must stand at that same
    // point.
    EXPECT_NEAR(other.playingTimer(), 0.75, 1e-6);
    other.Dispose();
}

// Runs once without an animator, where the agent has to supply one, and once with an animator that
// has a controller, which the agent has to take away.
TEST(AnimationComponentsTest, AgentOwnsATickedPlayerWithoutAStateMachine) {
    FakeClips clips;
    clips.Add("L", 1, true);
    OrlaxEngine::Player frames{std::make_shared<OrlaxEngine::ManualClock>()};
    for (bool withAnimator : {false, true}) {
        SCOPED_TRACE(withAnimator);
        auto* z = OrlaxEngine::Zorvid::Create("Boat");
        if (withAnimator)
            z->AddComponent<OrlaxEngine::Animator>()->runtimeAnimatorController =
                std::make_shared<OrlaxEngine::RuntimeAnimatorController>("ctrl");
        auto* agent = z->AddComponent<Framework::Animation::AnimationPlayerAgentMono>();
        ASSERT_NE(agent->animPlayer(), nullptr);
        EXPECT_EQ(agent->animator(), z->GetComponent<OrlaxEngine::Animator>());
        EXPECT_EQ(agent->animator()->runtimeAnimatorController, nullptr);
        EXPECT_EQ(agent->animPlayer()->graph().GetEditorName(), "Boat_Graph");
        agent->animPlayer()->PushAnimQuest("L", 0, false, 0);
        // The test never calls Tick: the frame step alone must reach the player through the agent.
        frames.Step(0.25f);
        EXPECT_GT(agent->animPlayer()->playingTimer(), 0);
        // A handle copied before the object goes, so its validity can still be asked after the
        // agent is destroyed.
        auto graph = agent->animPlayer()->graph();
        OrlaxEngine::Object::DestroyImmediate(z);
        EXPECT_FALSE(graph.IsValid());
    }
    // One reference from each of the two rounds, given back when the object was destroyed.
    EXPECT_EQ(clips.unloads["L"], 2);
}

// The relay puts the event named by the string parameter into the manager's queue, with no
// arguments. Handlers hear it at the manager's next Tick, not during ReceiveMessage.
TEST(AnimationComponentsTest, GameEventAnimationEventsAreQueuedAsGameEvents) {
    auto* z = OrlaxEngine::Zorvid::Create("Rod");
    auto* relay = z->AddComponent<Framework::Animation::AnimationGameMsgEvent>();
    int heard = 0;
    GameEventManager::Instance().RegisterEvent("FISH_BITE",
                                               GameEventHandler([&](const Framework::ValueArray& args) {
                                                   ++heard;
                                                   EXPECT_TRUE(args.empty());
                                               }));
    OrlaxEngine::AnimationEvent e;
    e.functionName = "GameEvent";
    e.stringParameter = "FISH_BITE";
    EXPECT_TRUE(relay->ReceiveMessage(e));
    EXPECT_EQ(heard, 0);  // queued
    GameEventManager::Instance().Tick();
    EXPECT_EQ(heard, 1);
    // The handler refers to the local counter, so the manager is disposed before the test returns.
    GameEventManager::Dispose();
    OrlaxEngine::Object::DestroyImmediate(z);
}

}  // namespace

namespace {

TEST(AnimationComponentsTest, ScriptsRotateThroughTheDesignersCurve) {
    OrlaxEngine::Player frames{std::make_shared<OrlaxEngine::ManualClock>()};
    Framework::Animation::InstallAnimationScriptServices();
    auto* dial = OrlaxEngine::Zorvid::Create("Dial");
    auto* plain = OrlaxEngine::Zorvid::Create("Plain");
    // Reaches the end at half time and holds.
    dial->AddComponent<Framework::Animation::CustomAnimationCurve>()->SetAnimationCurve(
        OrlaxEngine::AnimationCurve::Linear(0, 0, 0.5f, 1));
    int done = 0;
    // Three targets: one with the curve component, one without it, and none at all. Only the first
    // may turn and call back; the other two are ignored without an error.
    Framework::Animation::RotateWithCustomCurve(dial->transform(), {0, 90, 0}, 2.0f, 0, [&] { ++done; });
    Framework::Animation::RotateWithCustomCurve(plain->transform(), {0, 90, 0}, 2.0f, 0, [&] { ++done; });
    Framework::Animation::RotateWithCustomCurve(nullptr, {0, 90, 0}, 2.0f, 0, [&] { ++done; });
    auto run = [&](float seconds) {
        // Whole steps of 0.25 s; the small limit keeps a rounding remainder from adding one more.
        for (; seconds > 0.01f; seconds -= 0.25f) frames.Step(0.25f);
    };
    // 0.5 s of 2 s is a quarter of the duration, where the curve gives 0.5, so the dial stands at
    // 45 of its 90 degrees.
    run(0.5f);
    EXPECT_NEAR(OrlaxEngine::Quaternion::Angle(dial->transform()->rotation(),
                                               OrlaxEngine::Quaternion::Euler(0, 45, 0)),
                0, 0.01f);
    // At half the duration the curve has reached 1, and with it the full angle.
    run(0.5f);
    EXPECT_NEAR(OrlaxEngine::Quaternion::Angle(dial->transform()->rotation(),
                                               OrlaxEngine::Quaternion::Euler(0, 90, 0)),
                0, 0.01f);
    // The callback waits for the whole 2 s, although the turn was complete after 1 s.
    EXPECT_EQ(done, 0);
    run(1.0f);
    EXPECT_EQ(done, 1) << "only the dial has the component";
    EXPECT_NEAR(
        OrlaxEngine::Quaternion::Angle(plain->transform()->rotation(), OrlaxEngine::Quaternion::identity()),
        0, 0.01f);
    Framework::Animation::RemoveAnimationScriptServices();
    OrlaxEngine::Object::DestroyImmediate(dial);
    OrlaxEngine::Object::DestroyImmediate(plain);
}

// The script member takes the angle as a script table and any object of the rotated hierarchy.
TEST(AnimationComponentsTest, TheUtilMemberTakesATableAngle) {
    OrlaxEngine::Player frames{std::make_shared<OrlaxEngine::ManualClock>()};
    Framework::Animation::InstallAnimationScriptServices();
    // Created before the script runs, because the script finds it by name.
    auto* dial = OrlaxEngine::Zorvid::Create("Dial");
    dial->AddComponent<Framework::Animation::CustomAnimationCurve>()->SetAnimationCurve(
        OrlaxEngine::AnimationCurve::Linear(0, 0, 1, 1));
    luatest::RunInBoundState(
        "Orvane.Lua.Util.RotateWithCustomCurve(OrlaxEngine.Zorvid.Find('Dial'), {x = 0, y = 90, z = 0}, 1, "
        "0)");
    // Four steps make up the 1 s duration, and the curve reaches 1 only at its end.
    for (int i = 0; i < 4; ++i) frames.Step(0.25f);
    EXPECT_NEAR(OrlaxEngine::Quaternion::Angle(dial->transform()->rotation(),
                                               OrlaxEngine::Quaternion::Euler(0, 90, 0)),
                0, 0.01f);
    Framework::Animation::RemoveAnimationScriptServices();
    OrlaxEngine::Object::DestroyImmediate(dial);
}

TEST(AnimationComponentsTest, ScriptsDriveTheAgentsPlayer) {
    FakeClips clips;
    clips.Add("A", 1);
    clips.Add("B", 2);
    OrlaxEngine::Player frames{std::make_shared<OrlaxEngine::ManualClock>()};
    // Both registrations come before Bind, so that the new state can see the members.
    Orvane::Lua::ScriptApi::Register();
    Framework::Animation::RegisterAnimationScriptBindings();
    {
        // The state lives in its own block: it is gone before the unload counts are read and
        // before the bindings are taken away.
        Orvane::Lua::LuaState lua;
        Orvane::Lua::LuaBinder::Bind(lua);
        lua.DoString(R"(
            boat = OrlaxEngine.Zorvid.New('Boat')
            agent = boat:AddComponent('Framework.Animation.AnimationPlayerAgentMono')
            finished = {}
            local p = agent.animPlayer
            p:add_OnAnimFinished(function(path) finished[#finished + 1] = path end)
            p:PushAnimQuest('A', 0, false, 0)
            p:SetPlayerSpeed(2)
            other = Framework.Animation.AnimationPlayer.New(agent.animator, 'Copy')
        )");
        for (int i = 0; i < 3; ++i) frames.Step(0.25f);  // 1.5 s of a 1 s clip at speed 2
        // "A" has ended but is still the current clip, so the copy takes over its path and
        // IsCurrAnim stays true.
        lua.DoString(R"(
            local p = agent.animPlayer
            p:SyncAnimPlayer(other, '', '')
            current = other:GetCurrAnimPath() .. tostring(p:IsAnimFinished()) .. tostring(p:IsCurrAnim('A'))
            p:PushAnimQuest('B', 0, false, 0)
            other:Dispose()
        )");
        // Hands the expression's value to C++ through a global of the script state.
        auto text = [&](const std::string& expression) {
            lua.DoString("__result = (" + expression + ")");
            return lua.GetTable("_G")->GetValue("__result").ToString();
        };
        EXPECT_EQ(text("current"), "Atruetrue") << "finished, and synchronised onto the copy";
        // Starting "B" over the finished "A" must not add another entry.
        EXPECT_EQ(text("table.concat(finished, ',')"), ",A")
            << "the empty path before the first request, then A once";
        EXPECT_EQ(text("agent.animPlayer:GetCurrAnimPath()"), "B");
        lua.DoString("OrlaxEngine.Object.DestroyImmediate(boat)");
        // Either outcome is accepted: the script's agent reads as nil, or its player does.
        EXPECT_EQ(text("tostring(agent == nil or agent.animPlayer == nil)"), "true");
    }
    EXPECT_EQ(clips.unloads["A"], 2) << "the agent's and the copy's";
    EXPECT_EQ(clips.unloads["B"], 1);
    Framework::Animation::UnregisterAnimationScriptBindings();
    Orvane::Lua::ScriptApi::Unregister();
}

}  // namespace
