/*
 * Drives the scene marker components through public fields and calls, then checks what a frame, a
 * gizmo pass or the call itself makes of them. Components that read their settings on activation
 * are set up on an inactive object first. The cached camera, the resolution scale source and the
 * tag dictionary are static and outlive a test, so the fixture clears them on teardown.
 */
#include <gtest/gtest.h>

#include "GameplayFixture.h"
#include "engine/objects/Transform.h"
#include "engine/objects/Zorvid.h"
#include "engine/rendering/Camera.h"
#include "engine/rendering/Gizmos.h"
#include "engine/ui/UIRectTransform.h"
#include "gameplay/markers/SceneMarkers.h"
#include "scriptapi/Util.h"

using namespace Gameplay;
using gameplaytest::ExpectNear;
using OrlaxEngine::Vector3;
using OrlaxEngine::Zorvid;

namespace {

class MarkersTest : public gameplaytest::GameplayTest {
protected:
    // The HUD test leaves a cached camera and a scale of 2 behind, and the tag test leaves
    // dictionary entries. Left in place, they would reach whichever test runs next in the same
    // process.
    ~MarkersTest() override {
        HUDLocator::CullingCamera.Reset();
        Orvane::Lua::Util::SetResolutionScaleSource(nullptr);
        StaticTagNode::TagDict.clear();
    }
    ElseBattleRect* Rect() { return Zorvid::Create("rect")->AddComponent<ElseBattleRect>(); }
    // Standing 10 units back from the origin, the camera sees a point at world depth z from a
    // distance of z + 10.
    OrlaxEngine::Camera* MainCamera() {
        Zorvid* z = Zorvid::Create("Main Camera");
        z->SetTag("MainCamera");
        z->transform()->SetPosition({0, 0, -10});
        return z->AddComponent<OrlaxEngine::Camera>();
    }
};

}  // namespace

TEST_F(MarkersTest, MarkerIsClampedIntoTheTrapezoid) {
    ElseBattleRect* r = Rect();
    // The half width grows from 10 at z 0 to 20 at z 20, that is 10 + 10 * z / 20. Depth has to be
    // clamped before the width is taken: at the raw z of -3 the half width would be 8.5, not the
    // 10 expected in the last case. Height is flattened to 0, as the second case shows.
    struct Case {
        Vector3 in, out;
    } cases[] = {
        {{30, 0, 10}, {15, 0, 10}},  // half depth: the row runs from -15 to 15
        {{-30, 4, 10}, {-15, 0, 10}},
        {{0, 0, 25}, {0, 0, 20}},     // past the far edge
        {{-12, 0, -3}, {-10, 0, 0}},  // behind the near edge
    };
    for (const auto& c : cases) {
        r->FishNodePos = c.in;
        Frame();
        ExpectNear(r->FishNodePos, c.out);
    }
}

TEST_F(MarkersTest, TheSceneViewDrawsTheAreaInYellowAndTheMarkerInGreen) {
    ElseBattleRect* r = Rect();
    r->transform()->SetPosition({100, 0, 0});
    r->FishNodePos = {0, 0, 10};
    OrlaxEngine::Gizmos::ClearCalls();
    player.DrawGizmos();
    // Plain auto makes this a value, not a reference, so the list can still be read after the
    // recorder is cleared on the next line.
    const auto calls = OrlaxEngine::Gizmos::calls();
    OrlaxEngine::Gizmos::ClearCalls();
    ASSERT_EQ(calls.size(), 5u);
    // World positions: the area's own corners at x -10, 10, 20 and -20, shifted by the object's
    // 100. They run round the outline, and (i + 1) % 4 joins the fourth corner back to the first.
    const Vector3 corners[] = {{90, 0, 0}, {110, 0, 0}, {120, 0, 20}, {80, 0, 20}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(calls[i].kind, "DrawLine");
        EXPECT_EQ(calls[i].color, OrlaxEngine::Color::yellow());
        ExpectNear(calls[i].from, corners[i]);
        ExpectNear(calls[i].to, corners[(i + 1) % 4]);
    }
    EXPECT_EQ(calls[4].kind, "DrawWireSphere");
    EXPECT_EQ(calls[4].color, OrlaxEngine::Color::green());
    ExpectNear(calls[4].from, {100, 0, 10});
    EXPECT_EQ(calls[4].radius, 2);
}

TEST_F(MarkersTest, MarkerDriftsAlongItsHeadingAndStopsAtTheFarEdge) {
    ElseBattleRect* r = Rect();
    r->transform()->SetPosition({100, 0, 0});
    r->FishNodePos = {0, 0, 10};
    // Heading is in degrees from +z towards +x, so 90 means +x. Speed 5 over a 0.2 s frame moves
    // the marker by 1, in the area's own space; the world position adds the object's 100.
    r->SetFishNode(90, 5);
    ExpectNear(ElseBattleRect::GetDashDir(90), {1, 0, 0});
    Frame(0.2f);
    ExpectNear(r->FishNodePos, {1, 0, 10});
    ExpectNear(r->GetFishWorldPos(), {101, 0, 10});
    ExpectNear(r->GetFishDir(), {1, 0, 0});
    // Heading 0 at speed 100 would carry the marker 100 units along z in this one second, so only
    // the clamp can leave it at 20.
    r->SetFishNode(0, 100);
    Frame(1);
    EXPECT_FLOAT_EQ(r->FishNodePos.z, 20);
    r->ClearFishSpeed();
    EXPECT_EQ(r->GetFishSpeed(), 0);
    EXPECT_EQ(r->GetFishDirAngle(), 0);
}

TEST_F(MarkersTest, FishingDistanceIsStrictAndCastsLandDeep) {
    ElseBattleRect* r = Rect();
    r->FishNodePos = {0, 0, 1};
    EXPECT_FALSE(r->IsInFishingDist());
    r->FishNodePos = {0, 0, 0.99f};
    EXPECT_TRUE(r->IsInFishingDist());
    // The cast is random, so one draw proves little. Each draw must land in the last tenth of the
    // depth, z 18 to 20, and within the width of its own row, for example 19 to either side at z
    // 18.
    for (int i = 0; i < 50; ++i) {
        r->SetRandomCastPos();
        const Vector3 p = r->FishNodePos;
        ASSERT_GE(p.z, 18);
        ASSERT_LE(p.z, 20);
        const float t = p.z / 20;
        ASSERT_GE(p.x, -10 - 10 * t);
        ASSERT_LE(p.x, 10 + 10 * t);
    }
}

TEST_F(MarkersTest, HudPinsWithinTheViewportMarginsInFrontOfTheCamera) {
    Vector3 out;
    EXPECT_FALSE(HUDLocator::WorldPosToScreenPos({0, 0, 0}, out));  // no camera yet
    OrlaxEngine::Camera* cam = MainCamera();
    // A scale other than 1 is needed to show that the pinned position is the camera's screen point
    // multiplied by it.
    Orvane::Lua::Util::SetResolutionScaleSource([] { return 2.0f; });
    Zorvid* ui = Zorvid::Create("hud");
    ui->AddComponent<OrlaxEngine::RectTransform>();
    auto* hud = ui->AddComponent<HUDLocator>();
    hud->isSyncPos = true;
    hud->worldPos = {0, 0, 5};
    Frame();
    ASSERT_EQ(HUDLocator::CullingCamera.Get(), cam);
    const Vector3 centre = cam->WorldToScreenPoint({0, 0, 5});
    ExpectNear(hud->RectTrans->anchoredPosition3D(), {centre.x * 2, centre.y * 2, 0});

    // Viewport x 1.15 is still shown, 1.25 is not and leaves the element where it was.
    auto at = [&](float vx) { return cam->ViewportToWorldPoint({vx, 0.5f, 15}); };
    // Depth 15 from a camera at z -10 is the world plane z 5, the same plane as the centre point
    // used above.
    EXPECT_TRUE(HUDLocator::WorldPosToScreenPos(at(1.15f), out));
    EXPECT_NEAR(out.x, cam->ViewportToScreenPoint({1.15f, 0.5f, 15}).x * 2, 1e-2f);
    EXPECT_FALSE(HUDLocator::WorldPosToScreenPos(at(1.25f), out));
    hud->worldPos = at(1.25f);
    Frame();
    ExpectNear(hud->RectTrans->anchoredPosition3D(), {centre.x * 2, centre.y * 2, 0});
    // Behind the viewer the mirrored projection lands inside the viewport, yet is no screen point.
    EXPECT_FALSE(HUDLocator::WorldPosToScreenPos({0, 0, -20}, out));
}

TEST_F(MarkersTest, TargetMoveGlidesThenGoes) {
    Zorvid* z = Zorvid::Create("glider");
    auto* m = z->AddComponent<TargetMove>();
    // The raw pointer cannot tell whether the object still exists once it has been destroyed; the
    // Ref turns false instead.
    OrlaxEngine::Ref<Zorvid> alive(z);
    // Progress grows by speed times frame time: 2 * 0.25 gives 0.5, half of the way to x 10, and
    // the next frame completes it at 1. The object then waits until progress exceeds 2, which is
    // the delay of 1 plus 1.
    m->StartMove({10, 0, 0}, 2, 1, true);
    m->StartMove({-10, 0, 0}, 100, 0, true);  // ignored: already started
    Frame(0.25f);
    ExpectNear(z->transform()->position(), {5, 0, 0});
    Frame(0.25f);
    ExpectNear(z->transform()->position(), {10, 0, 0});
    Frame(0.5f);  // progress exactly 2: not yet past delay + 1
    ASSERT_TRUE(alive);
    Frame(0.01f);
    EXPECT_FALSE(alive);

    Zorvid* still = Zorvid::Create("still");
    OrlaxEngine::Ref<Zorvid> stillAlive(still);
    // At speed 0 progress never leaves 0, so the object neither moves nor reaches the point of
    // removal, even with no delay.
    still->AddComponent<TargetMove>()->StartMove({10, 0, 0}, 0, 0, true);
    for (int i = 0; i < 20; ++i) Frame(1);
    ASSERT_TRUE(stillAlive);
    ExpectNear(still->transform()->position(), {0, 0, 0});
}

TEST_F(MarkersTest, BackgroundsRegisterDespiteADuplicateName) {
    Zorvid* a = Zorvid::Create("sea");
    Zorvid* b = Zorvid::Create("lake");
    Zorvid* dup = Zorvid::Create("sea");
    Zorvid* c = Zorvid::Create("river");
    Zorvid* host = Zorvid::Create("bg");
    // The list is read when the component wakes, so the host stays inactive until BGList is
    // filled.
    host->SetActive(false);
    auto* bg = host->AddComponent<FishSceneBG>();
    bg->BGList = {a, b, nullptr, dup, c};
    host->SetActive(true);
    EXPECT_EQ(FishSceneBG::Instance.Get(), bg);
    EXPECT_TRUE(Logged("sea"));
    // Five list entries give three names: the null is passed over and the second "sea" is logged
    // without replacing the first.
    ASSERT_EQ(bg->BGDict.size(), 3u);
    EXPECT_EQ(bg->BGDict["sea"].Get(), a);
    bg->SetSceneBG("river");
    EXPECT_FALSE(a->activeSelf());
    EXPECT_FALSE(b->activeSelf());
    EXPECT_TRUE(c->activeSelf());
    bg->SetSceneBG("nowhere");
    EXPECT_TRUE(c->activeSelf());
    OrlaxEngine::Object::DestroyImmediate(b);
    bg->DisableAllBG();  // a destroyed background is skipped
    EXPECT_FALSE(c->activeSelf());
}

TEST_F(MarkersTest, TagsTakeTheLatestRegistrationAndForgetDestroyedObjects) {
    // Activation registers the tag, so Tag must be set while the object is still inactive.
    auto node = [](const char* name, const char* tag) {
        Zorvid* z = Zorvid::Create(name);
        z->SetActive(false);
        z->AddComponent<StaticTagNode>()->Tag = tag;
        z->SetActive(true);
        return z;
    };
    Zorvid* first = node("first", "boat");
    Zorvid* second = node("second", "boat");
    EXPECT_EQ(StaticTagNode::GetZorvidByTag("boat"), second);
    first->SetActive(false);
    first->SetActive(true);  // enabling registers again
    EXPECT_EQ(StaticTagNode::GetZorvidByTag("boat"), first);
    node("untagged", "");
    EXPECT_TRUE(Logged("StaticTagNode"));
    EXPECT_EQ(StaticTagNode::GetZorvidByTag("missing"), nullptr);
    // The entry held the destroyed object, and the lookup does not fall back to the second "boat"
    // although that one is still alive.
    OrlaxEngine::Object::DestroyImmediate(first);
    EXPECT_EQ(StaticTagNode::GetZorvidByTag("boat"), nullptr);
}
