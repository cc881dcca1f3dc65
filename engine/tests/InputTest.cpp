/*
 * Checks how fed input becomes visible to game code. Input::Feed stores a frame, the next player
 * step latches it, and a probe component copies the values during Update so the test can inspect
 * them afterwards. Presses and releases come from comparing the held keys of successive frames, so
 * callers feed what is held, not what changed.
 */
#include "EngineFixture.h"
#include "engine/events/Input.h"

using namespace OrlaxEngine;
using enginetest::EngineTest;

namespace {

// Copies what Input reports during Update, the way game code reads it.
class InputProbe : public Component {
public:
    // These hold the values of the latest Update and change only when a frame runs.
    bool spaceDown = false, spaceHeld = false, spaceUp = false, fireDown = false, clickDown = false;
    float horizontal = 0;
    int touches = 0;
    std::vector<TouchPhase> phases;

protected:
    void Update() override {
        spaceDown = Input::GetKeyDown(KeyCode::Space);
        spaceHeld = Input::GetKey(KeyCode::Space);
        spaceUp = Input::GetKeyUp(KeyCode::Space);
        fireDown = Input::GetButtonDown("Fire1");
        clickDown = Input::GetMouseButtonDown(0);
        horizontal = Input::GetAxis("Horizontal");
        touches = Input::touchCount();
        // Emptied first, so the list describes one frame instead of growing over the test.
        phases.clear();
        for (const Touch& t : Input::touches()) phases.push_back(t.phase);
    }
};

}  // namespace

TEST_F(EngineTest, InputIsEmptyUntilFedAndLatchedPerFrame) {
    auto* probe = Zorvid::Create("probe")->AddComponent<InputProbe>();
    Frame();
    EXPECT_FALSE(probe->spaceHeld);
    EXPECT_EQ(probe->touches, 0);
    EXPECT_FALSE(Input::touchSupported());
    EXPECT_FALSE(Input::anyKey());
    EXPECT_EQ(Input::acceleration(), Vector3());

    InputFrame f;
    f.keysHeld = {KeyCode::Space};
    f.buttonsHeld = {"Fire1"};
    f.mouseButtonsHeld = {0};
    f.axes = {{"Horizontal", -0.5f}};
    f.touches = {Touch{3, {10, 20}, {10, 20}, {0, 0}, 0.02f, 1, TouchPhase::Began, TouchType::Direct, 1}};
    Input::Feed(f);
    EXPECT_FALSE(Input::GetKey(KeyCode::Space));  // not before the next frame
    Frame();
    EXPECT_TRUE(probe->spaceDown);
    EXPECT_TRUE(probe->spaceHeld);
    EXPECT_TRUE(probe->fireDown);
    EXPECT_TRUE(probe->clickDown);
    EXPECT_EQ(probe->horizontal, -0.5f);
    // The raw axis gives just the direction, -1, where GetAxis keeps the fed -0.5.
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), -1.0f);
    EXPECT_EQ(probe->touches, 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 3);
    EXPECT_THROW(Input::GetTouch(1), std::out_of_range);

    // Held keys carry over without a new feed, but touches must be fed again for each frame.
    Frame();  // nothing fed: keys stay held, no new presses, touches are gone
    EXPECT_FALSE(probe->spaceDown);
    EXPECT_TRUE(probe->spaceHeld);
    EXPECT_EQ(probe->touches, 0);

    // A release is fed by leaving the key out of the held set.
    f.keysHeld.clear();
    f.touches[0].phase = TouchPhase::Ended;
    Input::Feed(f);
    Frame();
    EXPECT_TRUE(probe->spaceUp);
    EXPECT_FALSE(probe->spaceHeld);
    // An ended touch is still listed in the frame that ends it.
    EXPECT_EQ(probe->phases, std::vector<TouchPhase>{TouchPhase::Ended});

    Input::SetDeviceSupport(true, true, true, false);
    f.acceleration = {0, -1, 0};
    f.gyro.enabled = true;
    Input::Feed(f);
    Frame();
    EXPECT_EQ(Input::acceleration(), Vector3(0, -1, 0));
    // The frame asked for an enabled gyro, but the device support set above overrules it.
    EXPECT_FALSE(Input::gyro().enabled);  // no gyroscope on this device
}
