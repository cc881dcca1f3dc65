// Copies of live objects: structure, placement, rectangles and the registered widgets.
#include <gtest/gtest.h>

#include "engine/assets/Assets.h"
#include "engine/objects/Cloning.h"
#include "engine/objects/Transform.h"
#include "engine/objects/Zorvid.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/Player.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIRectTransform.h"
#include "engine/ui/UIText.h"

namespace {

using namespace OrlaxEngine;

// Known to the cloner only through the copier that the test registers. It shows both that
// registered data is carried over and when a copy wakes.
class Counter : public Component {
public:
    int value = 0;
    // Stays at -1 until Awake runs, which tells "never woke" from "woke without children".
    int awakeChildren = -1;

protected:
    void Awake() override { awakeChildren = transform()->childCount(); }
};

TEST(CloningTest, CopiesTheHierarchyPlacementAndRegisteredComponents) {
    Player player{std::make_shared<ManualClock>()};
    // Copies value but leaves out awakeChildren, so the count checked on the copy is the one its
    // own Awake took.
    Cloning::Register<Counter>([](const Counter& from, Counter& to) { to.value = from.value; });
    Zorvid* parent = Zorvid::Create("parent");
    Zorvid* row = Zorvid::Create("row");
    row->SetTag("Row");
    row->SetLayer(5);
    auto* rect = row->AddComponent<RectTransform>();
    rect->SetAnchorMin({0.5f, 1});
    // Both anchors sit on one point, so sizeDelta is the rect's own size, 200 by 40, whatever the
    // parent measures.
    rect->SetAnchorMax({0.5f, 1});
    rect->SetSizeDelta({200, 40});
    rect->SetAnchoredPosition({3, -7});
    row->AddComponent<Counter>()->value = 42;
    Zorvid* label = Zorvid::Create("label");
    label->transform()->SetParent(row->transform(), false);
    label->AddComponent<UI::Text>()->text = "rank";
    Zorvid* icon = Zorvid::Create("icon");
    icon->transform()->SetParent(row->transform(), false);
    icon->transform()->SetLocalScale({2, 2, 2});
    auto* image = icon->AddComponent<UI::Image>();
    image->sprite = std::make_shared<Sprite>("star");
    image->SetFillAmount(0.25f);
    // An inactive child must be cloned as well and stay inactive.
    icon->SetActive(false);

    Zorvid* copy = Cloning::Instantiate(*row, parent->transform());
    EXPECT_EQ(copy->name(), "row(Clone)");
    EXPECT_EQ(copy->transform()->parent(), parent->transform());
    EXPECT_EQ(copy->tag(), "Row");
    EXPECT_EQ(copy->layer(), 5);
    auto* copiedRect = copy->GetComponent<RectTransform>();
    ASSERT_NE(copiedRect, nullptr);
    EXPECT_EQ(copiedRect->anchorMin(), Vector2(0.5f, 1));
    EXPECT_EQ(copiedRect->sizeDelta(), Vector2(200, 40));
    EXPECT_EQ(copiedRect->anchoredPosition(), Vector2(3, -7));
    auto* counter = copy->GetComponent<Counter>();
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->value, 42);
    EXPECT_EQ(counter->awakeChildren, 2);  // woke with its children already there
    // The order of the children is kept, so label is child 0 and icon is child 1 below.
    ASSERT_EQ(copy->transform()->childCount(), 2);
    const Zorvid* copiedLabel = copy->transform()->GetChild(0)->zorvid();
    EXPECT_EQ(copiedLabel->name(), "label");
    EXPECT_EQ(copiedLabel->GetComponent<UI::Text>()->text, "rank");
    const Zorvid* copiedIcon = copy->transform()->GetChild(1)->zorvid();
    EXPECT_FALSE(copiedIcon->activeSelf());
    EXPECT_EQ(copiedIcon->transform()->localScale(), Vector3(2, 2, 2));
    // Passing true takes in inactive objects; the copied icon is itself inactive, so the search
    // has to be told to include it.
    const auto images = copiedIcon->GetComponentsInChildren<UI::Image>(true);
    ASSERT_EQ(images.size(), 1u);
    // The asset is shared: both images point to the same sprite, while the last check shows that
    // the image component itself is a new one.
    EXPECT_EQ(images[0]->sprite, image->sprite);
    EXPECT_FLOAT_EQ(images[0]->fillAmount(), 0.25f);
    EXPECT_NE(images[0], image);
}

}  // namespace
