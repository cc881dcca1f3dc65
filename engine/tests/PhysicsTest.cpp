#include "EngineFixture.h"
#include "MathExpect.h"
#include "engine/objects/LayerMask.h"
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
