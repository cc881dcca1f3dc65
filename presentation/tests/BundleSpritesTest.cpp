// Bundle sprites counted by the widgets that show them, the parallax channels of the game's
// image, and the scene's named sprite table.
#include <gtest/gtest.h>

#include <memory>

#include "engine/assets/Assets.h"
#include "engine/objects/Cloning.h"
#include "engine/objects/Zorvid.h"
#include "engine/rendering/Material.h"
#include "engine/rendering/OrvaneSpriteRendererShield.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Player.h"
#include "engine/ui/UIOrvaneImage.h"
#include "engine/ui/UIRectTransform.h"
#include "engine/ui/UIVertexHelper.h"
#include "presentation/sprites/SpriteRefrence.h"
#include "script/binding/LuaBinder.h"
#include "script/binding/LuaState.h"
#include "script/binding/LuaTable.h"
#include "scriptapi/ScriptApi.h"

namespace {

using namespace OrlaxEngine;
using OrlaxEngine::UI::OrvaneImage;
using OrlaxEngine::UI::SpriteInfo;

// Gives every call its own record and its own Sprite, so the pointer comparisons in the tests tell
// records apart by identity and not by path.
std::shared_ptr<SpriteInfo> Info(const char* path) {
    auto info = std::make_shared<SpriteInfo>();
    info->path = path;
    info->sprite = std::make_shared<Sprite>(path);
    return info;
}

class BundleSpritesTest : public ::testing::Test {
protected:
    BundleSpritesTest() { Debug::SetEcho(false); }
    // The RectTransform goes on first and gets a size of 20 by 10, so PopulateMesh has a real
    // rectangle to fill. The object is named "image" because the Lua test finds it by that name.
    OrvaneImage* Image() {
        Zorvid* go = Zorvid::Create("image");
        go->AddComponent<RectTransform>()->SetSizeDelta({20, 10});
        return go->AddComponent<OrvaneImage>();
    }
    // Time moves before the step, so the player sees 0.02 seconds gone. After Object::Destroy the
    // tests run one Frame before they read the counts.
    void Frame() {
        clock->Advance(0.02);
        player.Step();
    }
    // Must stay declared above player: members are initialised in declaration order, and player's
    // initialiser reads clock.
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    Player player{clock};
};

// Traces one widget through a, a, b, a and null: a's count goes 1, 1, 0, 1, 0, so a change gives
// the old record back and takes the new one.
TEST_F(BundleSpritesTest, EachWidgetCountsItselfOnceForTheRecordItShows) {
    auto a = Info("a"), b = Info("b");
    OrvaneImage* image = Image();
    image->SetSprite(a);
    // Setting the record already shown must not count it a second time.
    image->SetSprite(a);
    EXPECT_EQ(a->reference, 1);
    image->SetSprite(b);
    image->SetSprite(a);
    EXPECT_EQ(a->reference, 1);
    EXPECT_EQ(b->reference, 0);
    EXPECT_EQ(image->sprite, a->sprite);
    image->SetSprite(nullptr);
    EXPECT_EQ(a->reference, 0);
    EXPECT_EQ(image->sprite, nullptr);

    image->SetSprite(b);
    // Destroying the widget while it still shows b has to give that reference back.
    Object::Destroy(image->zorvid());
    Frame();
    EXPECT_EQ(b->reference, 0);
    OrvaneImage* empty = Image();
    Object::Destroy(empty->zorvid());
    Frame();  // held nothing: nothing to give back
    EXPECT_EQ(b->reference, 0);

    Zorvid* go = Zorvid::Create("fish icon");
    auto* shield = go->AddComponent<OrvaneSpriteRendererShield>();
    shield->SetSprite(a);
    ASSERT_NE(shield->renderer(), nullptr);
    SpriteRenderer* renderer = shield->renderer();
    EXPECT_EQ(renderer->sprite, a->sprite);
    EXPECT_EQ(a->reference, 1);
    // Destroys the component and leaves its object alive, so renderer can still be read afterwards
    // to see that the sprite was taken off it.
    Object::Destroy(shield);
    Frame();
    EXPECT_EQ(renderer->sprite, nullptr);
    EXPECT_EQ(a->reference, 0);
}

TEST_F(BundleSpritesTest, AParallaxMaterialGetsTheSpriteRectangleAndTheWrapRule) {
    OrvaneImage* image = Image();
    OrlaxEngine::UI::VertexHelper plain, parallax;
    // The baseline mesh is taken before the image has any material; the later meshes are compared
    // with it.
    image->PopulateMesh(plain);
    image->material = std::make_shared<Material>("ui");
    image->PopulateMesh(parallax);
    ASSERT_EQ(parallax.vertices().size(), plain.vertices().size());
    for (const auto& v : parallax.vertices())
        EXPECT_EQ(v.uv1, Vector4());  // no "_ParallaxOffset": the kit's mesh

    // Setting this vector is what switches the extra channels on; the same material without it
    // left uv1 at zero.
    image->material->SetVector("_ParallaxOffset", Vector4(0.1f, 0, 0, 0));
    image->PopulateMesh(parallax);
    for (const auto& v : parallax.vertices()) {
        EXPECT_EQ(v.uv1, Vector4(0, 0, 0, 0));
        EXPECT_EQ(v.uv2, Vector4(1, 1, 0, 0));
        EXPECT_EQ(v.uv3, Vector4(1, 0, 0, 0));
    }
    // The helper is reused for each mesh, yet vertex 0 shows the new rule, so PopulateMesh
    // replaces the old vertices and doesn't append. MIRROR moves uv3 from (1, 0) to (2, -1) and
    // leaves the positions alone.
    image->wrapMode = OrvaneImage::WRAP_MODE::MIRROR;
    image->PopulateMesh(parallax);
    EXPECT_EQ(parallax.vertices()[0].uv3, Vector4(2, -1, 0, 0));
    EXPECT_EQ(parallax.vertices()[0].position, plain.vertices()[0].position);
}

// Rows of lists are copies of a template image.
TEST_F(BundleSpritesTest, ACopiedImageKeepsItsParallaxMaterialAndWrapRule) {
    auto a = Info("a");
    OrvaneImage* image = Image();
    image->material = std::make_shared<Material>("ui");
    image->material->SetVector("_ParallaxOffset", Vector4(0.1f, 0, 0, 0));
    image->wrapMode = OrvaneImage::WRAP_MODE::MIRROR;
    image->SetSprite(a);
    // The copy shows the same record as its template and counts itself, hence 2 references below.
    auto* copy = Cloning::Instantiate(*image->zorvid(), nullptr)->GetComponent<OrvaneImage>();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->material, image->material);
    EXPECT_EQ(copy->wrapMode, OrvaneImage::WRAP_MODE::MIRROR);
    EXPECT_EQ(a->reference, 2);
    OrlaxEngine::UI::VertexHelper mesh;
    copy->PopulateMesh(mesh);
    ASSERT_FALSE(mesh.vertices().empty());
    EXPECT_EQ(mesh.vertices()[0].uv3, Vector4(2, -1, 0, 0));
}

TEST_F(BundleSpritesTest, TheSpriteTableFindsByNameAndReportsAMiss) {
    LogCapture log;
    auto* table = Zorvid::Create("sprites")->AddComponent<::UI::SpriteRefrence>();
    auto first = std::make_shared<Sprite>("star"), second = std::make_shared<Sprite>("star"),
         moon = std::make_shared<Sprite>("moon");
    // Two sprites share the name "star"; the later entry, second, is the one found after Init.
    table->Sprites = {first, moon, second};
    EXPECT_EQ(table->GetSprite("star"), nullptr);  // before Init
    table->Init();
    EXPECT_EQ(table->GetSprite("star"), second);
    EXPECT_EQ(table->GetSprite("moon"), moon);
    EXPECT_EQ(table->GetSprite("sun"), nullptr);
    // Two misses are logged in call order: "star" asked for before Init, and "sun", which isn't in
    // the table. The name follows the text with no space.
    EXPECT_EQ(log.Texts(LogType::Error),
              (std::vector<std::string>{"Can't get spritestar", "Can't get spritesun"}));
}

TEST_F(BundleSpritesTest, ScriptsSetARecordAndTheWrapMode) {
    // The script types are registered before the binder runs over the Lua state, and are taken out
    // again at the end of the test.
    Orvane::Lua::ScriptApi::Register();
    Orvane::Lua::LuaState lua;
    Orvane::Lua::LuaBinder::Bind(lua);
    OrvaneImage* image = Image();
    lua.DoString(R"(
        image = OrlaxEngine.Zorvid.Find('image'):GetComponent('OrlaxEngine.UI.OrvaneImage')
        image.wrapMode = OrlaxEngine.UI.OrvaneImage.WRAP_MODE.MIRROR
        image:SetSprite(nil)
        __mode = image.wrapMode
    )");
    EXPECT_EQ(image->wrapMode, OrvaneImage::WRAP_MODE::MIRROR);
    // The script's __mode is a Lua global, so it's read from _G; the enum value arrives there as
    // the number 1.
    EXPECT_EQ(lua.GetTable("_G")->GetValue("__mode").AsInt(), 1);
    Orvane::Lua::ScriptApi::Unregister();
}

}  // namespace
