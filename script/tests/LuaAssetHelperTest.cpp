// LuaAssetHelper over a real asset manager and bundles: the sprite cache and its late-tick
// unload, the panel cache's eviction, the gameplay pools behind their interface, asynchronous
// template loads with one callback list per path; every reference is given back in the end.
#include <gtest/gtest.h>

#include <map>

#include "engine/rendering/OrvaneSpriteRendererShield.h"
#include "engine/ui/UIOrvaneImage.h"
#include "script/LuaAssetHelper.h"
#include "script/LuaPanelAssetPool.h"
#include "script/MoldelAssetPools.h"
#include "testing/assets/AssetTestFixture.h"

using namespace assettest;
using Framework::Asset::IReference;
using Gameplay::Pool::MoldelAssetPools;
using Gameplay::Pool::MoldelPoolType;
using OrlaxEngine::LogCapture;
using OrlaxEngine::Zorvid;
using Orvane::Lua::LuaAssetHelper;
using Orvane::Lua::LuaPanelAssetPool;

namespace {

constexpr const char* kA = "Assets/InBundle/UI/a.png";
constexpr const char* kB = "Assets/InBundle/UI/b.png";

std::string Panel(int i) {
    return "Assets/InBundle/UI/Panel" + std::to_string(i) + ".moldel";
}

class LuaAssetHelperTest : public AssetTest {
protected:
    void SetUp() override {
        Entries entries = {{kA, "width: 4\nheight: 4\n"}, {kB, "width: 8\nheight: 8\n"}};
        for (int i = 0; i <= 10; ++i)
            entries.push_back({Panel(i), "zorvid: Panel" + std::to_string(i) + "\n"});
        AddBundle("bundles/ui.bundle", entries);
    }
    void TearDown() override {
        LuaPanelAssetPool::Instance().ClearAll();
        helper().LateTick(0);
        Frames(1);
        ExpectNothingHeld();
        EXPECT_TRUE(helper().spriteRefInfos().empty());
    }
    LuaAssetHelper& helper() { return LuaAssetHelper::Instance(); }
    // References the asset manager records on the path (0 when it keeps no request).
    int Refs(const std::string& path) {
        const auto& loaded = mgr().factory().bundleAssetRequestPool().loadedDict();
        auto it = loaded.find(path);
        return it == loaded.end() ? 0 : dynamic_cast<IReference&>(*it->second).referenceCount();
    }
    OrlaxEngine::UI::OrvaneImage* Image(const char* name) {
        return Zorvid::Create(name)->AddComponent<OrlaxEngine::UI::OrvaneImage>();
    }
};

TEST_F(LuaAssetHelperTest, SpritesAreSharedAndUnloadedInTheLateTickAfterTheLastUserLetsGo) {
    auto* one = Image("one");
    auto* two = Image("two");
    helper().SetImageSprite(one, kA);
    helper().SetImageSprite(two, kA);
    ASSERT_EQ(helper().spriteRefInfos().count(kA), 1u);
    const auto info = helper().spriteRefInfos().at(kA);
    EXPECT_EQ(info->reference, 2);
    EXPECT_EQ(one->sprite, two->sprite);
    ASSERT_NE(one->sprite, nullptr);
    EXPECT_EQ(Refs(kA), 1);  // one load for both images

    helper().LateTick(0);
    EXPECT_EQ(Refs(kA), 1);
    helper().SetImageSprite(one, "");  // cleared: one user left
    EXPECT_EQ(one->sprite, nullptr);
    helper().LateTick(0);
    EXPECT_EQ(Refs(kA), 1);

    helper().SetImageSprite(two, kB);  // the last user of a moves on
    EXPECT_EQ(info->reference, 0);
    helper().LateTick(0);
    EXPECT_EQ(Refs(kA), 0);
    EXPECT_EQ(helper().spriteRefInfos().count(kA), 0u);
    EXPECT_EQ(helper().spriteRefInfos().at(kB)->reference, 1);

    // A destroyed image gives its reference back; the sprite goes in the next late tick.
    Zorvid::Destroy(two->zorvid());
    Frames(1);
    helper().LateTick(0);
    EXPECT_EQ(Refs(kB), 0);

    // Shown again later: loaded anew.
    helper().SetImageSprite(one, kA);
    EXPECT_EQ(Refs(kA), 1);
    helper().SetImageSprite(one, "");
}

TEST_F(LuaAssetHelperTest, SpriteFailuresLeaveTheTargetAsItWas) {
    LogCapture log;
    auto* image = Image("img");
    helper().SetImageSprite(image, kA);
    helper().SetImageSprite(image, "Assets/InBundle/UI/none.png");  // unknown to the file system
    EXPECT_EQ(image->spriteInfo()->path, kA);

    helper().SetImageSprite(nullptr, kA);
    EXPECT_TRUE(
        log.Has(OrlaxEngine::LogType::Error, "Failed to set image sprite. Image component cannot be null."));
    auto* plain = Zorvid::Create("plain")->AddComponent<OrlaxEngine::UI::Image>();
    helper().SetImageSprite(plain, kA);
    EXPECT_TRUE(log.Has(OrlaxEngine::LogType::Error,
                        "Failed to set image sprite. Image component must be a OrvaneImage."));
    EXPECT_EQ(plain->sprite, nullptr);

    // An unregistered id logs and clears the image.
    helper().SetImageSpriteByPathID(image, 7);
    EXPECT_TRUE(log.Has(OrlaxEngine::LogType::Error, "Failed to get lua string by id: 7"));
    EXPECT_EQ(image->spriteInfo(), nullptr);
    helper().AddLuaStrByID(7, kB);
    helper().SetImageSpriteByPathID(image, 7);
    EXPECT_EQ(image->spriteInfo()->path, kB);
    helper().RemoveLuaStrByID(7);
    EXPECT_EQ(helper().GetLuaStrByID(7), "");

    // The sprite renderer form makes its renderer and shares the same cache.
    auto* shield = Zorvid::Create("shield")->AddComponent<OrlaxEngine::OrvaneSpriteRendererShield>();
    helper().SetSpriteRendererSprite(shield, kB);
    EXPECT_EQ(helper().spriteRefInfos().at(kB)->reference, 2);
    ASSERT_NE(shield->GetComponent<OrlaxEngine::SpriteRenderer>(), nullptr);
    EXPECT_EQ(shield->GetComponent<OrlaxEngine::SpriteRenderer>()->sprite, image->sprite);
    helper().SetSpriteRendererSprite(nullptr, kB);
    EXPECT_TRUE(
        log.Has(OrlaxEngine::LogType::Error,
                "Failed to set renderer sprite. OrvaneSpriteRendererShield component cannot be null."));

    helper().SetImageSprite(image, "");
    helper().SetSpriteRendererSprite(shield, "");
}

TEST_F(LuaAssetHelperTest, PanelCacheEvictsTheLeastRecentlyParkedAndDropsDuplicates) {
    LogCapture log;
    std::vector<Zorvid*> panels;
    for (int i = 0; i <= 10; ++i) panels.push_back(helper().LoadPanelMoldelPool(Panel(i)));
    for (int i = 0; i <= 10; ++i) {
        ASSERT_NE(panels[i], nullptr);
        EXPECT_EQ(Refs(Panel(i)), 1);
    }
    for (int i = 0; i <= 10; ++i) helper().UnLoadPanelMoldelPool(Panel(i), panels[i]);

    // The eleventh parked path pushed out the first one, instance and reference.
    auto& pool = LuaPanelAssetPool::Instance();
    EXPECT_EQ(pool.Count(), 10u);
    EXPECT_EQ(pool.LruList().front(), Panel(10));
    EXPECT_EQ(pool.LruList().back(), Panel(1));
    EXPECT_EQ(Refs(Panel(0)), 0);
    const OrlaxEngine::Ref<Zorvid> evicted(panels[0]);
    Frames(1);
    EXPECT_EQ(evicted, nullptr);

    // A parked panel comes back as it was parked.
    EXPECT_EQ(helper().LoadPanelMoldelPool(Panel(5)), panels[5]);
    EXPECT_TRUE(panels[5]->activeSelf());
    EXPECT_EQ(pool.Count(), 9u);
    helper().UnLoadPanelMoldelPool(Panel(5), panels[5]);

    // Parking a path that is parked already: the new instance goes, with its reference.
    Zorvid* extra = helper().LoadMoldel(Panel(3))->Instantiate();
    EXPECT_EQ(Refs(Panel(3)), 2);
    helper().UnLoadPanelMoldelPool(Panel(3), extra);
    EXPECT_TRUE(log.Has(OrlaxEngine::LogType::Error, "LuaPanelAssetPool:" + Panel(3) + " Already In pool "));
    EXPECT_EQ(Refs(Panel(3)), 1);
    EXPECT_EQ(pool.LruList().front(), Panel(3));
    const OrlaxEngine::Ref<Zorvid> dropped(extra);
    Frames(1);
    EXPECT_EQ(dropped, nullptr);
    EXPECT_TRUE(panels[3]->IsAlive());

    // Handing back a panel that is parked already, under its path or another one, keeps it
    // parked once, with its one reference.
    helper().UnLoadPanelMoldelPool(Panel(4), panels[4]);
    EXPECT_EQ(pool.LruList().front(), Panel(4));
    helper().UnLoadPanelMoldelPool(Panel(0), panels[4]);
    EXPECT_EQ(pool.LruList().front(), Panel(4));
    EXPECT_EQ(pool.Count(), 10u);
    Frames(1);
    EXPECT_TRUE(panels[4]->IsAlive());
    EXPECT_EQ(Refs(Panel(4)), 1);
    EXPECT_EQ(Refs(Panel(0)), 0);

    EXPECT_EQ(helper().LoadPanelMoldelPool("Assets/InBundle/UI/Missing.moldel"), nullptr);
    EXPECT_TRUE(log.Has(OrlaxEngine::LogType::Error,
                        "Lua LoadPanelMoldelPool moldel Assets/InBundle/UI/Missing.moldel"));

    helper().ClearPanelMoldelPool();
    EXPECT_EQ(pool.Count(), 0u);
    for (int i = 1; i <= 10; ++i) EXPECT_EQ(Refs(Panel(i)), 0) << i;
}

// A gameplay pool that records what reaches it and parks one instance per key.
class RecordingPool : public Gameplay::Pool::IMoldelAssetPool {
public:
    Zorvid* TryGet(std::string_view key) override {
        calls.push_back("get " + std::string(key));
        auto it = parked.find(std::string(key));
        if (it == parked.end()) return nullptr;
        Zorvid* z = it->second;
        parked.erase(it);
        return z;
    }
    void TrySet(std::string_view key, Zorvid* value) override {
        calls.push_back("set " + std::string(key));
        parked[std::string(key)] = value;
    }
    void ClearAll() override {
        calls.push_back("clear");
        for (auto& [key, z] : parked) {
            Zorvid::Destroy(z);
            Framework::Asset::AssetManager::Instance().UnloadAsset(key);
        }
        parked.clear();
    }
    void ResizePool(int capacity) override { calls.push_back("resize " + std::to_string(capacity)); }

    std::vector<std::string> calls;
    std::map<std::string, Zorvid*> parked;
};

TEST_F(LuaAssetHelperTest, ModelPoolsKeepTheirReferenceBalance) {
    auto fish = std::make_shared<RecordingPool>();
    MoldelAssetPools::Install(MoldelPoolType::Fish, fish);
    Zorvid* f = helper().LoadFishMoldelPool(Panel(1));
    ASSERT_NE(f, nullptr);
    helper().UnLoadFishMoldelPool(Panel(1), f);
    EXPECT_EQ(helper().TryGetFromMoldelPool(3, Panel(1)), f);
    EXPECT_EQ(helper().TryGetFromMoldelPool(3, Panel(1)), nullptr);  // taken already
    EXPECT_EQ(helper().TryGetFromMoldelPool(4, Panel(1)), nullptr);  // no such pool type
    helper().UnLoadFishMoldelPool(Panel(1), f);
    helper().ResizeFishMoldelPool(1);
    helper().ResizeFishMoldelPool(500);
    helper().ClearFishMoldelPool();
    EXPECT_EQ(fish->calls, (std::vector<std::string>{"get " + Panel(1), "set " + Panel(1), "get " + Panel(1),
                                                     "get " + Panel(1), "set " + Panel(1), "resize 2",
                                                     "resize 100", "clear"}));
    EXPECT_EQ(Refs(Panel(1)), 0);

    // No rod pool installed: instances are made anew and parking destroys them.
    Zorvid* rod = helper().LoadRodMoldelPool(Panel(2));
    EXPECT_EQ(Refs(Panel(2)), 1);
    helper().UnLoadRodMoldelPool(Panel(2), rod);
    EXPECT_EQ(Refs(Panel(2)), 0);
    EXPECT_EQ(helper().TryGetFromMoldelPool(1, Panel(2)), nullptr);
    MoldelAssetPools::Install(MoldelPoolType::Fish, nullptr);
}

TEST_F(LuaAssetHelperTest, AsynchronousTemplateLoadsCallEachCallbackOnce) {
    std::vector<std::string> heard;
    const Framework::DelegateKey keyA{&heard, &heard}, keyB{&heard, nullptr};
    auto callback = [&](const char* who) {
        return [&heard, who](const std::shared_ptr<OrlaxEngine::Moldel>& m) {
            heard.push_back(std::string(who) + ":" + (m ? m->root().name : "nil"));
        };
    };
    helper().LoadMoldelAsync(Panel(4), LuaAssetHelper::MoldelCallback(keyA, callback("a")));
    helper().LoadMoldelAsync(Panel(4), LuaAssetHelper::MoldelCallback(keyA, callback("a")));  // same callback
    helper().LoadMoldelAsync(Panel(4), LuaAssetHelper::MoldelCallback(keyB, callback("b")));
    helper().LoadMoldelAsync(Panel(4), {});
    EXPECT_EQ(helper().PendingCallbacks(Panel(4)), 2u);
    EXPECT_TRUE(heard.empty());
    Frames(3);
    EXPECT_EQ(heard, (std::vector<std::string>{"a:Panel4", "b:Panel4"}));
    EXPECT_EQ(helper().PendingCallbacks(Panel(4)), 0u);

    // Loaded already: the callback runs at once.
    helper().LoadMoldelAsync(Panel(4), LuaAssetHelper::MoldelCallback(keyA, callback("c")));
    EXPECT_EQ(heard.back(), "c:Panel4");
    for (int i = 0; i < 4; ++i) helper().UnloadAsset(Panel(4));  // four loads took four references
    EXPECT_EQ(Refs(Panel(4)), 0);

    // A load that fails reaches the waiting callbacks with nil.
    AddBundle("bundles/gone.bundle", {{"Assets/InBundle/UI/Gone.moldel", "zorvid: Gone\n"}}, {},
              /*writeFile=*/false);
    LogCapture log;
    helper().LoadMoldelAsync("Assets/InBundle/UI/Gone.moldel",
                             LuaAssetHelper::MoldelCallback(keyB, callback("d")));
    Frames(3);
    EXPECT_EQ(heard.back(), "d:nil");
    helper().LoadMoldelAsync("Assets/InBundle/UI/Unknown.moldel",
                             LuaAssetHelper::MoldelCallback(keyB, callback("e")));
    EXPECT_EQ(heard.back(), "e:nil");
    EXPECT_EQ(helper().PendingCallbacks("Assets/InBundle/UI/Gone.moldel"), 0u);
}

}  // namespace
