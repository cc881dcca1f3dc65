/*
 * Runs the effect helpers on live objects, mostly by stepping the player in frames of 0.05 s or by
 * calling the helper functions directly. Objects come from the fixture's Object and System, which
 * track the roots for teardown and keep particle systems from starting by themselves. The source
 * of the game time scale and the installed script services are shared beyond a single test, so
 * they are set back once used.
 */
#include "presentation/tests/SfxFixture.h"
#include "testing/script/BoundState.h"

namespace sfxtest {
namespace {

using Framework::Sfx::AutoDestroyParticle;
using Framework::Sfx::ParticleHelper;
using OrlaxEngine::ParticleSystem;
using OrlaxEngine::Ref;
using OrlaxEngine::Zorvid;

class ParticleHelpersTest : public SfxTest {
protected:
    ~ParticleHelpersTest() override {
        // Clears the source even when a test stops early, because the test installs a lambda that
        // refers to its own local variables.
        Framework::Sfx::SetGameTimeScaleSource(nullptr);
        // The entries are Refs, so an object that was destroyed during the test reads as null here
        // and is skipped.
        for (auto& z : m_objects)
            if (Zorvid* o = z.Get()) OrlaxEngine::Object::DestroyImmediate(o);
    }
    // Records roots only. A child is left to go with its parent when the root is destroyed.
    Zorvid* Object(const char* name, Zorvid* parent = nullptr) {
        Zorvid* z = Zorvid::Create(name);
        if (parent)
            z->transform()->SetParent(parent->transform());
        else
            m_objects.emplace_back(z);
        return z;
    }
    ParticleSystem* System(Zorvid* z, int maxParticles) {
        auto* ps = z->AddComponent<ParticleSystem>();
        // Must be off before frames run, or the delayed start test could not tell the delay's own
        // start from an automatic one.
        ps->main.playOnAwake = false;
        ps->main.maxParticles = maxParticles;
        return ps;
    }

private:
    std::vector<Ref<Zorvid>> m_objects;
};

TEST_F(ParticleHelpersTest, ALeftoverRunsOnTheGamesClockAndIsDestroyedWhenItsTimeIsUp) {
    struct Case {
        float gameTimeScale;
        // With scale 1 and speed 2 a frame counts for 0.05 * 2 = 0.1, so the 0.5 of remainTime
        // takes five frames. The object is still found after the fifth and gone after the sixth,
        // which ends the loop with frames at 6.
        int framesAlive;  // frames of 0.05 s after which it still exists; -1: survives them all
    } cases[] = {{1.0f, 5}, {0.0f, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gameTimeScale);
        Framework::Sfx::SetGameTimeScaleSource([&] { return c.gameTimeScale; });
        Zorvid* z = Object("leftover");
        auto* leftover = z->AddComponent<AutoDestroyParticle>();
        leftover->particle = System(z, 10);
        leftover->remainTime = 0.5f;
        leftover->speed = 2;
        // The Ref turns false on destruction, which the raw pointer z cannot show.
        Ref<Zorvid> alive = z;
        int frames = 0;
        for (; frames < 8 && alive; ++frames) player.Step(0.05f);
        if (c.framesAlive < 0) {
            EXPECT_TRUE(alive);
            // With scale 0 the timer has not moved although eight frames went by.
            EXPECT_FLOAT_EQ(leftover->timer(), 0.0f);
        } else {
            EXPECT_EQ(frames, c.framesAlive + 1);
        }
    }
    // Without a game object the time scale is 1.
    Framework::Sfx::SetGameTimeScaleSource(nullptr);
    EXPECT_FLOAT_EQ(Framework::Sfx::GameTimeScale(), 1.0f);
}

TEST_F(ParticleHelpersTest, SetEmitSilencesEveryRecordedSystemOrGivesBackItsLimit) {
    Zorvid* root = Object("root");
    ParticleSystem* own = System(root, 30);
    Zorvid* child = Object("child", root);
    // The nested system sits below an inactive object, so the search for systems has to include
    // inactive branches.
    child->SetActive(false);
    ParticleSystem* nested = System(Object("nested", child), 7);
    auto* helper = root->AddComponent<ParticleHelper>();

    // The first call records the systems and their limits. It has to come while the limits are
    // still 30 and 7, because these are the values given back later.
    helper->SetEmit(1);
    EXPECT_EQ(own->main.maxParticles, 30);
    EXPECT_EQ(nested->main.maxParticles, 7);
    EXPECT_TRUE(Logged("root") && Logged("child") && Logged("nested"));
    const std::size_t visits = console.size();
    // Any count above 0 gives back the recorded limit and is not used as a limit itself: 5 yields
    // 30 and 7, not 5. The second 0 shows that silencing works again after a restore.
    for (auto [count, ownMax, nestedMax] : {std::tuple{0, 0, 0}, {5, 30, 7}, {0, 0, 0}, {1, 30, 7}}) {
        helper->SetEmit(count);
        EXPECT_EQ(own->main.maxParticles, ownMax) << count;
        EXPECT_EQ(nested->main.maxParticles, nestedMax) << count;
    }
    EXPECT_EQ(console.size(), visits);  // recorded once

    // A system added later is not included.
    ParticleSystem* late = System(Object("late", root), 9);
    helper->SetEmit(0);
    EXPECT_EQ(late->main.maxParticles, 9);
}

TEST_F(ParticleHelpersTest, TheScriptMembersReachTheHelperAndTheAutoDisableTime) {
    Framework::Sfx::InstallEffectScriptServices();
    EXPECT_TRUE(luatest::BindsUtilMember("SetParticleEmit"));
    Zorvid* z = Object("fx");
    ParticleSystem* ps = System(z, 12);
    // The object has no ParticleHelper yet; the call adds one and silences the system in the same
    // step.
    Framework::Sfx::SetParticleEmit(*z->transform(), 0);
    ASSERT_NE(z->GetComponent<ParticleHelper>(), nullptr);
    EXPECT_EQ(ps->main.maxParticles, 0);
    // Without an AutoDisable component the result is an empty optional, which differs from a delay
    // of 0.
    EXPECT_FALSE(Framework::Sfx::AutoDisableTime(*z->transform()).has_value());
    z->AddComponent<Framework::Sfx::AutoDisable>()->delayTime = 1.5f;
    EXPECT_EQ(Framework::Sfx::AutoDisableTime(*z->transform()), 1.5f);
    for (const char* member : {"SetParticleLayer", "ReplaceParticleTexture"})
        EXPECT_TRUE(luatest::BindsUtilMember(member)) << member;
    Framework::Sfx::RemoveEffectScriptServices();
    EXPECT_FALSE(luatest::BindsUtilMember("SetParticleEmit"));
    EXPECT_FALSE(luatest::BindsUtilMember("SetParticleLayer"));
}

TEST_F(ParticleHelpersTest, ParticleLayerAndTextureReachTheRenderers) {
    using OrlaxEngine::Material;
    using OrlaxEngine::ParticleSystemRenderer;
    // Only a subtree with a particle system is re-layered, then every renderer in it.
    Zorvid* plain = Object("plain");
    auto* plainRenderer = plain->AddComponent<OrlaxEngine::MeshRenderer>();
    Framework::Sfx::SetParticleLayer(*plain->transform(), 7);
    // A mesh renderer alone does not qualify, so the order stays at its default 0.
    EXPECT_EQ(plainRenderer->sortingOrder, 0);
    Zorvid* fx = Object("fx");
    auto* own = fx->AddComponent<OrlaxEngine::MeshRenderer>();
    Zorvid* child = Object("sparks", fx);
    System(child, 5);
    auto* sparks = child->AddComponent<ParticleSystemRenderer>();
    Framework::Sfx::SetParticleLayer(*fx->transform(), 7);
    EXPECT_EQ(own->sortingOrder, 7);
    EXPECT_EQ(sparks->sortingOrder, 7);

    // The texture goes to the object's own particle renderer, whose shared material stays.
    auto shared = std::make_shared<Material>("fx");
    // Reading material() gives the renderer its own instance, so the texture can change there
    // while the shared material, which other renderers may use, keeps none.
    sparks->SetSharedMaterial(shared);
    auto texture = std::make_shared<OrlaxEngine::Texture2D>("star");
    auto sprite = OrlaxEngine::Sprite::Create(texture, {0, 0, 4, 4}, {0.5f, 0.5f});
    Framework::Sfx::ReplaceParticleTexture(*fx->transform(), sprite.get());  // no system on fx itself
    EXPECT_EQ(sparks->material()->mainTexture(), nullptr);
    // A null sprite leaves the material as it is.
    Framework::Sfx::ReplaceParticleTexture(*child->transform(), nullptr);
    EXPECT_EQ(sparks->material()->mainTexture(), nullptr);
    Framework::Sfx::ReplaceParticleTexture(*child->transform(), sprite.get());
    // What arrives is the texture the sprite was cut from.
    EXPECT_EQ(sparks->material()->mainTexture(), texture);
    EXPECT_EQ(shared->mainTexture(), nullptr);
}

TEST_F(ParticleHelpersTest, DelayedStartPlaysInTheThirdFrameAndDelayDisableZeroInTheFirst) {
    Zorvid* z = Object("delayed");
    // Kept inactive during setup so that the delay component begins only after its particle is
    // assigned.
    z->SetActive(false);
    auto* delay = z->AddComponent<Framework::Sfx::ParticelDelay>();
    ParticleSystem* ps = System(z, 10);
    delay->particle = ps;
    z->SetActive(true);
    std::vector<bool> playing;
    for (int i = 0; i < 4; ++i) {
        player.Step(0.05f);
        playing.push_back(ps->isEmitting());
    }
    // Sampled after each step: frames one and two are silent, and the system emits from the third
    // on.
    EXPECT_EQ(playing, (std::vector<bool>{false, false, true, true}));

    Zorvid* d = Object("disabled");
    d->AddComponent<Framework::Sfx::DelayDisable>()->time = 0;
    player.Step(0.05f);
    // The object is switched off and not destroyed, so it can still be asked.
    EXPECT_FALSE(d->activeSelf());
}

}  // namespace
}  // namespace sfxtest
