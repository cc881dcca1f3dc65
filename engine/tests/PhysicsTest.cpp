#include <functional>
#include <optional>

#include "EngineFixture.h"
#include "MathExpect.h"
#include "engine/objects/LayerMask.h"
#include "engine/objects/Transform.h"
#include "engine/objects/Zorvid.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"

using namespace OrlaxEngine;
using enginetest::EngineTest;
using enginetest::ExpectNear;

namespace {

template <class C>
C* Place(const char* name, Vector3 at, Quaternion rot = Quaternion::identity(),
         Vector3 scale = Vector3::one()) {
    Zorvid* z = Zorvid::Create(name);
    z->transform()->SetPosition(at);
    z->transform()->SetRotation(rot);
    z->transform()->SetLocalScale(scale);
    return z->AddComponent<C>();
}

// Three shapes in a row along +z, each with its own layer.
class RowOfShapes : public EngineTest {
protected:
    RowOfShapes() {
        box = Place<BoxCollider>("box", {0, 0, 10}, Quaternion::Euler(0, 30, 0));
        box->size = {2, 2, 2};
        box->zorvid()->SetLayer(8);
        sphere = Place<SphereCollider>("sphere", {0, 0, 20}, Quaternion::identity(), {1, 3, 2});
        sphere->radius = 1;  // scaled by 3
        sphere->zorvid()->SetLayer(9);
        capsule = Place<CapsuleCollider>("capsule", {0, 0, 30}, Quaternion::Euler(90, 0, 0));
        capsule->radius = 0.5f;
        capsule->height = 4;  // lies along z after the turn: caps at 28 and 32
        capsule->zorvid()->SetLayer(10);
    }
    BoxCollider* box;
    SphereCollider* sphere;
    CapsuleCollider* capsule;
};

}  // namespace

TEST_F(RowOfShapes, RayHitsOrientedBoxSphereAndCapsuleNearestFirst) {
    Ray ray({0, 0, 0}, {0, 0, 1});
    auto hits = Physics::RaycastAll(ray);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].collider, box);
    EXPECT_EQ(hits[1].collider, sphere);
    EXPECT_EQ(hits[2].collider, capsule);
    // The box is turned 30 degrees: its near face is hit 1 / cos 30 before the centre.
    const float a = 30 * 0.017453292f;
    EXPECT_NEAR(hits[0].distance, 10 - 1 / std::cos(a), 1e-4f);
    ExpectNear(hits[0].normal, {-std::sin(a), 0, -std::cos(a)});
    EXPECT_NEAR(hits[1].distance, 17.0f, 1e-4f);
    ExpectNear(hits[1].normal, Vector3::back());
    EXPECT_NEAR(hits[2].distance, 28.0f, 1e-4f);
    ExpectNear(hits[2].point, {0, 0, 28.0f});
    EXPECT_EQ(hits[2].transform(), capsule->transform());

    auto nearest = Physics::Raycast(ray.origin, ray.direction);
    ASSERT_TRUE(nearest);
    EXPECT_EQ(nearest->collider, box);
}

TEST_F(RowOfShapes, LayerMasksDistanceAndDisabledShapes) {
    Ray ray({0, 0, 0}, {0, 0, 1});
    auto hit = Physics::Raycast(ray, Physics::Infinity, (1 << 9) | (1 << 10));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, sphere);
    EXPECT_FALSE(Physics::Raycast(ray, 5.0f));
    EXPECT_EQ(Physics::RaycastAll(ray, 20.0f).size(), 2u);

    box->zorvid()->SetLayer(LayerMask::NameToLayer("Ignore Raycast"));
    EXPECT_EQ(Physics::Raycast(ray)->collider, sphere);  // skipped by the default mask
    EXPECT_EQ(Physics::Raycast(ray, Physics::Infinity, Physics::AllLayers)->collider, box);
    sphere->SetEnabled(false);
    capsule->zorvid()->SetActive(false);
    EXPECT_EQ(Physics::RaycastAll(ray).size(), 0u);

    // A shape's own raycast ignores layers but not the distance.
    EXPECT_TRUE(box->Raycast(ray, 100));
    EXPECT_FALSE(box->Raycast(ray, 1));
}

TEST_F(RowOfShapes, RaysFromInsideOrBehindMissAndSidesHit) {
    EXPECT_FALSE(sphere->Raycast(Ray({0, 0, 20}, {0, 0, 1})));
    EXPECT_FALSE(box->Raycast(Ray({0, 0, 12}, {0, 0, 1})));
    EXPECT_FALSE(capsule->Raycast(Ray({0, 0, 40}, {0, 0, 1})));
    // Across the capsule's middle, from above: the side at radius 0.5.
    auto side = capsule->Raycast(Ray({0, 10, 30.7f}, {0, -1, 0}));
    ASSERT_TRUE(side);
    EXPECT_NEAR(side->distance, 9.5f, 1e-4f);
    ExpectNear(side->normal, Vector3::up());
    // Grazing the cap region at z = 31.8 (inside the cap sphere around z = 31.5).
    auto cap = capsule->Raycast(Ray({0, 10, 31.8f}, {0, -1, 0}));
    ASSERT_TRUE(cap);
    EXPECT_NEAR(cap->distance, 10 - std::sqrt(0.25f - 0.09f), 1e-4f);
    EXPECT_LT(capsule->bounds().max().z, 32.0001f);
}

// A sphere of radius 1 on a child object, in its own lane along +z; a first raycast caches its
// world shape, then one change, and the next raycast must see the new place.
TEST_F(EngineTest, RaycastSeesTheColliderWhereItsHierarchyPutItLast) {
    struct Lane {
        Transform* grand;
        Transform* parent;
        SphereCollider* sphere;
    };
    const struct {
        const char* change;
        std::function<void(Lane&)> apply;
        std::optional<float> distance;  // from the lane's origin; none for a miss
    } cases[] = {
        {"parent moved",
         [](Lane& l) {
             l.parent->SetLocalPosition({0, 0, 20});
         },
         19.0f},
        {"grandparent moved",
         [](Lane& l) {
             l.grand->SetPosition(l.grand->position() + Vector3{0, 0, 5});
         },
         14.0f},
        {"parent scaled",
         [](Lane& l) {
             l.parent->SetLocalScale({2, 2, 2});
         },
         8.0f},
        {"parent turned away",
         [](Lane& l) {
             l.sphere->transform()->SetLocalPosition({0, 0, 3});
             (void)Physics::Raycast(Ray(l.grand->position(), Vector3::forward()));  // caches z = 13
             l.parent->SetLocalRotation(Quaternion::Euler(0, 90, 0));  // child now off to the side
         },
         std::nullopt},
        {"child reparented keeping local values",
         [](Lane& l) {
             Transform* far = Zorvid::Create("far")->transform();
             far->SetPosition(l.grand->position() + Vector3{0, 0, 40});
             l.sphere->transform()->SetParent(far, false);
         },
         39.0f},
        {"parent leaves the grandparent keeping local values",
         [](Lane& l) { l.parent->SetParent(nullptr, false); },
         std::nullopt},  // now at the world origin's lane 0
        {"parent moved twice with a query between",
         [](Lane& l) {
             l.parent->SetLocalPosition({0, 0, 30});
             (void)Physics::Raycast(Ray(l.grand->position(), Vector3::forward()));
             l.parent->SetLocalPosition({0, 0, 50});
         },
         49.0f},
        {"radius written", [](Lane& l) { l.sphere->radius = 3; }, 7.0f},
        {"centre written",
         [](Lane& l) {
             l.sphere->center = {0, 0, -4};
         },
         5.0f},
        {"layer set to Ignore Raycast",
         [](Lane& l) { l.sphere->zorvid()->SetLayer(LayerMask::NameToLayer("Ignore Raycast")); },
         std::nullopt},
        {"object deactivated", [](Lane& l) { l.sphere->zorvid()->SetActive(false); }, std::nullopt},
    };
    float x = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        x += 100;  // lanes far enough apart that no sphere reaches another lane's ray
        Lane lane;
        lane.grand = Zorvid::Create("grand")->transform();
        lane.grand->SetPosition({x, 0, 0});
        lane.parent = Zorvid::Create("parent")->transform();
        lane.parent->SetParent(lane.grand, false);
        lane.parent->SetLocalPosition({0, 0, 10});
        lane.sphere = Zorvid::Create("sphere")->AddComponent<SphereCollider>();
        lane.sphere->radius = 1;
        lane.sphere->transform()->SetParent(lane.parent, false);
        const Ray ray({x, 0, 0}, Vector3::forward());
        auto before = Physics::Raycast(ray);
        ASSERT_TRUE(before);
        EXPECT_NEAR(before->distance, 9.0f, 1e-4f);

        c.apply(lane);
        auto after = Physics::Raycast(ray);
        auto own = lane.sphere->Raycast(ray);
        ASSERT_EQ(after.has_value(), c.distance.has_value());
        if (!c.distance) continue;
        EXPECT_EQ(after->collider, lane.sphere);
        EXPECT_NEAR(after->distance, *c.distance, 1e-4f);
        ASSERT_TRUE(own);
        EXPECT_EQ(own->distance, after->distance);
    }
}
