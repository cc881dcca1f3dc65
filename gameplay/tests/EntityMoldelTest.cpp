// The main template of both entity kinds over the real asset manager: placement and the parts
// it names, replacement and disposal giving the reference back exactly once, and loads still in
// flight when the entity moves on or goes.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "EntityFixture.h"
#include "engine/objects/Transform.h"
#include "engine/objects/Zorvid.h"
#include "gameplay/entity/CommonEntityController.h"
#include "gameplay/entity/FishEntity.h"

using namespace entitytest;
using Gameplay::Entity::CommonEntityController;
using Gameplay::Entity::FishEntity;
using OrlaxEngine::Vector3;
using OrlaxEngine::Zorvid;

namespace {

// Runs the same tests for both entity kinds, which must therefore offer the same members for
// loading, disposal and the placed callback. TearDown() destroys the entity through entityObject,
// which SetUp() leaves unset, so a test has to assign it.
template <class E>
class MoldelTest : public EntityTest {
protected:
    void SetUp() override {
        entity = Zorvid::Create("Entity")->AddComponent<E>();
        // Counts each placement, then passes it on to onPlaced, so a test can look at the entity's
        // state at the very moment the callback runs.
        entity->onMainMoldelLoaded = [this](E* e) {
            ++placed;
            if (onPlaced) onPlaced(e);
        };
    }
    void TearDown() override {
        if (Zorvid* z = entityObject.Get()) OrlaxEngine::Object::DestroyImmediate(z);
        Frames(1);
        ExpectNothingHeld();
    }
    static OrlaxEngine::Animator* AnimatorOf(E* e) {
        // One kind keeps its animator in a field, the other returns it from a method. The branch
        // is chosen at compile time because the unused one would not compile for the other type.
        if constexpr (std::is_same_v<E, FishEntity>)
            return e->FishAnimator.Get();
        else
            return e->GetAnimator();
    }
    std::string ChildName(const char* under) {
        Zorvid* m = entity->mainMoldel.Get();
        auto* t = m ? m->transform()->Find(under) : nullptr;
        return t ? t->zorvid()->name() : "";
    }

    E* entity = nullptr;
    OrlaxEngine::Ref<Zorvid> entityObject;
    int placed = 0;
    std::function<void(E*)> onPlaced;
};

using Entities = ::testing::Types<FishEntity, CommonEntityController>;
TYPED_TEST_SUITE(MoldelTest, Entities);

TYPED_TEST(MoldelTest, ATemplateIsPlacedAtTheOriginWithTheNamedPartsAndClicksReachTheScripts) {
    auto* e = this->entity;
    this->entityObject = e->zorvid();
    // Moves the entity off the origin, so a local position of zero can't be confused with a world
    // position of zero.
    e->transform()->SetPosition({1, 2, 3});
    std::vector<Vector3> clicks;
    e->onClickCollider = [&](Vector3 p) { clicks.push_back(p); };
    e->LoadMainMoldel(kFish, false);
    ASSERT_EQ(this->placed, 1);
    Zorvid* m = e->mainMoldel.Get();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->transform()->parent(), e->transform());
    EXPECT_EQ(m->transform()->localPosition(), Vector3::zero());
    EXPECT_EQ(e->mainMoldelPath, kFish);
    EXPECT_EQ(this->Refs(kFish), 1);
    // The animator named by the template wins over the first one in the hierarchy.
    ASSERT_NE(this->AnimatorOf(e), nullptr);
    EXPECT_EQ(this->AnimatorOf(e)->zorvid()->name(), "Spare");
    ASSERT_NE(e->boxCollider.Get(), nullptr);
    EXPECT_EQ(e->boxCollider->zorvid()->name(), "Body");
    auto* relay = m->transform()
                      ->Find("Body")
                      ->zorvid()
                      ->template GetComponent<Gameplay::Entity::EntityColliderCallback>();
    ASSERT_NE(relay, nullptr);
    // A click on the collider's script must arrive at the entity's own callback with its point
    // unchanged, which shows that loading connected the two.
    relay->OnColliderClick({0.5f, 1, 2});
    EXPECT_EQ(clicks, (std::vector<Vector3>{{0.5f, 1, 2}}));

    // Without EntityResInfo: the first animator below the root; the collider stays as it was.
    e->LoadMainMoldel(kPlain, false);
    ASSERT_NE(this->AnimatorOf(e), nullptr);
    EXPECT_EQ(this->AnimatorOf(e)->zorvid()->name(), "Body");
    EXPECT_EQ(e->mainMoldel->transform()->localPosition(),
              Vector3::zero());  // the template's own offset is dropped
}

TYPED_TEST(MoldelTest, ReplacingAndDisposingGiveEachReferenceBackExactlyOnce) {
    auto* e = this->entity;
    this->entityObject = e->zorvid();
    // The test holds one reference of its own on each path, so a second give-back would show.
    auto holdFish = this->mgr().template LoadAsset<OrlaxEngine::Moldel>(kFish);
    auto holdPlain = this->mgr().template LoadAsset<OrlaxEngine::Moldel>(kPlain);
    // An empty path is accepted but places nothing and does not run the callback.
    e->LoadMainMoldel("", false);
    EXPECT_EQ(this->placed, 0);
    e->LoadMainMoldel(kFish, false);
    // One reference is the test's own and one the entity's.
    EXPECT_EQ(this->Refs(kFish), 2);
    OrlaxEngine::Ref<Zorvid> first = e->mainMoldel;
    bool oldGoneBeforeNew = false;
    // The Ref reads null once the old template is destroyed, so this records whether it was
    // already gone when the new one was announced.
    this->onPlaced = [&](auto*) { oldGoneBeforeNew = first == nullptr; };
    e->LoadMainMoldel(kPlain, false, /*async=*/true);  // already loaded: placed at once
    EXPECT_TRUE(oldGoneBeforeNew);
    EXPECT_EQ(this->Refs(kFish), 1);
    EXPECT_EQ(this->Refs(kPlain), 2);

    e->Dispose();
    EXPECT_EQ(e->mainMoldel.Get(), nullptr);
    EXPECT_TRUE(e->mainMoldelPath.empty());
    // Neither a second Dispose() nor the destruction after it may return anything again. The
    // test's own reference keeps the count at 1, and a double return would bring it to 0.
    e->Dispose();
    OrlaxEngine::Object::DestroyImmediate(e->zorvid());
    EXPECT_EQ(this->Refs(kPlain), 1);
    EXPECT_EQ(this->Refs(kFish), 1);
    this->mgr().UnloadAsset(kFish);
    this->mgr().UnloadAsset(kPlain);
}

TYPED_TEST(MoldelTest, ALoadStillInFlightIsDroppedByANewLoadADisposeOrTheEntitysEnd) {
    enum class Then { LoadAnother, LoadAnotherAsync, Dispose, Unload, Destroy };
    for (Then then :
         {Then::LoadAnother, Then::LoadAnotherAsync, Then::Dispose, Then::Unload, Then::Destroy}) {
        SCOPED_TRACE(static_cast<int>(then));
        // Each pass works on a fresh entity, because the previous one was disposed or destroyed
        // along the way.
        auto* e = this->entity = Zorvid::Create("Entity")->template AddComponent<TypeParam>();
        this->entityObject = e->zorvid();
        int placedFish = 0;
        // Counts placements of the fish template alone, so the replacement loaded in two of the
        // cases does not disturb the check.
        e->onMainMoldelLoaded = [&](TypeParam* self) { placedFish += self->mainMoldelPath == kFish; };
        // Someone else keeps the load going, so its answer does come.
        auto other = this->mgr().template LoadAssetAsync<OrlaxEngine::Moldel>(kFish);
        e->LoadMainMoldel(kFish, false, /*async=*/true);
        ASSERT_TRUE(e->mainMoldelPending());
        switch (then) {
            case Then::LoadAnother:
                e->LoadMainMoldel(kPlain, false);
                break;
            case Then::LoadAnotherAsync:
                e->LoadMainMoldel(kPlain, false, true);
                break;
            case Then::Dispose:
                e->Dispose();
                break;
            case Then::Unload:
                e->UnloadMainMoldel();
                break;
            case Then::Destroy:
                OrlaxEngine::Object::DestroyImmediate(e->zorvid());
                break;
        }
        // After Destroy the pointer e may no longer be used, and after LoadAnotherAsync the new
        // load may itself still be pending. The other three cases must have dropped the request at
        // once.
        if (then != Then::Destroy && then != Then::LoadAnotherAsync) {
            EXPECT_FALSE(e->mainMoldelPending());
        }
        ASSERT_TRUE(this->FramesUntil([&] { return other->isDone(); }));
        // Two more frames after the load is done leave time for a late answer to reach the entity,
        // should it still be subscribed.
        this->Frames(2);
        EXPECT_EQ(placedFish, 0);
        EXPECT_EQ(this->Refs(kFish), 1);  // the other holder's: the entity's went back exactly once
        if (then == Then::LoadAnother || then == Then::LoadAnotherAsync) {
            ASSERT_NE(e->mainMoldel.Get(), nullptr);
            EXPECT_EQ(e->mainMoldel->name(), "F02(Clone)");
            // A single child means that the dropped fish was not placed beside its replacement.
            EXPECT_EQ(e->transform()->childCount(), 1);
        } else if (then != Then::Destroy) {
            EXPECT_EQ(e->transform()->childCount(), 0);
        }
        this->mgr().UnloadAsset(kFish);
        if (Zorvid* z = this->entityObject.Get()) OrlaxEngine::Object::DestroyImmediate(z);
        this->Frames(1);
        // With the entity destroyed, the replacement's reference is back as well. In the cases
        // that never loaded it, the count was 0 all along.
        EXPECT_EQ(this->Refs(kPlain), 0);
    }
}

TYPED_TEST(MoldelTest, ATemplateThatCannotBeLoadedPlacesNothing) {
    auto* e = this->entity;
    this->entityObject = e->zorvid();
    e->LoadMainMoldel("Assets/InBundle/Fish/Unknown.moldel", false);
    EXPECT_EQ(e->mainMoldel.Get(), nullptr);
    // The path is recorded even though nothing was placed, so a path that isn't empty does not
    // prove that a template is there.
    EXPECT_EQ(e->mainMoldelPath, "Assets/InBundle/Fish/Unknown.moldel");
    e->LoadMainMoldel(kBroken, false, true);
    // A failed asynchronous load must also end the pending state, and it does so without running
    // the placed callback.
    ASSERT_TRUE(this->FramesUntil([&] { return !e->mainMoldelPending(); }));
    EXPECT_EQ(this->placed, 0);
    EXPECT_EQ(e->transform()->childCount(), 0);
    // The failures leave nothing behind that blocks the entity: the next good path is placed as
    // usual.
    e->LoadMainMoldel(kFish, false);
    EXPECT_EQ(this->placed, 1);
}

}  // namespace
