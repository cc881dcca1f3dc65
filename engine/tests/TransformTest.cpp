#include "EngineFixture.h"
#include "MathExpect.h"
#include "engine/objects/Transform.h"
#include "engine/objects/Zorvid.h"

using namespace OrlaxEngine;
using enginetest::EngineTest;
using enginetest::ExpectNear;
using enginetest::ExpectSameRotation;

TEST(Quaternion, EulerRoundTripAndEngineAxisOrder) {
    const Vector3 angles[] = {{10, 20, 30}, {350, 45, 0}, {0, 270, 90}, {80, 10, 200}};
    for (Vector3 e : angles) {
        SCOPED_TRACE(testing::Message() << e.x << "," << e.y << "," << e.z);
        ExpectNear(Quaternion::Euler(e).eulerAngles(), e, 1e-3f);
    }
    // z first, then x, then y: the forward axis pitched down 90 then yawed 90 points down.
    Quaternion q = Quaternion::Euler(90, 90, 0);
    ExpectNear(q * Vector3::forward(), Vector3::down());
    ExpectNear(Quaternion::Euler(0, 90, 0) * Vector3::forward(), Vector3::right());
}

TEST_F(EngineTest, WorldAndLocalRoundTripUnderRotatedScaledParent) {
    Transform* parent = Zorvid::Create("parent")->transform();
    parent->SetPosition({1, 2, 3});
    parent->SetRotation(Quaternion::Euler(30, 45, 60));
    parent->SetLocalScale({2, 3, 0.5f});
    Transform* child = Zorvid::Create("child")->transform();
    child->SetParent(parent, false);

    child->SetPosition({-4, 5, 6});
    ExpectNear(child->position(), {-4, 5, 6});
    ExpectNear(parent->TransformPoint(child->localPosition()), {-4, 5, 6});
    ExpectNear(parent->InverseTransformPoint({-4, 5, 6}), child->localPosition());

    child->SetLocalPosition({1, 0, 0});  // local x is scaled by 2 along the parent's right
    ExpectNear(child->position(), Vector3{1, 2, 3} + parent->right() * 2.0f);

    Quaternion world = Quaternion::Euler(5, 100, -20);
    child->SetRotation(world);
    ExpectSameRotation(child->rotation(), world);
    ExpectSameRotation(parent->rotation() * child->localRotation(), world);
}

TEST_F(EngineTest, SetParentKeepsWorldPlacementOrLocalValues) {
    Transform* parent = Zorvid::Create("parent")->transform();
    parent->SetPosition({10, 0, 0});
    parent->SetRotation(Quaternion::Euler(0, 90, 0));
    parent->SetLocalScale({2, 2, 2});

    Transform* kept = Zorvid::Create("kept")->transform();
    kept->SetPosition({1, 1, 1});
    kept->SetRotation(Quaternion::Euler(0, 30, 0));
    kept->SetParent(parent, true);
    ExpectNear(kept->position(), {1, 1, 1});
    ExpectSameRotation(kept->rotation(), Quaternion::Euler(0, 30, 0));
    ExpectNear(kept->lossyScale(), {1, 1, 1});
    ExpectNear(kept->localScale(), {0.5f, 0.5f, 0.5f});

    Transform* moved = Zorvid::Create("moved")->transform();
    moved->SetLocalPosition({1, 0, 0});
    moved->SetParent(parent, false);
    ExpectNear(moved->localPosition(), {1, 0, 0});
    ExpectNear(moved->position(), {10, 0, -2});  // yawed 90: local +x is world -z

    moved->SetParent(nullptr, true);
    ExpectNear(moved->position(), {10, 0, -2});
    EXPECT_EQ(parent->childCount(), 1);
}

TEST_F(EngineTest, ChildrenKeepOrderAndFindFollowsPaths) {
    Transform* root = Zorvid::Create("root")->transform();
    Transform* a = Zorvid::Create("a")->transform();
    Transform* b = Zorvid::Create("b")->transform();
    Transform* c = Zorvid::Create("c")->transform();
    Transform* leaf = Zorvid::Create("leaf")->transform();
    a->SetParent(root);
    b->SetParent(root);
    c->SetParent(root);
    leaf->SetParent(b);
    EXPECT_EQ(root->GetChild(0), a);
    EXPECT_EQ(root->GetChild(2), c);
    EXPECT_EQ(root->GetChild(3), nullptr);
    c->SetAsFirstSibling();
    EXPECT_EQ(root->GetChild(0), c);
    EXPECT_EQ(a->GetSiblingIndex(), 1);

    b->zorvid()->SetActive(false);  // Transform::Find sees inactive children
    EXPECT_EQ(root->Find("b/leaf"), leaf);
    EXPECT_EQ(root->Find("leaf"), nullptr);
    EXPECT_EQ(root->Find("b/missing"), nullptr);

    LogCapture log;
    root->SetParent(leaf);  // a cycle is refused
    EXPECT_EQ(root->parent(), nullptr);
    EXPECT_EQ(log.Count(LogType::Error), 1u);
}
