/*
 * Steps small presentation components frame by frame and checks what they leave behind: objects
 * switched off or destroyed after a delay, the frame-rate text and its colour, and an emptied
 * mesh. The fixture's Frame moves a Player built on a manual clock, so time passes only when a
 * test asks for it. The overlay is switched on and off from Lua, which has an effect only while
 * the widget script services are installed; that test installs them and removes them again at its
 * end.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/objects/FindObjects.h"
#include "engine/objects/Zorvid.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/Player.h"
#include "engine/ui/IMGUI.h"
#include "engine/ui/UIVertexHelper.h"
#include "presentation/effects/ParticleHelpers.h"
#include "presentation/widgets/SmallComponents.h"
#include "scriptapi/Util.h"
#include "testing/script/BoundState.h"

namespace {

using Framework::Utils::OrlaxEx::FPSDisplay;
using OrlaxEngine::Color;
using OrlaxEngine::Zorvid;

class SmallComponentsTest : public ::testing::Test {
protected:
    void Frame(float seconds) { player.Step(seconds, seconds); }
    std::shared_ptr<OrlaxEngine::ManualClock> clock = std::make_shared<OrlaxEngine::ManualClock>();
    OrlaxEngine::Player player{clock};
};

TEST_F(SmallComponentsTest, AutoDisableCountsDownFromEachEnabling) {
    struct Case {
        float delay;
        bool destroy;
        int firesAt;  // frame of 0.1 s; 0: never
    } cases[] = {{0.25f, false, 3}, {0.3f, true, 3}, {0, false, 0}, {-1, false, 0}};
    // Frames last 0.1001 s, so three of them make 0.3003 s and pass both 0.25 and 0.3; the extra
    // 0.0001 keeps the second case clear of float rounding. Delays of 0 and -1 must not fire in
    // the six frames tried.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.delay);
        Zorvid* z = Zorvid::Create("timed");
        auto* a = z->AddComponent<Framework::Sfx::AutoDisable>();
        a->delayTime = c.delay;
        a->destroy = c.destroy;
        z->SetActive(false);
        z->SetActive(true);  // the countdown starts when enabled
        OrlaxEngine::Ref<Zorvid> alive = z;
        int fired = 0;
        for (int f = 1; f <= 6 && !fired; ++f) {
            Frame(0.1f + 1e-4f);
            // The reference is tested first, because z must not be read once the object has been
            // destroyed.
            if (!alive || !z->activeSelf()) fired = f;
        }
        EXPECT_EQ(fired, c.firesAt);
        if (c.firesAt && !c.destroy) {
            z->SetActive(true);  // restarts from delayTime
            // 0.2 s is still short of the 0.25 s delay and the next 0.1 s passes it, which shows
            // that the whole delay runs again.
            Frame(0.2f);
            EXPECT_TRUE(z->activeSelf());
            Frame(0.1f);
            EXPECT_FALSE(z->activeSelf());
        }
        EXPECT_EQ(!alive, c.destroy && c.firesAt);
    }
}

TEST_F(SmallComponentsTest, FrameRateTextAndColour) {
    struct Case {
        float rate;
        int decimals;
        const char* text;
        Color color;
    } cases[] = {
        {59.94f, 1, "59.9", Color(0, 1, 0, 1)},
        {30, 0, "30", Color(0, 1, 0, 1)},
        {29.5f, 12, "29.5000000000", Color(1, 0.92156863f, 0.015686275f, 1)},
        {10.01f, -1, "10", Color(1, 0.92156863f, 0.015686275f, 1)},
        {10, 2, "10.00", Color(1, 0, 0, 1)},
    };
    // The decimals are held between 0 and 10: asking for 12 gives ten and -1 gives none. A rate of
    // 30 is already green, while 10 is already red.
    for (const Case& c : cases) {
        EXPECT_EQ(FPSDisplay::Format(c.rate, c.decimals), c.text);
        EXPECT_EQ(FPSDisplay::ColorFor(c.rate), c.color) << c.rate;
    }
}

TEST_F(SmallComponentsTest, OverlayAveragesThePerFrameRatesAndDrawsThem) {
    luatest::RunInBoundState("Orvane.Lua.Util.ShowFPS(true)");  // no service: nothing
    EXPECT_EQ(OrlaxEngine::FindObjectOfType<FPSDisplay>(true), nullptr);
    Framework::Utils::OrlaxEx::InstallWidgetScriptServices();
    luatest::RunInBoundState("Orvane.Lua.Util.ShowFPS(true)");
    FPSDisplay* fps = OrlaxEngine::FindObjectOfType<FPSDisplay>(true);
    ASSERT_NE(fps, nullptr);
    EXPECT_EQ(fps->zorvid()->name(), "FPS");
    // Ten frames at 20 and one at 10 average to 210 / 11 = 19.09, shown as 19.1.
    for (int i = 0; i < 10; ++i) Frame(0.05f);  // 20 per second
    EXPECT_EQ(fps->text(), "");                 // the first half second is still running
    Frame(0.1f);                                // 10 per second, and the period is over
    // The period averages its frames' rates (11 frames in 0.6 s would be 18.3).
    EXPECT_EQ(fps->text(), "19.1");
    EXPECT_EQ(fps->textColor(), Color(1, 0.92156863f, 0.015686275f, 1));
    // Forgets earlier drawing, so the label found below comes from the next frame.
    OrlaxEngine::GUI::ClearCalls();
    Frame(0.05f);
    bool drawn = false;
    for (const auto& call : OrlaxEngine::GUI::calls())
        if (call.kind == "Label" && call.text == "19.1 FPS") drawn = call.style.fontSize == 20;
    EXPECT_TRUE(drawn);
    luatest::RunInBoundState("Orvane.Lua.Util.ShowFPS(false)");
    EXPECT_FALSE(fps->enabled());
    // Switching off disables the component but keeps the object.
    EXPECT_EQ(OrlaxEngine::FindObjectsOfType<FPSDisplay>(true).size(), 1u);
    Framework::Utils::OrlaxEx::RemoveWidgetScriptServices();
}

TEST_F(SmallComponentsTest, EmptyRaycastTargetDrawsNothing) {
    auto* empty = Zorvid::Create("hit")->AddComponent<OrlaxEngine::UI::Empty4Raycast>();
    OrlaxEngine::UI::VertexHelper vh;
    // A vertex put in beforehand shows that PopulateMesh clears the helper rather than merely
    // adding nothing.
    vh.AddVert({}, {}, {});
    empty->PopulateMesh(vh);
    EXPECT_EQ(vh.currentVertCount(), 0);
    EXPECT_TRUE(empty->raycastTarget);
}

}  // namespace
