// The rod: its node chain, the line laid towards the end position (blend, trailing points,
// tension), the bend, the shake, the look-at weights and the line colour; its companions.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

#include "GameplayFixture.h"
#include "engine/events/Input.h"
#include "engine/objects/Transform.h"
#include "engine/objects/Zorvid.h"
#include "engine/rendering/Gizmos.h"
#include "engine/rendering/Material.h"
#include "gameplay/rod/BattleHelper.h"
#include "gameplay/rod/FishInfo.h"
#include "gameplay/rod/HandInfo.h"
#include "gameplay/rod/LineSmooth.h"
#include "gameplay/rod/RodController.h"

using Gameplay::RodController;
using gameplaytest::ExpectNear;
using OrlaxEngine::Color;
using OrlaxEngine::LookAtConstraint;
using OrlaxEngine::Object;
using OrlaxEngine::Transform;
using OrlaxEngine::Vector3;
using OrlaxEngine::Zorvid;

namespace {

// Tests of the line build a rod with Rod, change its fields, and only then call InitRod, since
// that is where the chain is walked. Frame then lays the line, and the results are read back from
// nodes and from the line renderer.
class RodTest : public gameplaytest::GameplayTest {
protected:
    // A chain of n nodes, each the first child of the one before, 1 apart along +y.
    std::vector<Transform*> Chain(int n, Transform* parent = nullptr) {
        std::vector<Transform*> nodes;
        for (int i = 0; i < n; ++i) {
            Transform* t = Zorvid::Create("node" + std::to_string(i))->transform();
            t->SetParent(i == 0 ? parent : nodes.back(), false);
            t->SetLocalPosition({0, i == 0 ? 0.0f : 1.0f, 0});
            nodes.push_back(t);
        }
        return nodes;
    }
    // A rod whose line runs from the first to the last of n chain nodes.
    RodController* Rod(int n) {
        // Replaces the rod and nodes members but destroys nothing, so a test that wants the
        // earlier rod gone has to destroy it. InitRod is left to the caller.
        rod = Zorvid::Create("rod")->AddComponent<RodController>();
        nodes = Chain(n, rod->transform());
        rod->RodLineStart = nodes.front();
        rod->RodLineEnd = nodes.back();
        return rod;
    }
    std::vector<Vector3> Positions() const {
        std::vector<Vector3> out;
        for (Transform* t : nodes) out.push_back(t->position());
        return out;
    }

    RodController* rod = nullptr;
    std::vector<Transform*> nodes;
};

}  // namespace

TEST_F(RodTest, TheChainWalkFollowsFirstChildrenToTheEndNode) {
    struct Case {
        const char* what;
        int chain;
        int endAt;  // index of RodLineEnd, -1 for a node outside the chain
        std::size_t expected;
    };
    // A walk counts both its start and its end node. A leaf that is not the end is left out, so
    // the four-node chain gives 3 points, and the 60-node chain stops at 51 without meeting its
    // end at index 59.
    const Case cases[] = {
        {"start is the end", 3, 0, 1},
        {"end in the middle", 5, 2, 3},
        {"leaf that is not the end", 4, -1, 3},
        {"longer than the cap", 60, 59, 51},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        console.clear();
        Rod(c.chain);
        rod->RodLineEnd = c.endAt < 0 ? Zorvid::Create("elsewhere")->transform() : nodes[c.endAt];
        rod->InitRod();
        EXPECT_EQ(rod->RodLines().size(), c.expected);
        EXPECT_EQ(rod->GetLineRenderer()->positionCount(), static_cast<int>(c.expected));
        EXPECT_EQ(std::count(console.begin(), console.end(), "Max Line Reach"), c.chain == 60 ? 1 : 0);
    }
    // A start node without children that is not the end: no points.
    rod = Zorvid::Create("bare")->AddComponent<RodController>();
    // The lone start node is itself such a leaf and is dropped, which empties the line. Set-up
    // still completes, and the missing Animator is only logged.
    rod->RodLineStart = Zorvid::Create("lonely")->transform();
    rod->InitRod();
    EXPECT_TRUE(rod->RodLines().empty());
    EXPECT_TRUE(rod->IsInit());
    EXPECT_TRUE(Logged("Rod Animator is Null"));
    EXPECT_FLOAT_EQ(rod->GetLineRenderer()->startWidth, 0.01f);
}

TEST_F(RodTest, TheBlendWeightLaysTheNodesOnTheStraightLineClamped) {
    for (float blend : {0.0f, 1.0f, 1.7f, -0.3f}) {
        SCOPED_TRACE(blend);
        Rod(4);
        rod->InitRod();
        rod->setLineBlend(blend);
        rod->setLineEndPos({8, 0, 0});
        // Taken after InitRod but before the frame: with a weight of 0 or below the nodes must
        // still be here afterwards.
        const std::vector<Vector3> before = Positions();
        Frame(0.05f);
        // The getter gives back the raw 1.7 and -0.3; the clamping shows only in where the nodes
        // lie.
        EXPECT_EQ(rod->getLineBlend(), blend);
        const bool straight = blend >= 1;
        // The rod stands at the origin, so with N = 4 the straight line puts the nodes at x = 0,
        // 2, 4 and 6.
        for (int i = 0; i < 4; ++i) {
            const Vector3 onLine =
                Vector3{8, 0, 0} * (static_cast<float>(i) / 4);  // i/N: the last stops short of E
            ExpectNear(nodes[i]->position(), straight ? onLine : before[i]);
            ExpectNear(rod->GetLineRenderer()->GetPosition(i), nodes[i]->position());
        }
        Object::Destroy(rod->zorvid());
        Frame();
    }
}

TEST_F(RodTest, ANodeMovedToAnotherParentAfterSetUpStillLandsOnTheLine) {
    Rod(4);
    rod->InitRod();
    Transform* elsewhere = Zorvid::Create("elsewhere")->transform();
    elsewhere->SetPosition({0, 5, 0});
    elsewhere->SetLocalScale({2, 2, 2});
    // From here on the parent of node 2 is shifted, scaled by 2 and not node 1, so a pose carried
    // down from node 1 would misplace nodes 2 and 3. They belong at z = 4 and 6.
    nodes[2]->SetParent(elsewhere, true);  // the chain is no longer one line of parents
    rod->setLineBlend(1);
    rod->setLineEndPos({0, 0, 8});
    Frame(0.05f);
    for (int i = 0; i < 4; ++i)
        ExpectNear(nodes[i]->position(), Vector3{0, 0, 8} * (static_cast<float>(i) / 4));
}

// A turned and scaled rod, and nodes that turn or scale part-way down the line: the nodes below
// them must still land on the line, through the parent poses carried down the chain.
TEST_F(RodTest, TurnedAndScaledNodesStillLandOnTheLine) {
    Rod(6);
    rod->transform()->SetPosition({1, 2, 3});
    rod->transform()->SetRotation(OrlaxEngine::Quaternion::Euler(0, 30, 10));
    rod->transform()->SetLocalScale({2, 2, 2});
    // Node 2 turns the nodes under it and node 4 halves the scale for node 5, so each local offset
    // has to be worked out in the frame of its own parent.
    nodes[2]->SetLocalRotation(OrlaxEngine::Quaternion::Euler(45, 0, 0));
    nodes[4]->SetLocalScale({0.5f, 0.5f, 0.5f});
    rod->InitRod();
    rod->setLineBlend(1);
    rod->setLineEndPos({0, 0, 12});
    // Node 0 has a zero local position, so S is the rod's (1, 2, 3). The step is then (-1, -2, 9)
    // / 6, and node 3 belongs half-way at (0.5, 1, 7.5).
    const Vector3 S = nodes[0]->position();
    for (int frame = 0; frame < 2; ++frame) {
        Frame(0.05f);
        for (int i = 0; i < 6; ++i) {
            SCOPED_TRACE(i);
            const Vector3 onLine = S + (Vector3{0, 0, 12} - S) * (static_cast<float>(i) / 6);
            ExpectNear(nodes[i]->position(), onLine);
            ExpectNear(rod->GetLineRenderer()->GetPosition(i), onLine);
        }
    }
}

// The engine's sums term for term: the rod's world matrix carried down nodes that neither turn
// nor scale, the offset from the parent turned back by the inverse. The rod must give these bits
// whether or not its parent turns, and where a coordinate is infinite (0·∞ makes NaN).
TEST_F(RodTest, NodesThatNeitherTurnNorScaleLandOnTheEngineSumsBitForBit) {
    struct Case {
        const char* name;
        Vector3 position, euler, scale, local, end;
        float blend;
        Vector3 thirdLocal;  // of node 3
    } cases[] = {
        {"shifted rod", {1.5f, -2.25f, 3}, {}, {1, 1, 1}, {0, 0.1f, 0}, {0, 0, 20}, 0.5f, {0, 0.1f, 0}},
        {"infinite coordinate", {1, 0, 0}, {}, {1, 1, 1}, {0, 1, 0}, {0, 0, 8}, 0.5f, {0, INFINITY, 0}},
        {"turned and scaled rod", {1, 2, 3}, {0, 30, 10}, {2, 2, 2}, {0, 1, 0}, {4, 0, 9}, 0.75f, {0, 1, 0}},
    };
    // Equal bits; any NaN matches any NaN (which one an operation yields is the compiler's choice).
    auto bits = [](Vector3 v) {
        // Comparing bits tells 0 from -0, and the one pattern used for NaN lets it equal itself,
        // which a float comparison does not allow.
        std::array<std::uint32_t, 3> out{};
        const float f[3] = {v.x, v.y, v.z};
        for (int k = 0; k < 3; ++k)
            out[k] = std::isnan(f[k]) ? 0x7fc00000u : std::bit_cast<std::uint32_t>(f[k]);
        return out;
    };
    // Turns and scales without the shift. The sums are spelled out because float addition is not
    // associative: another order of terms could change the last bit.
    auto apply = [](const OrlaxEngine::Matrix4x4& m, Vector3 v) {
        return Vector3{m.m[0][0] * v.x + m.m[0][1] * v.y + m.m[0][2] * v.z,
                       m.m[1][0] * v.x + m.m[1][1] * v.y + m.m[1][2] * v.z,
                       m.m[2][0] * v.x + m.m[2][1] * v.y + m.m[2][2] * v.z};
    };
    constexpr int N = 6;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rod(N);
        rod->transform()->SetPosition(c.position);
        rod->transform()->SetRotation(OrlaxEngine::Quaternion::Euler(c.euler));
        rod->transform()->SetLocalScale(c.scale);
        // Carries the local positions across frames: the loop below overwrites them with the laid
        // ones, from which the next frame starts.
        std::vector<Vector3> local(N, c.local);
        local[3] = c.thirdLocal;
        for (int i = 0; i < N; ++i) nodes[i]->SetLocalPosition(local[i]);
        rod->InitRod();
        rod->setLineBlend(c.blend);
        rod->setLineEndPos(c.end);
        for (int frame = 0; frame < 3; ++frame) {
            // As no node turns or scales, the rod's 3x3 part serves every parent in the chain, and
            // only the shift t changes.
            const OrlaxEngine::Matrix4x4 world = rod->transform()->localToWorldMatrix();
            const OrlaxEngine::Matrix4x4 inverse = world.inverse();
            Vector3 t{world.m[0][3], world.m[1][3], world.m[2][3]};
            const Vector3 S = world.MultiplyPoint3x4(local[0]);
            std::vector<Vector3> points(N);
            // In the first frame of the infinite row, S is (1, 1, 0) and node 0 stays there. Node
            // 1 has P = (1, 2, 0) and T = S + (-1, -1, 8) / 6 = (0.833, 0.833, 1.333), so half-way
            // gives (0.917, 1.417, 0.667), stored as the offset (-0.083, 0.417, 0.667). Node 3
            // then multiplies 0 by INFINITY, and t hands the NaN on to nodes 4 and 5.
            for (int i = 0; i < N; ++i) {
                const Vector3 P = apply(world, local[i]) + t;
                const Vector3 T = S + (c.end - S) * (static_cast<float>(i) / N);
                points[i] = P + (T - P) * c.blend;
                local[i] = apply(inverse, points[i] - t);
                // Taken from the stored offset and not from points[i]: the trip through the
                // inverse rounds, and the next node hangs from where its parent is stored. The
                // renderer still gets points[i].
                t = apply(world, local[i]) + t;
            }
            Frame(0.05f);
            for (int i = 0; i < N; ++i) {
                SCOPED_TRACE(i);
                EXPECT_EQ(bits(nodes[i]->localPosition()), bits(local[i]));
                EXPECT_EQ(bits(rod->GetLineRenderer()->GetPosition(i)), bits(points[i]));
            }
        }
        Object::Destroy(rod->zorvid());
        Frame();
    }
}

TEST_F(RodTest, TrailingPointsLagMostInTheMiddleOfASlackLine) {
    EXPECT_FLOAT_EQ(RodController::GetPhysicLineWeight(0.2f), 0.4f);
    EXPECT_FLOAT_EQ(RodController::GetPhysicLineWeight(0.5f), 1.0f);
    EXPECT_FLOAT_EQ(RodController::GetPhysicLineWeight(1.0f), 0.0f);
    Rod(5);
    rod->UsePhysic = true;
    rod->InitRod();
    rod->setLineBlend(1);
    rod->setLineEndPos({0, 0, 10});
    const float dt = 0.05f;  // PhysicSpeed 2: dt·speed = 0.1
    Frame(dt);               // the renderer's points start at the origin
    // The factors fit 1 - weight + 0.1, with node i at i/5 of the line: node 1 weighs 0.4 and gets
    // 0.7, nodes 2 and 3 weigh 0.8 and get 0.3. Node 1 at z = 2 thus has its point drawn at 1.4.
    // The last point follows outright.
    const float k[] = {1, 0.7f, 0.3f, 0.3f, 1};
    for (int i = 0; i < 5; ++i)
        ExpectNear(rod->GetLineRenderer()->GetPosition(i), nodes[i]->position() * k[i]);

    rod->SetLineTensionValue(1);  // taut: no lag
    Frame(dt);
    for (int i = 0; i < 5; ++i) ExpectNear(rod->GetLineRenderer()->GetPosition(i), nodes[i]->position());
}

TEST_F(RodTest, TensionMovesByItsSpeedPerSecondWithinZeroAndOne) {
    Rod(2);
    // The frame supplies the delta time that SetLineTension scales by; InitRod is not needed for
    // this.
    Frame(0.05f);  // LineTensionSpeed 10: 0.5 per call
    rod->SetLineTension(true);
    EXPECT_FLOAT_EQ(rod->LineTension, 0.5f);
    rod->SetLineTension(true);
    rod->SetLineTension(true);
    EXPECT_FLOAT_EQ(rod->LineTension, 1.0f);
    // The third call up was held at 1, so one step down lands on 0.5 and not on 1.
    rod->SetLineTension(false);
    EXPECT_FLOAT_EQ(rod->LineTension, 0.5f);
    rod->SetLineTensionValue(-3);
    EXPECT_FLOAT_EQ(rod->LineTension, 0.0f);
    rod->SetLineTensionValue(7);
    EXPECT_FLOAT_EQ(rod->LineTension, 1.0f);
}

TEST_F(RodTest, TheBendApproachesTheReelStateAndReachesTheAnimator) {
    Rod(2);
    auto* animator = rod->zorvid()->AddComponent<OrlaxEngine::Animator>();
    rod->InitRod();
    EXPECT_EQ(rod->RodAnimator.Get(), animator);
    rod->SetReelState(1);
    Frame(0.1f);  // ReelStateSpeed 5: half the way per 0.1 s
    EXPECT_FLOAT_EQ(rod->CurrentReelStateValue(), 0.5f);
    Frame(0.5f);  // clamped to the whole way
    EXPECT_FLOAT_EQ(rod->CurrentReelStateValue(), 1.0f);
    EXPECT_FLOAT_EQ(animator->GetFloat("Blend"), 1.0f);
}

TEST_F(RodTest, AShakeCountsDownOncePerFrameAndTurnsTheShakePart) {
    Rod(2);
    rod->InitRod();
    rod->Shake();
    int frames = 0;
    // The shake starts at 4 and loses 0.01 a frame, hence about 400 frames; rounding may shift
    // that by one. The cap ends the loop if the count never gets to 0.
    while (rod->TempShakeIntensity() > 0 && frames < 1000) {
        Frame(0.5f);  // not scaled by time
        ++frames;
    }
    EXPECT_NEAR(frames, 400, 1);

    Transform* shaker = Zorvid::Create("shaker")->transform();
    rod->transformShake = shaker;
    OrlaxEngine::InputFrame keyS;
    // The first shake has run out, so 3.99 after one frame shows that a held S starts a new one.
    keyS.keysHeld = {OrlaxEngine::KeyCode::S};
    OrlaxEngine::Input::Feed(keyS);
    Frame();
    // Input is global and outlives this test, so the key is let go again.
    OrlaxEngine::Input::Feed({});
    EXPECT_FLOAT_EQ(rod->TempShakeIntensity(), 4 - 0.01f);
    Vector3 e = shaker->localEulerAngles();
    // Brings an angle given as 359.7 back to -0.3, so that the bounds work on both sides of zero.
    auto signedAngle = [](float a) { return a > 180 ? a - 360 : a; };
    EXPECT_LE(std::fabs(signedAngle(e.x)), 0.4f + 1e-3f);
    EXPECT_LE(std::fabs(signedAngle(e.y)), 0.4f + 1e-3f);
    EXPECT_LE(std::fabs(signedAngle(e.z)), 4.0f + 1e-3f);
}

TEST_F(RodTest, LookAtWeightsScaleByTheirFactorsAndClearLeavesThem) {
    Rod(2);
    std::vector<LookAtConstraint*> constraints;
    for (int i = 0; i < 5; ++i) {
        constraints.push_back(nodes[0]->zorvid()->AddComponent<LookAtConstraint>());
        rod->LookAtConstrains.emplace_back(constraints.back());
    }
    rod->InitRod();
    rod->InitRod();  // a second set-up adds the target once only
    for (auto* c : constraints) {
        ASSERT_EQ(c->sourceCount(), 1);
        EXPECT_EQ(c->GetSource(0).sourceTransform.Get(), rod->transformLookAt.Get());
        EXPECT_EQ(c->GetSource(0).weight, 1);
    }
    EXPECT_EQ(rod->transformLookAt->zorvid()->name(), "RodLookat");
    rod->SetRodLookAtWeight(0.5f);
    // Half of the factors 0.1, 0.22, 0.45, 0.75 and 1, one for each constraint in list order.
    const float expected[] = {0.05f, 0.11f, 0.225f, 0.375f, 0.5f};
    for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(constraints[i]->weight, expected[i]);
    rod->AddRodLookAtWeight(0.8f);
    EXPECT_FLOAT_EQ(rod->GetLookAtWeight(), 1.0f);
    EXPECT_FLOAT_EQ(constraints[0]->weight, 0.1f);
    // Resets the stored weight alone; the constraints keep what they were last given.
    rod->ClearLookAtWeight();
    EXPECT_EQ(rod->GetLookAtWeight(), 0);
    EXPECT_FLOAT_EQ(constraints[0]->weight, 0.1f);

    rod->LookAtConstraintWeight = {0.5f, 0.5f};  // fewer factors than constraints
    rod->SetRodLookAtWeight(0.4f);
    // Constraint 1 has the factor 0.5 and gets 0.2; constraint 4 is past the end of the factors
    // and takes the weight whole.
    EXPECT_FLOAT_EQ(constraints[1]->weight, 0.2f);
    EXPECT_FLOAT_EQ(constraints[4]->weight, 0.4f);
    rod->SetLookAtEnable(false);
    EXPECT_FALSE(constraints[3]->constraintActive);

    rod->setLineEndPos({1, 2, 3});
    ExpectNear(rod->transformLookAt->position(), {1, 2, 3});
    // A Ref reads as null once its object is destroyed, which a raw pointer could not show.
    const OrlaxEngine::Ref<Zorvid> target = rod->transformLookAt->zorvid();
    Object::Destroy(rod->zorvid());
    Frame();
    EXPECT_EQ(target.Get(), nullptr);  // the rod's own target goes with it
}

TEST_F(RodTest, SetUpSurvivesRepeatsEarlyEndPositionsAndRepeatedBoneNames) {
    Rod(3);
    rod->setLineEndPos({5, 0, 0});  // before InitRod and without a target of its own
    EXPECT_EQ(rod->getLineEndPos(), (Vector3{5, 0, 0}));
    Transform* a = Zorvid::Create("Hand_L")->transform();
    Transform* twin = Zorvid::Create("Hand_L")->transform();
    Transform* b = Zorvid::Create("Hand_R")->transform();
    // Two bones share a name: the dictionary keeps the first and leaves the twin out.
    rod->handBones = {a, twin, b};
    rod->InitRod();
    rod->InitRod();
    EXPECT_TRUE(rod->IsInit());
    EXPECT_EQ(rod->RodLines().size(), 3u);
    ASSERT_EQ(rod->handBoneDict.size(), 2u);
    EXPECT_EQ(rod->handBoneDict.at("Hand_L").Get(), a);
    // Set-up puts the end position back to zero, so the (5, 0, 0) given before it is lost.
    EXPECT_EQ(rod->getLineEndPos(), Vector3::zero());

    rod->setLineEndPos({0, 0, 7});
    // The calls are recorded globally; clearing them first makes the indices below count this draw
    // alone.
    OrlaxEngine::Gizmos::ClearCalls();
    player.DrawGizmos();
    const auto& calls = OrlaxEngine::Gizmos::calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[1].kind, "DrawWireSphere");
    EXPECT_EQ(calls[1].from, (Vector3{0, 0, 7}));
    EXPECT_EQ(calls[1].radius, 0.5f);
    EXPECT_EQ(calls[1].color, (Color{0, 1, 1, 1}));
    EXPECT_EQ(calls[2].kind, "DrawLine");
    EXPECT_EQ(calls[2].color, Color::blue());
    OrlaxEngine::Gizmos::ClearCalls();
}

TEST_F(RodTest, TheLineColourAndAlphaShareOneMaterialAndKeepTheTint) {
    Rod(2);
    rod->InitRod();
    RodController* first = rod;
    Rod(2);
    rod->InitRod();
    auto material = rod->GetLineRenderer()->sharedMaterial();
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material, first->GetLineRenderer()->sharedMaterial());
    first->SetLineColor({1, 0, 0, 1});
    EXPECT_EQ(material->GetColor("_TintColor_MainTex"), (Color{1, 0, 0, 1}));
    rod->SetLineAlpha(0.25f);  // fades the tint that SetLineColor gave, not the main colour
    EXPECT_EQ(material->GetColor("_TintColor_MainTex"), (Color{1, 0, 0, 0.25f}));
    rod->SetLineAlpha(3);
    EXPECT_EQ(material->GetColor("_TintColor_MainTex").a, 1.0f);
    // The material is shared, so the red would otherwise stay on for the other rods.
    first->SetLineColor(Color::white());
    rod->SetLineRendererEnable(false);
    EXPECT_FALSE(rod->GetLineRenderer()->enabled());
}

TEST_F(RodTest, SmoothCurvesRunFromTheFirstToTheLastPoint) {
    using Gameplay::LineSmooth;
    const std::vector<Vector3> three{{0, 0, 0}, {1, 2, 0}, {2, 0, 0}};
    // Three points times a smoothness of 2 make 6 samples at t = i/5. At t = 0.4 the middle point
    // weighs 0.48 and the last 0.16, giving x = 0.48 + 0.32 and y = 0.96.
    const auto curve = LineSmooth::MakeSmoothCurve(three, 2);
    ASSERT_EQ(curve.size(), 6u);
    EXPECT_EQ(curve.front(), three.front());
    EXPECT_EQ(curve.back(), three.back());
    ExpectNear(curve[2], {0.8f, 0.96f, 0});  // t = 0.4 on the quadratic
    EXPECT_EQ(LineSmooth::MakeSmoothCurve({{3, 4, 5}}, 3), (std::vector<Vector3>(3, Vector3{3, 4, 5})));
    struct Case {
        float smoothness;
        std::size_t points;
    };
    // The smoothness is rounded to a whole factor, halves to the even side (2.5 to 2, 3.5 to 4),
    // and kept between 1 and 1024; NaN counts as 1.
    for (Case c : {Case{2.5f, 6}, Case{3.5f, 12}, Case{0.2f, 3}, Case{-4, 3}, Case{std::nanf(""), 3},
                   Case{1e9f, 3072}})
        EXPECT_EQ(LineSmooth::MakeSmoothCurve(three, c.smoothness).size(), c.points) << c.smoothness;
    EXPECT_TRUE(LineSmooth::MakeSmoothCurve({}, 2).empty());
    // A polyline too long for the step budget is refused with an error, not worked through.
    const std::vector<Vector3> longLine(30000, Vector3{1, 2, 3});
    // Pairing 30000 output points with 30000 input points alone makes 900000000, far past the
    // budget.
    EXPECT_TRUE(LineSmooth::MakeSmoothCurve(longLine, 1).empty());
    EXPECT_TRUE(
        Logged("LineSmooth.MakeSmoothCurve refused: 30000 points at smoothness 1 exceed 268435456 steps"));
    // As many points as a capped chain gives must still pass at a smoothness of 64.
    EXPECT_EQ(LineSmooth::MakeSmoothCurve(std::vector<Vector3>(51, Vector3{1, 2, 3}), 64).size(), 51u * 64);
}

TEST_F(RodTest, BattleHelperTipsForcesAndDashes) {
    using Gameplay::BattleHelper;
    // The angle is measured from +z towards +x: x = 3 sin 90 and z = 3 cos 90.
    ExpectNear(BattleHelper::GetRodTipPosXZ(90, 3), {3, 0, 0});
    ExpectNear(BattleHelper::GetRodTipPosXZ(-30, 2), {-1, 0, 1.7320508f});
    ExpectNear(BattleHelper::GetRodTipPosXY2(45, 2), {2, 0, 2});
    ExpectNear(BattleHelper::GetDashForceDir(180), {0, 0, -1});
    Vector3 dir{9, 9, 9};
    float value = -1;
    // The position is the tip itself up to rounding, so the direction must be exactly zero and not
    // a unit vector made of noise.
    BattleHelper::GetRodForceByPosAngle({3, 0, 0}, 90, 3, dir, value);
    EXPECT_EQ(dir, Vector3::zero());
    EXPECT_NEAR(value, 0, 1e-5f);
    BattleHelper::GetRodForceByPosAngle({0, 0, -4}, 0, 2, dir, value);
    ExpectNear(dir, {0, 0, 1});
    EXPECT_FLOAT_EQ(value, 6);
    BattleHelper::GetRodForceByPosAngle2({2, 0, 0}, 45, 2, dir, value);
    ExpectNear(dir, {0, 0, 1});
    EXPECT_FLOAT_EQ(value, 2);
}

TEST_F(RodTest, HandsTakeTheRodsBonesByNameAndFishFindTheirMouth) {
    Rod(2);
    for (const char* name : {"Finger", "Palm"})
        rod->handBones.emplace_back(Zorvid::Create(name)->transform());
    rod->InitRod();
    Zorvid* hand = Zorvid::Create("hand");
    // While the hand is inactive Awake does not run by itself, so SMR can be set first and Awake
    // called by hand.
    hand->SetActive(false);
    auto* smr = hand->AddComponent<OrlaxEngine::SkinnedMeshRenderer>();
    for (const char* name : {"Palm", "Thumb", "Finger"})
        smr->bones.emplace_back(Zorvid::Create(name)->transform());
    auto* info = hand->AddComponent<Gameplay::HandInfo>();
    info->SMR = smr;
    info->Awake();
    info->SetBonesByController(rod);
    ASSERT_EQ(smr->bones.size(), 2u);
    // The renderer's order of names is kept, not the rod's, and Thumb, which the rod lacks, is
    // dropped.
    EXPECT_EQ(smr->bones[0].Get(), rod->handBoneDict.at("Palm").Get());
    EXPECT_EQ(smr->bones[1].Get(), rod->handBoneDict.at("Finger").Get());
    EXPECT_FALSE(info->IsBoneEmpty());
    info->SetBones({});
    EXPECT_TRUE(info->IsBoneEmpty());

    Zorvid* fish = Zorvid::Create("fish");
    fish->SetActive(false);
    std::vector<Transform*> body = Chain(3, fish->transform());
    // The name has to be in place before SetActive(true), when the search runs.
    body.back()->zorvid()->SetName("HH_mouth");
    auto* fishInfo = fish->AddComponent<Gameplay::FishInfo>();
    fish->SetActive(true);  // created: finds its mouth
    EXPECT_EQ(fishInfo->TransMouth.Get(), body.back());
}
