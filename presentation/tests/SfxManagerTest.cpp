/*
 * Takes effects through their life in SfxManager: played from a template, ticked, stopped, parked
 * under their path, then reused or released. Tick is called by hand and advances effect time by
 * its step times the time scale, while player.Step runs an engine frame, after which destroyed
 * objects are gone. The loader's counts of loads and unloads show whether references are given
 * back. Two tests, on the ready event and on the pose setters, build an SfxPlayer directly, so
 * that no manager drives it.
 */
#include <cmath>

#include "engine/objects/LayerMask.h"
#include "presentation/tests/SfxFixture.h"

namespace sfxtest {
namespace {

using Framework::Sfx::e_SfxLinkType;
using Framework::Sfx::SfxPlayer;
using OrlaxEngine::Quaternion;
using OrlaxEngine::Vector3;
using OrlaxEngine::Zorvid;

// The failed load test spells this path out in the log line it expects, so the two must change
// together.
constexpr const char* kFx = "Assets/Sfx/hit.moldel";

void ExpectNear(Vector3 a, Vector3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}
void ExpectSameRotation(Quaternion a, Quaternion b) {
    // A quaternion and its negative describe the same rotation, so the sign of the dot product is
    // dropped.
    EXPECT_NEAR(std::fabs(Quaternion::Dot(a, b)), 1.0f, 1e-4f);
}

TEST_F(SfxTest, IdsStartAtOneAndAParkedEffectComesBackUnderItsId) {
    Template(kFx, Node("hit"));
    Template("Assets/Sfx/other.moldel", Node("other"));
    SfxPlayer* first = Play(kFx);
    EXPECT_EQ(first->ID, 1);
    // A template already loaded is instantiated inside the play.
    ASSERT_TRUE(first->sfxObj);
    EXPECT_EQ(first->m_loadState, 2);
    Zorvid* instance = first->sfxObj.Get();
    mgr().StopSfx(1);
    EXPECT_EQ(mgr().GetSfx(1), nullptr);
    EXPECT_EQ(mgr().parkedCount(kFx), 1u);
    EXPECT_FALSE(instance->activeSelf());

    // The parked effect belongs to another path, so this play needs a new one and takes id 2.
    EXPECT_EQ(Play("Assets/Sfx/other.moldel")->ID, 2);
    SfxPlayer* again = Play(kFx);
    EXPECT_EQ(again, first);
    EXPECT_EQ(again->ID, 1);
    EXPECT_EQ(again->sfxObj.Get(), instance);
    EXPECT_TRUE(instance->activeSelf());
    EXPECT_EQ(assets.loads[kFx], 1);
    EXPECT_EQ(mgr().NextSfxID(), 3);
}

// Each tick adds 0.5 times the scale: at 1 the limit of 2 is reached on tick 4, at 2 on tick 2,
// and at 0 never.
TEST_F(SfxTest, TimeToLiveCountsEffectTimeAndStandsStillWhilePaused) {
    struct Case {
        float timeScale;
        int stoppedAtTick;  // 0: never within the ticks run
    } cases[] = {{1.0f, 4}, {2.0f, 2}, {0.0f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.timeScale);
        Template(kFx, Node("hit"));
        SfxPlayer* sfx = Play(kFx, 2.0f);
        int stoppedAt = 0, tick = 0;
        sfx->OnStop.Add([&](int id) {
            EXPECT_EQ(id, sfx->ID);
            stoppedAt = tick;
        });
        for (tick = 1; tick <= 8 && !stoppedAt; ++tick) mgr().Tick(0.5f, c.timeScale);
        EXPECT_EQ(stoppedAt, c.stoppedAtTick);
        // The paused case leaves its effect live; it is stopped here while the locals its handler
        // refers to still exist.
        mgr().StopAllSfx();
    }
}

TEST_F(SfxTest, AFailedTemplateLogsItsErrorEndsAtTheNextTickAndGivesItsReferenceBack) {
    assets.errors[kFx] = "broken bundle";
    assets.ready[kFx] = true;
    int stops = 0;
    SfxPlayer* sfx = Play(kFx, 0.0f);
    // The failure is logged inside Play but the effect ends only at the next tick, so a handler
    // added after Play still hears the stop.
    sfx->OnStop.Add([&](int) { ++stops; });
    EXPECT_TRUE(Logged("Load Sfx Failed:Assets/Sfx/hit.moldel -> broken bundle"));
    EXPECT_EQ(sfx->m_loadState, 1);
    mgr().Tick(0.1f, 1.0f);
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(mgr().liveCount(), 0u);
    EXPECT_EQ(mgr().parkedCount(kFx), 0u);
    EXPECT_EQ(assets.unloads[kFx], 1);

    // A path the loader does not know ends the same way; an effect still loading stays.
    Play("Assets/Sfx/unknown.moldel");
    Template("Assets/Sfx/slow.moldel", Node("slow"), false);
    // Its time to live is 0.1 and the ticks add up to 0.5, yet it stays: the limit doesn't run
    // while the template loads, only loadTimer does.
    SfxPlayer* slow = Play("Assets/Sfx/slow.moldel", 0.1f);
    for (int i = 0; i < 5; ++i) mgr().Tick(0.1f, 1.0f);
    EXPECT_EQ(mgr().liveCount(), 1u);
    EXPECT_EQ(mgr().GetSfx(slow->ID), slow);
    EXPECT_NEAR(slow->loadTimer(), 0.5f, 1e-5f);
}

TEST_F(SfxTest, TheFiftyFirstPathReleasesTheColdestParkedEffectsButNotItsLiveOnes) {
    const std::string cold = "Assets/Sfx/p0.moldel";
    Template(cold, Node("p0"));
    SfxPlayer* live = Play(cold);
    // The first effect is still live, so this play can't reuse it and takes a reference of its
    // own; p0 then has one live and one parked effect.
    mgr().StopSfx(Play(cold)->ID);
    ASSERT_EQ(mgr().parkedCount(cold), 1u);
    // With p0 these make 51 paths. The last one pushes p0 off the end of the list, which leaves p1
    // as the coldest at the back.
    for (int i = 1; i <= 50; ++i) {
        const std::string path = "Assets/Sfx/p" + std::to_string(i) + ".moldel";
        Template(path, Node("p"));
        mgr().StopSfx(Play(path)->ID);
    }
    EXPECT_EQ(mgr().lru().size(), 50u);
    EXPECT_EQ(mgr().lru().back(), "Assets/Sfx/p1.moldel");
    EXPECT_EQ(mgr().parkedCount(cold), 0u);
    EXPECT_EQ(assets.unloads[cold], 1);
    ASSERT_EQ(mgr().GetSfx(live->ID), live);
    EXPECT_TRUE(live->sfxObj);
    // An effect whose path has dropped off the list is still parked when it stops, and gives its
    // reference back at the release below.
    mgr().StopSfx(live->ID);
    EXPECT_EQ(mgr().parkedCount(cold), 1u);

    mgr().ReleaseAllCache();
    EXPECT_EQ(mgr().parkedCount(cold), 0u);
    EXPECT_EQ(assets.unloads[cold], 2);
    // Releasing the cache empties the queues but keeps the list of paths.
    EXPECT_EQ(mgr().lru().size(), 50u);
}

TEST_F(SfxTest, ParkingDetachesWorldSpaceParticlesAndEveryTrailAsLeftovers) {
    Template(kFx, Node("hit", {Record("ParticleRemainer")},
                       {Node("world", {Particles(true)}), Node("local", {Particles(false)}),
                        Node("trailed", {Particles(true, true)}), Node("trail", {Record("TrailRenderer")})}));
    SfxPlayer* sfx = Play(kFx);
    auto* world = Find<OrlaxEngine::ParticleSystem>(sfx, "world");
    auto* local = Find<OrlaxEngine::ParticleSystem>(sfx, "local");
    auto* trailed = Find<OrlaxEngine::ParticleSystem>(sfx, "trailed");
    auto* trail = Find<OrlaxEngine::TrailRenderer>(sfx, "trail");
    ASSERT_TRUE(sfx->remainer);
    sfx->remainer->remainTime = 0.7f;
    // Of these three only world is detached: local simulates in the effect's own space, and
    // trailed has its trail module on, which keeps it with the effect.
    sfx->remainer->particles = {world, local, trailed};
    sfx->remainer->trails = {trail};
    sfx->SetSpeed(0);

    mgr().StopSfx(sfx->ID);
    EXPECT_EQ(world->transform()->parent(), nullptr);
    auto* leftover = world->GetComponent<Framework::Sfx::AutoDestroyParticle>();
    ASSERT_NE(leftover, nullptr);
    // The effect's speed was set to 0, but the leftover runs at 1; at 0 it would stand still and
    // never play out.
    EXPECT_FLOAT_EQ(leftover->speed, 1.0f);
    EXPECT_FLOAT_EQ(leftover->remainTime, 0.7f);
    EXPECT_EQ(local->transform()->parent(), sfx->sfxTrans.Get());
    EXPECT_EQ(trailed->transform()->parent(), sfx->sfxTrans.Get());
    EXPECT_EQ(trail->transform()->parent(), nullptr);
    EXPECT_NE(trail->GetComponent<Framework::Sfx::AutoDestroyTrail>(), nullptr);
    EXPECT_EQ(mgr().autoDestroyCount(), 2u);

    // Copies of the same name take the detached objects' places in the effect.
    auto* worldCopy = Find<OrlaxEngine::ParticleSystem>(sfx, "world");
    ASSERT_NE(worldCopy, nullptr);
    EXPECT_NE(worldCopy, world);
    EXPECT_EQ(sfx->remainer->particles[0].Get(), worldCopy);
    EXPECT_EQ(std::count(sfx->particleSystemArray.begin(), sfx->particleSystemArray.end(), worldCopy), 1);
    EXPECT_EQ(sfx->remainer->trails[0].Get(), Find<OrlaxEngine::TrailRenderer>(sfx, "trail"));

    // A Ref turns false once its object is destroyed. The step of 0.01 is far shorter than the 0.7
    // seconds the leftover was given, so it is StopAllSfx that ends it, not its own timer.
    OrlaxEngine::Ref<OrlaxEngine::ParticleSystem> gone = world;
    mgr().StopAllSfx();
    player.Step(0.01f);
    EXPECT_FALSE(gone);
    EXPECT_EQ(mgr().autoDestroyCount(), 0u);
}

TEST_F(SfxTest, TheFirstTickAfterEnablingRestartsWorldSpaceSystemsAtTheEffectsLifetime) {
    Template(kFx, Node("hit", {}, {Node("world", {Particles(true)}), Node("local", {Particles(false)})}));
    SfxPlayer* sfx = Play(kFx);
    auto* world = Find<OrlaxEngine::ParticleSystem>(sfx, "world");
    auto* local = Find<OrlaxEngine::ParticleSystem>(sfx, "local");
    for (int i = 0; i < 3; ++i) mgr().Tick(0.1f, 1.0f);
    // Three ticks have brought lifeTime to 0.3. The first tick after enabling makes it 0.4 and
    // puts the world system there, while the local one starts from zero and reads 0.1. The tick
    // after that adds 0.1 times 0.5 to both.
    sfx->SetEnabled(false);
    sfx->SetEnabled(true);
    EXPECT_EQ(sfx->tickCounter(), 0);
    mgr().Tick(0.1f, 1.0f);
    EXPECT_NEAR(sfx->lifeTime, 0.4f, 1e-5f);
    EXPECT_NEAR(world->time(), 0.4f, 1e-4f);
    EXPECT_NEAR(local->time(), 0.1f, 1e-4f);
    mgr().Tick(0.1f, 0.5f);
    EXPECT_NEAR(world->time(), 0.45f, 1e-4f);
    EXPECT_NEAR(local->time(), 0.15f, 1e-4f);
}

TEST_F(SfxTest, SpeedAndTimeScaleReachTrailsAndMaterialTimersAndLayersFollowTheName) {
    Template(kFx, Node("hit", {Record("MaterialCustomTimer")}, {Node("trail", {Record("TrailRenderer")})}));
    SfxPlayer* sfx = Play(kFx);
    auto* trail = Find<OrlaxEngine::TrailRenderer>(sfx, "trail");
    auto* timer = sfx->sfxObj->GetComponent<Orvane::Graphics::MaterialCustomTimer>();
    ASSERT_NE(timer, nullptr);
    ASSERT_EQ(sfx->matCustomTimerArray.size(), 1u);
    // The effective speed is speed times time scale. The timer takes that product, and the trail
    // time is 2 divided by it: 0.5 times 1 gives a timer speed of 0.5 and a trail time of 4.
    struct Case {
        float speed, timeScale, trailTime, timerSpeed;
    } cases[] = {{0.5f, 1, 4, 0.5f}, {2, 0.5f, 2, 1}, {1, 2, 1, 2}};
    for (const Case& c : cases) {
        sfx->SetSpeed(c.speed);
        mgr().Tick(0.01f, c.timeScale);
        EXPECT_FLOAT_EQ(trail->time, c.trailTime) << c.speed << " " << c.timeScale;
        EXPECT_FLOAT_EQ(timer->speed(), c.timerSpeed) << c.speed << " " << c.timeScale;
    }

    const int water = OrlaxEngine::LayerMask::NameToLayer("Water");
    ASSERT_GE(water, 0);
    sfx->SetLayerName("Water");
    EXPECT_EQ(trail->zorvid()->layer(), water);
    for (const char* name : {"", "NoSuchLayer"}) {
        sfx->SetLayerName(name);
        EXPECT_EQ(sfx->layerName(), name);
        EXPECT_EQ(trail->zorvid()->layer(), water);
    }
}

TEST_F(SfxTest, ASpeedSetWhileTheTemplateLoadsReachesTheInstanceWhenItIsReady) {
    Template(kFx, Node("hit", {Record("MaterialCustomTimer")}, {Node("trail", {Record("TrailRenderer")})}),
             false);
    SfxPlayer* sfx = Play(kFx);
    // This tick hands the effect the time scale of 0.5 before there is an instance. No tick
    // follows Finish, so the values checked must be applied when the instance is created.
    mgr().Tick(0.1f, 0.5f);
    sfx->SetSpeed(4);
    ASSERT_TRUE(assets.Finish(kFx));
    ASSERT_TRUE(sfx->sfxObj);
    // The game's time scale of 0.5 counts too: the effect runs at 2.
    EXPECT_FLOAT_EQ(Find<OrlaxEngine::TrailRenderer>(sfx, "trail")->time, 1.0f);
    EXPECT_FLOAT_EQ(sfx->sfxObj->GetComponent<Orvane::Graphics::MaterialCustomTimer>()->speed(), 2.0f);
    // The original time is stored unscaled; scaling from the current 1 instead would compound with
    // each change of speed.
    EXPECT_FLOAT_EQ(sfx->trailRendererTimeArray.at(0), 2.0f);
}

TEST_F(SfxTest, ResReadyIsRaisedOnceWhenTheInstanceIsReadyInsideLoadResWhenLoadedAlready) {
    for (bool ready : {true, false}) {
        SCOPED_TRACE(ready);
        Template(kFx, Node("hit"), ready);
        SfxPlayer sfx(5, kFx);
        std::vector<int> raised;
        // Added before LoadRes, because a ready template raises the event inside that call.
        sfx.OnResReady.Add([&](int id) { raised.push_back(id); });
        sfx.LoadRes();
        EXPECT_EQ(raised.size(), ready ? 1u : 0u);
        if (!ready) {
            ASSERT_TRUE(assets.Finish(kFx));
        }
        EXPECT_EQ(raised, std::vector<int>{5});
        EXPECT_EQ(sfx.m_loadState, 2);
        sfx.LoadRes();  // loaded: no second load, no second event
        EXPECT_EQ(raised.size(), 1u);
        sfx.ReleaseRes();
    }
}

// The parent moves from 1,0,0 to 5,0,0 and turns 90 degrees about y, which swings the offset 0,0,1
// round to 1,0,0: a linked position ends at 6,0,0, an unlinked one stays at 1,0,1. PosOnly takes
// that swing into its position but keeps its own rotation. RotOnly with a target looks along
// 0,0,10 minus 1,0,1, that is -1,0,9.
TEST_F(SfxTest, LinkTypesFollowTheParentAsTheirTableSays) {
    Template(kFx, Node("hit"));
    Zorvid* parent = Zorvid::Create("parent");
    Zorvid* target = Zorvid::Create("target");
    target->transform()->SetPosition({0, 0, 10});
    const Quaternion turned = Quaternion::Euler(0, 90, 0);
    struct Case {
        e_SfxLinkType link;
        bool withTarget;
        Vector3 position;
        Quaternion rotation;
    } cases[] = {
        {e_SfxLinkType::None, false, {1, 0, 1}, Quaternion::identity()},
        {e_SfxLinkType::PosOnly, false, {6, 0, 0}, Quaternion::identity()},
        {e_SfxLinkType::PosRotate, false, {6, 0, 0}, turned},
        {e_SfxLinkType::RotOnly, false, {1, 0, 1}, turned},
        // Keeps its last position and turns toward the target from there.
        {e_SfxLinkType::RotOnly, true, {1, 0, 1}, Quaternion::LookRotation(Vector3(-1, 0, 9))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.link));
        parent->transform()->SetPositionAndRotation({1, 0, 0}, Quaternion::identity());
        SfxPlayer* sfx = Play(kFx, 0, parent->transform(), c.withTarget ? target->transform() : nullptr,
                              c.link, {0, 0, 1});
        parent->transform()->SetPositionAndRotation({5, 0, 0}, turned);
        mgr().Tick(0.1f, 1.0f);
        ExpectNear(sfx->sfxTrans->position(), c.position);
        ExpectSameRotation(sfx->sfxTrans->rotation(), c.rotation);
        mgr().StopSfx(sfx->ID);
    }
    OrlaxEngine::Object::DestroyImmediate(parent);
    OrlaxEngine::Object::DestroyImmediate(target);
}

TEST_F(SfxTest, AttachingKeepsTheWorldPoseOnlyWhereAskedAndANullParentKeepsItWhole) {
    Template(kFx, Node("hit"));
    Zorvid* first = Zorvid::Create("first");
    Zorvid* second = Zorvid::Create("second");
    first->transform()->SetPosition({1, 0, 0});
    const Quaternion turned = Quaternion::Euler(0, 90, 0);
    second->transform()->SetPositionAndRotation({5, 0, 0}, turned);
    // Under first the offset 0,1,1 stands at 1,1,1. Under second the same offset turns to 1,1,0
    // and lands at 6,1,0. The keep flags hold position and rotation separately, and with no parent
    // both are held even though both flags are false.
    struct Case {
        bool toSecond, keepPos, keepRot;
        Vector3 position;
        Quaternion rotation;
    } cases[] = {
        {true, false, false, {6, 1, 0}, turned},  // the local pose under the new parent
        {true, true, false, {1, 1, 1}, turned},
        {true, false, true, {6, 1, 0}, Quaternion::identity()},
        {true, true, true, {1, 1, 1}, Quaternion::identity()},
        {false, false, false, {1, 1, 1}, Quaternion::identity()},  // no parent: where it stood
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.toSecond) + std::to_string(c.keepPos) + std::to_string(c.keepRot));
        SfxPlayer* sfx = Play(kFx, 0, first->transform(), nullptr, e_SfxLinkType::PosRotate, {0, 1, 1});
        mgr().Tick(0.1f, 1.0f);
        ExpectNear(sfx->sfxTrans->position(), {1, 1, 1});
        mgr().AttachSfx(sfx->ID, c.toSecond ? second->transform() : nullptr, c.keepPos, c.keepRot);
        mgr().Tick(0.1f, 1.0f);
        ExpectNear(sfx->sfxTrans->position(), c.position);
        ExpectSameRotation(sfx->sfxTrans->rotation(), c.rotation);
        mgr().StopSfx(sfx->ID);
    }
    mgr().AttachSfx(999, second->transform(), true, true);  // no such effect: nothing
    OrlaxEngine::Object::DestroyImmediate(first);
    OrlaxEngine::Object::DestroyImmediate(second);
}

TEST_F(SfxTest, PoseSettersDeriveTheOtherSpaceFromTheParentAtTheTimeTheyAreSet) {
    SfxPlayer sfx(7, kFx);
    ExpectSameRotation(sfx.localRotation(), Quaternion::identity());
    ExpectSameRotation(sfx.worldRotation(), Quaternion::identity());
    Zorvid* parent = Zorvid::Create("parent");
    parent->transform()->SetPositionAndRotation({0, 1, 0}, Quaternion::Euler(0, 90, 0));
    sfx.SetParent(parent->transform());

    // The parent's yaw of 90 degrees maps local z to world x and local x to world -z. So 0,0,2
    // lands at 2,1,0, and world 0,1,-3 below is 3,0,0 in local space.
    sfx.SetLocalPosition({0, 0, 2});
    ExpectNear(sfx.worldPosition(), {2, 1, 0});
    sfx.SetWorldPosition({0, 1, -3});
    ExpectNear(sfx.localPosition(), {3, 0, 0});
    // Angles read back between 0 and 360, so -90 returns as 270; together with the parent's 90 it
    // cancels to no turn in the world.
    sfx.SetLocalEulerAngles({0, -90, 0});
    ExpectNear(sfx.localEulerAngles(), {0, 270, 0});
    ExpectSameRotation(sfx.worldRotation(), Quaternion::identity());
    sfx.SetWorldRotation(Quaternion::Euler(0, 180, 0));
    ExpectNear(sfx.localEulerAngles(), {0, 90, 0});
    // World Euler angles leave the local rotation as it was.
    sfx.SetWorldEulerAngles({0, 45, 0});
    ExpectNear(sfx.worldEulerAngles(), {0, 45, 0});
    ExpectNear(sfx.localEulerAngles(), {0, 90, 0});
    OrlaxEngine::Object::DestroyImmediate(parent);
}

TEST_F(SfxTest, LineEffectsStretchToTheirTargetAndNeverReuseAPlainEffect) {
    Template(kFx, Node("beam", {}, {Node("line", {Record("LineRenderer")})}));
    // Leaves a plain effect parked under the same path, for PlayLineSfx to come upon.
    mgr().StopSfx(Play(kFx)->ID);
    ASSERT_EQ(mgr().parkedCount(kFx), 1u);

    Zorvid* from = Zorvid::Create("from");
    Zorvid* to = Zorvid::Create("to");
    from->transform()->SetPosition({1, 0, 0});
    to->transform()->SetPosition({0, 0, 5});
    SfxPlayer* beam = mgr().PlayLineSfx(kFx, 0, "", "", from->transform(), nullptr, {0, 1, 0}, "");
    auto* lineSfx = dynamic_cast<Framework::Sfx::LineSfxPlayer*>(beam);
    ASSERT_NE(lineSfx, nullptr);
    // The plain effect taken from the queue was released, its load given back.
    EXPECT_EQ(mgr().parkedCount(kFx), 0u);
    EXPECT_EQ(assets.unloads[kFx], 1);
    ASSERT_EQ(lineSfx->lineRendererArray.size(), 1u);
    auto* line = lineSfx->lineRendererArray[0].Get();
    // Without a target there is no second end, so the line gets no points.
    mgr().Tick(0.1f, 1.0f);
    EXPECT_EQ(line->positionCount(), 0);

    beam->SetTarget(to->transform());
    mgr().Tick(0.1f, 1.0f);
    ASSERT_EQ(line->positionCount(), 2);
    // The beam starts at the parent's 1,0,0 plus the offset 0,1,0 and ends at the target itself,
    // with no offset.
    ExpectNear(line->GetPosition(0), {1, 1, 0});
    ExpectNear(line->GetPosition(1), {0, 0, 5});
    OrlaxEngine::Object::DestroyImmediate(from);
    OrlaxEngine::Object::DestroyImmediate(to);
}

TEST_F(SfxTest, AParkedEffectReleasedWhileItsTemplateLoadsIgnoresTheLateTemplate) {
    Template(kFx, Node("hit"), false);
    for (bool releaseAll : {false, true}) {
        SCOPED_TRACE(releaseAll);
        // Stopped while loading, so the parked effect still waits for its template when it is
        // released. The first round releases it through Dispose, the second through
        // ReleaseAllCache; after Dispose, mgr() brings up a fresh manager.
        mgr().StopSfx(Play(kFx)->ID);
        ASSERT_EQ(mgr().parkedCount(kFx), 1u);
        if (releaseAll)
            mgr().ReleaseAllCache();
        else
            mgr().Dispose();
        ASSERT_TRUE(assets.Finish(kFx));
        player.Step(0.01f);
        EXPECT_TRUE(OrlaxEngine::Zorvid::Find("hit(Clone)") == nullptr &&
                    OrlaxEngine::Zorvid::Find("hit") == nullptr);
    }
}

TEST_F(SfxTest, DisposeStopsEveryLiveEffectAndDestroysInstancesAndRoot) {
    Template(kFx, Node("hit"));
    int stops = 0;
    std::vector<OrlaxEngine::Ref<Zorvid>> instances;
    for (int i = 0; i < 2; ++i) {
        // Both effects are live at once, so each has its own instance and its own load, hence the
        // two unloads below.
        SfxPlayer* sfx = Play(kFx);
        sfx->OnStop.Add([&](int) { ++stops; });
        instances.emplace_back(sfx->sfxObj.Get());
    }
    // Fetched before Dispose, because mgr() afterwards would bring up a new manager instead of
    // showing the old root.
    OrlaxEngine::Ref<OrlaxEngine::Transform> root = mgr().rootTrans;
    ASSERT_TRUE(root);
    EXPECT_EQ(root->name(), "SfxManager");
    mgr().Dispose();
    player.Step(0.01f);
    EXPECT_EQ(stops, 2);
    EXPECT_FALSE(root);
    for (auto& z : instances) EXPECT_FALSE(z);
    EXPECT_EQ(assets.unloads[kFx], 2);
    EXPECT_EQ(Framework::Sfx::SfxManager::Current(), nullptr);
}

}  // namespace
}  // namespace sfxtest
