// Paged scroll views, page indicators, the looper grid, late row callbacks, auto-roll and the
// ranking list with its sliding rows.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/animation/Tween.h"
#include "engine/animation/Tweens.h"
#include "engine/events/EventData.h"
#include "engine/events/Input.h"
#include "engine/objects/Ref.h"
#include "engine/objects/Transform.h"
#include "engine/objects/Zorvid.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Player.h"
#include "engine/runtime/Screen.h"
#include "engine/ui/UILayout.h"
#include "engine/ui/UIRectTransform.h"
#include "engine/ui/UIScrollRect.h"
#include "engine/ui/UIToggle.h"
#include "presentation/lists/AutoRoll.h"
#include "presentation/lists/LateSetActiveGroup.h"
#include "presentation/lists/PageControl.h"
#include "presentation/lists/PagingScrollViewController.h"
#include "presentation/lists/RankingList.h"
#include "presentation/lists/ScrollRectLooper.h"

namespace {

using namespace OrlaxEngine;
using OrlaxEngine::UI::RankingList;
namespace EUI = OrlaxEngine::UI;

class ListsTest : public ::testing::Test {
protected:
    ListsTest() {
        Debug::SetEcho(false);
        Screen::SetResolution(1000, 800);
    }
    // Tweens and snaps progress by clock time: five frames of the default length make 0.5 s.
    void Frame(double seconds = 0.1) {
        clock->Advance(seconds);
        player.Step();
    }
    Zorvid* Box(const char* name, Zorvid* parent, Vector2 size) {
        Zorvid* z = Zorvid::Create(name);
        if (parent) z->transform()->SetParent(parent->transform(), false);
        z->AddComponent<RectTransform>()->SetSizeDelta(size);
        return z;
    }
    RectTransform* Rect(Zorvid* z) { return z->GetComponent<RectTransform>(); }

    // A horizontal paged view 1000 x 400 over five 600-wide pages.
    PagingScrollViewController* Pager(int pages) {
        Zorvid* view = Box("view", nullptr, {1000, 400});
        content = Box("content", view, {3000, 400});
        auto* grid = content->AddComponent<EUI::GridLayoutGroup>();
        grid->cellSize = {600, 400};
        for (int i = 0; i < pages; ++i) Box(("page" + std::to_string(i)).c_str(), content, {600, 400});
        // The grid, the pages and the scroll rect are in place before the pager is added, because
        // the view is active and the pager sets the grid's padding as soon as it is added.
        scroll = view->AddComponent<EUI::ScrollRect>();
        scroll->content = Rect(content);
        scroll->vertical = false;
        auto* pager = view->AddComponent<PagingScrollViewController>();
        // The listener writes to the fixture, so pages_heard holds the reported pages in order,
        // including a page that is reported again without having changed.
        pager->onScroll->AddListener([this](int page) { pages_heard.push_back(page); });
        return pager;
    }
    float ContentX() { return Rect(content)->anchoredPosition().x; }

    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    Player player{clock};
    Zorvid* content = nullptr;
    EUI::ScrollRect* scroll = nullptr;
    std::vector<int> pages_heard;
};

TEST_F(ListsTest, PagingCentresThePagesAndSnapsAfterADrag) {
    PagingScrollViewController* pager = Pager(5);
    const auto& padding = content->GetComponent<EUI::GridLayoutGroup>()->padding;
    // The padding centres a page in the view: (1000 - 600) / 2 = 200 on either side, and (400 -
    // 400) / 2 = 0 at the top.
    EXPECT_EQ(padding.left, 200);
    EXPECT_EQ(padding.right, 200);
    EXPECT_EQ(padding.top, 0);

    EventSystems::PointerEventData drag;
    drag.delta = {3, 0};  // a slow drag that ends on its page snaps back
    pager->OnEndDrag(drag);
    drag.delta = {-5, 0};  // a last movement of 5 px to the left turns the page
    pager->OnEndDrag(drag);
    // Five frames of 0.1 s are enough for the snap to finish. The first drag is heard as page 0
    // although the page did not change.
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(pages_heard, (std::vector<int>{0, 1}));
    EXPECT_EQ(pager->prevPageIndex, 1);
    // Page i is centred at x = -600 * i. The current page is enlarged to 1.2 and the others return
    // to 1.
    EXPECT_FLOAT_EQ(ContentX(), -600);
    EXPECT_FLOAT_EQ(content->transform()->GetChild(1)->localScale().x, 1.2f);
    EXPECT_FLOAT_EQ(content->transform()->GetChild(0)->localScale().x, 1.0f);

    // Pages outside the range are clamped: -3 becomes 0, and 99 becomes 4, which lies at -4 * 600
    // = -2400. No frame is run in between, so SetCurrentPage moves the content at once.
    pager->SetCurrentPage(-3);
    EXPECT_FLOAT_EQ(ContentX(), 0);
    pager->SetCurrentPage(99);
    EXPECT_FLOAT_EQ(ContentX(), -2400);
    EXPECT_EQ(pages_heard, (std::vector<int>{0, 1, 0, 4}));
}

TEST_F(ListsTest, AContentFlungFarPastTheLastPageSnapsToIt) {
    PagingScrollViewController* pager = Pager(5);
    // Unrestricted movement keeps the scroll rect from pulling the content back into its bounds,
    // so the pager alone decides where it goes.
    scroll->movementType = EUI::ScrollRect::MovementType::Unrestricted;
    // Divided by the page width of 600 this is a page number of about 1.7e27, which no int can
    // hold. The range has to be limited before the conversion for the last page, 4, to come out.
    Rect(content)->SetAnchoredPosition({-1e30f, 0});
    EventSystems::PointerEventData drag;
    pager->OnEndDrag(drag);
    EXPECT_EQ(pager->prevPageIndex, 4);
    EXPECT_EQ(pages_heard, (std::vector<int>{4}));
}

TEST_F(ListsTest, ChoosingAPageDuringASnapStopsTheSnap) {
    PagingScrollViewController* pager = Pager(5);
    scroll->movementType = EUI::ScrollRect::MovementType::Unrestricted;
    EventSystems::PointerEventData drag;
    drag.delta = {-5, 0};
    pager->OnEndDrag(drag);  // snapping to page 1, which grows
    Frame();
    // One frame into the snap, page 1 has begun to grow. If the snap went on it would pull the
    // content to -600 and leave page 1 enlarged; instead the content must stay at -3 * 600 = -1800
    // with page 1 back at scale 1.
    pager->SetCurrentPage(3);
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_FLOAT_EQ(ContentX(), -1800);
    EXPECT_FLOAT_EQ(content->transform()->GetChild(1)->localScale().x, 1.0f);
    EXPECT_FLOAT_EQ(content->transform()->GetChild(3)->localScale().x, 1.2f);
}

// A last movement of -9 would turn the page if there were one. With no pages, no event may be sent
// and the index stays 0.
TEST_F(ListsTest, PagingWithoutPagesDoesNothing) {
    PagingScrollViewController* pager = Pager(0);
    EventSystems::PointerEventData drag;
    drag.delta = {-9, 0};
    pager->OnEndDrag(drag);
    EXPECT_TRUE(pages_heard.empty());
    EXPECT_EQ(pager->prevPageIndex, 0);
}

TEST_F(ListsTest, APagerOnAHiddenViewTurnsPagesBeforeItWakes) {
    Zorvid* view = Box("view", nullptr, {1000, 400});
    content = Box("content", view, {3000, 400});
    content->AddComponent<EUI::GridLayoutGroup>()->cellSize = {600, 400};
    for (int i = 0; i < 3; ++i) Box("page", content, {600, 400});
    scroll = view->AddComponent<EUI::ScrollRect>();
    scroll->content = Rect(content);
    scroll->vertical = false;
    // The view is hidden before the pager is added, so the pager has not woken when its methods
    // are called below. They have to work without anything that waking would set up.
    view->SetActive(false);
    auto* pager = view->AddComponent<PagingScrollViewController>();
    pager->SetCurrentPage(2);
    EXPECT_FLOAT_EQ(ContentX(), -1200);
    EventSystems::PointerEventData drag;
    // A last movement of 6 px to the right turns back one page, from 2 to 1.
    drag.delta = {6, 0};
    pager->OnEndDrag(drag);
    EXPECT_EQ(pager->prevPageIndex, 1);
    view->SetActive(true);
    ASSERT_NE(pager->onScroll, nullptr);
}

TEST_F(ListsTest, PageControlGrowsShrinksAndIgnoresPagesOutside) {
    Zorvid* bar = Box("bar", nullptr, {300, 20});
    Zorvid* base = Box("dot", bar, {10, 10});
    base->transform()->SetLocalScale({0.5f, 0.5f, 0.5f});
    auto* group = bar->AddComponent<EUI::ToggleGroup>();
    // Allowing the group to switch off makes a state with no toggle on possible, which the check
    // for a page outside the range relies on.
    group->allowSwitchOff = true;
    auto* baseToggle = base->AddComponent<EUI::Toggle>();
    baseToggle->SetGroup(group);
    bar->SetActive(false);  // the scene's references are in place before it wakes
    auto* control = bar->AddComponent<PageControl>();
    control->indicatorBase = baseToggle;
    bar->SetActive(true);
    Frame();
    // The base toggle serves as a template: it is hidden, and five active copies are made that
    // keep its scale of 0.5.
    control->SetNumberOfPages(5);
    ASSERT_EQ(control->indicators().size(), 5u);
    EXPECT_FALSE(base->activeSelf());
    EXPECT_TRUE(control->indicators()[4].Get()->zorvid()->activeSelf());
    EXPECT_EQ(control->indicators()[4].Get()->transform()->localScale(), Vector3(0.5f, 0.5f, 0.5f));
    // The Ref is taken before the count shrinks. It reads null once the object is destroyed, which
    // is checked after a frame has run.
    Ref<Zorvid> fourth(control->indicators()[3].Get()->zorvid());
    control->SetNumberOfPages(3);
    ASSERT_EQ(control->indicators().size(), 3u);
    Frame();
    EXPECT_EQ(fourth.Get(), nullptr);
    // Three indicators have the indexes 0 to 2, so page 3 is just outside and no toggle comes on.
    control->SetCurrentPage(3);
    for (const auto& t : control->indicators()) EXPECT_FALSE(t.Get()->isOn());
    control->SetCurrentPage(1);
    EXPECT_TRUE(control->indicators()[1].Get()->isOn());
    control->SetCurrentPage(2);
    EXPECT_FALSE(control->indicators()[1].Get()->isOn());  // the group switches the others off
}

TEST_F(ListsTest, LateShowRunsTheRowsNearTheViewportOnce) {
    Zorvid* view = Box("view", nullptr, {220, 400});
    Zorvid* list = Box("list", view, {220, 2000});
    auto* grid = list->AddComponent<EUI::GridLayoutGroup>();
    // With a spacing of 10 the rows are 110 apart and hold two cells each, so the 400 px view
    // shows fewer than four full rows.
    grid->cellSize = {100, 100};
    grid->spacing = {10, 10};
    grid->constraint = EUI::GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = 2;
    auto* scrollRect = view->AddComponent<EUI::ScrollRect>();
    scrollRect->content = Rect(list);
    list->transform()->SetLocalPosition({0, 0, 0});
    Zorvid* holder = Box("holder", list, {10, 10});
    auto* late = holder->AddComponent<::UI::LateSetActiveGroup>();
    int first = 0, last = 0;
    // The range reaches beyond what is visible on both ends and is not clamped to existing rows,
    // so it may start at -1. Index 10 is the first cell of the sixth row.
    late->VisibleRange(first, last);
    EXPECT_EQ(first, -1);
    EXPECT_EQ(last, 10);
    std::vector<int> ran;
    // Thirteen callbacks are registered, 0 to 12. The eleven up to index 10 run on the first
    // refresh, starting with the highest, and 11 and 12 keep waiting. A second refresh runs
    // nothing again, because a callback is dropped once it has run.
    for (int i = 0; i <= 12; ++i)
        late->RegisterLateShow(i, std::function<void()>([&ran, i] { ran.push_back(i); }));
    late->ManualRefresh();
    EXPECT_EQ(ran.size(), 11u);  // 0 … 10, from the end of the list
    EXPECT_EQ(ran.front(), 10);
    late->ManualRefresh();
    EXPECT_EQ(ran.size(), 11u);
    EXPECT_EQ(late->Waiting(), 2u);

    list->transform()->SetLocalPosition({0, 1e30f, 0});  // scrolled past any row count
    // Index 3 was in range before, but with the list scrolled this far it is not, so it joins the
    // two that were already waiting.
    late->RegisterLateShow(3, std::function<void()>([&ran] { ran.push_back(3); }));
    late->ManualRefresh();
    EXPECT_EQ(late->Waiting(), 3u);
}

TEST_F(ListsTest, AutoRollMovesNearTheEdgesOnly) {
    Zorvid* view = Box("view", nullptr, {200, 400});
    Zorvid* list = Box("list", view, {200, 4000});
    auto* scrollRect = view->AddComponent<EUI::ScrollRect>();
    scrollRect->content = Rect(list);
    scrollRect->movementType = EUI::ScrollRect::MovementType::Unrestricted;
    auto* roll = view->AddComponent<AutoRoll>();
    Frame();
    scrollRect->SetVerticalNormalizedPosition(0.5f);
    // The pointer's height is the one thing that varies. It takes effect in the frame that follows
    // the call.
    const auto pointer = [](float y) {
        InputFrame input;
        input.mousePosition = {10, y, 0};
        Input::Feed(input);
    };
    pointer(150);
    Frame();
    EXPECT_NEAR(scrollRect->verticalNormalizedPosition(), 0.5f, 1e-4f);  // not switched on yet
    // Until StartRoll is called, a pointer near an edge has no effect, as the frame before shows.
    roll->StartRoll();
    Frame();
    // On a screen 800 px high, 150 is near the bottom and lowers the position by 0.02 in a 0.1 s
    // frame. At 400, in the middle, nothing moves, and at 700, near the top, the same 0.02 is
    // added back.
    EXPECT_NEAR(scrollRect->verticalNormalizedPosition(), 0.48f, 1e-4f);
    pointer(400);
    Frame();
    EXPECT_NEAR(scrollRect->verticalNormalizedPosition(), 0.48f, 1e-4f);
    pointer(700);
    Frame();
    EXPECT_NEAR(scrollRect->verticalNormalizedPosition(), 0.50f, 1e-4f);
}

TEST_F(ListsTest, LooperBuildsItsGridAndSurvivesAViewportWithoutColumns) {
    const auto make = [this](float viewWidth) {
        Zorvid* view = Box("view", nullptr, {viewWidth, 300});
        Zorvid* list = Box("list", view, {viewWidth, 300});
        Zorvid* cell = Box("cell", list, {100, 100});
        auto* scrollRect = view->AddComponent<EUI::ScrollRect>();
        scrollRect->content = Rect(list);
        scrollRect->horizontal = false;
        // The list sleeps while model and scrollrect are assigned, because the cells are built
        // from them when it wakes.
        list->SetActive(false);
        auto* looper = list->AddComponent<ScrollRectLooper>();
        looper->model = cell;
        looper->scrollrect = scrollRect;
        list->SetActive(true);  // wakes: the cells are made
        return looper;
    };
    ScrollRectLooper* looper = make(400);
    Frame();
    // A 400 x 300 view holds 4 columns and 3 rows of 100 px cells. The 20 cells make five rows,
    // two more than fit. The model itself is hidden and is not one of them.
    EXPECT_EQ(looper->columns(), 4);
    EXPECT_EQ(looper->rows(), 3);
    ASSERT_EQ(looper->cells().size(), 20u);
    EXPECT_FALSE(looper->model.Get()->activeSelf());
    const Transform* fifth = looper->cells()[5].Get()->transform();
    // Index 5 in four columns is row 1, column 1. Cells are placed by their centres, so x is 100 +
    // 50 = 150 and y is -(100 + 50) = -150.
    EXPECT_EQ(fifth->localPosition(), Vector3(150, -150, 0));
    for (int i = 0; i < 6; ++i) looper->cells()[static_cast<std::size_t>(i)].Get()->zorvid()->SetActive(true);
    EUI::LayoutRebuilder::ForceRebuildLayoutImmediate(Rect(looper->zorvid()));
    // The content's height follows the active cells: six of them in four columns need two rows, or
    // 200.
    EXPECT_FLOAT_EQ(looper->scrollrect.Get()->content.Get()->sizeDelta().y, 200);

    // A 50 px view cannot hold a 100 px cell, so there are zero columns and no cells. The two
    // calls below must not divide by that column count.
    ScrollRectLooper* narrow = make(50);
    Frame();
    EXPECT_EQ(narrow->columns(), 0);
    EXPECT_TRUE(narrow->cells().empty());
    narrow->UpdatePosition();
    narrow->SetLayoutVertical();

    ScrollRectLooper* vast = make(1e30f);  // more columns than any count holds
    Frame();
    // A column count that is too large to represent is treated like none at all, so no cells are
    // made.
    EXPECT_EQ(vast->columns(), 0);
    EXPECT_TRUE(vast->cells().empty());
}

// Adds a ranking list with two slots of 50 to the base fixture, whose constructor has already set
// the screen size.
class RankingListTest : public ListsTest {
protected:
    RankingListTest() {
        Zorvid* root = Box("ranking", nullptr, {400, 0});
        // The row is made before the list is added. The tests do not assign m_Model; the list
        // takes this child as its template and hides it.
        Box("row", root, {400, 50});
        list = root->AddComponent<RankingList>();
        list->m_ChildHeight = 50;
        list->m_MaxCount = 2;
        // A fill is recorded as "id:rank", with "!" for an immediate layout. The check inside
        // shows that a row is already assigned to its id when the callback runs, so a callback may
        // look it up.
        list->AddOnItemUpdateCallback(
            [this](Transform* row, const std::string& id, int rank, bool immediate) {
                fills.push_back(id + ":" + std::to_string(rank) + (immediate ? "!" : ""));
                EXPECT_EQ(row, list->GetItemTransformById(id));
            });
    }
    Vector2 At(const std::string& id) {
        return Rect(list->GetItemTransformById(id)->zorvid())->anchoredPosition();
    }
    float Height() { return Rect(list->zorvid())->rect().height; }

    RankingList* list = nullptr;
    std::vector<std::string> fills;
};

TEST_F(RankingListTest, ImmediateLayoutShowsTheBestRanksInTheirSlots) {
    list->SetRankDatas({{"a", 3}, {"b", 1}, {"c", 2}});
    list->ResetContent(true);
    // Two slots for three entries: ranks 1 and 2 are shown and a, with rank 3, gets no row and
    // index -1. Rows are placed by their centres, at -(50 * i + 25), so -25 and -75, and the
    // height is 2 * 50 = 100.
    EXPECT_EQ(fills, (std::vector<std::string>{"b:1!", "c:2!"}));
    EXPECT_EQ(At("b"), Vector2(0, -25));
    EXPECT_EQ(At("c"), Vector2(0, -75));
    EXPECT_EQ(list->GetItemTransformById("a"), nullptr);
    EXPECT_EQ(list->GetIndexById("a"), -1);
    EXPECT_FLOAT_EQ(Height(), 100);
    EXPECT_EQ(list->GetItemTransformById("b")->zorvid()->name(), "b");
    EXPECT_FALSE(list->m_Model.Get()->activeSelf());
    list->SetMaxCount(2);  // unchanged: nothing happens
    EXPECT_EQ(fills.size(), 2u);
}

TEST_F(RankingListTest, AnimatedReorderSlidesRowsAndPoolsTheOneThatDropsOut) {
    list->SetRankDatas({{"a", 3}, {"b", 1}, {"c", 2}});
    list->ResetContent(true);
    Transform* cRow = list->GetItemTransformById("c");
    // Rank 0 puts a ahead of b, so c falls to the third place and out of the two slots. It is
    // still filled once more as it leaves.
    list->SetRankData("a", 0);
    fills.clear();
    list->ResetContent(false);
    EXPECT_EQ(fills, (std::vector<std::string>{"a:0", "b:1", "c:2"}));
    // The starting place is the slot after the last one: -(2 * 50 + 25) = -125.
    EXPECT_EQ(At("a"), Vector2(0, -125));  // starts below the list
    // Six frames make 0.6 s, longer than the default tween of half a second. The row of c is then
    // switched off and kept in the pool for reuse, not destroyed.
    for (int i = 0; i < 6; ++i) Frame();
    EXPECT_EQ(At("a"), Vector2(0, -25));
    EXPECT_EQ(At("b"), Vector2(0, -75));
    EXPECT_EQ(list->GetItemTransformById("c"), nullptr);
    EXPECT_EQ(list->PoolCount(), 1u);
    EXPECT_FALSE(cRow->zorvid()->activeSelf());
}

TEST_F(RankingListTest, ARowReenteringWhileItSlidesOutKeepsItsRow) {
    list->SetRankDatas({{"a", 1}, {"b", 2}});
    list->ResetContent(true);
    Transform* bRow = list->GetItemTransformById("b");
    list->RemoveRankData("b");
    list->ResetContent(false);
    // 0.2 s into the exit slide, the row still belongs to b. When b returns, the exit has to be
    // abandoned, or its end would pool a row that is in use again.
    Frame(0.2);
    list->SetRankData("b", 0);
    list->ResetContent(false);
    for (int i = 0; i < 8; ++i) Frame();
    EXPECT_EQ(list->GetItemTransformById("b"), bRow);
    EXPECT_TRUE(bRow->zorvid()->activeSelf());
    EXPECT_EQ(list->GetIndexById("b"), 0);
    EXPECT_EQ(At("b"), Vector2(0, -25));
    EXPECT_EQ(list->PoolCount(), 0u);
}

TEST_F(RankingListTest, AnImmediateResetStopsTheSlidesOfTheRowsItRecycles) {
    list->m_MaxCount = 3;
    list->SetRankDatas({{"a", 1}, {"b", 2}, {"c", 3}});
    list->ResetContent(true);
    // Writing the field directly changes the limit without a new layout, which then happens in the
    // ResetContent call below.
    list->m_MaxCount = 2;
    list->SetRankDatas({{"a", 1}, {"b", 2}});
    list->ResetContent(true);  // one spare row waits in the pool
    Transform* bRow = list->GetItemTransformById("b");
    list->RemoveRankData("b");
    list->ResetContent(false);  // b's row starts sliding out
    Frame(0.2);
    list->SetRankData("b", 0);
    list->ResetContent(true);  // b comes back on the spare row; its old row is pooled mid-slide
    Transform* bNow = list->GetItemTransformById("b");
    ASSERT_NE(bNow, nullptr);
    EXPECT_NE(bNow, bRow);
    // The 0.8 s run well past the end of the old slide, so its completion would have shown itself
    // by now.
    for (int i = 0; i < 8; ++i) Frame();
    // The old slide neither recycles b's new row nor drags a reused row away from its slot.
    EXPECT_EQ(list->GetItemTransformById("b"), bNow);
    EXPECT_TRUE(bNow->zorvid()->activeSelf());
    EXPECT_EQ(At("b"), Vector2(0, -25));
    EXPECT_EQ(At("a"), Vector2(0, -75));
    // The pool held one spare row, gave it to b and took b's old row back, so the count is one
    // again.
    EXPECT_EQ(list->PoolCount(), 1u);
    EXPECT_FALSE(bRow->zorvid()->activeSelf());
}

TEST_F(RankingListTest, ANegativeMaxCountEmptiesTheListWithExitTweens) {
    list->SetRankDatas({{"a", 1}, {"b", 2}});
    list->ResetContent(true);
    // The setter stores a negative count as 0 and lays the list out again itself, with animation.
    // The height drops to 0 at once, while the rows stay assigned until their exit tweens end and
    // then both go to the pool.
    list->SetMaxCount(-5);
    EXPECT_EQ(list->GetMaxCount(), 0);
    EXPECT_FLOAT_EQ(Height(), 0);
    EXPECT_NE(list->GetItemTransformById("a"), nullptr);  // still sliding out
    for (int i = 0; i < 6; ++i) Frame();
    EXPECT_EQ(list->GetItemTransformById("a"), nullptr);
    EXPECT_EQ(list->PoolCount(), 2u);
}

TEST_F(RankingListTest, ANegativeCountFromTheTemplateShowsNoRow) {
    // Assigning the field bypasses the setter's limit, so ResetContent itself has to treat a
    // negative count as zero, in the immediate and the animated path alike.
    list->m_MaxCount = -2;
    list->SetRankDatas({{"a", 1}, {"b", 2}});
    for (bool immediate : {true, false}) {
        list->ResetContent(immediate);
        EXPECT_TRUE(fills.empty());
        EXPECT_FLOAT_EQ(Height(), 0);
        EXPECT_EQ(list->GetItemTransformById("a"), nullptr);
    }
}

TEST_F(RankingListTest, TweenProvidersReplaceTheDefaultUnlessTheyGiveNone) {
    int asked = 0;
    // The provider is asked, but an empty pointer counts as no answer and the default tween is
    // used.
    list->SetGetMoveTween([&](RankingList&, const std::string&, RectTransform*, Vector2) {
        ++asked;
        return std::shared_ptr<Tweening::Tween>();
    });
    list->SetRankDatas({{"a", 1}});
    list->ResetContent(false);
    EXPECT_EQ(asked, 1);
    // Halfway through the default tween, the row must be strictly between its start and its slot.
    // The three frames after that bring the total to 0.55 s, which completes it.
    Frame(0.25);
    EXPECT_LT(At("a").y, -25);  // the default half-second tween is on its way up from -125
    EXPECT_GT(At("a").y, -125);
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(At("a"), Vector2(0, -25));

    // The provider aims 1000 below the slot it is given, so the final -25 - 1000 = -1025 can come
    // only from its own tween. The ranks have not changed since the last layout, which shows that
    // a row already in its slot is asked about too.
    list->SetGetMoveTween([](RankingList&, const std::string&, RectTransform* row,
                             Vector2 target) -> std::shared_ptr<Tweening::Tween> {
        return Tweening::Tweens::DOAnchorPos(row, target + Vector2(0, -1000), 0.1f);
    });
    list->ResetContent(false);
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(At("a"), Vector2(0, -1025));
}

}  // namespace
