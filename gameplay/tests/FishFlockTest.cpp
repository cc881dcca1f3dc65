/*
 * Runs schools of fish through whole engine frames and checks the records that come out. A
 * controller holds groups, and each group has an anchor that moves along a path or after a target,
 * plus one record per fish. A frame moves the anchors, a pass steers the records, and the records
 * are applied to the transforms. The steering tests place the records first and pin the anchor
 * last, so that one influence can be seen alone. In worker mode the pass runs on another thread,
 * so those tests watch passCount before they compare results.
 */
#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <stdexcept>

#include "FlockFixture.h"
#include "engine/animation/Animator.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/rendering/Gizmos.h"

using namespace flocktest;

namespace {

// Compares each axis on its own with an absolute tolerance, so a failure names the component that
// is off.
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST_F(FlockTest, RandomPathsHoldTwoToFourPointsInsideTheBox) {
    FishFlockController* c = MakeController();
    // Without preset positions GeneratePath has to draw random points; with them it would return
    // the fixed path each time.
    FishGroup* g = MakeGroup(c, [](FishGroup& g) { g.prePositions.clear(); });
    std::set<std::size_t> sizes;
    // With 200 draws the chance that one of three sizes never turns up is negligible, so the exact
    // set comparison below does not make the test flaky.
    for (int i = 0; i < 200; ++i) {
        g->GeneratePath(true);
        sizes.insert(g->targetPositions.size());
        for (Vector3 p : g->targetPositions) {
            // The limits are half of the 25 × 20 × 25 box around a controller that stands at the
            // origin.
            EXPECT_TRUE(p.x >= -12.5f && p.x <= 12.5f && p.y >= -10 && p.y <= 10 && p.z >= -12.5f &&
                        p.z <= 12.5f);
        }
    }
    EXPECT_EQ(sizes, (std::set<std::size_t>{2, 3, 4}));
}

TEST_F(FlockTest, ARandomPathLongerThanAnyPathNeedsIsRefusedAndTheOldOneKept) {
    FishFlockController* c = MakeController();
    FishGroup* g = MakeGroup(c, [](FishGroup& g) { g.prePositions = {Vector3{1, 0, 0}, Vector3{2, 0, 0}}; });
    // The group was built with two preset points and so already has a valid path. Clearing the
    // presets now forces the next call to draw a random one, while the old path remains to be
    // kept.
    g->prePositions.clear();
    // The amount must be refused before any memory is reserved for two billion points.
    g->targetPointsAmount = {2'000'000'000, 2'000'000'001};
    g->currentTargetPosIndex = 1;
    g->GeneratePath(true);
    EXPECT_EQ(g->targetPositions.size(), 2u);
    // A refusal keeps the old points but still restarts the path, so the index set to 1 above goes
    // back to 0.
    EXPECT_EQ(g->currentTargetPosIndex, 0);
    EXPECT_EQ(log.Count(LogType::Error), 1u);
    // The upper bound is exclusive, so this range can only yield 1024, a length that is still
    // accepted.
    g->targetPointsAmount = {1024, 1025};
    g->GeneratePath(true);
    EXPECT_EQ(g->targetPositions.size(), 1024u);
}

TEST_F(FlockTest, AnchorShuttlesAlongALoopedPathAndStopsAtTheEndOfAnOpenOne) {
    for (bool loop : {true, false}) {
        SCOPED_TRACE(loop);
        FishFlockController* c = MakeController();
        FishGroup* g = MakeGroup(c, [&](FishGroup& g) {
            g.prePositions = {Vector3{0, 0, 0}, Vector3{4, 0, 0}};
            g.recalculatePoints = false;
            g.isIndexLoop = loop;
            g.groupAreaSpeed = 5;  // half the way per 0.1 s frame
        });
        std::vector<int> indices;
        for (int i = 0; i < 30; ++i) {
            Frame();
            // Only changes are recorded, so the list holds the sequence of targets and not one
            // entry per frame.
            if (indices.empty() || indices.back() != g->currentTargetPosIndex)
                indices.push_back(g->currentTargetPosIndex);
        }
        if (loop) {
            ASSERT_GE(indices.size(), 4u);
            EXPECT_EQ(std::vector<int>(indices.begin(), indices.begin() + 4), (std::vector<int>{1, 0, 1, 0}));
        } else {
            EXPECT_EQ(indices, (std::vector<int>{1}));
            // The distance halves each frame, so after about thirty frames the 4 units have shrunk
            // far below the tolerance.
            ExpectNear(g->groupAnchor(), {4, 0, 0}, 1e-3f);
        }
        // The controller goes away at the end of each round, so that the next round's frames run
        // without the old school.
        Object::DestroyImmediate(c->zorvid());
    }
}

TEST_F(FlockTest, FollowedAnchorIsClampedIntoTheBoxUnlessFree) {
    Transform* bait = Zorvid::Create("Bait")->transform();
    bait->SetPosition({100, 0, 0});
    for (bool inside : {true, false}) {
        FishFlockController* c = MakeController();
        // The bait's height of 0 still lies within the 20 high box around y = 5, so only x is cut,
        // from 100 to 12.5.
        c->transform()->SetPosition({0, 5, 0});
        FishGroup* g = MakeGroup(c, [&](FishGroup& g) {
            g.followTarget = true;
            g.target = bait;
            g.isInsideBox = inside;
            g.groupAreaSpeed = 10;  // the whole way each 0.1 s frame
        });
        Frame();
        ExpectNear(g->groupAnchor(), inside ? Vector3{12.5f, 0, 0} : Vector3{100, 0, 0});
        Object::DestroyImmediate(c->zorvid());
    }
}

// The anchor covers speed × dt of the way without a limit: 20 × 0.1 = 2, so from the origin
// towards x = 4 it overshoots to 8. Without a path or a living target it lands on the controller
// at (1, 2, 3) exactly; stepping there by the same factor would give (2, 4, 6).
TEST_F(FlockTest, AnchorStepIsUnclampedAndFallsBackOnTheControllerWithoutPathOrTarget) {
    Transform* gone = Zorvid::Create("Gone")->transform();
    struct Case {
        const char* name;
        std::function<void(FishGroup&)> setup;
        Vector3 expected;
    };
    const Case cases[] = {
        {"twice the way",
         [](FishGroup& g) {
             g.prePositions = {Vector3{4, 0, 0}};
         },
         {8, 0, 0}},
        {"no path", [](FishGroup& g) { g.prePositions.clear(); }, {1, 2, 3}},
        {"target gone",
         [&](FishGroup& g) {
             g.followTarget = true;
             g.target = gone;
         },
         {1, 2, 3}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        FishFlockController* c = MakeController();
        c->transform()->SetPosition({1, 2, 3});
        FishGroup* g = MakeGroup(c, [&](FishGroup& g) {
            g.isInsideBox = false;
            g.groupAreaSpeed = 20;  // a factor of 2 in a 0.1 s frame
            k.setup(g);
        });
        // The target dies only after the group has taken it, which is the situation under test.
        // Just the last case follows a target, so the shared object is destroyed once.
        if (g->followTarget) Object::DestroyImmediate(gone->zorvid());
        g->targetPositions = g->prePositions;
        // Building the group may already have moved the anchor, so it is put back to the origin
        // from which the expected values are computed.
        g->SetGroupAnchor({});
        Frame();
        ExpectNear(g->groupAnchor(), k.expected);
        Object::DestroyImmediate(c->zorvid());
    }
}

// In this mode no pass runs on the processor, but the rest of the frame does: anchors still
// advance and records still reach the transforms. A record written by hand therefore arrives in
// the scene unchanged.
TEST_F(FlockTest, GpuModeComputesNoPassYetMovesAnchorsAndAppliesRecords) {
    FishFlockController* c = MakeController(FlockComputationMode::GPU);
    FishGroup* g = MakeGroup(c, [](FishGroup& g) { g.prePositions = {Vector3{0, 0, 0}, Vector3{5, 0, 0}}; });
    Transform* fish = AddFish(g, {1, 1, 1}, {0, 0, 1});
    // The record is a copy. Changes take effect only once UpdateFishDataByTransform stores it back
    // under the transform it carries.
    FishData f = g->fishesData()[0];
    f.position = {2, 2, 2};
    g->UpdateFishDataByTransform(f);
    Frame();
    EXPECT_EQ(c->passCount(), 0);
    ExpectNear(g->fishesData()[0].position, {2, 2, 2});
    ExpectNear(fish->position(), {2, 2, 2});
    EXPECT_GT(g->groupAnchor().x, 0);
}

TEST_F(FlockTest, TheNeighbourViewWidensBySmoothedStepsThatQuickenAsTheRateNearsOne) {
    FishFlockController* c = MakeController();
    FishGroup* g = MakeGroup(c);
    g->neighbourDistance = 4;
    Frame(0.1f);  // the first frame's smoothed step is its own
    // The view starts at 0.00001 and the first 0.1 s frame covers one hundredth of the way to 4,
    // which gives about 0.04001.
    EXPECT_FLOAT_EQ(g->neighbourDistanceInUse(), 0.00001f + (4 - 0.00001f) * 0.01f);
    EXPECT_FLOAT_EQ(g->neighbourDistanceRateSmoothRate, 9.1f);
    // Thirty seconds in long frames are enough for the view to reach its full width and for the
    // smoothing rate to settle at 1.
    for (int i = 0; i < 60; ++i) Frame(0.5f);
    EXPECT_NEAR(g->neighbourDistanceInUse(), 4, 1e-4f);
    EXPECT_NEAR(g->neighbourDistanceRateSmoothRate, 1, 1e-4f);
}

TEST_F(FlockTest, TheSceneViewDrawsTheBoxThePathTheAnchorTheSchoolAndThePredators) {
    FishFlockController* c = MakeController();
    c->transform()->SetPosition({1, 2, 3});
    FishGroup* g = MakeGroup(c, [](FishGroup& g) {
        g.prePositions = {{0, 0, 0}, {4, 0, 0}, {4, 0, 4}};
        g.fleeRadius = 1.5f;
    });
    AddFish(g, {1, 0, 0});
    AddFish(g, {3, 0, 0});
    Zorvid* predator = Zorvid::Create("Predator");
    predator->AddComponent<FlockPredator>();
    predator->transform()->SetPosition({0, 5, 0});

    struct Drawn {
        std::string kind;
        Vector3 at, to;
        float radius;
        Color color;
    };
    // The recorded calls are cleared before drawing and again afterwards, so each result holds the
    // calls of one DrawGizmos and none from an earlier one.
    auto drawn = [&] {
        Gizmos::ClearCalls();
        player.DrawGizmos();
        std::vector<Drawn> out;
        for (const Gizmos::Call& call : Gizmos::calls())
            out.push_back({call.kind, call.from, call.to, call.radius, call.color});
        Gizmos::ClearCalls();
        return out;
    };
    // Returns how many shapes match, so an expected 1 fails for a duplicate as well as for a
    // missing shape. Positions may differ by up to 1e-4, while radius and colour must be equal.
    auto has = [](const std::vector<Drawn>& all, const std::string& kind, Vector3 at, float radius,
                  Color color) {
        return std::count_if(all.begin(), all.end(), [&](const Drawn& d) {
            return d.kind == kind && (d.at - at).sqrMagnitude() < 1e-8f && d.radius == radius &&
                   d.color == color;
        });
    };

    const std::vector<Drawn> all = drawn();
    // One box, two path lines, three path points, one anchor, two flee radii, one school centre
    // and one predator, 11 in all. The exact total shows that nothing else is drawn.
    EXPECT_EQ(all.size(), 1u + 2 + 3 + 1 + 2 + 1 + 1);
    ASSERT_EQ(has(all, "DrawWireCube", {1, 2, 3}, 0, Color::yellow()), 1);
    EXPECT_EQ(
        std::find_if(all.begin(), all.end(), [](const Drawn& d) { return d.kind == "DrawWireCube"; })->to,
        Vector3(25, 20, 25));
    EXPECT_EQ(std::count_if(all.begin(), all.end(),
                            [](const Drawn& d) { return d.kind == "DrawLine" && d.color == Color::green(); }),
              2);
    for (Vector3 point : {Vector3{0, 0, 0}, Vector3{4, 0, 0}, Vector3{4, 0, 4}})
        EXPECT_EQ(has(all, "DrawWireSphere", point, 1, Color::green()), 1);
    EXPECT_EQ(has(all, "DrawWireSphere", g->groupAnchor(), 0.2f, Color::red()), 1);
    EXPECT_EQ(has(all, "DrawWireSphere", {1, 0, 0}, 1.5f, Color::gray()), 1);
    EXPECT_EQ(has(all, "DrawWireSphere", {3, 0, 0}, 1.5f, Color::gray()), 1);
    // The centre of the school is the mean of the fish, here halfway between x = 1 and x = 3.
    EXPECT_EQ(has(all, "DrawWireSphere", {2, 0, 0}, 0.2f, Color::blue()), 1);
    EXPECT_EQ(has(all, "DrawWireSphere", {0, 5, 0}, 10, Color(0, 0, 1, 0.2f)), 1);

    // A followed target has no path to show; the switches silence the box and the group.
    g->followTarget = true;
    // The two lines and three points of the path drop out of the 11 shapes, which leaves 6.
    EXPECT_EQ(drawn().size(), 1u + 1 + 2 + 1 + 1);
    c->debugDraw = false;
    g->debugDraw = false;
    // The predator draws itself and does not depend on the switches of the controller or the
    // group.
    EXPECT_EQ(drawn().size(), 1u);
}

TEST_F(FlockTest, CollisionAreasPerColliderKind) {
    FishFlockController* c = MakeController();
    c->colliderSizeOffset = 0.5f;
    Zorvid* boxObject = Zorvid::Create("Box");
    boxObject->transform()->SetPosition({10, 0, 0});
    boxObject->transform()->SetLocalScale({2, 1, 1});
    boxObject->transform()->SetRotation(Quaternion::Euler(0, 45, 0));  // rotation does not enter
    auto* box = boxObject->AddComponent<BoxCollider>();
    box->size = {1, 2, 3};
    box->center = {0, 1, 0};
    Zorvid* sphereObject = Zorvid::Create("Sphere");
    sphereObject->transform()->SetPosition({0, 3, 0});
    sphereObject->transform()->SetLocalScale({3, 1, 1});
    auto* sphere = sphereObject->AddComponent<SphereCollider>();
    sphere->radius = 2;
    sphere->center = {5, 5, 5};  // the centre offset does not enter
    auto* capsule = Zorvid::Create("Capsule")->AddComponent<CapsuleCollider>();

    c->AddCollider(box);
    c->AddCollider(sphere);
    c->AddCollider(capsule);
    auto areas = c->collisionData();
    ASSERT_EQ(areas.size(), 3u);
    EXPECT_EQ(c->collisionDataLength(), 3);
    // The size (1, 2, 3) times the scale (2, 1, 1) is (2, 2, 3), and the offset adds 0.5 to each
    // side once. The area's position is its lowest corner, not its centre, so half the enlarged
    // size is taken off the centre (10, 1, 0).
    ExpectNear(areas[0].size, {2.5f, 2.5f, 3.5f});
    ExpectNear(areas[0].position, Vector3{10, 1, 0} - Vector3{1.25f, 1.25f, 1.75f});
    EXPECT_EQ(areas[0].type, 0);
    ExpectNear(areas[1].position, {0, 3, 0});
    // A sphere area stores its radius in x: 2 scaled by 3 is 6, and the size offset is not added.
    // Its position is the centre, unlike that of a box.
    ExpectNear(areas[1].size, {6, 0, 0});
    EXPECT_EQ(areas[1].type, 1);
    // A capsule still takes its slot, as an empty area of the box type, so areas and colliders
    // keep the same order.
    ExpectNear(areas[2].position, {});
    ExpectNear(areas[2].size, {});
    EXPECT_EQ(areas[2].type, 0);

    // A collider that went away empties the list, and its volumes stop counting.
    Object::DestroyImmediate(sphereObject);
    // One dead entry makes the refresh drop the whole list, including the box and the capsule that
    // still exist. They have to be added again to count.
    c->UpdateCollisionData();
    EXPECT_EQ(log.Count(LogType::Error), 1u);
    EXPECT_TRUE(log.Has(LogType::Error, "One of the Colliders is null!"));
    EXPECT_TRUE(c->colliders.empty());
    EXPECT_EQ(c->collisionDataLength(), 0);
}

TEST_F(FlockTest, ColliderListChangesKeepTheAreaCountWithinTheAreas) {
    FishFlockController* c = MakeController();
    auto* a = Zorvid::Create("A")->AddComponent<BoxCollider>();
    auto* b = Zorvid::Create("B")->AddComponent<SphereCollider>();
    c->AddCollider(a);
    c->AddCollider(b);

    // Listed already: no refresh, so the moved box keeps its old area.
    a->transform()->SetPosition({7, 0, 0});
    c->AddCollider(a);
    EXPECT_EQ(c->colliders.size(), 2u);
    ExpectNear(c->collisionData()[0].position, {-0.5f, -0.5f, -0.5f});

    // A shorter list set from outside: the next refresh shrinks the count with the areas.
    c->colliders = {Ref<Collider>(b)};
    Frame();
    EXPECT_EQ(c->collisionData().size(), 1u);
    EXPECT_EQ(c->collisionDataLength(), 1);

    c->RemoveCollider(b);
    EXPECT_EQ(c->collisionDataLength(), 0);
    // With no colliders left the array keeps one blank area. Readers must go by
    // collisionDataLength and not by the size of the array.
    ASSERT_EQ(c->collisionData().size(), 1u);
    ExpectNear(c->collisionData()[0].size, {});
}

// Holds the group's anchor on one point.
void Pin(FishGroup* g, Vector3 at) {
    // A path with a single point gives the anchor nowhere else to go. The anchor is set after the
    // path is generated, so it already stands on its target and frames do not move it.
    g->prePositions = {at};
    g->GeneratePath(true);
    g->SetGroupAnchor(at);
}

// A fish whose heading follows the steering at once (a huge turning rate).
FishData Place(FishGroup* g, Vector3 at, Vector3 velocity, float speed = 1) {
    Transform* t = Zorvid::Create("Fish")->transform();
    FishData f = g->AddFish(t, 1.0f);
    f.position = at;
    f.velocity = velocity;
    f.speed = speed;
    // The part of the old heading that survives a 0.1 s pass is e^(-100), practically nothing, so
    // the new velocity shows the steering alone.
    f.rot_speed = 1000;
    g->UpdateFishDataByTransform(f);
    return f;
}

TEST_F(FlockTest, LookAheadInsideAnAreaIncludingItsBoundaryPushesAway) {
    struct Case {
        const char* name;
        bool sphere;
        float gap;  // distance from the look-ahead point to the area's surface
        bool pushed;
    };
    const Case cases[] = {{"box face", false, 0, true},
                          {"outside box", false, 0.01f, false},
                          {"sphere rim", true, 0, true},
                          {"outside sphere", true, 0.01f, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        FishFlockController* c = MakeController();
        Zorvid* obstacle = Zorvid::Create("Obstacle");
        obstacle->transform()->SetPosition({0, 0, 5});
        if (k.sphere)
            obstacle->AddComponent<SphereCollider>()->radius = 1;
        else
            obstacle->AddComponent<BoxCollider>()->size = {2, 2, 2};
        c->AddCollider(obstacle->GetComponent<Collider>());
        FishGroup* g = MakeGroup(c);
        // Look-ahead: three steps of speed × dt along the heading, (0, 0, 10) × 3 × 0.1 = 3.
        Place(g, {0, 0, 1 - k.gap}, {0, 0, 10});
        // The anchor sits on the fish itself and so exerts no pull. Any velocity left after the
        // pass comes from the obstacle, and without a push the result is zero.
        Pin(g, {0, 0, 1 - k.gap});
        Frame();
        FishData after = g->fishesData()[0];
        ExpectNear(after.velocity, k.pushed ? Vector3{0, 0, -1} : Vector3{});
        Object::DestroyImmediate(c->zorvid());
        Object::DestroyImmediate(obstacle);
    }
}

TEST_F(FlockTest, FreshGroupIsPulledToItsAnchorAlone) {
    FishFlockController* c = MakeController();
    FishGroup* g = MakeGroup(c);
    g->neighbourDistance = 4;
    Place(g, {0, 0, 0}, {0, 0, 0});
    Place(g, {3, 0, 4}, {0, 0, 0}, 2);
    Pin(g, {0, 0, 0});
    Frame();
    // Within 5 of each other, yet the view is still 0.00001 wide: only the anchor pulls.
    FishData moved = g->fishesData()[1];
    ExpectNear(moved.velocity, {-0.6f, 0, -0.8f});
    // The step is speed × dt = 2 × 0.1 = 0.2 along the unit heading, which takes the fish to
    // (2.88, 0, 3.84).
    ExpectNear(moved.position, Vector3{3, 0, 4} + Vector3{-0.6f, 0, -0.8f} * 0.2f);
    EXPECT_GT(g->neighbourDistanceInUse(), 0.00001f);
}

TEST_F(FlockTest, NeighboursPullAlignAndPushApartUpToTheCap) {
    FishFlockController* c = MakeController();
    FishGroup* g = MakeGroup(c);
    // Sets the view to its full width at once. Otherwise the first pass would still run with the
    // tiny starting width and see no neighbours.
    g->SetNeighbourDistanceInUse(4);
    Place(g, {0, 0, 0}, {0, 0, 0});
    // Nine neighbours at x = -1 fill the cap; three more at z = 1 would tilt the heading.
    for (int i = 0; i < 12; ++i) {
        FishData n = Place(g, i < 9 ? Vector3{-1, 0, 0} : Vector3{0, 0, 1}, {0, 0, 0});
        // Taken out of the group's control, the neighbours stay where they were placed and still
        // count for the first fish.
        n.isControlledByGroup = false;
        g->UpdateFishDataByTransform(n);
        // Place moves only the record, so the transform of a fish that the group does not steer is
        // brought to the same point by hand.
        n.transform->SetPosition(n.position);
    }
    Pin(g, {0, 0, 0});
    Frame();
    // Cohesion (-1, 0, 0) plus separation 9 × 0.75 along +x: the heading is +x alone.
    ExpectNear(g->fishesData()[0].velocity, {1, 0, 0});
}

TEST_F(FlockTest, CoincidentFishKeepTheirOtherInfluences) {
    FishFlockController* c = MakeController();
    FishGroup* g = MakeGroup(c);
    g->SetNeighbourDistanceInUse(4);
    Place(g, {1, 1, 1}, {0, 0, 0});
    Place(g, {1, 1, 1}, {0, 0, 0});
    Pin(g, {1, 1, 5});
    Frame();
    // The twin pushes in no direction; the pull to the mean of anchor and twin still steers.
    ExpectNear(g->fishesData()[0].velocity, {0, 0, 1});
    // Normalising the zero offset between the twins could produce a NaN. Further passes would
    // carry it into the positions, where the checks below would catch it.
    for (int i = 0; i < 5; ++i) Frame();
    for (const FishData& f : g->fishesData()) {
        EXPECT_TRUE(std::isfinite(f.position.x) && std::isfinite(f.position.y) &&
                    std::isfinite(f.position.z));
        EXPECT_TRUE(std::isfinite(f.velocity.x) && std::isfinite(f.velocity.y) &&
                    std::isfinite(f.velocity.z));
    }
}

TEST_F(FlockTest, TheHeadingKeepsTheShareOfTheOldOneThatTheTurningRateLeaves) {
    struct Case {
        float rotSpeed;
        Vector3 velocity;  // after one 0.1 s pass: old heading +x, wanted heading +z
    };
    // The old heading keeps a share of e^(-rate × dt). A rate of 10 ln 2 over 0.1 s leaves exactly
    // half, giving (0.5, 0, 0.5), which is not normalised again. A negative rate acts like 0 and
    // never lets the old heading grow.
    for (Case k : {Case{10 * std::log(2.0f), {0.5f, 0, 0.5f}}, Case{0, {1, 0, 0}}, Case{-5, {1, 0, 0}},
                   Case{1000, {0, 0, 1}}}) {
        SCOPED_TRACE(k.rotSpeed);
        FishFlockController* c = MakeController();
        FishGroup* g = MakeGroup(c);
        // The stored velocity has length 3, but the expected results start from +x with length 1,
        // so the old heading is normalised before it is blended.
        FishData f = Place(g, {0, 0, 0}, {3, 0, 0}, 2);
        f.rot_speed = k.rotSpeed;
        g->UpdateFishDataByTransform(f);
        Pin(g, {0, 0, 5});
        Frame();
        ExpectNear(g->fishesData()[0].velocity, k.velocity);
        // The fish moves by the blended velocity times speed × dt = 2 × 0.1. A half-turned fish
        // therefore covers less ground, here (0.1, 0, 0.1).
        ExpectNear(g->fishesData()[0].position, k.velocity * 0.2f);
        Object::DestroyImmediate(c->zorvid());
    }
}

TEST_F(FlockTest, FishFleeOnlyFromHigherPriorityGroups) {
    FishFlockController* c = MakeController();
    FishGroup* low = MakeGroup(c);
    // The flee radius belongs to the group that is fled from. At 1 it reaches the low fish, which
    // stands 0.5 away.
    FishGroup* high = MakeGroup(c, [](FishGroup& g) {
        g.priority = 1;
        g.fleeRadius = 1;
    });
    Place(low, {0, 0, 0}, {0, 0, 0}, 3);
    Pin(low, {0, 0, 0});
    Place(high, {0.5f, 0, 0}, {0, 0, 0});
    Pin(high, {0.5f, 0, 0});
    Frame();
    // The threat is on the +x side, so the fish turns straight to -x. Its own anchor lies on it
    // and adds nothing.
    ExpectNear(low->fishesData()[0].velocity, {-1, 0, 0});
    ExpectNear(high->fishesData()[0].velocity, {});  // the lower group is nothing to it
    ExpectNear(high->fishesData()[0].position, {0.5f, 0, 0});
}

TEST_F(FlockTest, PlaneModesHoldTheirAxisAtZero) {
    for (FishMovementAxis axis : {FishMovementAxis::XY, FishMovementAxis::XZ}) {
        FishFlockController* c = MakeController(FlockComputationMode::CPU, axis);
        FishGroup* g = MakeGroup(c, [](FishGroup& g) {
            // The path points and the fish have values on all three axes, so a zero on the held
            // axis must come from the mode and not from the input.
            g.prePositions = {Vector3{3, 4, 5}, Vector3{-3, 2, -5}};
        });
        for (int i = 0; i < 6; ++i) AddFish(g, {float(i), 1, 2}, {0.3f, 0.5f, 0.7f});
        // Picks the axis that the mode gives up: z when the school swims in XY, y when it swims in
        // XZ.
        auto off = [axis](Vector3 v) { return axis == FishMovementAxis::XY ? v.z : v.y; };
        for (int i = 0; i < 10; ++i) {
            Frame();
            for (const FishData& f : g->fishesData()) {
                EXPECT_EQ(off(f.position), 0);
                EXPECT_EQ(off(f.velocity), 0);  // the heading too: the fish faces along its plane
                // The records must be exactly zero, but the forward vector is derived from a
                // rotation and may carry rounding, hence the tolerance.
                EXPECT_NEAR(off(f.transform->forward()), 0, 1e-5f);
            }
        }
        Object::DestroyImmediate(c->zorvid());
    }
}

TEST_F(FlockTest, ResetFishTrimsTheOldestAndSetScaleLeavesTheRecord) {
    FishFlockController* c = MakeController();
    Zorvid* groupObject = Zorvid::Create("School");
    // The parent is set before the components are added. The test never calls AddFishGroup, yet
    // after the frame the group is listed with the controller above it.
    groupObject->transform()->SetParent(c->transform());
    FishGroup* g = groupObject->AddComponent<FishGroup>();
    auto* filler = groupObject->AddComponent<FishGroupController>();
    MoldelNode fishNode;
    fishNode.name = "Fish";
    filler->fishMoldel = std::make_shared<Moldel>("Fish", fishNode);
    filler->initNum = 5;
    Frame();
    ASSERT_EQ(g->GetFishCount(), 5);
    EXPECT_EQ(c->fishGroups(), std::vector<FishGroup*>{g});
    // A snapshot by value: the records of removed fish stay readable here, and their transform
    // references turn empty once the objects are destroyed.
    std::vector<FishData> before = g->fishesData();
    EXPECT_EQ(before[0].transform->parent(), groupObject->transform());

    filler->initNum = 3;
    filler->ResetFish();
    std::vector<FishData> after = g->fishesData();
    ASSERT_EQ(after.size(), 3u);
    // Trimming from 5 to 3 removes from the front, so the survivors are the former entries 2, 3
    // and 4, still in order.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(after[i].transform, before[i + 2].transform);
    Frame();
    EXPECT_FALSE(before[0].transform);  // removed fish are destroyed at the end of the frame

    g->SetScale(after[0].transform.Get(), 2.5f);
    ExpectNear(after[0].transform->localScale(), {2.5f, 2.5f, 2.5f});
    // Only the transform is scaled. The record keeps the scale from when the fish was added, so
    // the two may differ from here on.
    EXPECT_EQ(g->fishesData()[0].scale, after[0].scale);
    // Three fish remain, so 3 is the first index past the end. It is reported with false and
    // removes nothing.
    EXPECT_FALSE(g->RemoveFish(3));
    EXPECT_EQ(g->FindFishIndexByTransform(groupObject->transform()), -1);
}

TEST_F(FlockTest, DestroyedGroupsLeaveTheirControllerAwakeOrNot) {
    FishFlockController* c = MakeController();
    FishGroup* awake = MakeGroup(c);
    Zorvid* sleeping = Zorvid::Create("Asleep");
    // The object is switched off before the group is added to it, so the group is listed by hand
    // without having woken.
    sleeping->SetActive(false);
    c->AddFishGroup(sleeping->AddComponent<FishGroup>());
    ASSERT_EQ(c->fishGroups().size(), 2u);
    Object::DestroyImmediate(awake->zorvid());
    EXPECT_EQ(c->fishGroups().size(), 1u);
    Object::DestroyImmediate(sleeping);
    Frame();  // the engine frees what it destroyed
    // The sleeping group is checked only after a frame has freed the object, whereas the awake one
    // has to be off the list as soon as it is destroyed.
    EXPECT_TRUE(c->fishGroups().empty());
    // One more frame shows that the controller runs on with an empty list and does not reach for a
    // group that is gone.
    Frame();
}

TEST_F(FlockTest, ObjectsThatCannotServeAreRefusedAndTheSchoolSwimsOn) {
    FishFlockController* c = MakeController();
    FishGroup* g = MakeGroup(c);
    AddFish(g, {1, 0, 0});
    EXPECT_THROW(g->Init(nullptr), std::invalid_argument);
    // The refused Init must leave the existing link intact, not clear it before throwing.
    EXPECT_EQ(g->controller(), c);
    // The group's own object and the controller's, which holds it, cannot be fish.
    for (Transform* holder : {g->transform(), c->transform()}) {
        // Fish become children of the group's object, so accepting the group itself or its parent
        // would close a loop in the hierarchy. The refusal returns a blank record and logs one
        // error each time.
        FishData refused = g->AddFish(holder, 2);
        EXPECT_FALSE(refused.transform);
        EXPECT_EQ(refused.scale, 0);
    }
    EXPECT_EQ(g->GetFishCount(), 1);
    EXPECT_EQ(g->transform()->parent(), c->transform());
    EXPECT_EQ(log.Count(LogType::Error), 2u);

    // A follow target destroyed since it was listed is left out of the next path.
    Zorvid* gone = Zorvid::Create("Gone");
    Transform* kept = Zorvid::Create("Kept")->transform();
    kept->SetPosition({3, 0, 0});
    // The list holds references, so the destroyed target stays in it as an empty entry that
    // GeneratePath has to skip.
    g->followTargets = {Ref<Transform>(gone->transform()), Ref<Transform>(kept)};
    Object::DestroyImmediate(gone);
    g->GeneratePath(true);
    ASSERT_EQ(g->targetPositions.size(), 1u);
    ExpectNear(g->targetPositions[0], {3, 0, 0});
    g->currentTargetPosIndex = 1;  // at the end of the path: the next frame generates a new one
    g->SetGroupAnchor(g->targetPositions[0]);
    Frame();
    EXPECT_EQ(log.Count(LogType::Exception), 0u);
    ExpectNear(g->groupAnchor(), {3, 0, 0});
}

// A controller whose first pass throws and whose later passes run normally. The atomic exchange
// makes sure that just one call sees the flag unset, on whichever thread the pass runs.
struct FailingOnce : FishFlockController {
    std::atomic<bool> failed{false};
    void ComputeFlockBehaviours() override {
        if (!failed.exchange(true)) throw std::out_of_range("index outside the school");
        FishFlockController::ComputeFlockBehaviours();
    }
};

TEST_F(FlockTest, FailedPassLogsTwoLinesAndTheNextPassRuns) {
    for (auto mode : {FlockComputationMode::CPU, FlockComputationMode::CPU_AND_ONE_THREAD}) {
        SCOPED_TRACE(static_cast<int>(mode));
        // The log is emptied for each mode, so the count of two lines below belongs to this round
        // alone.
        log.Clear();
        // The limit is a static shared by all controllers. An hour means that a frame does not
        // give up on a slow worker, which keeps frames and passes in step.
        FishFlockController::workerWaitLimit = std::chrono::hours(1);
        FailingOnce* c = MakeController<FailingOnce>(mode);
        FishGroup* g = MakeGroup(c);
        Place(g, {0, 0, 0}, {0, 0, 1}, 2);
        Pin(g, {0, 0, 5});
        for (int i = 0; i < 3; ++i) {
            // The count is read before the frame, so a pass that finishes while the frame is still
            // running also counts as progress.
            long long passes = c->passCount();
            Frame();
            ASSERT_TRUE(Eventually([&] { return c->passCount() > passes; }));
        }
        // The anchor lies ahead at z = 5, so a fish that has moved towards it proves that a pass
        // did its work after the failed one.
        EXPECT_GT(g->fishesData()[0].position.z, 0);
        auto lines = log.Texts(LogType::Log);
        // The failure is reported as plain log lines, first the exception's own text and then a
        // second line that only has to be non-empty.
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0], "index outside the school");
        EXPECT_FALSE(lines[1].empty());
        Object::DestroyImmediate(c->zorvid());
    }
}

TEST_F(FlockTest, WorkerAndMainThreadModesGiveTheSameRecords) {
    FishFlockController::workerWaitLimit = std::chrono::hours(1);
    FishFlockController* cpu = MakeController(FlockComputationMode::CPU);
    FishFlockController* worker = MakeController(FlockComputationMode::CPU_AND_ONE_THREAD);
    // The new worker runs its first two passes before any group exists. Waiting for them keeps
    // them from overlapping the setup and lets each later frame be matched with exactly one pass.
    ASSERT_TRUE(Eventually([&] { return worker->passCount() == 2; }));
    std::vector<FishGroup*> groups;
    for (FishFlockController* c : {cpu, worker}) {
        // Seeding again for each controller makes both schools draw the same random values,
        // without which the records could not be compared.
        Random::InitState(99);
        for (int priority : {0, 0, 1}) {
            FishGroup* g = MakeGroup(c, [&](FishGroup& g) {
                g.priority = priority;
                g.fleeRadius = 3;
                g.prePositions = {Vector3{float(priority) * 4, 0, 0}, Vector3{0, 3, 3}};
            });
            g->SetNeighbourDistanceInUse(g->neighbourDistance);  // no smoothing between the two orders
            for (int i = 0; i < 15; ++i) g->AddFish(Zorvid::Create("Fish")->transform(), 1);
            groups.push_back(g);
        }
    }
    for (int frame = 0; frame < 8; ++frame) {
        long long passes = worker->passCount();
        Frame();
        // Equality, not just growth, is required: a second pass in one frame would move the
        // worker's fish further than those of the main thread.
        ASSERT_TRUE(Eventually([&] { return worker->passCount() == passes + 1; }));
    }
    for (int i = 0; i < 3; ++i) {
        // The groups were stored controller by controller, three each, so group i of the first
        // matches group i + 3 of the second.
        std::vector<FishData> a = groups[i]->fishesData(), b = groups[i + 3]->fishesData();
        ASSERT_EQ(a.size(), b.size());
        for (std::size_t k = 0; k < a.size(); ++k) {
            ExpectNear(a[k].position, b[k].position, 1e-5f);
            ExpectNear(a[k].velocity, b[k].velocity, 1e-5f);
        }
    }
}

}  // namespace

namespace {

// No waiting for the worker here: every edit races a pass unless the two share the lock.
TEST_F(FlockTest, WorkerPassesFreelyWhileTheMainThreadEditsTheSchool) {
    // With so short a limit the main thread soon goes on without the worker, so edits and passes
    // can overlap.
    FishFlockController::workerWaitLimit = std::chrono::milliseconds(1);
    FishFlockController* c = MakeController(FlockComputationMode::CPU_AND_ONE_THREAD);
    FishGroup* a = MakeGroup(c);
    FishGroup* b = MakeGroup(c, [](FishGroup& g) { g.priority = 1; });
    auto* rock = Zorvid::Create("Rock")->AddComponent<SphereCollider>();
    int expected = 0;
    // Frames go on until the worker has had its share, however the threads are scheduled.
    for (int frame = 0; frame < 40 || (c->passCount() < 20 && frame < 100000); ++frame) {
        a->AddFish(Zorvid::Create("Fish")->transform(), 1);
        // Every fifth frame also removes a fish, so it adds nothing to the total: after 40 frames
        // 32 fish are expected.
        expected += frame % 5 == 4 ? 0 : 1;
        b->AddFish(Zorvid::Create("Fish")->transform(), 1);
        if (frame % 5 == 4) a->RemoveFish(0);
        if (frame % 50 == 49) std::this_thread::yield();
        if (frame % 7 == 0) c->AddCollider(rock);
        // The same collider comes and goes every seven frames, so the worker meets the area list
        // both filled and blank.
        if (frame % 7 == 3) c->RemoveCollider(rock);
        if (frame == 20) {
            a->SetGroupPosition({2, 2, 2});
            // The group leaves the controller but is not destroyed, so the loop can go on adding
            // fish to it afterwards.
            c->RemoveFishGroup(b);
        }
        // The group cannot be empty here: a fish is added before any is removed, and the first
        // removal comes in the fifth frame.
        FishData f = a->fishesData().back();
        f.speed = 5;
        a->UpdateFishDataByTransform(f);
        a->priority = frame % 2;  // a settings field: copied under the lock, never read by the pass
        Frame(0.02f);
    }
    // An edit lost to a concurrent pass that writes back an older list would show up as a wrong
    // count.
    EXPECT_EQ(a->GetFishCount(), expected);
    EXPECT_GE(c->passCount(), 20);
    for (const FishData& f : a->fishesData())
        EXPECT_TRUE(std::isfinite(f.position.x + f.position.y + f.position.z));
}

}  // namespace
