/*
 * Checks the helpers that walk a hierarchy of scene objects and those that resize and place UI
 * rectangles. The hierarchy tests build small trees of real objects under a Player owned by the
 * fixture. The rectangle tests run the same templates on FakeRect, a plain struct that works out
 * its size from anchors, offsets and parent, so the expected numbers can be followed by hand.
 */
#include <gtest/gtest.h>

#include <memory>

#include "core/extensions/RectTransformExtensions.h"
#include "core/extensions/TransformExtensiton.h"
#include "core/extensions/ZorvidExtensiton.h"
#include "engine/objects/Zorvid.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Player.h"

using OrlaxEngine::Transform;
using OrlaxEngine::Vector2;
using OrlaxEngine::Vector3;
using OrlaxEngine::Zorvid;

namespace {

class HierarchyTest : public ::testing::Test {
protected:
    HierarchyTest() { OrlaxEngine::Debug::SetEcho(false); }
    // Without a parent the object stays at the top of its own tree. Children are attached in call
    // order, which the search test below depends on.
    Zorvid* Make(const char* name, Zorvid* parent = nullptr) {
        Zorvid* z = Zorvid::Create(name);
        if (parent) z->transform()->SetParent(parent->transform());
        return z;
    }
    // As a member, the player is built before the test body runs and destroyed after it, so it
    // outlives the body's calls to Make.
    OrlaxEngine::Player player{std::make_shared<OrlaxEngine::ManualClock>()};
};

TEST_F(HierarchyTest, SetLayerReachesTheWholeHierarchy) {
    Zorvid* root = Make("root");
    Zorvid* a = Make("a", root);
    Zorvid* b = Make("b", root);
    Zorvid* a1 = Make("a1", a);
    Zorvid* b1 = Make("b1", b);
    // Shares no ancestor with root, so it shows that the layer change stays inside the tree.
    Zorvid* outside = Make("outside");
    ZorvidExtensiton::SetLayer(root, 5);
    for (Zorvid* z : {root, a, b, a1, b1}) EXPECT_EQ(z->layer(), 5) << z->name();
    EXPECT_EQ(outside->layer(), 0);
    ZorvidExtensiton::SetLayer(root->transform(), 7);  // not a scene object: nothing
    EXPECT_EQ(root->layer(), 5);
    // This path runs from the top object down to the given one, the reverse of GetChildPath below.
    EXPECT_EQ(ZorvidExtensiton::GetUIPathInHierarchy(a1), "root/a/a1");
}

TEST_F(HierarchyTest, FindChildSearchesTheLastChildFirst) {
    Zorvid* top = Make("P");
    Zorvid* root = Make("root", top);
    Zorvid* first = Make("first", root);
    Zorvid* last = Make("last", root);
    Zorvid* inFirst = Make("N", first);
    Zorvid* inLast = Make("N", last);
    // Both branches hold an N at the same depth, and the one under the later child wins. The next
    // two checks show that the start itself can match and that case matters.
    EXPECT_EQ(TransformExtensiton::FindChildExt(root->transform(), "N"), inLast->transform());
    EXPECT_EQ(TransformExtensiton::FindChildExt(root->transform(), "root"), root->transform());
    EXPECT_EQ(TransformExtensiton::FindChildExt(root->transform(), "n"), nullptr);
    // The path is written from the found child upwards and goes on past the starting object to the
    // topmost parent P.
    EXPECT_EQ(TransformExtensiton::GetChildPath(first->transform(), "N"), "N/first/root/P");
    EXPECT_EQ(TransformExtensiton::GetChildPath(root->transform(), "missing"), "");
    (void)inFirst;
}

// The UI-rectangle surface the extensions need, with the rectangle derived from the parent.
struct FakeRect {
    struct Rect {
        float width, height;
    };
    // Null means no parent; rect() then assumes an area of 1000 by 500.
    FakeRect* parentRect = nullptr;
    Vector2 pivotV{0.5f, 0.5f}, aMin{0.5f, 0.5f}, aMax{0.5f, 0.5f}, oMin{-50, -20}, oMax{50, 20};
    Vector3 local{0, 0, 3};

    Rect rect() const {
        const Rect p = parentRect ? parentRect->rect() : Rect{1000, 500};
        // The anchors take a share of the parent's size and the offsets are added to it. With
        // equal anchors the share is zero, so the defaults give 50 - (-50) = 100 wide and 20 -
        // (-20) = 40 high.
        return {p.width * (aMax.x - aMin.x) + oMax.x - oMin.x,
                p.height * (aMax.y - aMin.y) + oMax.y - oMin.y};
    }
    Vector2 pivot() const { return pivotV; }
    Vector2 anchorMin() const { return aMin; }
    Vector2 anchorMax() const { return aMax; }
    Vector2 offsetMin() const { return oMin; }
    Vector2 offsetMax() const { return oMax; }
    Vector3 localPosition() const { return local; }
    void SetPivot(Vector2 v) { pivotV = v; }
    void SetAnchorMin(Vector2 v) { aMin = v; }
    void SetAnchorMax(Vector2 v) { aMax = v; }
    void SetOffsetMin(Vector2 v) { oMin = v; }
    void SetOffsetMax(Vector2 v) { oMax = v; }
    void SetLocalPosition(Vector3 v) { local = v; }
    FakeRect* parent() const { return parentRect; }
};

TEST(RectTransformExtensionsTest, SizeKeepsThePivot) {
    FakeRect r;
    // The width grows by 100 and the pivot at 0.5 splits that evenly, moving each side out by 50.
    RectTransformExtensions::SetWidth(&r, 200);
    EXPECT_EQ(r.oMin.x, -100);
    EXPECT_EQ(r.oMax.x, 100);
    EXPECT_EQ(RectTransformExtensions::GetWidth(&r), 200);
    r.pivotV = {0, 1};
    // With the pivot at the top, the extra 20 goes wholly to the bottom edge: -20 - 20 = -40.
    RectTransformExtensions::SetHeight(&r, 60);
    EXPECT_EQ(r.oMin.y, -40);  // the top edge stays
    EXPECT_EQ(r.oMax.y, 20);
    EXPECT_EQ(RectTransformExtensions::GetSize(&r), Vector2(200, 60));

    // An absent rectangle is a failure the caller can catch, for readers and setters alike.
    FakeRect* none = nullptr;
    EXPECT_THROW(RectTransformExtensions::GetSize(none), System::NullReferenceException);
    EXPECT_THROW(RectTransformExtensions::GetWidth(none), System::NullReferenceException);
    EXPECT_THROW(RectTransformExtensions::GetHeight(none), System::NullReferenceException);
    EXPECT_THROW(RectTransformExtensions::SetWidth(none, 5), System::NullReferenceException);
    EXPECT_THROW(RectTransformExtensions::SetHeight(none, 5), System::NullReferenceException);
}

TEST(RectTransformExtensionsTest, AnchorsCornersAndEdges) {
    FakeRect parent;  // 100 x 40
    FakeRect r;
    r.parentRect = &parent;
    r.oMin = {-10, -4};
    r.oMax = {30, 8};  // 40 x 12
    // The offsets become shares of the parent's size and are moved into the anchors: 0.5 - 10/100
    // = 0.4 for the left and 0.5 + 8/40 = 0.7 for the top. The rectangle keeps its size while its
    // offsets drop to zero.
    RectTransformExtensions::AnchorToCorners(&r);
    EXPECT_FLOAT_EQ(r.aMin.x, 0.4f);
    EXPECT_FLOAT_EQ(r.aMax.y, 0.7f);
    EXPECT_EQ(r.oMin, Vector2(0, 0));
    EXPECT_EQ(r.oMax, Vector2(0, 0));
    EXPECT_FLOAT_EQ(RectTransformExtensions::GetWidth(&r), 40);
    // The cast gives the template a type to deduce, which a bare nullptr would not. This helper
    // reports null with a different exception from the size helpers.
    EXPECT_THROW(RectTransformExtensions::AnchorToCorners(static_cast<FakeRect*>(nullptr)),
                 System::ArgumentNullException);
    // Without a parent there is nothing to take shares of, so the offsets stay as they were.
    FakeRect orphan;
    RectTransformExtensions::AnchorToCorners(&orphan);
    EXPECT_EQ(orphan.oMin, Vector2(-50, -20));

    FakeRect c;  // 100 x 40, pivot (0.5, 0.5)
    // The given corner is turned into a pivot position by adding pivot times size: 10 + 50 = 60
    // and 10 + 20 = 30. The right and top corners subtract the remaining part instead. The depth
    // of 3 is kept, and the result does not depend on the previous position.
    RectTransformExtensions::SetBottomLeftPosition(&c, {10, 10});
    EXPECT_EQ(c.local, Vector3(60, 30, 3));
    RectTransformExtensions::SetRightTopPosition(&c, {10, 10});
    EXPECT_EQ(c.local, Vector3(-40, -10, 3));
    RectTransformExtensions::SetTopLeftPosition(&c, {0, 0});
    EXPECT_EQ(c.local, Vector3(50, -20, 3));
    RectTransformExtensions::SetBottomRightPosition(&c, {0, 0});
    EXPECT_EQ(c.local, Vector3(-50, 20, 3));

    RectTransformExtensions::SetLeft(&c, 5);
    // Right and top are insets measured inwards, so they are stored negated in the upper offset: 6
    // becomes -6 and 7 becomes -7.
    RectTransformExtensions::SetRight(&c, 6);
    RectTransformExtensions::SetTop(&c, 7);
    RectTransformExtensions::SetBottom(&c, 8);
    EXPECT_EQ(c.oMin, Vector2(5, 8));
    EXPECT_EQ(c.oMax, Vector2(-6, -7));
    RectTransformExtensions::SetPivotAndAnchors(&c, {0, 1});
    EXPECT_EQ(c.pivotV, Vector2(0, 1));
    EXPECT_EQ(c.aMin, Vector2(0, 1));
    EXPECT_EQ(c.aMax, Vector2(0, 1));
}

}  // namespace
