/*
 * Plays scripted finger frames into a live ScreenToucher and compares the recorded notification
 * lines in exact order. Each Touches call delivers the fingers of one frame, and OverUI, set
 * before it, decides whether that frame counts as on the interface. The toucher remembers a down
 * record and a last position per finger, so the lines expected from a frame depend on the frames
 * before it. The last test adds a transponder that passes notifications on to the GameEventManager
 * bus.
 */
#include "core/events/GameEventManager.h"
#include "presentation/tests/TouchFixture.h"

namespace touchtest {
namespace {

using Framework::Utils::OrlaxEx::ScreenToucher;
using Framework::Utils::OrlaxEx::ScreenToucherTransponder;
using Lines = std::vector<std::string>;
constexpr auto B = TouchPhase::Began, S = TouchPhase::Stationary, M = TouchPhase::Moved,
               E = TouchPhase::Ended, C = TouchPhase::Canceled;

class ScreenToucherTest : public TouchTest {
protected:
    // The recorder subscribes here, ahead of listeners that a test adds in its body, and the
    // transponder test relies on that order.
    ScreenToucherTest() {
        toucher = OrlaxEngine::Zorvid::Create("toucher")->AddComponent<ScreenToucher>();
        Record();
    }
    ScreenToucher* toucher = nullptr;
};

// A began frame reports nothing by itself: the down goes out on the next stationary or moved
// frame, at that frame's position. So a tap with no frame in between gets an up but neither down
// nor click. The IGNORE_UI lines appear whatever the overlap; the plain ones need the finger off
// the interface in that frame, and a plain CLICK needs it at both down and up.
TEST_F(ScreenToucherTest, PhasesOfOneFingerOnAndOffTheInterface) {
    struct Step {
        TouchPhase phase;
        Vector2 pos;
        bool overUI;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        Lines expect;
    } cases[] = {
        {"a tap seen only as began and ended",
         {{B, {5, 5}, false}, {E, {5, 5}, false}},
         {"UP_IGNORE_UI 0 5,5", "UP 0 5,5"}},
        {"the same tap on a button", {{B, {5, 5}, true}, {E, {5, 5}, true}}, {"UP_IGNORE_UI 0 5,5"}},
        {"a rest and a lift off UI",
         {{B, {5, 5}, false}, {S, {5, 5}, false}, {S, {6, 5}, false}, {E, {7, 5}, false}},
         {"DOWN_IGNORE_UI 0 5,5", "DOWN 0 5,5", "UP_IGNORE_UI 0 7,5", "UP 0 7,5", "CLICK_IGNORE_UI 0 7,5",
          "CLICK 0 7,5"}},
        {"already moving in its first recorded frame",
         {{B, {5, 5}, false}, {M, {8, 5}, false}, {M, {10, 9}, false}},
         {"DOWN_IGNORE_UI 0 8,5", "DOWN 0 8,5", "MOVE 0 8,5 d0,0", "MOVE 0 10,9 d2,4"}},
        {"down on a button, slid off",
         {{B, {5, 5}, true}, {S, {5, 5}, true}, {M, {9, 5}, false}, {E, {9, 5}, false}},
         {"DOWN_IGNORE_UI 0 5,5", "MOVE 0 9,5 d4,0", "UP_IGNORE_UI 0 9,5", "UP 0 9,5",
          "CLICK_IGNORE_UI 0 9,5"}},
        {"down off UI, lifted over a button",
         {{B, {5, 5}, false}, {S, {5, 5}, false}, {E, {5, 5}, true}},
         {"DOWN_IGNORE_UI 0 5,5", "DOWN 0 5,5", "UP_IGNORE_UI 0 5,5", "CLICK_IGNORE_UI 0 5,5"}},
        // A cancelled touch says nothing, yet the next touch of that finger starts afresh.
        {"cancelled, then the finger id comes back",
         {{B, {5, 5}, false},
          {S, {5, 5}, false},
          {C, {5, 5}, false},
          {B, {100, 100}, false},
          {M, {103, 100}, false},
          {E, {104, 100}, false}},
         {"DOWN_IGNORE_UI 0 5,5", "DOWN 0 5,5", "DOWN_IGNORE_UI 0 103,100", "DOWN 0 103,100",
          "MOVE 0 103,100 d0,0", "UP_IGNORE_UI 0 104,100", "UP 0 104,100", "CLICK_IGNORE_UI 0 104,100",
          "CLICK 0 104,100"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Down records and last positions would leak into the next case through a shared toucher.
        // The old one goes at once, so that it can't answer the next touches alongside its
        // successor.
        OrlaxEngine::Object::DestroyImmediate(toucher->zorvid());
        toucher = OrlaxEngine::Zorvid::Create("toucher")->AddComponent<ScreenToucher>();
        lines.clear();
        for (const Step& s : c.steps) {
            OverUI(0, s.overUI);
            Touches({Finger(0, s.pos, s.phase)});
        }
        EXPECT_EQ(lines, c.expect);
    }
}

// The limit includes 200 itself: 10,10 gives 100 + 100 = 200 and clicks, while 10,10.0005 gives
// about 200.01 and doesn't. One finger serves all cases, since its lift ends the down record and
// the next stationary frame starts a new one at 0,0.
TEST_F(ScreenToucherTest, ClickIsAtMostTwoHundredSquaredPixelsFromTheDown) {
    struct Case {
        Vector2 end;
        bool click;
    } cases[] = {{{10, 10}, true}, {{10, 10.0005f}, false}, {{-10, -10}, true}, {{0, 14.15f}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(Xy(c.end));
        lines.clear();
        Touches({Finger(3, {0, 0}, S)});
        Touches({Finger(3, c.end, E)});
        const bool clicked = std::find(lines.begin(), lines.end(), "CLICK 3 " + Xy(c.end)) != lines.end();
        EXPECT_EQ(clicked, c.click);
        // CLICK and CLICK_IGNORE_UI share this prefix, so an accepted click counts as two lines.
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [](const std::string& l) { return l.starts_with("CLICK"); }),
                  c.click ? 2 : 0);
    }
}

// Each delta is taken from the finger's own last position: finger 2 goes from 52 to 60 and reports
// 8, whatever finger 1 did. Its click distance is measured from 52,50, where the down was
// reported, not from 50,50, where it began.
TEST_F(ScreenToucherTest, TwoFingersAreTrackedApart) {
    Touches({Finger(1, {0, 0}, B), Finger(2, {50, 50}, B)});
    Touches({Finger(1, {0, 0}, S), Finger(2, {52, 50}, M)});
    Touches({Finger(1, {3, 0}, M), Finger(2, {60, 50}, M)});
    Touches({Finger(1, {3, 1}, E), Finger(2, {60, 50}, S)});
    Touches({Finger(2, {70, 50}, E)});  // 18 px from its down: no click
    EXPECT_EQ(lines, (Lines{"DOWN_IGNORE_UI 1 0,0", "DOWN 1 0,0", "DOWN_IGNORE_UI 2 52,50", "DOWN 2 52,50",
                            "MOVE 2 52,50 d0,0", "MOVE 1 3,0 d3,0", "MOVE 2 60,50 d8,0", "UP_IGNORE_UI 1 3,1",
                            "UP 1 3,1", "CLICK_IGNORE_UI 1 3,1", "CLICK 1 3,1", "UP_IGNORE_UI 2 70,50",
                            "UP 2 70,50"}));
}

TEST_F(ScreenToucherTest, NotificationsComeFromThePoolFrameAfterFrame) {
    using Framework::Utils::OrlaxEx::TouchMoveNotification;
    using Framework::Utils::OrlaxEx::TouchNotification;
    // Emptied first: what the pools hold afterwards came back from this toucher's dispatches.
    while (TouchNotification::PooledCount() > 0) TouchNotification::Create("", 0, {}, true);
    while (TouchMoveNotification::PooledCount() > 0) TouchMoveNotification::Create("", 0, {}, {}, true);
    // One whole gesture fills both pools: the moved frame sends a down and a move, the lift an up
    // and a click.
    Touches({Finger(0, {0, 0}, M)});
    Touches({Finger(0, {0, 0}, E)});
    const std::size_t touches = TouchNotification::PooledCount(),
                      moves = TouchMoveNotification::PooledCount();
    EXPECT_GT(touches, 0u);
    EXPECT_GT(moves, 0u);
    // The twenty frames hold four gestures of four moves and a lift. A notification not given back
    // after its dispatch would lower a count, and a newly made one given back would raise it.
    for (int i = 0; i < 20; ++i) {
        Touches({Finger(0, {1.0f * i, 0}, i % 5 == 4 ? E : M)});
        EXPECT_EQ(TouchNotification::PooledCount(), touches);
        EXPECT_EQ(TouchMoveNotification::PooledCount(), moves);
    }
}

// Finger 0 is never lifted here, so the second DOWN can come only from Clear having forgotten the
// first.
TEST_F(ScreenToucherTest, ClearDropsTheDownRecordsButKeepsTheLastPositions) {
    Touches({Finger(0, {0, 0}, S)});
    toucher->Clear();
    lines.clear();
    Touches({Finger(0, {4, 0}, M)});  // recorded down again, moved from the kept position
    EXPECT_EQ(lines, (Lines{"DOWN_IGNORE_UI 0 4,0", "DOWN 0 4,0", "MOVE 0 4,0 d0,0"}));
}

TEST_F(ScreenToucherTest, TransponderRelaysSynchronouslyAndHandlersMayUnsubscribeInsideTheLoop) {
    OrlaxEngine::Zorvid* relay = OrlaxEngine::Zorvid::Create("relay");
    relay->AddComponent<ScreenToucherTransponder>();
    Frame();
    GameEventManager& bus = GameEventManager::Instance();
    Lines seen;
    GameEventHandler onDown([&](const Framework::ValueArray& a) {
        seen.push_back("down " + a[0].ToString() + " " + Xy(*a[1].GetObject<Vector2>()));
        // This marker goes into the recorder's own list, so its place between DOWN and MOVE shows
        // that the relay ran inside the dispatch of the down.
        lines.push_back("(script)");
        // A script that stops listening to the touch notifications from inside one of them.
        NotiCenter::RemoveStaticListener(FrameworkNotis::SCREEN_TOUCH_DOWN, Recorder());
    });
    // Index 2 holds the delta, not the position: a step from 1,2 to 3,2 arrives as 2,0.
    GameEventHandler onMove([&](const Framework::ValueArray& a) {
        seen.push_back("move " + a[0].ToString() + " " + Xy(*a[2].GetObject<Vector2>()));
    });
    bus.RegisterEvent("SCREEN_TOUCH_DOWN", onDown);
    bus.RegisterEvent("SCREEN_TOUCH_MOVE", onMove);
    Touches({Finger(4, {1, 2}, M)});
    Touches({Finger(4, {3, 2}, M)});
    EXPECT_EQ(seen, (Lines{"down 4 1,2", "move 4 0,0", "move 4 2,0"}));
    // The recorder was added before the transponder, so it heard this down before the relay.
    EXPECT_EQ(lines, (Lines{"DOWN_IGNORE_UI 4 1,2", "DOWN 4 1,2", "(script)", "MOVE 4 1,2 d0,0",
                            "MOVE 4 3,2 d2,0"}));

    // Both bus handlers are still registered after this, so an empty list shows that the destroyed
    // relay no longer forwards.
    OrlaxEngine::Object::DestroyImmediate(relay);
    seen.clear();
    Touches({Finger(4, {5, 2}, M)});
    EXPECT_TRUE(seen.empty());
    // The handlers refer to locals of this test and the bus is a shared instance, so they must
    // come off before the test returns.
    bus.RemoveEvent("SCREEN_TOUCH_DOWN", onDown);
    bus.RemoveEvent("SCREEN_TOUCH_MOVE", onMove);
}

}  // namespace
}  // namespace touchtest
