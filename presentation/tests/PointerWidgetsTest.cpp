/*
 * Feeds hand-made pointer, touch, mouse and button input to widgets and compares what they report,
 * often as a recorded list or string so that order and repeats count too. Handlers are called
 * directly, through ExecuteEvents or by way of the input module. Frame advances time, which ends
 * pulses, windows and fades, so its place between two checks is part of what is tested. Hit
 * results come from SetFakeHits, nearest first, and not from a layout.
 */
#include <deque>

#include "engine/assets/Assets.h"
#include "engine/events/ExecuteEvents.h"
#include "engine/ui/UICanvasGroup.h"
#include "presentation/tests/TouchFixture.h"
#include "presentation/widgets/PointerWidgets.h"

namespace touchtest {
namespace {

using OrlaxEngine::Zorvid;
using OrlaxEngine::EventSystems::ExecuteEvents;
using OrlaxEngine::EventSystems::PointerEventData;
namespace ES = OrlaxEngine::EventSystems;
using Lines = std::vector<std::string>;

PointerEventData Pointer(int id, Vector2 delta = {}) {
    PointerEventData d;
    d.pointerId = id;
    d.delta = delta;
    return d;
}

class WidgetsTest : public TouchTest {
protected:
    // "Down 1": the event and the pointer id of its data.
    void Listen(UI::VirtualButton* b) {
        auto add = [&](UI::VirtualButton::ButtonEvent& e, std::string name) {
            // The name is captured by value because the handler outlives both this helper and its
            // parameters; a reference would dangle at the first event.
            e.Add([this, name](UI::VirtualButton*, PointerEventData& d) {
                events_.push_back(name + " " + std::to_string(d.pointerId));
            });
        };
        add(b->OnButtonDown, "Down");
        add(b->OnButtonUp, "Up");
        add(b->OnButtonClick, "Click");
        add(b->OnButtonEnter, "Enter");
        add(b->OnButtonExit, "Exit");
    }
    template <class H>
    static void Send(Zorvid* z, int pointerId = 0) {
        PointerEventData d = Pointer(pointerId);
        ExecuteEvents::Execute<H>(z, d);
    }
    // Event data that lives as long as the test.
    PointerEventData& P(int id) { return m_data.emplace_back(Pointer(id)); }
    Lines events_;

private:
    // A deque keeps earlier elements in place when it grows, so references handed out by P stay
    // valid. A vector could move them.
    std::deque<PointerEventData> m_data;
};

// ---- VirtualButton ----

TEST_F(WidgetsTest, VirtualButtonHoldFollowsTheLastPressingFinger) {
    auto* b = Zorvid::Create("vb")->AddComponent<UI::VirtualButton>();
    Listen(b);
    b->OnPointerDown(P(1));
    EXPECT_TRUE(b->isDown && b->isHold);
    Frame();
    EXPECT_FALSE(b->isDown);  // a pulse of one frame
    EXPECT_TRUE(b->isHold);
    b->OnPointerDown(P(2));
    // Finger 2 pressed last and now owns the hold, so lifting finger 1 raises Up and its pulse
    // without ending the hold.
    b->OnPointerUp(P(1));
    EXPECT_TRUE(b->isHold);
    EXPECT_TRUE(b->isUp);
    b->OnPointerUp(P(2));
    EXPECT_FALSE(b->isHold);
    // The click is sent by hand after the release, in the order an input module would use.
    b->OnPointerClick(P(2));
    EXPECT_TRUE(b->isClick);
    Frame();
    EXPECT_FALSE(b->isUp || b->isClick || b->isDown);
    EXPECT_EQ(events_, (Lines{"Down 1", "Down 2", "Up 1", "Up 2", "Click 2"}));
}

TEST_F(WidgetsTest, VirtualButtonMadeNonInteractableEndsThePressAndThenIgnoresEverything) {
    auto* b = Zorvid::Create("vb")->AddComponent<UI::VirtualButton>();
    Listen(b);
    b->OnPointerEnter(P(3));
    b->OnPointerDown(P(3));
    // The button itself raises Up and Click here, since no pointer was lifted. Both carry id 3,
    // taken from the press that was still held.
    b->SetInteractable(false);
    // Same frame: the press ended with the press's own event.
    EXPECT_FALSE(b->isDown);
    EXPECT_TRUE(b->isUp && b->isClick);
    EXPECT_FALSE(b->isHold);
    EXPECT_EQ(events_, (Lines{"Enter 3", "Down 3", "Up 3", "Click 3"}));
    Frame();
    EXPECT_FALSE(b->isUp || b->isClick);

    events_.clear();
    b->SetInteractable(false);  // no change: nothing
    b->OnPointerDown(P(4));
    b->OnPointerUp(P(4));
    b->OnPointerClick(P(4));
    b->OnPointerExit(P(4));
    EXPECT_TRUE(events_.empty());
    EXPECT_TRUE(b->isHover);  // as it was when disabled
    EXPECT_FALSE(b->isDown || b->isUp || b->isClick || b->isHold);

    // Not held: becoming non-interactable raises nothing.
    b->SetInteractable(true);
    // The earlier press was already ended by the first disabling, so there is nothing left to
    // close and no second Up or Click may appear.
    b->SetInteractable(false);
    EXPECT_TRUE(events_.empty());
}

TEST_F(WidgetsTest, VirtualButtonShowsItsStateSpriteAndOnOffObjects) {
    auto sprite = [](const char* n) {
        auto s = std::make_shared<OrlaxEngine::Sprite>();
        // The name identifies the sprite in the comparison below.
        s->SetName(n);
        return s;
    };
    auto* b = Zorvid::Create("vb")->AddComponent<UI::VirtualButton>();
    auto* image = Zorvid::Create("img")->AddComponent<OrlaxEngine::UI::Image>();
    b->targetGraphic = image;
    b->pressedSprite = sprite("pressed");
    b->highlightedSprite = sprite("highlighted");
    b->disabledSprite = sprite("disabled");
    Zorvid* on = Zorvid::Create("on");
    Zorvid* off = Zorvid::Create("off");
    b->onObj = on;
    b->offObj = off;
    // The rows fix the precedence: a hold wins even when the button is not interactable (last
    // row), then disabled wins over hover (fourth row), then hover. With none of these the graphic
    // keeps its own sprite.
    struct Case {
        bool hold, hover, interactable, isOn;
        const char* shown;  // nullptr: no override
    } cases[] = {{true, true, true, true, "pressed"},
                 {false, true, true, false, "highlighted"},
                 {false, false, true, true, nullptr},
                 {false, true, false, true, "disabled"},
                 {true, false, false, false, "pressed"}};
    for (const Case& c : cases) {
        // The state is written straight into the fields, so no event plays a part and the frame's
        // update alone picks the sprite and the on/off objects.
        b->isHold = c.hold;
        b->isHover = c.hover;
        b->isInteractable = c.interactable;
        b->isOn = c.isOn;
        Frame();
        // A missing override and a null expectation both become an empty string, so one comparison
        // serves all rows.
        EXPECT_EQ(image->overrideSprite ? image->overrideSprite->name() : "", c.shown ? c.shown : "");
        EXPECT_EQ(on->activeSelf(), c.isOn);
        EXPECT_EQ(off->activeSelf(), !c.isOn);
    }
    EXPECT_EQ(b->cdProgress(), 0);  // no cooldown image
    b->cdImage = image;
    // The progress is stored as the fill of the cooldown image, which is why it reads 0 while no
    // image is set.
    b->SetCdProgress(0.25f);
    EXPECT_EQ(image->fillAmount(), 0.25f);
}

// ---- DragDir ----

TEST_F(WidgetsTest, DragDirFiresTheFirstMatchingDirectionOncePerWindow) {
    struct Case {
        std::vector<Vector2> moves;
        // The share of the movement's length that one axis must exceed. For (10, 10) the length is
        // about 14.14 and the share 10 / 14.14 = 0.707, which passes 0.7 but not 0.71.
        float dirValue;
        const char* expect;  // "" for nothing
        // False leaves OnDown without a listener, to show that the direction is chosen before
        // anyone asks who listens.
        bool listenDown = true;
    } cases[] = {
        {{{6, 8}}, 0.7f, ""},  // squared length 100: not past the threshold
        {{{6, 9}}, 0.7f, "Up"},
        {{{10, 10}}, 0.7f, "Up"},  // the vertical test comes first
        {{{10, 10}}, 0.71f, ""},
        {{{-3, 0}, {-20, 1}}, 0.7f, "Left"},
        {{{0, -8}, {0, -8}}, 0.7f, "Down"},  // movements add up within the window
        {{{20, -20}}, 0.7f, "", false},      // Down decides though nobody listens; Right is not tried
    };
    for (const Case& c : cases) {
        auto* d = Zorvid::Create("dd")->AddComponent<UI::DragDir>();
        d->DirValue = c.dirValue;
        std::string fired;
        auto on = [&](UI::DragDir::SwipeEvent& e, const char* n) {
            // Names are appended, so two directions firing for one movement would show up as
            // "UpRight" and fail.
            e.Add([&fired, n](UI::DragDir*, PointerEventData&) { fired += n; });
        };
        on(d->OnUp, "Up");
        if (c.listenDown) on(d->OnDown, "Down");
        on(d->OnLeft, "Left");
        on(d->OnRight, "Right");
        PointerEventData begin = Pointer(0);
        d->OnBeginDrag(begin);
        // Only the sum counts: (-3, 0) alone has squared length 9, but with (-20, 1) it becomes
        // (-23, 1), far beyond 100 and mostly to the left.
        for (Vector2 m : c.moves) {
            PointerEventData e = Pointer(0, m);
            d->OnDrag(e);
        }
        EXPECT_EQ(fired, c.expect) << Xy(c.moves[0]) << " " << c.dirValue;
    }
}

TEST_F(WidgetsTest, DragDirForgetsAMovementThatTakesLongerThanItsWindow) {
    auto* d = Zorvid::Create("dd")->AddComponent<UI::DragDir>();
    int ups = 0;
    d->OnUp.Add([&](UI::DragDir*, PointerEventData&) { ++ups; });
    // Each drag adds 6 px upwards. One gives 36 squared, below the threshold of 100; two in the
    // same window give 12 px and 144, enough for Up.
    PointerEventData e = Pointer(0, {0, 6});
    d->OnDrag(e);
    EXPECT_TRUE(d->IsDrag);
    for (int i = 0; i < 4; ++i) Frame(0.1f);
    d->OnDrag(e);  // 0.4 s: still the same window
    EXPECT_EQ(ups, 1);
    d->OnDrag(e);  // opens a new window
    // These two frames total 0.6 s, which outlasts the window, while the 0.4 s above did not. If
    // the pending 6 px were kept, the next drag would make 12 and fire a second Up.
    Frame(0.3f);
    Frame(0.3f);
    EXPECT_FALSE(d->IsDrag);
    d->OnDrag(e);  // 6 px in a fresh window: not enough
    EXPECT_EQ(ups, 1);
}

// ---- CUIEventTrigger ----

TEST_F(WidgetsTest, TriggerTellsAClickFromALongPress) {
    // Three frames hold for 0.15 s and count as a click. In ten frames the long press is reported
    // in the fifth, at 0.25 s, and the release then gives "pressed 0" in place of a click.
    struct Case {
        int frames;  // of 0.05 s held
        Lines expect;
    } cases[] = {{3, {"click"}}, {10, {"pressed 1 at 5", "pressed 0"}}};
    for (const Case& c : cases) {
        Zorvid* z = Zorvid::Create("t");
        CUIEventTrigger* t = CUIEventTrigger::Get(z);
        // A second Get returns the component that the first one added, so handlers set through
        // either call end up on the same trigger.
        EXPECT_EQ(CUIEventTrigger::Get(z), t);
        Lines seen;
        int frame = 0;
        t->OnEventClick = [&](Zorvid* o) {
            EXPECT_EQ(o, z);
            seen.push_back("click");
        };
        t->OnEventPressed = [&](bool pressed, Zorvid*) {
            seen.push_back(std::string("pressed ") + (pressed ? "1 at " + std::to_string(frame) : "0"));
        };
        PointerEventData d = Pointer(0);
        t->OnPointerDown(d);
        // The loop counter is the variable that the callback captured by reference, so the log
        // shows the frame in which the long press was reported.
        for (frame = 1; frame <= c.frames; ++frame) Frame(0.05f);
        t->OnPointerUp(d);
        // Two more frames after the release give a late or repeated event the chance to appear in
        // the list.
        Frame(0.05f);
        Frame(0.05f);
        EXPECT_EQ(seen, c.expect) << c.frames;
    }
}

// ---- penetration ----

TEST_F(WidgetsTest, PenetrationReachesOnlyTheNearestHitOfTheTargetName) {
    // Logs one letter per event, so a string shows which events arrived, in what order and how
    // often.
    struct Probe : OrlaxEngine::Component,
                   ES::IPointerDownHandler,
                   ES::IPointerUpHandler,
                   ES::IPointerClickHandler {
        std::string log;
        void OnPointerDown(PointerEventData&) override { log += "d"; }
        void OnPointerUp(PointerEventData&) override { log += "u"; }
        void OnPointerClick(PointerEventData&) override { log += "c"; }
    };
    Zorvid* self = Zorvid::Create("Target");  // its own name: never forwarded to itself
    auto* pen = self->AddComponent<UI::EventPenetrate>();
    pen->TargetName = "Target";
    Zorvid* other = Zorvid::Create("Other");
    Zorvid* near = Zorvid::Create("Target");
    Zorvid* far = Zorvid::Create("Target");
    auto* pOther = other->AddComponent<Probe>();
    auto* pNear = near->AddComponent<Probe>();
    auto* pFar = far->AddComponent<Probe>();
    // The widget is the first hit with the wanted name but is passed over, "Other" has the wrong
    // name, near takes the event, and far must get nothing although it matches too.
    events->SetFakeHits(0, {self, other, near, far});
    PointerEventData d = Pointer(0);
    pen->OnPointerDown(d);
    pen->OnPointerUp(d);
    pen->OnPointerClick(d);
    EXPECT_EQ(pNear->log, "duc");
    EXPECT_EQ(pOther->log + pFar->log, "");
    // Neither a name without a match nor an empty one falls back to some other hit, so the logs
    // stay as they were.
    pen->TargetName = "Nobody";
    pen->OnPointerClick(d);
    pen->TargetName.clear();
    pen->OnPointerClick(d);
    EXPECT_EQ(pNear->log + pOther->log + pFar->log, "duc");
}

TEST_F(WidgetsTest, PassThroughButtonClicksItselfThenTheFirstButtonBeneath) {
    Zorvid* top = Zorvid::Create("top");
    auto* pass = top->AddComponent<TransimButton>();
    std::string log;
    pass->onClick.Add([&] { log += "top "; });
    // A first button that is disabled or not interactable ends the search. The click does not move
    // on to "deeper", which must stay silent in all three rows.
    struct Below {
        bool enabled, interactable;
        const char* expect;
    } cases[] = {{true, true, "top below "}, {false, true, "top "}, {true, false, "top "}};
    for (const Below& c : cases) {
        log.clear();
        Zorvid* below = Zorvid::Create("below");
        auto* b = below->AddComponent<OrlaxEngine::UI::Button>();
        b->SetEnabled(c.enabled);
        b->interactable = c.interactable;
        b->onClick.Add([&] { log += "below "; });
        auto* deeper = Zorvid::Create("deeper")->AddComponent<OrlaxEngine::UI::Button>();
        deeper->onClick.Add([&] { log += "deeper "; });
        // The list is replaced each round, so buttons left from earlier rounds are out of reach.
        // The top object is itself the first hit, yet it may be clicked only once.
        events->SetFakeHits(0, {top, below, deeper->zorvid()});
        PointerEventData d = Pointer(0);
        pass->OnPointerClick(d);
        EXPECT_EQ(log, c.expect);
    }
}

// ---- return button ----

class ReturnTest : public WidgetsTest {
protected:
    // The flag is static and would otherwise stay on for tests that run later.
    ~ReturnTest() override { ReturnButtonReceiver::CheckMouseButton = false; }
    Zorvid* Receiver(const char* name) {
        Zorvid* z = Zorvid::Create(name);
        z->AddComponent<OrlaxEngine::UI::Button>()->onClick.Add([this, name] { pressed.push_back(name); });
        z->AddComponent<ReturnButtonReceiver>();
        return z;
    }
    static void Return() {
        // Delivered before the call returns, so the tests can look at pressed right away without a
        // tick.
        GameEventManager::Instance().SendEventImmediately(ReturnButtonReceiver::kReturnEvent);
    }
    Lines pressed;
};

TEST_F(ReturnTest, OnlyTheTopmostReceiverPressesItsButton) {
    Receiver("a");
    Receiver("b");
    Frame();
    // Created one frame after the other two, which puts it on top. Between a and b, made in the
    // same frame, the later one counts as higher.
    Zorvid* c = Receiver("c");
    Frame();
    Return();
    EXPECT_EQ(pressed, (Lines{"c"}));
    c->SetActive(false);  // hidden screens do not answer
    Return();
    EXPECT_EQ(pressed, (Lines{"c", "b"}));
    // A press that closes its screen hands nothing on to the one below in the same event.
    c->SetActive(true);
    pressed.clear();
    // Added after the listener that records the name, so "c" is logged before its object
    // disappears in the middle of the event.
    c->GetComponent<OrlaxEngine::UI::Button>()->onClick.Add(
        [&] { OrlaxEngine::Object::DestroyImmediate(c); });
    Return();
    // The first Return is used up by c although c is destroyed while handling it; only this second
    // one reaches b.
    Return();
    EXPECT_EQ(pressed, (Lines{"c", "b"}));
}

TEST_F(ReturnTest, RightClickPostsOneReturnForTheNextTick) {
    Receiver("a");
    Receiver("b");
    Frame();
    ReturnButtonReceiver::CheckMouseButton = true;
    OrlaxEngine::InputFrame f;
    // Button 1 is the right mouse button.
    f.mouseButtonsHeld = {1};
    OrlaxEngine::Input::Feed(f);
    Frame();
    EXPECT_TRUE(pressed.empty());  // posted, not sent
    GameEventManager::Instance().Tick();
    // Both receivers saw the same right click. Had each posted its own Return, the list would hold
    // "b" twice.
    EXPECT_EQ(pressed, (Lines{"b"}));
}

TEST_F(WidgetsTest, SubmitKeyPressesTheButtonWithAShortHighlight) {
    Zorvid* target = Zorvid::Create("target");
    auto* button = target->AddComponent<OrlaxEngine::UI::Button>();
    int clicks = 0;
    button->onClick.Add([&] { ++clicks; });
    // The key component sits on another object than the button, so the submit below has to be
    // passed on through its button field.
    auto* key = Zorvid::Create("key")->AddComponent<OrlaxEngine::UI::ReturnKeyTriggersButton>();
    key->button = button;
    Frame();
    OrlaxEngine::EventSystems::BaseEventData submit;
    ExecuteEvents::Execute<ES::ISubmitHandler>(key->zorvid(), submit);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(button->currentSelectionState(), OrlaxEngine::UI::Selectable::SelectionState::Highlighted);
    // The highlight is still there after 0.1 s and over by 0.26 s, the sum of the three frames. It
    // must fade by itself, as no event ends it.
    Frame(0.1f);
    EXPECT_EQ(button->currentSelectionState(), OrlaxEngine::UI::Selectable::SelectionState::Highlighted);
    Frame(0.15f);
    Frame(0.01f);
    EXPECT_EQ(button->currentSelectionState(), OrlaxEngine::UI::Selectable::SelectionState::Normal);
}

// ---- input module, gamepad button, drag highlight ----

TEST_F(WidgetsTest, InputModuleLetsOnlyTheFirstTouchThroughUnlessMultiTouchIsOn) {
    for (bool multi : {false, true}) {
        SCOPED_TRACE(multi);
        // The module joins the event system's own object and is removed at the end of the round,
        // so two modules with different settings do not run together.
        auto* module = events->zorvid()->AddComponent<ES::BrennicWithMultitouchSwitch>();
        module->m_EnableMultitouch = multi;
        auto* b = Zorvid::Create("vb")->AddComponent<UI::VirtualButton>();
        Listen(b);
        events_.clear();
        // Hits are set per finger. Both fingers point at the same button, so a second touch that
        // gets through is bound to show in its events.
        events->SetFakeHits(0, {b->zorvid()});
        events->SetFakeHits(1, {b->zorvid()});
        Touches({Finger(0, {1, 1}, TouchPhase::Began), Finger(1, {2, 2}, TouchPhase::Began)});
        Touches({Finger(0, {1, 1}, TouchPhase::Ended), Finger(1, {2, 2}, TouchPhase::Ended)});
        // Touches are handled one after the other, so all events of finger 0 come before those of
        // finger 1 within a frame. Without multi-touch finger 1 leaves no trace, not even an
        // Enter.
        EXPECT_EQ(events_, multi ? (Lines{"Enter 0", "Down 0", "Enter 1", "Down 1", "Up 0", "Click 0",
                                          "Exit 0", "Up 1", "Click 1", "Exit 1"})
                                 : (Lines{"Enter 0", "Down 0", "Up 0", "Click 0", "Exit 0"}));
        EXPECT_EQ(module->GetLastPointerEventData(0), nullptr);  // an ended touch leaves no data
        OrlaxEngine::Object::DestroyImmediate(module);
        OrlaxEngine::Object::DestroyImmediate(b->zorvid());
    }
}

TEST_F(WidgetsTest, GamePadButtonReportsTheNamedButtonsEdges) {
    auto* pad = Zorvid::Create("pad")->AddComponent<UI::GamePadBtn>();
    pad->BtnName = "Fire1";
    std::string log;
    pad->OnButtonDown.Add([&](UI::GamePadBtn*) { log += "D"; });
    pad->OnButtonUp.Add([&](UI::GamePadBtn*) { log += "U"; });
    // Only changes are reported: the first held frame gives D, the second nothing, the first
    // released frame U, the next nothing, and the last frame D again.
    for (bool held : {true, true, false, false, true}) {
        OrlaxEngine::InputFrame f;
        if (held) f.buttonsHeld = {"Fire1"};
        OrlaxEngine::Input::Feed(f);
        Frame();
    }
    // Disabled while the button is down. The release fed next is not reported, or the log would
    // end in another U.
    pad->enable = false;
    OrlaxEngine::Input::Feed({});
    Frame();
    EXPECT_EQ(log, "DUD");
}

TEST_F(WidgetsTest, DragHighlightFadesInOnDragAndOutOnRelease) {
    Zorvid* z = Zorvid::Create("item");
    auto* group = z->AddComponent<OrlaxEngine::UI::CanvasGroup>();
    auto* item = z->AddComponent<ItemAlpha01>();
    Frame();
    // The resting value appears after the first frame and not directly on adding the component.
    EXPECT_NEAR(group->alpha, 0.3f, 1e-4f);
    PointerEventData d = Pointer(0);
    item->OnDrag(d);
    // 0.4 s are enough for the rise from 0.3 to 1, and the 0.3 s below for the way back. The
    // tolerance allows for rounding in the summed steps.
    for (int i = 0; i < 4; ++i) Frame(0.1f);
    EXPECT_NEAR(group->alpha, 1, 1e-4f);
    item->OnPointerUp(d);
    for (int i = 0; i < 3; ++i) Frame(0.1f);
    EXPECT_NEAR(group->alpha, 0.3f, 1e-4f);
    Zorvid::Create("bare")->AddComponent<ItemAlpha01>()->OnDrag(d);  // no canvas group: nothing to fade
}

}  // namespace
}  // namespace touchtest
