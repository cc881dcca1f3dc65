/*
 * Runs playable graphs, animator states, a look-at constraint, audio mixers and particle systems
 * for a few steps and compares the results with values worked out by hand. The fixture builds a
 * Fish with an Animator and a child Tail, and its clips move the Tail's local x, so a graph's
 * output can be read from that one number. Manual graphs advance through Evaluate, the others
 * through Frame. Audio and particle checks read the Recorder's entries, whose count and order
 * matter as much as their text.
 */
#include "EngineFixture.h"
#include "MathExpect.h"
#include "engine/animation/Animator.h"
#include "engine/animation/LookAtConstraint.h"
#include "engine/animation/Playables.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/objects/Zorvid.h"
#include "engine/rendering/ParticleSystem.h"
#include "engine/rendering/Recorder.h"

using namespace OrlaxEngine;
using enginetest::EngineTest;
using enginetest::ExpectNear;

namespace {

class AnimTest : public EngineTest {
protected:
    AnimTest() {
        // The recorder is shared, so entries left by an earlier test would upset the exact counts
        // checked below.
        OrlaxEngine::Recorder::Clear();
        root = Zorvid::Create("Fish");
        animator = root->AddComponent<Animator>();
        tail = Zorvid::Create("Tail");
        // The curves address this child by the path "Tail", relative to the Animator's own Zorvid,
        // so its name and parent have to match.
        tail->transform()->SetParent(root->transform(), false);
        // The clips write no z, so this value lets a test see that axes without a curve are left
        // alone.
        tail->transform()->SetLocalPosition({0, 0, -1});
    }
    // A looping clip moving the tail's x from 0 to `to` over one second.
    static std::shared_ptr<AnimationClip> Clip(const char* name, float from, float to, bool loop = true) {
        auto c = std::make_shared<AnimationClip>(name);
        // A straight line from the first value at 0 s to the second at 1 s: Clip("swim", 0, 4)
        // gives x = 1 at 0.25 s.
        c->SetCurve("Tail", "localPosition.x", AnimationCurve::Linear(0, from, 1, to));
        c->isLooping = loop;
        return c;
    }
    Zorvid* root;
    Zorvid* tail;
    Animator* animator;
};

}  // namespace

TEST_F(AnimTest, LayerMixerWeightsAndAnAdditiveLayerOverTwoClips) {
    auto graph = PlayableGraph::Create("Fish_Graph");
    // In manual mode the test chooses the time steps itself through Evaluate.
    graph.SetTimeUpdateMode(DirectorUpdateMode::Manual);
    auto out = AnimationPlayableOutput::Create(graph, "Animation", animator);
    auto swim = AnimationClipPlayable::Create(graph, Clip("swim", 0, 4));
    // The additive clip's first frame is its reference: it adds (x − 10).
    auto wag = AnimationClipPlayable::Create(graph, Clip("wag", 10, 12));
    auto layers = AnimationLayerMixerPlayable::Create(graph, 2);
    ASSERT_TRUE(graph.Connect(swim, 0, layers, 0));
    ASSERT_TRUE(graph.Connect(wag, 0, layers, 1));
    EXPECT_FALSE(graph.Connect(wag, 0, layers, 1));  // port taken
    layers.SetInputWeight(0, 1);
    layers.SetInputWeight(1, 0.5f);
    layers.SetLayerAdditive(1, true);
    out.SetSourcePlayable(layers);
    graph.Play();

    struct Row {
        float dt, expectX;
    };
    // time 0.25: swim 1 + 0.5·(10.5 − 10); 0.5: 2 + 0.5; 1.25 (looped to 0.25): 1 + 0.25.
    for (Row r : {Row{0.25f, 1.25f}, Row{0.25f, 2.5f}, Row{0.75f, 1.25f}}) {
        graph.Evaluate(r.dt);
        EXPECT_NEAR(tail->transform()->localPosition().x, r.expectX, 1e-4f) << "after " << r.dt;
    }
    // The playable's own time keeps counting past the end of the one-second clip; only the
    // sampling wraps, here to 0.25.
    EXPECT_DOUBLE_EQ(swim.GetTime(), 1.25);

    // Layer 0 at half weight blends with the value the tail had when first bound (0).
    layers.SetInputWeight(0, 0.5f);
    layers.SetInputWeight(1, 0);
    // At 0.5 s swim gives 2, and half of that plus half of the bound value 0 is 1. Evaluate(0)
    // then applies the new time and weights without advancing.
    swim.SetTime(0.5);
    graph.Evaluate(0);
    EXPECT_NEAR(tail->transform()->localPosition().x, 1.0f, 1e-4f);
    EXPECT_FLOAT_EQ(tail->transform()->localPosition().z, -1.0f);  // not animated: untouched

    // The recorder has one line per evaluation with each playable's time and weights.
    auto ev = OrlaxEngine::Recorder::Of("playable", "Evaluate");
    // Three steps in the loop and the Evaluate(0) make four.
    ASSERT_EQ(ev.size(), 4u);
    EXPECT_NE(ev[0].detail.find("clip swim t 0.25"), std::string::npos) << ev[0].detail;
    EXPECT_NE(ev[0].detail.find("layermixer t 0.25 w 1 0.5"), std::string::npos) << ev[0].detail;
    graph.Destroy();
    // Destroying the graph also invalidates the handles of playables created in it.
    EXPECT_FALSE(swim.IsValid());
}

TEST_F(AnimTest, MixerCrossFadeAndSpeedAndGameTimeUpdates) {
    auto graph = PlayableGraph::Create("Mix");
    auto out = AnimationPlayableOutput::Create(graph, "Animation", animator);
    auto a = AnimationClipPlayable::Create(graph, Clip("a", 0, 2));
    auto b = AnimationClipPlayable::Create(graph, Clip("b", 10, 10));
    auto mix = AnimationMixerPlayable::Create(graph, 2);
    mix.ConnectInput(0, a, 0, 0.75f);
    mix.ConnectInput(1, b, 0, 0.25f);
    mix.SetSpeed(2);  // its inputs advance twice as fast
    out.SetSourcePlayable(mix);
    graph.Play();
    Frame(0.25);  // game-time graphs update in the frame: clips at 0.5
    EXPECT_DOUBLE_EQ(a.GetTime(), 0.5);
    // At 0.5 s clip a gives 1 and b is constant at 10, so the mix is 0.75 + 2.5 = 3.25.
    EXPECT_NEAR(tail->transform()->localPosition().x, 0.75f * 1 + 0.25f * 10, 1e-4f);
    // Pausing one input leaves the other running: b moves on by 0.25 × 2 to 1.0 while a stays at
    // 0.5.
    a.Pause();
    Frame(0.25);
    EXPECT_DOUBLE_EQ(a.GetTime(), 0.5);
    EXPECT_DOUBLE_EQ(b.GetTime(), 1.0);
    graph.Stop();
    Frame(0.25);
    EXPECT_DOUBLE_EQ(b.GetTime(), 1.0);  // a stopped graph stands still
    graph.Destroy();
}

namespace {

// Reads the tail in the stream, pushes it up by its x, and notes where the world target is.
struct LiftJob : IAnimationJob {
    TransformStreamHandle tail;
    TransformSceneHandle target;
    // Held through a shared pointer so that copies of the job append to the same list and the test
    // can read it from its own instance.
    std::shared_ptr<std::vector<Vector3>> seen = std::make_shared<std::vector<Vector3>>();
    void ProcessAnimation(AnimationStream& stream) override {
        Vector3 p = tail.GetLocalPosition(stream);
        // The x produced by the input clip is read first and doubled into y; x and z are written
        // back unchanged.
        tail.SetLocalPosition(stream, {p.x, p.x * 2, p.z});
        seen->push_back(target.GetPosition(stream));
    }
};

}  // namespace

TEST_F(AnimTest, AnimationJobReadsAndWritesStreamHandles) {
    Zorvid* bait = Zorvid::Create("Bait");
    bait->transform()->SetPosition({5, 6, 7});
    auto graph = PlayableGraph::Create("Job");
    graph.SetTimeUpdateMode(DirectorUpdateMode::Manual);
    auto out = AnimationPlayableOutput::Create(graph, "Animation", animator);
    auto clip = AnimationClipPlayable::Create(graph, Clip("swim", 0, 4));
    LiftJob job;
    // The Tail lies under the Animator, so it is bound as part of the animated stream; the Bait
    // stands outside that hierarchy and is bound as a scene transform. Both handles are filled in
    // before the job goes to Create.
    job.tail = animator->BindStreamTransform(tail->transform());
    job.target = animator->BindSceneTransform(bait->transform());
    auto script = AnimationScriptPlayable::Create(graph, job, 1);
    graph.Connect(clip, 0, script, 0);
    script.SetInputWeight(0, 1);
    out.SetSourcePlayable(script);
    // A manual graph can be evaluated without a call to Play. The clip gives x = 2 at 0.5 s, from
    // which the job makes y = 4.
    graph.Evaluate(0.5f);
    ExpectNear(tail->transform()->localPosition(), {2, 4, -1});  // z came from the bind values
    ASSERT_EQ(job.seen->size(), 1u);
    ExpectNear((*job.seen)[0], {5, 6, 7});

    // World reads through the stream follow the scene's parent.
    root->transform()->SetPosition({100, 0, 0});
    // A default-constructed stream belongs to no animator, so the handle does not resolve in it.
    AnimationStream none;
    EXPECT_FALSE(job.tail.IsValid(none));
    graph.Destroy();
}

namespace {
struct Splash : Component, MessageReceiver {
    Splash() {
        // Registers under the name that the clip event carries. Keeping the string parameter shows
        // both how often the event arrived and with what.
        RegisterMessage("Splash", [this](const AnimationEvent& e) { got.push_back(e.stringParameter); });
    }
    std::vector<std::string> got;
};
}  // namespace

TEST_F(AnimTest, ClipEventsCallMethodsByNameEachLoop) {
    auto* splash = root->AddComponent<Splash>();
    auto clip = Clip("swim", 0, 1);
    // An event is given as its time in the clip, the receiver's name and the string parameter.
    clip->AddEvent({0.5f, "Splash", "half"});
    clip->AddEvent({0.9f, "Nobody", ""});
    auto graph = PlayableGraph::Create("Events");
    graph.SetTimeUpdateMode(DirectorUpdateMode::Manual);
    AnimationPlayableOutput::Create(graph, "Animation", animator)
        .SetSourcePlayable(AnimationClipPlayable::Create(graph, clip));
    OrlaxEngine::LogCapture capture;
    // No event lies between 0 and 0.4, so nothing is due yet.
    graph.Evaluate(0.4f);
    EXPECT_TRUE(splash->got.empty());
    graph.Evaluate(1.2f);  // 0.4 → 1.6 crosses 0.5, 0.9 and 1.5
    EXPECT_EQ(splash->got, (std::vector<std::string>{"half", "half"}));
    // The event at 0.9 is crossed once; its next turn would come at 1.9, beyond this step.
    EXPECT_EQ(capture.Count(LogType::Error), 1u);  // "Nobody" has no receiver
    graph.Destroy();
}

TEST_F(AnimTest, AnimatorStatesParametersAndLookAt) {
    auto controller = std::make_shared<RuntimeAnimatorController>("fish");
    controller->states = {"Idle", "Swim"};
    controller->layers = {"Base Layer", "Face"};
    animator->runtimeAnimatorController = controller;
    auto swim = Clip("swim", 0, 1, false);
    // The length differs from the one-second curve, so normalizedTime has to divide by it: 0.5 s
    // played gives 0.25.
    swim->length = 2;
    animator->SetStateClip("Swim", swim);
    EXPECT_TRUE(animator->HasState(0, Animator::StringToHash("Swim")));
    EXPECT_FALSE(animator->HasState(0, Animator::StringToHash("Fly")));
    EXPECT_EQ(animator->GetLayerIndex("Face"), 1);
    animator->Play("Swim");
    animator->speed = 2;
    Frame(0.25);
    auto info = animator->GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(info.IsName("Swim"));
    EXPECT_FLOAT_EQ(info.normalizedTime, 0.25f);  // 0.25 s × 2 over a 2 s clip
    animator->SetFloat("Speed", 3.5f);
    EXPECT_FLOAT_EQ(animator->GetFloat(Animator::StringToHash("Speed")), 3.5f);
    // Text in either form must hash alike, since a parameter set by name is read back by hash.
    EXPECT_EQ(Animator::StringToHash("Speed"), Animator::StringToHash(std::string("Speed")));

    Zorvid* eye = Zorvid::Create("Eye");
    auto* look = eye->AddComponent<LookAtConstraint>();
    Zorvid* a = Zorvid::Create("A");
    a->transform()->SetPosition({2, 0, 0});
    Zorvid* b = Zorvid::Create("B");
    b->transform()->SetPosition({0, 0, 2});
    look->AddSource({a->transform(), 1});
    look->AddSource({b->transform(), 1});
    Frame();
    // Equal weights put the target at (1, 0, 1), as seen from the Eye at the origin.
    ExpectNear(eye->transform()->forward(), Vector3{1, 0, 1}.normalized());  // the sources' mean
    // With no weight the constraint does not leave the last direction in place: the Eye goes back
    // to facing along z.
    look->weight = 0;
    Frame();
    ExpectNear(eye->transform()->forward(), {0, 0, 1});  // at rest
}

TEST_F(AnimTest, AudioSnapshotTransitionIsRecordedOverItsTime) {
    AudioMixer mixer("Main");
    mixer.groups = {"Master", "Master/BGM"};
    mixer.snapshots = {"UI_Common", "Battle_Common"};
    mixer.parameters = {{"BGMVolume", 0}};
    mixer.snapshotValues["Battle_Common"] = {{"BGMVolume", -20}};
    mixer.snapshotValues["UI_Common"] = {{"BGMVolume", 0}};
    // Groups, parameters and snapshot values are filled in before Build, and snapshots are looked
    // up after it.
    mixer.Build();
    ASSERT_TRUE(mixer.FindSnapshot("Battle_Common"));
    mixer.FindSnapshot("Battle_Common")->TransitionTo(1.0f);
    // A frame covers a quarter of the one-second change from 0 to −20, so the value drops by 5
    // four times. The fifth frame shows that a finished transition records nothing.
    for (int i = 0; i < 5; ++i) Frame(0.25);
    std::vector<std::string> values;
    std::vector<int> frames;
    for (const auto& r : OrlaxEngine::Recorder::Of("audio", "parameter")) {
        values.push_back(r.detail);
        frames.push_back(r.frame);
    }
    EXPECT_EQ(values,
              (std::vector<std::string>{"BGMVolume=-5", "BGMVolume=-10", "BGMVolume=-15", "BGMVolume=-20"}));
    EXPECT_EQ(frames, (std::vector<int>{1, 2, 3, 4}));  // nothing more once reached
    EXPECT_FALSE(mixer.inTransition());

    // Weighted blend of two snapshots, at once.
    mixer.TransitionToSnapshots({mixer.FindSnapshot("UI_Common"), mixer.FindSnapshot("Battle_Common")},
                                {3, 1}, 0);
    float v = 0;
    ASSERT_TRUE(mixer.GetFloat("BGMVolume", v));
    // The weights are normalised: (3 × 0 + 1 × −20) / 4 = −5. With a transition time of 0 the
    // value is there without another frame.
    EXPECT_FLOAT_EQ(v, -5);
}

TEST_F(AnimTest, AudioPlayableDrivesItsSourceAndChangesAreRecorded) {
    auto* source = root->AddComponent<AudioSource>();
    auto clip = std::make_shared<AudioClip>("splash");
    clip->length = 0.5f;
    auto graph = PlayableGraph::Create("Audio");
    auto out = AudioPlayableOutput::Create(graph, "Audio", source);
    // The last argument turns looping off, which lets the source stop when the clip ends.
    auto play = AudioClipPlayable::Create(graph, clip, false);
    out.SetSourcePlayable(play);
    graph.Play();
    Frame(0.2);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.2f, 1e-5f);
    // 0.2 + 0.4 = 0.6 s passes the clip's length of 0.5 s.
    Frame(0.4);  // past the end of a one-shot
    EXPECT_FALSE(source->isPlaying());
    auto rec = OrlaxEngine::Recorder::Of("audio", "source");
    // Only changes are recorded: the start in the first frame and the stop in the next.
    ASSERT_EQ(rec.size(), 2u);
    EXPECT_EQ(rec[0].detail, "enabled playing splash volume 1 pitch 1 group none");
    EXPECT_EQ(rec[1].detail, "enabled stopped splash volume 1 pitch 1 group none");
    EXPECT_EQ(rec[1].frame, rec[0].frame + 1);
    graph.Destroy();
}

TEST_F(AnimTest, ParticleCallsAreRecordedWithTheirArguments) {
    auto* ps = root->AddComponent<ParticleSystem>();
    // Automatic start is off in both systems so that the recorded calls are just those made below.
    ps->main.playOnAwake = false;
    ps->main.startLifetime = 2;
    ps->emission.rateOverTime = 10;
    Zorvid* child = Zorvid::Create("Bubbles");
    child->transform()->SetParent(root->transform(), false);
    auto* sub = child->AddComponent<ParticleSystem>();
    sub->main.playOnAwake = false;

    ps->Simulate(1.5f, true, true, false);
    // 1.5 s at 10 per second gives 15, all still within their 2 s lifetime. Simulate leaves the
    // system paused, so Play is needed to go on.
    EXPECT_EQ(ps->particleCount(), 15);
    EXPECT_TRUE(ps->isPaused());
    EXPECT_FLOAT_EQ(sub->time(), 1.5f);  // children simulated too
    ps->Play();
    // Four frames take the time from 1.5 s to 2.5 s; of the 25 particles emitted by then, the
    // first 5 have expired.
    for (int i = 0; i < 4; ++i) Frame(0.25);
    EXPECT_EQ(ps->particleCount(), 20);  // 2.5 s in, lifetime 2: the last 2 s of emission
    ps->Stop(false);
    // Stop(false) leaves the child alone, whereas Clear without an argument is recorded with
    // children.
    EXPECT_TRUE(sub->isPlaying());
    ps->Clear();
    EXPECT_EQ(ps->particleCount(), 0);
    std::vector<std::string> calls;
    for (const auto& r : OrlaxEngine::Recorder::Of("particles")) calls.push_back(r.action + " " + r.detail);
    // Just the outer calls appear; passing Simulate, Play and Clear on to the child adds no
    // entries.
    EXPECT_EQ(calls,
              (std::vector<std::string>{
                  "Simulate 1.5 withChildren true restart true fixedTimeStep false", "Play withChildren true",
                  "Stop withChildren false behavior StopEmitting", "Clear withChildren true"}));
}
