// The tagged object pool over a real asset manager: hand-out and return, the shared root, and
// the template references it takes and gives back.
#include <gtest/gtest.h>

#include "PoolFixture.h"
#include "engine/assets/Moldel.h"
#include "engine/objects/Transform.h"
#include "engine/rendering/Material.h"
#include "gameplay/pool/CObjectPool.h"

using namespace assettest;
using Gameplay::CObjectPool;
using OrlaxEngine::Moldel;
using OrlaxEngine::Zorvid;

// A kind whose "instances" are the template itself: the only way to see the pool refuse an
// object that is handed out already.
struct Token : OrlaxEngine::Object {
    using Object::Object;
};
template <>
struct Gameplay::ObjectPoolTraits<Token> {
    using Template = Token;
    using Handle = Token*;
    static Token* Instantiate(const Template& t) { return const_cast<Token*>(&t); }
};

namespace {

constexpr const char* kFish = "Assets/InBundle/Pool/fish.moldel";
constexpr const char* kBird = "Assets/InBundle/Pool/bird.moldel";
constexpr const char* kLure = "Assets/InBundle/Pool/lure.moldel";
constexpr const char* kGlow = "Assets/InBundle/Pool/glow.mat";

class ObjectPoolTest : public gameplaytest::PoolTest {
protected:
    void SetUp() override {
        AddBundle("bundles/objects.bundle", {{kFish, "zorvid: fish\n"},
                                             {kBird, "zorvid: bird\n"},
                                             {kLure, "zorvid: lure\n  component: Lure\n    depth: 2\n"},
                                             {kGlow, "shader: Fx/Glow\n"}});
    }
    void TearDown() override {
        Frames(1);
        ExpectNothingHeld();
    }
};

}  // namespace

TEST_F(ObjectPoolTest, InstancesComeBackToTheQueueOfTheirTag) {
    CObjectPool<Zorvid> pool;
    EXPECT_EQ(pool.Get(kFish, false), nullptr);
    EXPECT_EQ(pool.OutCount(), 0u);
    EXPECT_EQ(Refs(kFish), 0);

    const OrlaxEngine::Ref<Zorvid> fish = pool.Get(kFish);
    ASSERT_NE(fish.Get(), nullptr);
    EXPECT_EQ(Refs(kFish), 1);
    EXPECT_TRUE(pool.HasRegistered(kFish));
    EXPECT_EQ(fish->transform()->parent(), nullptr);
    EXPECT_EQ(fish->scene().name(), "DontDestroyOnLoad");
    pool.Return(fish.Get());
    EXPECT_FALSE(fish->activeSelf());
    EXPECT_EQ(fish->transform()->parent(), pool.root()->transform());
    EXPECT_EQ(pool.Get(kFish), fish.Get());  // no new instance
    EXPECT_TRUE(fish->activeSelf());
    EXPECT_EQ(Refs(kFish), 1);

    // Never handed out: parked under the root, in no queue.
    Zorvid* stranger = Zorvid::Create("stranger");
    pool.Return(stranger);
    EXPECT_FALSE(stranger->activeSelf());
    EXPECT_EQ(stranger->transform()->parent(), pool.root()->transform());
    EXPECT_EQ(pool.FreeCount(kFish), 0u);
    pool.Return(nullptr);

    // Released while out: the tag's reference goes back once, and the late return destroys it.
    pool.Release(kFish);
    EXPECT_EQ(Refs(kFish), 0);
    EXPECT_FALSE(pool.HasRegistered(kFish));
    pool.Return(fish.Get());
    Frames(1);
    EXPECT_EQ(fish.Get(), nullptr);
    pool.Release(kFish);  // nothing left to give back
    OrlaxEngine::Object::Destroy(stranger);
}

TEST_F(ObjectPoolTest, WarmupFillsTheQueueInOrderAndZeroMakesNone) {
    CObjectPool<Zorvid> pool;
    pool.Warmup(kBird, 0);
    pool.Warmup(kBird, -2);
    EXPECT_TRUE(pool.HasRegistered(kBird));
    EXPECT_EQ(pool.FreeCount(kBird), 0u);
    EXPECT_EQ(Refs(kBird), 1);
    EXPECT_EQ(pool.Get(kBird, false), nullptr);

    pool.Warmup(kBird, 2);
    ASSERT_EQ(pool.FreeCount(kBird), 2u);
    const OrlaxEngine::Ref<Zorvid> a = pool.root()->transform()->GetChild(0)->zorvid();
    EXPECT_FALSE(a->activeSelf());
    EXPECT_EQ(pool.Get(kBird, false), a.Get());  // first in, first out
    pool.ReleaseAll();
    Frames(1);
    EXPECT_EQ(a.Get(), nullptr);  // handed out, yet destroyed: callers must not keep them
    EXPECT_EQ(pool.OutCount(), 0u);
    EXPECT_EQ(Refs(kBird), 0);
}

TEST_F(ObjectPoolTest, OnlyTheReferencesThePoolTookAreGivenBack) {
    // The caller loaded the template and registered it: the pool must leave that reference alone.
    auto request = mgr().LoadAsset<Moldel>(kFish);
    auto fishTemplate = request->GetAsset<Moldel>();
    {
        CObjectPool<Zorvid> pool;
        pool.RegisterPool(kFish, fishTemplate);
        pool.Warmup(kFish, 1);
        pool.Release(kFish);
        EXPECT_EQ(Refs(kFish), 1);
        pool.RegisterPool(kFish, fishTemplate);
        pool.Get(kBird);  // loaded by the pool
        pool.ReleaseAll();
        EXPECT_EQ(Refs(kFish), 1);
        EXPECT_EQ(Refs(kBird), 0);
        pool.ReleaseAll();
        EXPECT_EQ(Refs(kFish), 1);
    }
    mgr().UnloadAsset(kFish);
}

TEST_F(ObjectPoolTest, RegistrationFailuresAndTheSharedRoot) {
    CObjectPool<Zorvid> one, two;
    EXPECT_EQ(one.root(), two.root());
    EXPECT_EQ(one.root()->name(), "CObjectPool_Root");

    auto node = [](const char* name) {
        OrlaxEngine::MoldelNode n;
        n.name = name;
        return n;
    };
    auto first = std::make_shared<Moldel>("first", node("first"));
    auto second = std::make_shared<Moldel>("second", node("second"));
    one.RegisterPool("tag", first);
    one.RegisterPool("tag", second);
    Zorvid* made = one.Get("tag");
    EXPECT_EQ(made->name(), "first(Clone)");
    try {
        one.RegisterPool("tag", nullptr);
        ADD_FAILURE() << "no exception";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "CObjectPool -> template can't be null : tag");
    }
    one.ReleaseAll();

    EXPECT_EQ(one.Get("Assets/none.moldel"), nullptr);
    EXPECT_TRUE(Logged("get request failed : Assets/none.moldel"));

    CObjectPool<Token> tokens;
    tokens.RegisterPool("m", std::make_shared<Token>("m"));
    ASSERT_NE(tokens.Get("m"), nullptr);
    try {
        tokens.Get("m");
        ADD_FAILURE() << "no exception";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "CObjectPool -> object already in records : m");
    }
}

// Components and materials go through the same queues; only scene objects are parked and woken.
TEST_F(ObjectPoolTest, ComponentsComeFromTheRootOfAFreshCopyOfTheModel) {
    CObjectPool<OrlaxEngine::RecordComponent> pool;
    OrlaxEngine::RecordComponent* lure = pool.Get(kLure);
    ASSERT_NE(lure, nullptr);
    EXPECT_EQ(lure->type(), "Lure");
    EXPECT_EQ(lure->zorvid()->name(), "lure(Clone)");
    EXPECT_EQ(Refs(kLure), 1);
    pool.Return(lure);
    EXPECT_EQ(pool.FreeCount(kLure), 1u);
    EXPECT_TRUE(lure->zorvid()->activeSelf());
    EXPECT_EQ(pool.Get(kLure, false), lure);
    pool.Warmup(kLure, 2);
    EXPECT_EQ(pool.FreeCount(kLure), 2u);

    // A model without that component makes no instance and leaves no object behind.
    EXPECT_EQ(pool.Get(kFish), nullptr);
    EXPECT_EQ(Zorvid::Find("fish(Clone)"), nullptr);
    pool.ReleaseAll();
    Frames(1);
    EXPECT_EQ(Refs(kLure), 0);
    EXPECT_EQ(Refs(kFish), 0);
    // Destroying an instance takes the component, not its object.
    while (Zorvid* z = Zorvid::Find("lure(Clone)")) {
        EXPECT_EQ(z->GetComponent<OrlaxEngine::RecordComponent>(), nullptr);
        OrlaxEngine::Object::DestroyImmediate(z);
    }
}

TEST_F(ObjectPoolTest, MaterialsAreCopiesOfTheTemplateSharedWithTheCaller) {
    CObjectPool<OrlaxEngine::Material> pool;
    std::shared_ptr<OrlaxEngine::Material> glow = pool.Get(kGlow);
    ASSERT_NE(glow, nullptr);
    EXPECT_EQ(glow->shader, "Fx/Glow");
    EXPECT_EQ(Refs(kGlow), 1);
    auto tpl = std::make_shared<OrlaxEngine::Material>("tinted");
    tpl->SetFloat("_Tint", 2);
    pool.RegisterPool("tinted", tpl);
    std::shared_ptr<OrlaxEngine::Material> a = pool.Get("tinted");
    std::shared_ptr<OrlaxEngine::Material> b = pool.Get("tinted");
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, tpl);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->GetFloat("_Tint"), 2);
    pool.Return(a);
    EXPECT_EQ(pool.Get("tinted"), a);  // the same copy again
    pool.Return(b.get());
    pool.Warmup("tinted", 1);
    EXPECT_EQ(pool.FreeCount("tinted"), 2u);
    pool.ReleaseAll();
    EXPECT_FALSE(a->IsAlive());  // handed out, yet destroyed
    EXPECT_FALSE(glow->IsAlive());
    EXPECT_EQ(Refs(kGlow), 0);
}
