// The template pools over a real asset manager and bundles: eviction order, the reference each
// parked instance stands for, the effect pool's loads and forced deletes, the effect loader.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PoolFixture.h"
#include "engine/assets/Moldel.h"
#include "engine/objects/Transform.h"
#include "gameplay/pool/BaitAssetPool.h"
#include "gameplay/pool/FishAssetPool.h"
#include "gameplay/pool/RodAssetPool.h"
#include "gameplay/pool/ScriptPools.h"
#include "gameplay/pool/SfxAssetLoader.h"
#include "gameplay/pool/SfxAssetPool.h"
#include "script/LuaAssetHelper.h"

using namespace assettest;
using Gameplay::Pool::BaitAssetPool;
using Gameplay::Pool::SfxAssetLoader;
using Gameplay::Pool::SfxAssetPool;
using OrlaxEngine::Moldel;
using OrlaxEngine::Ref;
using OrlaxEngine::Zorvid;

namespace {

// The bait paths run from P(1) to P(8), the eight entries SetUp puts in the bundle, so P(3) is
// Assets/InBundle/Bait/p3.moldel.
std::string P(int i) {
    return "Assets/InBundle/Bait/p" + std::to_string(i) + ".moldel";
}
std::string Sfx(const std::string& name) {
    return "Assets/InBundle/UI/Sfx/UI_Moldel/" + name + ".moldel";
}

// The pools are process-wide singletons, so a test inherits whatever the one before it left in
// them. SetUp therefore only adds bundles, and TearDown has to empty the pools and put the static
// settings back.
class AssetPoolsTest : public gameplaytest::PoolTest {
protected:
    void SetUp() override {
        Entries entries;
        for (int i = 1; i <= 8; ++i) entries.push_back({P(i), "zorvid: p" + std::to_string(i) + "\n"});
        entries.push_back({Sfx("glow"), "zorvid: glow\n"});
        AddBundle("bundles/pool.bundle", entries);
        // The effect named gone sits in a bundle added with a final false, and the effect pool
        // test expects its load to fail with a log line. The path of nowhere, by contrast, is in
        // neither bundle.
        AddBundle("bundles/missing.bundle", {{Sfx("gone"), "zorvid: gone\n"}}, {}, false);
    }
    // Everything that still owns an instance or a reference lets go before the closing check:
    // first the pools, then the objects and paths in the held lists. The frame in between lets the
    // deferred destroys finish. CapacitySize and ShowLog are static, so a value changed by one
    // test would otherwise reach the next.
    void TearDown() override {
        BaitAssetPool::Instance().ClearAll();
        SfxAssetPool::Instance().ClearAll();
        BaitAssetPool::CapacitySize = 5;
        BaitAssetPool::ShowLog = false;
        for (Zorvid* z : held) OrlaxEngine::Object::Destroy(z);
        for (const std::string& path : heldPaths) mgr().UnloadAsset(path);
        Frames(1);
        ExpectNothingHeld();
    }
    // An instance as the scripts' asset access makes it: one strong load, then instantiated.
    Zorvid* Make(const std::string& path) {
        // Each call adds one reference to the path, and that reference then belongs to the
        // instance: whoever ends up with the instance must give back both. Two calls for P(1) make
        // Refs(P(1)) 2.
        auto request = mgr().LoadAsset<Moldel>(path);
        return request->GetAsset<Moldel>()->Instantiate();
    }
    // An instance the test itself gives back at the end.
    Zorvid* Hold(Zorvid* z, const std::string& path) {
        // Takes over the instance together with its one reference. Call it once per instance,
        // since TearDown destroys and unloads once per entry. Returning the argument lets the call
        // stand inside an expectation.
        held.push_back(z);
        heldPaths.push_back(path);
        return z;
    }
    std::vector<std::string> Paths(std::initializer_list<int> ids) {
        std::vector<std::string> out;
        for (int i : ids) out.push_back(P(i));
        return out;
    }
    std::vector<std::string> Lru(const Gameplay::Pool::detail::ParkedMoldelPool& pool) {
        // The front of the list is the path returned last and the back is the next to be evicted.
        return {pool.LruList().begin(), pool.LruList().end()};
    }

    std::vector<Zorvid*> held;
    std::vector<std::string> heldPaths;
};

}  // namespace

TEST_F(AssetPoolsTest, TheLeastRecentlyReturnedPathIsEvictedWithItsReference) {
    BaitAssetPool& pool = BaitAssetPool::Instance();
    const Ref<Zorvid> first = Make(P(1));
    // With a capacity of 5, the sixth return pushes out P(1), the oldest. Its Ref turns null once
    // the frame has carried out the destroy, while the other five paths keep one reference each.
    for (int i = 1; i <= 6; ++i) pool.TrySet(P(i), i == 1 ? first.Get() : Make(P(i)));
    Frames(1);
    EXPECT_EQ(first.Get(), nullptr);
    EXPECT_EQ(Refs(P(1)), 0);
    EXPECT_EQ(Lru(pool), Paths({6, 5, 4, 3, 2}));
    for (int i = 2; i <= 6; ++i) EXPECT_EQ(Refs(P(i)), 1) << i;

    // A duplicate of a parked path: the newcomer goes, the path counts as just returned.
    pool.ClearAll();
    const Ref<Zorvid> parked1 = Make(P(1));
    // The returns leave the order 5, 4, 3, 2, 1. Returning a second P(1) moves that path to the
    // front, giving 1, 5, 4, 3, 2, so P(6) then evicts P(2) and not P(1).
    for (int i = 1; i <= 5; ++i) pool.TrySet(P(i), i == 1 ? parked1.Get() : Make(P(i)));
    const Ref<Zorvid> second1 = Make(P(1));
    EXPECT_EQ(Refs(P(1)), 2);
    pool.TrySet(P(1), second1.Get());
    pool.TrySet(P(6), Make(P(6)));
    Frames(1);
    // Of two instances for one path, the parked one survives and the newcomer is destroyed, which
    // brings the count from 2 back to 1.
    EXPECT_EQ(second1.Get(), nullptr);
    EXPECT_NE(parked1.Get(), nullptr);
    EXPECT_EQ(Refs(P(1)), 1);
    EXPECT_EQ(Refs(P(2)), 0);
    EXPECT_EQ(Lru(pool), Paths({6, 1, 5, 4, 3}));
}

TEST_F(AssetPoolsTest, TryGetHandsOutTheParkedInstanceDetachedAndActiveWithoutTouchingTheOrder) {
    BaitAssetPool& pool = BaitAssetPool::Instance();
    Zorvid* three = Make(P(3));
    // A position other than zero is set first, so that the zero local position checked below can
    // only come from parking.
    three->transform()->SetPosition({4, 5, 6});
    for (int i = 1; i <= 4; ++i) pool.TrySet(P(i), i == 3 ? three : Make(P(i)));
    EXPECT_FALSE(three->activeSelf());
    EXPECT_EQ(three->transform()->parent(), pool.root()->transform());
    EXPECT_EQ(three->transform()->localPosition(), OrlaxEngine::Vector3::zero());
    EXPECT_EQ(pool.root()->name(), "BaitAssetPool");

    // Hold registers the instance for TearDown and returns it, so one line checks the pointer and
    // settles who gives it back.
    EXPECT_EQ(pool.TryGet(P(3)), Hold(three, P(3)));
    EXPECT_TRUE(three->activeSelf());
    EXPECT_EQ(three->transform()->parent(), nullptr);
    // A path parks at most one instance, so a second request finds nothing. The bait pool answers
    // a miss with null and does not load, unlike the effect pool.
    EXPECT_EQ(pool.TryGet(P(3)), nullptr);
    EXPECT_EQ(pool.TryGet(P(7)), nullptr);
    Hold(pool.TryGet(P(1)), P(1));
    // The order was 4, 3, 2, 1. Taking out 3 and 1 removes just those entries and leaves the rest
    // in their old sequence.
    EXPECT_EQ(Lru(pool), Paths({4, 2}));
    EXPECT_EQ(Refs(P(3)), 1);  // the reference went out with the instance
}

TEST_F(AssetPoolsTest, HandingBackTheParkedInstanceItselfKeepsItAndItsReference) {
    BaitAssetPool& pool = BaitAssetPool::Instance();
    Zorvid* one = Make(P(1));
    pool.TrySet(P(1), one);
    pool.TrySet(P(2), Make(P(2)));
    // Returning the instance that is already parked must not be treated as a duplicate, or the
    // pool would destroy the object it goes on holding. The path still counts as just returned, so
    // 2, 1 becomes 1, 2.
    pool.TrySet(P(1), one);
    pool.TrySet(P(2), one);  // parked under another path: left where it is
    SfxAssetPool& sfx = SfxAssetPool::Instance();
    Zorvid* glow = sfx.TryGet(Sfx("glow"));
    sfx.TrySet(Sfx("glow"), glow, false);
    // Even a forced delete leaves an instance alone when it is already parked: it stays alive with
    // its one reference.
    sfx.TrySet(Sfx("glow"), glow, true);
    Frames(1);
    EXPECT_NE(Ref<Zorvid>(one).Get(), nullptr);  // pointers still good: alive
    EXPECT_NE(Ref<Zorvid>(glow).Get(), nullptr);
    EXPECT_EQ(Refs(P(1)), 1);
    EXPECT_EQ(Refs(Sfx("glow")), 1);
    EXPECT_EQ(Lru(pool), Paths({1, 2}));
    EXPECT_EQ(pool.TryGet(P(1)), Hold(one, P(1)));
}

TEST_F(AssetPoolsTest, ResizeAndClearGiveEveryParkedReferenceBack) {
    BaitAssetPool& pool = BaitAssetPool::Instance();
    for (int i = 1; i <= 5; ++i) pool.TrySet(P(i), Make(P(i)));
    Zorvid* root = pool.root();
    // Resizing empties the pool instead of trimming it: three of the five would fit the new
    // capacity, yet all five references go back. The root object is kept for later returns.
    pool.ResizePool(3);
    Frames(1);
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(Refs(P(i)), 0) << i;
    EXPECT_EQ(pool.Count(), 0u);
    EXPECT_EQ(BaitAssetPool::CapacitySize, 3);
    EXPECT_EQ(pool.root(), root);
    for (int i = 1; i <= 4; ++i) pool.TrySet(P(i), Make(P(i)));
    // The new capacity of 3 is in force: the fourth return evicts P(1).
    EXPECT_EQ(Lru(pool), Paths({4, 3, 2}));
    EXPECT_EQ(Refs(P(1)), 0);
    EXPECT_EQ(Gameplay::Pool::RodAssetPool::CapacitySize, 5);  // a class-wide value per class
    EXPECT_EQ(Gameplay::Pool::FishAssetPool::CapacitySize, 10);
}

TEST_F(AssetPoolsTest, ShowLogNamesThePathThatIsAlreadyParked) {
    BaitAssetPool::ShowLog = true;
    BaitAssetPool::Instance().TrySet(P(1), Make(P(1)));
    BaitAssetPool::Instance().TrySet(P(1), Make(P(1)));
    // Only the second return meets a parked path, so the message appears once, led by the pool's
    // own name.
    EXPECT_EQ(std::count(console.begin(), console.end(), "BaitAssetPool:" + P(1) + " Already In pool "), 1);
}

TEST_F(AssetPoolsTest, TheEffectPoolLoadsOnAMissAndForcedDeletesParkNothing) {
    SfxAssetPool& sfx = SfxAssetPool::Instance();
    const Ref<Zorvid> a = sfx.TryGet(Sfx("glow"));
    ASSERT_NE(a.Get(), nullptr);
    // An effect the pool loads itself is put in the scene that outlives scene changes.
    EXPECT_EQ(a->scene().name(), "DontDestroyOnLoad");
    EXPECT_EQ(Refs(Sfx("glow")), 1);
    // With the last argument true the effect is destroyed and its reference given back, so nothing
    // is parked, though the pool's root exists.
    sfx.TrySet(Sfx("glow"), a.Get(), true);
    Frames(1);
    EXPECT_EQ(a.Get(), nullptr);
    EXPECT_EQ(Refs(Sfx("glow")), 0);
    EXPECT_EQ(sfx.Count(), 0u);
    EXPECT_NE(sfx.root(), nullptr);

    Zorvid* b = sfx.TryGet(Sfx("glow"));
    sfx.TrySet(Sfx("glow"), b);
    EXPECT_EQ(sfx.TryGet(Sfx("glow")), b);
    Zorvid* c = sfx.TryGet(Sfx("glow"));  // nothing parked any more: a fresh load
    EXPECT_NE(c, b);
    // One reference stands for b and one for c, both being out of the pool at the same time.
    EXPECT_EQ(Refs(Sfx("glow")), 2);
    sfx.TrySet(Sfx("glow"), b);
    sfx.TrySet(Sfx("glow"), c);  // duplicate: destroyed
    // The duplicate's reference is given back at once, without waiting for a frame to finish the
    // destroy.
    EXPECT_EQ(Refs(Sfx("glow")), 1);

    EXPECT_EQ(sfx.TryGet(Sfx("nowhere")), nullptr);
    EXPECT_EQ(sfx.TryGet(Sfx("gone")), nullptr);
    // Only the start of the line is compared, because the text after the colon is the reason for
    // the failure and may vary.
    EXPECT_TRUE(std::any_of(console.begin(), console.end(), [](const std::string& l) {
        return l.rfind("Failed LoadSfx moldel " + Sfx("gone") + " : ", 0) == 0;
    }));
}

TEST_F(AssetPoolsTest, TheEffectLoaderParksOrDestroysItsEffectOnDisable) {
    Zorvid* host = Zorvid::Create("panel");
    // The host stays inactive while the fields are set, because the loader fetches its effect when
    // it is enabled and would otherwise do so with no name.
    host->SetActive(false);
    auto* loader = host->AddComponent<SfxAssetLoader>();
    loader->SfxName = "glow";
    loader->localPos = {1, 2, 3};
    loader->localScale = {2, 2, 2};
    host->SetActive(true);
    const Ref<Zorvid> first = loader->sfxNode.Get();
    ASSERT_NE(first.Get(), nullptr);
    EXPECT_EQ(first->transform()->parent(), host->transform());
    EXPECT_EQ(first->transform()->localPosition(), (OrlaxEngine::Vector3{1, 2, 3}));
    EXPECT_EQ(first->transform()->localScale(), (OrlaxEngine::Vector3{2, 2, 2}));

    loader->SfxName = "other";  // renamed while shown: the effect still goes back under its own path
    host->SetActive(false);     // cached: parked, and found again
    EXPECT_TRUE(SfxAssetPool::Instance().Contains(Sfx("glow")));
    loader->SfxName = "glow";
    // The loader keeps its link to the parked effect, so showing the panel again brings back the
    // same object.
    EXPECT_EQ(loader->sfxNode.Get(), first);
    host->SetActive(true);
    EXPECT_EQ(loader->sfxNode.Get(), first);

    // Without caching, each disable destroys the effect, so the next enable has to bring a new one
    // and no reference remains at the end.
    loader->cache = false;
    host->SetActive(false);
    host->SetActive(true);
    const Ref<Zorvid> second = loader->sfxNode.Get();
    EXPECT_NE(second.Get(), first.Get());
    host->SetActive(false);
    Frames(1);
    EXPECT_EQ(first.Get(), nullptr);
    EXPECT_EQ(second.Get(), nullptr);
    EXPECT_EQ(Refs(Sfx("glow")), 0);
    OrlaxEngine::Object::Destroy(host);
}

TEST_F(AssetPoolsTest, TheStartUpPutsThePoolsBehindTheScriptSlots) {
    using Gameplay::Pool::MoldelAssetPools;
    Gameplay::Pool::InstallScriptPools();
    EXPECT_EQ(MoldelAssetPools::Get(1), &Gameplay::Pool::RodAssetPool::Instance());
    EXPECT_EQ(MoldelAssetPools::Get(2), &BaitAssetPool::Instance());
    EXPECT_EQ(MoldelAssetPools::Get(3), &Gameplay::Pool::FishAssetPool::Instance());

    // The scripts' asset access now parks its baits here and gets them back.
    auto& helper = Orvane::Lua::LuaAssetHelper::Instance();
    Zorvid* bait = helper.LoadBaitMoldelPool(P(1));
    helper.UnLoadBaitMoldelPool(P(1), bait);
    EXPECT_TRUE(BaitAssetPool::Instance().Contains(P(1)));
    EXPECT_EQ(helper.LoadBaitMoldelPool(P(1)), bait);
    helper.UnLoadBaitMoldelPool(P(1), bait);
    helper.ResizeBaitMoldelPool(1);  // raised to 2 by the asset access
    EXPECT_EQ(BaitAssetPool::CapacitySize, 2);
    // The resize emptied the pool, so the parked bait's reference is gone as well.
    EXPECT_EQ(Refs(P(1)), 0);
    // The slots are shared by the whole process. Setting them to null keeps the pools installed
    // here from reaching later tests.
    for (auto type : {1, 2, 3})
        MoldelAssetPools::Install(static_cast<Gameplay::Pool::MoldelPoolType>(type), nullptr);
}

TEST_F(AssetPoolsTest, TheEffectLoaderBalancesItsReferenceWhenItsEffectOrItselfGoes) {
    Zorvid* host = Zorvid::Create("panel");
    host->SetActive(false);
    auto* loader = host->AddComponent<SfxAssetLoader>();
    loader->SfxName = "glow";
    host->SetActive(true);
    EXPECT_EQ(Refs(Sfx("glow")), 1);
    // The effect dies behind the loader's back, but the loader still owes the reference and pays
    // it on disable. The second SetActive(false) changes nothing, so the reference is not given
    // back twice.
    OrlaxEngine::Object::DestroyImmediate(loader->sfxNode.Get());  // destroyed while shown
    host->SetActive(false);
    EXPECT_EQ(Refs(Sfx("glow")), 0);
    host->SetActive(false);
    EXPECT_EQ(Refs(Sfx("glow")), 0);

    // Shown again, then the loader's object goes: the effect parks on the way out but dies with
    // its old parent; the next user gets a live one and the dead one's reference is given back.
    host->SetActive(true);
    OrlaxEngine::Object::Destroy(host);
    Frames(1);
    // The dead effect's entry still holds its reference until somebody asks for the path. TryGet
    // then gives that one back and loads anew, so the count goes 1 - 1 + 1 and is 1 again.
    EXPECT_EQ(Refs(Sfx("glow")), 1);
    Zorvid* next = SfxAssetPool::Instance().TryGet(Sfx("glow"));
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(next->IsAlive());
    EXPECT_EQ(Refs(Sfx("glow")), 1);
    SfxAssetPool::Instance().TrySet(Sfx("glow"), next, true);
    EXPECT_EQ(Refs(Sfx("glow")), 0);
}
