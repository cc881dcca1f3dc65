// The entity controller: its phase order, the glide toward its target, the ground test, waiting
// animation requests, ornaments and effects in their pools with the references they hold.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "EntityFixture.h"
#include "engine/objects/LayerMask.h"
#include "engine/objects/Transform.h"
#include "engine/objects/Zorvid.h"
#include "engine/physics/BoxCollider.h"
#include "gameplay/entity/CommonEntityController.h"

using namespace entitytest;
using Gameplay::Entity::CommonEntityController;
using OrlaxEngine::Quaternion;
using OrlaxEngine::Vector3;
using OrlaxEngine::Zorvid;

namespace {

// Records the hooks of three phases as they run.
class RecordingController : public CommonEntityController {
public:
    // Null until a test attaches its list, so hooks that run earlier go unrecorded. The list has
    // to outlive the object, because the disposal hooks write to it during destruction too.
    std::vector<std::string>* calls = nullptr;

protected:
    void Note(const char* hook) {
        if (calls) calls->push_back(hook);
    }
    // Five hooks, this one included, note their name and then pass control to the base class. The
    // others replace the base step entirely, so this controller does no base work in those phases.
    void InitPhysics() override {
        Note("InitPhysics");
        CommonEntityController::InitPhysics();
    }
    void InitResource() override { Note("InitResource"); }
    void InitOrnament() override { Note("InitOrnament"); }
    void UpdatePhysics(float) override { Note("UpdatePhysics"); }
    void UpdateResource(float) override { Note("UpdateResource"); }
    void UpdateOrnament(float dt) override {
        Note("UpdateOrnament");
        CommonEntityController::UpdateOrnament(dt);
    }
    void LateUpdatePhysics(float dt) override {
        Note("LateUpdatePhysics");
        CommonEntityController::LateUpdatePhysics(dt);
    }
    void LateUpdateOrnament(float) override { Note("LateUpdateOrnament"); }
    void DisposePhysics() override { Note("DisposePhysics"); }
    void DisposeResource() override {
        Note("DisposeResource");
        CommonEntityController::DisposeResource();
    }
    void DisposeOrnament() override {
        Note("DisposeOrnament");
        CommonEntityController::DisposeOrnament();
    }
    void DisableInput() override { Note("DisableInput"); }
};

// Calls back into the entity when its object is hidden or destroyed, as a template's own script
// component may.
class CallBack : public OrlaxEngine::Component {
public:
    // Static because the instances are made by a registered factory from template text, so a test
    // has no pointer on which to set a callback. All instances share the two functions, and a test
    // must reset them before the locals its lambdas capture go out of scope.
    static inline std::function<void()> onDisable, onDestroy;

protected:
    void OnDisable() override {
        if (onDisable) onDisable();
    }
    void OnDestroy() override {
        if (onDestroy) onDestroy();
    }
};

class ControllerTest : public EntityTest {
protected:
    // The layer gets its name before the entity is created, so the slabs made by Ground() lie on a
    // layer known as WorldGroundCollider during the whole test.
    void SetUp() override {
        OrlaxEngine::LayerMask::SetLayerName(kGroundLayer, "WorldGroundCollider");
        entity = Zorvid::Create("Crab")->AddComponent<CommonEntityController>();
        object = entity->zorvid();
    }
    // The object is reached through the Ref, which reads null once the object is gone, so a test
    // may destroy it itself. ExpectNothingHeld() comes after the destruction, so a reference that
    // disposal fails to give back fails the test. The layer name is cleared at the end because it
    // is static state that would carry over into later tests.
    void TearDown() override {
        if (Zorvid* z = object.Get()) OrlaxEngine::Object::DestroyImmediate(z);
        Frames(1);
        ExpectNothingHeld();
        OrlaxEngine::LayerMask::SetLayerName(kGroundLayer, "");
    }
    // A thin ground slab whose top lies at height y.
    Zorvid* Ground(float y) {
        Zorvid* g = Zorvid::Create("Ground");
        g->SetLayer(kGroundLayer);
        auto* box = g->AddComponent<OrlaxEngine::BoxCollider>();
        box->size = {1000, 0.2f, 1000};
        // The box is 0.2 high and centred on its transform, so the centre goes half of that below
        // the wanted top. For y = 50 the centre is at 49.9 and the slab spans 49.8 to 50.
        g->transform()->SetPosition({0, y - 0.1f, 0});
        return g;
    }

    static constexpr int kGroundLayer = 9;
    CommonEntityController* entity = nullptr;
    OrlaxEngine::Ref<Zorvid> object;
};

// Covers the whole life of a controller: three init hooks, one frame of update and late update
// hooks, the disabling, then disposal with ornaments first and physics last, since later phases
// build on earlier ones.
TEST_F(ControllerTest, HooksRunInPhaseOrderAndDisposalRunsThemInReverse) {
    std::vector<std::string> calls;
    Zorvid* z = Zorvid::Create("Recorder");
    // The object is inactive while the component is added, which holds Awake back until the list
    // is attached. Otherwise the init hooks would run while calls is still null and be missing
    // from the record.
    z->SetActive(false);
    auto* r = z->AddComponent<RecordingController>();
    r->calls = &calls;
    z->SetActive(true);  // Awake now
    Frame(0.1f);
    // Deactivating accounts for the DisableInput entry. The explicit Dispose() that follows
    // accounts for the three disposal entries.
    z->SetActive(false);
    r->Dispose();
    EXPECT_EQ(calls, (std::vector<std::string>{"InitPhysics", "InitResource", "InitOrnament", "UpdatePhysics",
                                               "UpdateResource", "UpdateOrnament", "LateUpdatePhysics",
                                               "LateUpdateOrnament", "DisableInput", "DisposeOrnament",
                                               "DisposeResource", "DisposePhysics"}));
    calls.clear();
    // Destroying an object that was already disposed runs the disposal hooks once more, so each of
    // them must cope with a second run. DisableInput is not repeated, as the object is already
    // inactive.
    OrlaxEngine::Object::DestroyImmediate(z);
    EXPECT_EQ(calls, (std::vector<std::string>{"DisposeOrnament", "DisposeResource", "DisposePhysics"}));
}

TEST_F(ControllerTest, TheObjectGlidesToTheOriginFromItsFirstFrameUnlessTheTargetIsSynced) {
    // Moves the transform but leaves pos and rot alone, so the target is still the origin and the
    // identity rotation, and the next frame starts to glide back.
    entity->transform()->SetPosition({10, 0, 0});
    entity->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
    // One sixtieth covers a fifth of the remaining way: 10 - 10 * 0.2 = 8 for the position and 90
    // - 90 * 0.2 = 72 degrees for the rotation.
    Frame(1 / 60.0f);
    EXPECT_FLOAT_EQ(entity->transform()->position().x, 8.0f);  // a fifth of the way per sixtieth
    EXPECT_NEAR(Quaternion::Angle(entity->transform()->rotation(), Quaternion::identity()), 72.0f, 0.01f);
    // At a fifth per sixtieth, five seconds would ask for 60 times the distance. Without the clamp
    // the object would shoot far past its target.
    Frame(5.0f);  // clamped: the whole way
    EXPECT_EQ(entity->transform()->position(), Vector3::zero());
    EXPECT_EQ(entity->transform()->rotation(), Quaternion::identity());

    entity->pos = {3, 4, 5};
    entity->rot = Quaternion::Euler(0, 30, 0);
    // Sync() puts the transform on pos and rot at once, with no frame in between. Setting the two
    // fields alone merely moves the target of the glide.
    entity->Sync();
    EXPECT_EQ(entity->transform()->position(), (Vector3{3, 4, 5}));
    EXPECT_LT(Quaternion::Angle(entity->transform()->rotation(), Quaternion::Euler(0, 30, 0)), 1e-3f);
}

TEST_F(ControllerTest, TheGroundTestReachesTenUnitsUpAndNinetyDownWithOneRayPerMove) {
    struct Case {
        float groundY;  // relative to pos
        bool onGround;
    };
    // With pos at height 100 the test reaches from 110 down to 10. Slab tops at 50 and 109.9 are
    // found, while those at 5 and 110.5 lie just outside.
    for (Case c : {Case{-50, true}, Case{-95, false}, Case{9.9f, true}, Case{10.5f, false}}) {
        Zorvid* g = Ground(100 + c.groundY);
        entity->pos = {0, 100, 0};
        entity->CheckOnTheGround();
        EXPECT_EQ(entity->isOnTheGround, c.onGround) << c.groundY;
        // The slab goes before the next case, or a later case that expects no ground could still
        // hit an earlier slab.
        OrlaxEngine::Object::DestroyImmediate(g);
    }
    Zorvid* g = Ground(-50);
    entity->pos = Vector3::zero();
    // This frame takes care of the pos change left by the loop above, so the count read next is a
    // settled starting value.
    Frame(0.1f);
    const int before = entity->groundTests();
    Frame(0.1f);
    Frame(0.1f);
    EXPECT_EQ(entity->groundTests(), before);  // pos unchanged: no ray
    entity->pos = {1, 0, 0};
    Frame(0.1f);
    // A second frame with the same pos must not cast again, hence one more ray for two frames.
    Frame(0.1f);
    EXPECT_EQ(entity->groundTests(), before + 1);
    EXPECT_TRUE(entity->isOnTheGround);
    // Ten units above -60 is -50, exactly the height of the slab's top. A ray that starts there
    // and points down is expected to miss, so the entity counts as off the ground.
    entity->pos = {1, -60, 0};
    Frame(0.1f);
    EXPECT_EQ(entity->groundTests(), before + 2);
    EXPECT_FALSE(entity->isOnTheGround);
    OrlaxEngine::Object::DestroyImmediate(g);
}

TEST_F(ControllerTest, RequestsBeforeTheTemplateWaitAndTheLatestWins) {
    // Animation player: the graph is named after the path's last part.
    entity->PlayAnimationWithAnimPlayer(kTurn);
    // There is a single waiting slot for the player, so this request overwrites the one for kTurn.
    entity->PlayAnimationWithAnimPlayer(kSwim);
    EXPECT_EQ(entity->waitingForPlayer().animPath, kSwim);
    // The second argument asks for an animation player. GetAnimator() then returns null, although
    // the template does contain animators.
    entity->LoadMainMoldel("Assets/InBundle/Fish/F01.moldel", true);
    ASSERT_NE(entity->animPlayer(), nullptr);
    EXPECT_EQ(entity->animPlayer()->graph().GetEditorName(), "/F01.moldel");
    EXPECT_EQ(entity->GetAnimator(), nullptr);
    Frame(0.1f);
    EXPECT_FALSE(entity->waitingForPlayer().isValid);
    EXPECT_EQ(entity->animPlayer()->GetCurrAnimPath(), kSwim);
    // The clip loads over several frames, so its reference may appear later than the current path
    // does. The overwritten request for kTurn never led to a load and therefore holds nothing.
    EXPECT_TRUE(FramesUntil([&] { return Refs(kSwim) == 1; }));
    EXPECT_EQ(Refs(kTurn), 0);

    // Plain animator, on a second entity.
    auto* plain = Zorvid::Create("Plain")->AddComponent<CommonEntityController>();
    plain->PlayAnimationWithAnimator(OrlaxEngine::Animator::StringToHash("Idle"));
    plain->PlayAnimationWithAnimator(OrlaxEngine::Animator::StringToHash("Swim"), 0.5f, 0);
    plain->LoadMainMoldel(kPlain, false);
    ASSERT_NE(plain->GetAnimator(), nullptr);
    // Loading the template does not play the request by itself. It stays in the slot until the
    // next frame finds the animator and hands it over.
    EXPECT_TRUE(plain->waitingForAnimator().isValid);
    Frame(0.1f);
    EXPECT_FALSE(plain->waitingForAnimator().isValid);
    EXPECT_EQ(plain->GetAnimator()->GetCurrentAnimatorStateInfo(0).shortNameHash,
              OrlaxEngine::Animator::StringToHash("Swim"));
    // TearDown() destroys just the fixture's own entity. This second one has to go here, or its
    // template reference would still be held at the final check.
    OrlaxEngine::Object::DestroyImmediate(plain->zorvid());
}

TEST_F(ControllerTest, AnAnimatorRequestIsRefusedWhileAPlayerDrivesTheTemplate) {
    entity->LoadMainMoldel(kFish, true);
    ASSERT_NE(entity->animPlayer(), nullptr);
    entity->PlayAnimationWithAnimator(OrlaxEngine::Animator::StringToHash("Swim"));
    EXPECT_TRUE(Logged("Failed to play animation with animator. The entity has an AnimationPlayer."));
    // A refused request is dropped and not kept waiting, so it can't start later when another
    // template brings a plain animator.
    EXPECT_FALSE(entity->waitingForAnimator().isValid);

    // The last argument gives the ornament its own animation player, which makes the same refusal
    // apply to it. The graph name joins the object's name and the ornament id: Crab, Ornament, 1.
    const int hat = entity->ShowOrnament(kHat, nullptr, "", Vector3::zero(), Quaternion::identity(), true);
    entity->PlayOrnamentAnimationWithAnimator(hat, OrlaxEngine::Animator::StringToHash("Wave"));
    EXPECT_TRUE(Logged("Failed to play animation with animator. The ornament has an AnimationPlayer."));
    EXPECT_EQ(entity->ornamentInfos().at(hat).animPlayer->graph().GetEditorName(), "CrabOrnament1");
    entity->PlayOrnamentAnimationWithAnimPlayer(hat, kSwim);
    EXPECT_EQ(entity->ornamentInfos().at(hat).animPlayer->GetCurrAnimPath(), kSwim);
    // The clip's reference is recorded with the play call itself, before any frame has run.
    EXPECT_EQ(Refs(kSwim), 1);

    // Another template gives the old player up, with the clips it held.
    entity->PlayAnimationWithAnimPlayer(kTurn);
    EXPECT_TRUE(FramesUntil([&] { return Refs(kTurn) == 1; }));
    // Passing false replaces the player by the template's own animator. The player's clip goes
    // back within the call, and so does that of the ornament's player, although the ornament
    // instance itself is kept in the pool.
    entity->LoadMainMoldel(kPlain, false);
    EXPECT_EQ(entity->animPlayer(), nullptr);
    EXPECT_EQ(Refs(kTurn), 0);
    ASSERT_NE(entity->GetAnimator(), nullptr);
    EXPECT_EQ(entity->GetAnimator()->zorvid()->name(), "Body");
    EXPECT_TRUE(entity->ornamentInfos().empty());  // hidden into the pool with the old template
    EXPECT_EQ(Refs(kSwim), 0);
}

TEST_F(ControllerTest, OrnamentAndEffectIdsStartAtOneAndHiddenInstancesComeBackFromThePool) {
    Zorvid* holder = Zorvid::Create("Holder");
    Zorvid::Create("Hand")->transform()->SetParent(holder->transform());
    // An empty path and a failed load both return 0, which is never a valid id. Neither uses up a
    // number, so the hat below still gets 1.
    EXPECT_EQ(entity->ShowOrnament("", holder->transform(), "", {}, Quaternion::identity()), 0);
    EXPECT_EQ(entity->ShowOrnament(kBroken, holder->transform(), "", {}, Quaternion::identity()), 0);
    const int hat =
        entity->ShowOrnament(kHat, holder->transform(), "Hand", {0, 1, 0}, Quaternion::identity());
    // Effects count their ids apart from ornaments, so both calls return 1 and an id has a meaning
    // only together with its kind.
    const int splash = entity->PlaySFX(kSplash, -1, nullptr, "", {}, Quaternion::identity());
    EXPECT_EQ(hat, 1);
    EXPECT_EQ(splash, 1);
    Zorvid* hatObj = entity->GetOrnamentObj(hat);
    ASSERT_NE(hatObj, nullptr);
    EXPECT_EQ(hatObj->transform()->parent()->zorvid()->name(), "Hand");
    EXPECT_EQ(hatObj->transform()->position(), (Vector3{0, 1, 0}));
    EXPECT_TRUE(hatObj->activeSelf());

    // Hiding forgets the id, deactivates the instance and detaches it from its handle. A pooled
    // instance without a parent is not destroyed along with the holder it was shown on.
    entity->HideOrnament(hat);
    EXPECT_EQ(entity->GetOrnamentObj(hat), nullptr);
    EXPECT_FALSE(hatObj->activeSelf());
    EXPECT_EQ(hatObj->transform()->parent(), nullptr);
    // The instance is reused but its id is not: a caller that still keeps id 1 can't reach the new
    // ornament by mistake.
    const int again = entity->ShowOrnament(kHat, nullptr, "", {}, Quaternion::identity());
    EXPECT_EQ(again, 2);
    EXPECT_EQ(entity->GetOrnamentObj(again), hatObj);  // no new load
    EXPECT_EQ(Refs(kHat), 1);
    // The pool is empty here, so a second instance is made. Each instance holds one reference of
    // its own, whether it is shown or pooled.
    const int second = entity->ShowOrnament(kHat, nullptr, "", {}, Quaternion::identity());
    EXPECT_EQ(Refs(kHat), 2);

    entity->HideOrnament(second);
    // Destroying one ornament empties the pool of its path as well, so both hats go and the count
    // falls from 2 to 0. The path keeps an empty queue in the map.
    entity->HideOrnament(again, /*destroy=*/true);  // the whole queue, the one just hidden too
    EXPECT_TRUE(entity->ornamentResPool().queues().at(kHat).empty());
    EXPECT_EQ(Refs(kHat), 0);
    const int anew = entity->ShowOrnament(kHat, nullptr, "", {}, Quaternion::identity());
    // Ids 2 and 3 went to the two hats above, so the count goes on at 4 even though the pool was
    // emptied.
    EXPECT_EQ(anew, 4);
    EXPECT_EQ(Refs(kHat), 1);
    // Unlike the single hide, which leaves an empty queue behind, this removes the queues
    // themselves.
    entity->HideAllOrnaments(/*destroy=*/true);  // every path's queue, entry by entry
    EXPECT_TRUE(entity->ornamentInfos().empty());
    EXPECT_TRUE(entity->ornamentResPool().queues().empty());
    EXPECT_EQ(Refs(kHat), 0);
    EXPECT_EQ(Refs(kSplash), 1);  // effects are apart
    OrlaxEngine::Object::DestroyImmediate(holder);
}

TEST_F(ControllerTest, APooledInstanceDestroyedElsewhereGivesItsReferenceBack) {
    const int hat = entity->ShowOrnament(kHat, nullptr, "", {}, Quaternion::identity());
    Zorvid* first = entity->GetOrnamentObj(hat);
    entity->HideOrnament(hat);
    // Destroyed behind the controller's back, the instance leaves a dead entry in the queue, and
    // the reference taken for it is still recorded.
    OrlaxEngine::Object::DestroyImmediate(first);
    EXPECT_EQ(Refs(kHat), 1);  // still the dead entry's
    // The search for a pooled instance has to skip the dead entry and return its reference before
    // making a new one: 1 - 1 + 1 = 1. Without that step the count would be 2.
    const int next = entity->ShowOrnament(kHat, nullptr, "", {}, Quaternion::identity());
    ASSERT_NE(entity->GetOrnamentObj(next), nullptr);
    EXPECT_EQ(Refs(kHat), 1);  // the dead entry's went back, the new instance holds one
}

TEST_F(ControllerTest, PreloadingKeepsOneInstancePerPath) {
    // A path given twice, an empty one and one that can't load share a single call. The bad ones
    // must not stop the rest, and a path that already has a pooled instance gets no second one, in
    // this call or the next.
    entity->PreLoadOrnament({kHat, kHat, "", kBroken});
    entity->PreLoadOrnament({kHat});
    entity->PreLoadSFX({kSplash});
    EXPECT_EQ(entity->ornamentResPool().queues().at(kHat).size(), 1u);
    EXPECT_FALSE(entity->ornamentResPool().queues().at(kHat).front()->activeSelf());
    EXPECT_EQ(Refs(kHat), 1);
    EXPECT_EQ(Refs(kSplash), 1);
    // The request's own error text, logged by the controller.
    EXPECT_TRUE(Logged("Fail load assetBundle at " + RealPath("bundles/gone.bundle") + " !!!"));
}

TEST_F(ControllerTest, EffectsStopWhenTheirAccumulatedFrameTimeReachesTheirDuration) {
    const int two = entity->PlaySFX(kSplash, 2, nullptr, "", {}, Quaternion::identity());
    // A duration of 0 ends on the first frame, while -1 sets no time limit and leaves the effect
    // running until it is stopped.
    const int zero = entity->PlaySFX(kSplash, 0, nullptr, "", {}, Quaternion::identity());
    const int forever = entity->PlaySFX(kSplash, -1, nullptr, "", {}, Quaternion::identity());
    Frame(1 / 60.0f);
    EXPECT_EQ(entity->sfxInfos().count(zero), 0u);
    // 120 frames of 1/60 s add up to just under 2 in single precision: the 121st stops it.
    for (int i = 1; i < 120; ++i) Frame(1 / 60.0f);
    EXPECT_EQ(entity->sfxInfos().count(two), 1u);
    Frame(1 / 60.0f);
    EXPECT_EQ(entity->sfxInfos().count(two), 0u);
    EXPECT_EQ(entity->sfxInfos().count(forever), 1u);
    // The two effects that ran out are pooled, not destroyed. With the endless one they still hold
    // three references after StopAllSFX(), and Dispose() is what gives them back.
    EXPECT_EQ(entity->sfxResPool().queues().at(kSplash).size(), 2u);
    entity->StopAllSFX();
    EXPECT_TRUE(entity->sfxInfos().empty());
    EXPECT_EQ(Refs(kSplash), 3);
    entity->Dispose();
    EXPECT_EQ(Refs(kSplash), 0);
}

TEST_F(ControllerTest, AHandlePathNamingNoChildLeavesTheInstanceAtTheRoot) {
    Zorvid* holder = Zorvid::Create("Holder");
    // The holder stands away from the origin so that attaching to it would show. Used as an offset
    // from the holder, {1, 2, 3} would end up at x = 101, but with no such child it is taken as a
    // world position.
    holder->transform()->SetPosition({100, 0, 0});
    const int hat = entity->ShowOrnament(kHat, holder->transform(), "Missing/Bone", {1, 2, 3},
                                         Quaternion::Euler(0, 45, 0));
    const int splash =
        entity->PlaySFX(kSplash, -1, holder->transform(), "Missing", {4, 5, 6}, Quaternion::identity());
    EXPECT_EQ(entity->GetOrnamentObj(hat)->transform()->parent(), nullptr);
    EXPECT_EQ(entity->GetOrnamentObj(hat)->transform()->position(), (Vector3{1, 2, 3}));
    EXPECT_EQ(entity->sfxInfos().at(splash).obj->transform()->position(), (Vector3{4, 5, 6}));
    OrlaxEngine::Object::DestroyImmediate(holder);
}

TEST_F(ControllerTest, InstancesCallingBackWhileHiddenOrDestroyedLeaveThePoolsWhole) {
    constexpr const char* kSpark = "Assets/InBundle/Sfx/Spark.moldel";
    OrlaxEngine::Moldel::RegisterComponent(
        "CallBack", [](Zorvid& z, const OrlaxEngine::ComponentRecord&) { z.AddComponent<CallBack>(); });
    AddBundle("bundles/spark.bundle", {{kSpark, "zorvid: Spark\n  component: CallBack\n"}});
    std::vector<int> effects, ornaments;
    // Effects and ornaments share one template path but go to separate pools, so the path is held
    // six times, three per pool.
    for (int i = 0; i < 3; ++i) {
        effects.push_back(entity->PlaySFX(kSpark, -1, nullptr, "", {}, Quaternion::identity()));
        ornaments.push_back(entity->ShowOrnament(kSpark, nullptr, "", {}, Quaternion::identity()));
    }
    // Every instance put away stops and hides the others and shows a new effect.
    CallBack::onDisable = [&] {
        for (int id : effects) entity->StopSFX(id);
        for (int id : ornaments) entity->HideOrnament(id);
        entity->PlaySFX(kSplash, -1, nullptr, "", {}, Quaternion::identity());
    };
    // The sweep hides the first spark, whose callback stops the other effects and hides the
    // ornaments before the sweep goes on. The controller must therefore not rely on an iterator
    // into its map while it hides an instance.
    entity->StopAllSFX();
    CallBack::onDisable = nullptr;
    EXPECT_TRUE(entity->ornamentInfos().empty());
    // Splashes started during the sweep survive it: three effects and three ornaments put away
    // make six. Stopping until the map is empty would not end, or would lose them.
    EXPECT_EQ(entity->sfxInfos().size(), 6u);  // one splash per spark put away
    for (const auto& [id, info] : entity->sfxInfos()) EXPECT_EQ(info.path, kSplash);
    // Exactly three per pool shows that no instance is queued twice, although the callbacks name
    // the same ids again and again, including the one being put away.
    EXPECT_EQ(entity->sfxResPool().queues().at(kSpark).size(), 3u);
    EXPECT_EQ(entity->ornamentResPool().queues().at(kSpark).size(), 3u);

    // Every pooled ornament destroyed asks for one to be pooled again.
    CallBack::onDestroy = [&] { entity->PreLoadOrnament({kSpark}); };
    // The callback fills the pool while it is being emptied. Preloading keeps one instance per
    // path, so the three requests leave a single new one, which must not be swept away or lose its
    // queue.
    entity->HideAllOrnaments(/*destroy=*/true);
    CallBack::onDestroy = nullptr;
    ASSERT_EQ(entity->ornamentResPool().queues().count(kSpark), 1u);
    EXPECT_EQ(entity->ornamentResPool().queues().at(kSpark).size(), 1u);
    // Three pooled effects and the one newly pooled ornament.
    EXPECT_EQ(Refs(kSpark), 4);
    OrlaxEngine::Moldel::UnregisterComponent("CallBack");
}

}  // namespace
