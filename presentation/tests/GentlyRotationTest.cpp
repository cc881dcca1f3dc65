/*
 * Drives the drag rotators with made-up touch notices and reads the result back from their
 * transforms. The notices are dispatched statically, so no rotator is called directly and a rig
 * left alive from an earlier case would hear them too. Order matters within a test: a touch down
 * opens the drag, moves turn the rig, and the lift ends the drag and may leave inertia and a
 * return to the start. Those last two need frames to pass, which is why most tests step the player
 * after the lift.
 */
#include <cmath>

#include "core/events/GameEventManager.h"
#include "engine/objects/Transform.h"
#include "presentation/input/GentlyRotation.h"
#include "presentation/tests/TouchFixture.h"

namespace touchtest {
namespace {

using Framework::Utils::OrlaxEx::GentlyRotation;
using Framework::Utils::OrlaxEx::NBGGentlyRotation;
using OrlaxEngine::Quaternion;
using OrlaxEngine::Vector3;

// Euler angles may come back as 359 where a test wants -1. fmod keeps the sign of its input, so
// -10 first becomes 350 and then -10 again; the result lies above -180 and up to 180.
float Signed(float deg) {
    float a = std::fmod(deg, 360.0f);
    if (a < 0) a += 360.0f;
    return a > 180 ? a - 360 : a;
}

class GentlyRotationTest : public TouchTest {
protected:
    static void Send(std::string_view name) {
        NotiCenter::DispatchStatic<int, Vector2>(name, 0, Vector2(), true);
    }
    static void Down() { Send(FrameworkNotis::SCREEN_TOUCH_DOWN); }
    static void Up() { Send(FrameworkNotis::SCREEN_TOUCH_UP_IGNORE_UI); }
    static void Move(Vector2 delta) {
        NotiCenter::DispatchStatic<int, Vector2, Vector2>(FrameworkNotis::SCREEN_TOUCH_MOVE, 0, Vector2(),
                                                          delta, true);
    }
    // The object is inactive while the component is added and set runs, so the start rotation and
    // the settings are in place before the rotator first becomes active.
    GentlyRotation* Rotator(Quaternion start = Quaternion::identity(),
                            std::function<void(GentlyRotation&)> set = {}) {
        OrlaxEngine::Zorvid* z = OrlaxEngine::Zorvid::Create("rig");
        z->transform()->SetRotation(start);
        z->SetActive(false);
        auto* g = z->AddComponent<GentlyRotation>();
        if (set) set(*g);
        z->SetActive(true);
        return g;
    }
    static Vector3 Angles(GentlyRotation* g) {
        const Vector3 e = g->transform()->eulerAngles();
        return {Signed(e.x), Signed(e.y), Signed(e.z)};
    }
};

// Fixes the scale at 0.01 degrees per pixel: 100 pixels right give a yaw of -1, 100 pixels up the
// vertical axis a pitch of 1.
TEST_F(GentlyRotationTest, HundredPixelsRightYawsOneDegreeLeft) {
    GentlyRotation* g = Rotator();
    Move({100, 0});  // not dragging
    EXPECT_NEAR(Angles(g).y, 0, 1e-4f);
    Down();
    Move({100, 0});
    EXPECT_NEAR(Angles(g).y, -1, 1e-3f);
    EXPECT_NEAR(Angles(g).x, 0, 1e-3f);
    Move({0, 100});  // a vertical drag pitches
    EXPECT_NEAR(Angles(g).x, 1, 1e-2f);
    Send(FrameworkNotis::SCREEN_TOUCH_DOWN_IGNORE_UI);  // a touch on the interface changes nothing
    EXPECT_TRUE(g->dragging());
    Up();
    EXPECT_FALSE(g->dragging());
}

TEST_F(GentlyRotationTest, DragStopsAtTheLimits) {
    // A drag of -3000 pixels asks for 30 degrees. The soft range is 10 and the factor 1.1 puts the
    // hard limit at 11; with elasticity 0 the factor ends up as 1, so the yaw stops at 10.
    struct Case {
        const char* what;
        std::function<void(GentlyRotation&)> set;
        Vector2 drag;    // pixels, in one move
        Vector3 expect;  // pitch, yaw, roll after it
        float factor;    // elasticityMaxAngleFactor afterwards
    } cases[] = {
        {"defaults: the hard yaw limit", {}, {-3000, 0}, {0, 11, 0}, 1.1f},
        {"no elasticity: the soft range",
         [](GentlyRotation& g) { g.elasticity = 0; },
         {-3000, 0},
         {0, 10, 0},
         1},
        {"a zero pitch range pins the pitch",
         [](GentlyRotation& g) { g.maxXAngle = 0; },
         {0, 2000},
         {0, 0, 0},
         1.1f},
        {"starting roll kept", {}, {-300, 0}, {0, 3, 0}, 1.1f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GentlyRotation* g = Rotator(Quaternion::identity(), c.set);
        Down();
        Move(c.drag);
        const Vector3 a = Angles(g);
        EXPECT_NEAR(a.x, c.expect.x, 1e-3f);
        EXPECT_NEAR(a.y, c.expect.y, 1e-3f);
        EXPECT_NEAR(a.z, c.expect.z, 1e-3f);
        EXPECT_FLOAT_EQ(g->elasticityMaxAngleFactor, c.factor);
        Up();
        // The rig has to go at once, since it would also hear the next case's notices.
        OrlaxEngine::Object::DestroyImmediate(g->zorvid());
    }
    // From a rolled start the roll stays while the yaw is limited around the starting yaw.
    GentlyRotation* g = Rotator(Quaternion::Euler(0, 30, 15));
    Down();
    Move({-3000, 0});
    // The limit is measured from the starting yaw: 30 + 11 = 41.
    EXPECT_NEAR(Angles(g).y, 41, 1e-2f);
    EXPECT_NEAR(Angles(g).z, 15, 1e-2f);
}

TEST_F(GentlyRotationTest, InertiaKeepsTheLastMoveOnlyRightAfterItAndFades) {
    struct Case {
        int restFrames;  // frames between the last move and the lift
        bool coasts;
    } cases[] = {{0, true}, {1, true}, {12, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.restFrames);
        GentlyRotation* g = Rotator();
        Down();
        Move({40, 0});  // 0.4 degrees
        for (int i = 0; i < c.restFrames; ++i) Frame();
        Up();
        EXPECT_EQ(g->damping(), c.coasts);
        float last = g->lastDeltaPos().magnitude();
        int frames = 0;
        // The cap of 200 frames turns a fade that never ends into a failed check instead of a
        // hang.
        for (; g->damping() && frames < 200; ++frames) {
            Frame();
            EXPECT_LE(g->lastDeltaPos().magnitude(), last);
            last = g->lastDeltaPos().magnitude();
        }
        EXPECT_LT(frames, 200);
        for (int i = 0; i < 120; ++i) Frame();  // then back to the start
        EXPECT_LT(Quaternion::Angle(g->transform()->rotation(), Quaternion::identity()), 0.05f);
        OrlaxEngine::Object::DestroyImmediate(g->zorvid());
    }
}

// These settings shrink the overshoot band, or the range itself, to zero width. Dividing by such a
// width would give NaN or infinity, so each frame is checked for finite numbers.
TEST_F(GentlyRotationTest, WithoutABandTheBrakeAndTheSpringKeepTheAnglesValid) {
    struct Case {
        std::function<void(GentlyRotation&)> set;
        bool coasts;  // inside a range nothing is braked, so the inertia goes on
    } cases[] = {
        {[](GentlyRotation& g) { g.elasticityMaxAngleFactor = 1; }, true},
        {[](GentlyRotation& g) { g.elasticity = 0; }, true},
        {[](GentlyRotation& g) { g.maxXAngle = g.maxYAngle = 0; }, false},
    };
    for (const Case& c : cases) {
        GentlyRotation* g = Rotator(Quaternion::identity(), c.set);
        Down();
        Move({-200, 100});  // inside the soft range where there is one: no overshoot
        Up();
        Frame();
        EXPECT_EQ(g->lastDeltaPos().magnitude() > 1.5f, c.coasts) << g->lastDeltaPos().magnitude();
        for (int i = 0; i < 200; ++i) {
            Frame();
            const Vector3 a = Angles(g);
            ASSERT_TRUE(std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(a.z)) << i;
            ASSERT_TRUE(std::isfinite(g->lastDeltaPos().x));
        }
        EXPECT_LT(Quaternion::Angle(g->transform()->rotation(), Quaternion::identity()), 1.0f);
        OrlaxEngine::Object::DestroyImmediate(g->zorvid());
    }
}

TEST_F(GentlyRotationTest, PastTheSoftRangeItSpringsBack) {
    GentlyRotation* g = Rotator();
    // Turns off the return to the start, so the rig should come to rest at the soft limit of 10
    // and not at 0.
    g->LerpSpeed = 0;  // the spring alone
    Down();
    Move({-1050, 0});  // 10.5 degrees: past the soft 10, inside the hard 11
    EXPECT_NEAR(Angles(g).y, 10.5f, 1e-3f);
    Up();  // coasts into the hard limit, then the spring pulls it back to the soft one
    Frame();
    EXPECT_NEAR(Angles(g).y, 11, 0.05f);
    EXPECT_FALSE(g->damping());
    float last = Angles(g).y;
    for (int i = 0; i < 300; ++i) {
        Frame();
        // The angle may only fall from frame to frame, apart from rounding, so a spring that
        // swings back fails here.
        EXPECT_LE(Angles(g).y, last + 1e-4f);
        last = Angles(g).y;
    }
    EXPECT_NEAR(last, 10, 0.02f);
}

TEST_F(GentlyRotationTest, TutorialVariantTurnsOnLeftwardDragsAndReportsOnce) {
    GentlyRotation* scene = Rotator();
    // Created after the scene's rig, because the tutorial component picks up that rig's transform
    // by itself, as the next check shows.
    OrlaxEngine::Zorvid* z = OrlaxEngine::Zorvid::Create("guide");
    auto* nbg = z->AddComponent<NBGGentlyRotation>();
    ASSERT_EQ(nbg->m_CameraTrans.Get(), scene->transform());
    scene->SetEnabled(false);  // the camera rig is turned by the tutorial alone
    int reports = 0;
    GameEventHandler onSlide([&](const Framework::ValueArray& a) {
        EXPECT_TRUE(a.empty());
        ++reports;
    });
    GameEventManager::Instance().RegisterEvent("UI_NEWBIE_GUIDE_MAINSTAGE_SLIDE", onSlide);
    auto yaw = [&] { return Signed(scene->transform()->eulerAngles().y); };
    Send(FrameworkNotis::SCREEN_TOUCH_DOWN_IGNORE_UI);
    Move({300, 0});  // rightward: nothing
    EXPECT_NEAR(yaw(), 0, 1e-4f);
    // Here 100 pixels give 0.5 degrees, so ten moves reach 5. The next 44 pixels add 0.22, and 2
    // more make 5.23, past the mark.
    for (int i = 0; i < 10; ++i) Move({-100, 0});  // 0.5 degrees each, to the right
    EXPECT_NEAR(yaw(), 5, 1e-3f);
    EXPECT_EQ(reports, 0);
    Move({-44, 0});  // 5.22, just short of 5.225
    EXPECT_EQ(reports, 0);
    Move({-2, 0});
    EXPECT_EQ(reports, 1);
    // This would add another 0.5 degrees; the yaw staying at 5.23 shows the drag is ignored after
    // the report.
    Move({-100, 0});  // no longer listening
    EXPECT_EQ(reports, 1);
    EXPECT_NEAR(yaw(), 5.23f, 1e-3f);
    // The handler refers to local variables while the event manager is a shared instance, so it
    // must be removed before the test returns.
    GameEventManager::Instance().RemoveEvent("UI_NEWBIE_GUIDE_MAINSTAGE_SLIDE", onSlide);
}

}  // namespace
}  // namespace touchtest
