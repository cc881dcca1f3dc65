/*
 * Checks rotations, conversion between local and world values, parenting, child order and the
 * refreshing of cached world matrices. World values follow from the local ones along the chain of
 * parents, so setting a world value means working back through the parent. The last test applies a
 * series of changes to one hierarchy and compares the result with a matrix product computed
 * without the cache.
 */
#include <cstdint>
#include <functional>

#include "EngineFixture.h"
#include "MathExpect.h"
#include "engine/objects/Transform.h"
#include "engine/objects/Zorvid.h"

using namespace OrlaxEngine;
using enginetest::EngineTest;
using enginetest::ExpectNear;
using enginetest::ExpectSameRotation;

TEST(Quaternion, EulerRoundTripAndEngineAxisOrder) {
    // Angles are written in the form expected back, from 0 to below 360, hence 350 and not -10.
    // The pitch stays away from 90, where yaw and roll can no longer be told apart.
    const Vector3 angles[] = {{10, 20, 30}, {350, 45, 0}, {0, 270, 90}, {80, 10, 200}};
    for (Vector3 e : angles) {
        SCOPED_TRACE(testing::Message() << e.x << "," << e.y << "," << e.z);
        ExpectNear(Quaternion::Euler(e).eulerAngles(), e, 1e-3f);
    }
    // z first, then x, then y: the forward axis pitched down 90 then yawed 90 points down.
    Quaternion q = Quaternion::Euler(90, 90, 0);
    // In the opposite order the yaw would turn forward to right, and the pitch about x would leave
    // it there.
    ExpectNear(q * Vector3::forward(), Vector3::down());
    ExpectNear(Quaternion::Euler(0, 90, 0) * Vector3::forward(), Vector3::right());
}

TEST_F(EngineTest, WorldAndLocalRoundTripUnderRotatedScaledParent) {
    Transform* parent = Zorvid::Create("parent")->transform();
    parent->SetPosition({1, 2, 3});
    parent->SetRotation(Quaternion::Euler(30, 45, 60));
    // Three different factors make a mixed-up axis visible.
    parent->SetLocalScale({2, 3, 0.5f});
    Transform* child = Zorvid::Create("child")->transform();
    child->SetParent(parent, false);

    // The local position has to become the point that the parent maps onto this one, which the
    // next checks confirm in both directions.
    child->SetPosition({-4, 5, 6});
    ExpectNear(child->position(), {-4, 5, 6});
    ExpectNear(parent->TransformPoint(child->localPosition()), {-4, 5, 6});
    ExpectNear(parent->InverseTransformPoint({-4, 5, 6}), child->localPosition());

    child->SetLocalPosition({1, 0, 0});  // local x is scaled by 2 along the parent's right
    ExpectNear(child->position(), Vector3{1, 2, 3} + parent->right() * 2.0f);

    Quaternion world = Quaternion::Euler(5, 100, -20);
    child->SetRotation(world);
    ExpectSameRotation(child->rotation(), world);
    // The parent's scale plays no part here: the world rotation is the plain product of the two
    // rotations.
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
    // A world scale of 1 under a parent scaled by 2 needs a local scale of 0.5.
    ExpectNear(kept->localScale(), {0.5f, 0.5f, 0.5f});

    Transform* moved = Zorvid::Create("moved")->transform();
    moved->SetLocalPosition({1, 0, 0});
    moved->SetParent(parent, false);
    ExpectNear(moved->localPosition(), {1, 0, 0});
    // The local (1, 0, 0) is scaled to (2, 0, 0), turned to (0, 0, -2) and then moved by (10, 0,
    // 0).
    ExpectNear(moved->position(), {10, 0, -2});  // yawed 90: local +x is world -z

    moved->SetParent(nullptr, true);
    ExpectNear(moved->position(), {10, 0, -2});
    // Unparenting also takes moved off the parent's list, which leaves kept.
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
    // The order a, b, c becomes c, a, b.
    c->SetAsFirstSibling();
    EXPECT_EQ(root->GetChild(0), c);
    EXPECT_EQ(a->GetSiblingIndex(), 1);

    b->zorvid()->SetActive(false);  // Transform::Find sees inactive children
    EXPECT_EQ(root->Find("b/leaf"), leaf);
    // A name is matched against direct children; deeper ones need the full path.
    EXPECT_EQ(root->Find("leaf"), nullptr);
    EXPECT_EQ(root->Find("b/missing"), nullptr);

    LogCapture log;
    // leaf sits below b, which sits below root. Accepting this would make a walk up the parents,
    // such as ChainMatrix, endless.
    root->SetParent(leaf);  // a cycle is refused
    EXPECT_EQ(root->parent(), nullptr);
    EXPECT_EQ(log.Count(LogType::Error), 1u);
}

namespace {
// The world matrix worked out from the local values alone, root first, as the chain multiplies.
Matrix4x4 ChainMatrix(const Transform* t) {
    const Matrix4x4 local = Matrix4x4::TRS(t->localPosition(), t->localRotation(), t->localScale());
    // For leaf under mid under root this gives root * mid * leaf. No cached world value is read,
    // so a stale cache cannot slip into the expected result.
    return t->parent() ? ChainMatrix(t->parent()) * local : local;
}
}  // namespace

TEST_F(EngineTest, WorldValuesFollowEveryChangeAboveThem) {
    Transform* root = Zorvid::Create("root")->transform();
    Transform* mid = Zorvid::Create("mid")->transform();
    Transform* leaf = Zorvid::Create("leaf")->transform();
    Transform* other = Zorvid::Create("other")->transform();
    mid->SetParent(root, false);
    leaf->SetParent(mid, false);
    root->SetPosition({1, 2, 3});
    mid->SetLocalPosition({0, 0, 4});
    leaf->SetLocalPosition({2, 0, 0});
    other->SetPosition({-5, 0, 0});

    // The hierarchy is not reset between entries, so each change starts from the state the
    // previous one left. Moving or inserting an entry alters the start of those after it.
    const struct {
        const char* change;
        std::function<void()> apply;
    } changes[] = {
        {"root moved",
         [&] {
             root->SetPosition({7, -1, 2});
         }},
        {"root turned", [&] { root->SetRotation(Quaternion::Euler(0, 90, 0)); }},
        {"mid scaled",
         [&] {
             // The scale reaches leaf's position: its local (2, 0, 0) now lies 2 * 2 = 4 along
             // mid's x axis.
             mid->SetLocalScale({2, 0.5f, 3});
         }},
        {"mid turned by euler",
         [&] {
             mid->SetLocalEulerAngles({10, 20, 30});
         }},
        {"leaf moved in world",
         [&] {
             leaf->SetPosition({0, 0, 0});
         }},
        {"mid reparented keeping local values", [&] { mid->SetParent(other, false); }},
        {"mid reparented keeping world placement", [&] { mid->SetParent(root, true); }},
        {"root's children detached", [&] { root->DetachChildren(); }},
        {"mid back under root as first sibling",
         [&] {
             mid->SetParent(root, false);
             mid->SetAsFirstSibling();
         }},
        {"two changes before a read",
         [&] {
             // The second change meets a leaf whose cached values are already out of date, and the
             // next read must show both.
             root->SetLocalPosition({3, 3, 3});
             mid->SetLocalRotation(Quaternion::Euler(45, 0, 0));
         }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.change);
        // Read everything first so that what the change must invalidate is cached.
        for (Transform* t : {root, mid, leaf, other})
            (void)t->localToWorldMatrix(), (void)t->worldToLocalMatrix();
        // Taken after the reads above, so a version that moved during them is not mistaken for an
        // effect of the change.
        const std::uint64_t otherVersion = other->worldVersion(), leafVersion = leaf->worldVersion();
        c.apply();
        EXPECT_EQ(other->worldVersion(), otherVersion);  // a new child does not move its parent
        // This must hold for all entries, even the one that keeps mid's world placement: the
        // version reports that values may have changed, not that they differ.
        EXPECT_NE(leaf->worldVersion(), leafVersion);
        for (Transform* t : {root, mid, leaf, other}) {
            SCOPED_TRACE(t->zorvid()->name());
            const Matrix4x4 want = ChainMatrix(t);
            EXPECT_EQ(t->localToWorldMatrix(), want);
            EXPECT_EQ(t->worldToLocalMatrix(), want.inverse());
            ExpectNear(t->position(), want.GetPosition());
            // The expected rotation comes from the rotations alone, because the axes of a world
            // matrix also carry the scale.
            ExpectSameRotation(t->rotation(), t->parent() ? t->parent()->rotation() * t->localRotation()
                                                          : t->localRotation());
        }
    }
}
