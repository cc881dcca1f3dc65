/*
 * Checks the undo history together with the actions it stores. An edit is applied first and then
 * recorded as an action; the history offers it to the newest step, which may absorb it, cancel out
 * with it or leave it as a step of its own. Undo and Redo move steps between two stacks and
 * announce themselves through the dispatcher, where the fixture collects the notifications.
 * Actions work on the caller's own objects and lists, so these must outlive the actions' use. The
 * last tests drive actions directly, without a history.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/reflection/DataSerializeAttribute.h"
#include "devtools/editor/BatchUndoAction.h"
#include "devtools/editor/HashSetUndoActions.h"
#include "devtools/editor/ListUndoActions.h"
#include "devtools/editor/MemberUndoActions.h"
#include "devtools/editor/NotiDispatcher.h"
#include "devtools/editor/UndoManager.h"
#include "engine/ui/GUIUtility.h"

using namespace Tools;
using Framework::Value;

namespace {

// An edit target whose members are found by name through its table. `F`, `G` and `items` are
// fields, while `W` goes through its getter and setter, so both kinds of action can be tried on
// one object.
struct Knob {
    int F = 0;
    int G = 0;
    std::vector<int> items;
    int GetW() const { return w; }
    void SetW(int v) { w = v; }
    int w = 0;
    static const Framework::Reflection::MemberTable& Reflect() {
        // Built on the first call and kept for the rest of the run, so references to its entries
        // stay valid.
        static const auto table = Framework::Reflection::MemberTable::Describe<Knob>()
                                      .Field("F", &Knob::F)
                                      .Field("G", &Knob::G)
                                      .Field("items", &Knob::items)
                                      .Property("W", &Knob::GetW, &Knob::SetW)
                                      .Build();
        return table;
    }
};

// Applies the edit, as an editor tool does, then describes it.
std::shared_ptr<FieldUndoAction> Edit(Knob& k, int from, int to, const char* field = "F") {
    // `from` is stored as given and not checked against the knob, so a test may describe an edit
    // from a value the knob never held.
    auto a = std::make_shared<FieldUndoAction>(k, field, Value(from), Value(to));
    a->fieldInfo->SetValue(&k, Value(to));
    return a;
}

// Journal of the undo notifications, in order.
class UndoTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (auto t : {NotiType_Undo::Record, NotiType_Undo::Undo, NotiType_Undo::Redo})
            NotiDispatcher::AddListener(t, m_listener);
    }
    // The listener captures the fixture, and the dispatcher outlives it, so leaving it registered
    // would let a later test call into a destroyed object.
    void TearDown() override {
        for (auto t : {NotiType_Undo::Record, NotiType_Undo::Undo, NotiType_Undo::Redo})
            NotiDispatcher::RemoveListener(t, m_listener);
    }
    // The raw pointer does not keep the action alive; it serves only to compare identity.
    struct Noti {
        NotiType_Undo type;
        IUndoAction* action;
    };
    std::vector<Noti> notes;
    UndoManager history;

private:
    NotiAction m_listener{[this](const Notification& n) {
        // The payload is a shared pointer to the action. Data of another type is noted as a null
        // action.
        const auto* a = n.notiData.GetObject<std::shared_ptr<IUndoAction>>();
        notes.push_back({static_cast<NotiType_Undo>(n.notiType.value()), a ? a->get() : nullptr});
    }};
};

TEST_F(UndoTest, FieldEditsMergeIntoOneStepAndUndoRestoresTheFirstValue) {
    Knob k;
    k.F = 1;
    auto first = Edit(k, 1, 2);
    history.Record(first);
    history.Record(Edit(k, 2, 3));
    // Edits 1 to 2 and 2 to 3 become 1 to 3 in the first action: the old value stays and only the
    // new one is taken over.
    EXPECT_EQ(first->origValue, Value(1));
    EXPECT_EQ(first->value, Value(3));
    history.Undo();
    EXPECT_EQ(k.F, 1);
    EXPECT_FALSE(history.canUndo());
    EXPECT_EQ(history.redoCount(), 1u);
    history.Redo();
    EXPECT_EQ(k.F, 3);
    // Two Record notes, one Undo and one Redo: a merged edit is announced too, though it adds no
    // step.
    ASSERT_EQ(notes.size(), 4u);
    EXPECT_EQ(notes[0].type, NotiType_Undo::Record);
    EXPECT_EQ(notes[2].type, NotiType_Undo::Undo);
    // The step in the history is still the first action, not the one merged into it.
    EXPECT_EQ(notes[2].action, first.get());
    EXPECT_EQ(notes[3].type, NotiType_Undo::Redo);
}

TEST_F(UndoTest, AnEditBackToTheOldValueCancelsTheStepButStillNotifiesAndClearsRedo) {
    Knob k, other;
    // A step underneath, to show that cancelling takes away just the head.
    history.Record(Edit(other, 0, 5));
    history.Record(Edit(k, 1, 2));
    history.Record(Edit(k, 0, 7, "G"));
    history.Undo();  // G back to 0, on the redo stack; the head is the edit of F
    ASSERT_TRUE(history.canRedo());
    notes.clear();
    // The head went from 1 to 2, so going from 2 to 1 leaves nothing to undo, and the head is
    // dropped.
    auto back = Edit(k, 2, 1);
    history.Record(back);
    EXPECT_FALSE(history.canRedo());
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].type, NotiType_Undo::Record);
    // The notification carries the new action even though the history does not keep it.
    EXPECT_EQ(notes[0].action, back.get());
    // Only the edit of `other` is left.
    history.Undo();
    EXPECT_EQ(other.F, 0);
    EXPECT_EQ(k.F, 1);
    EXPECT_FALSE(history.canUndo());
}

TEST_F(UndoTest, ListFieldEditsMergeAndAnEditBackCancels) {
    Knob k;
    k.items.assign(1000, 3);
    const auto& field = *Knob::Reflect().Find("items");
    // Each snapshot must hold its own copy of the list, or the later writes to `items` would
    // change the old value too.
    const Value first = field.GetValue(&k);
    k.items.back() = 4;
    const Value second = field.GetValue(&k);
    history.Record(std::make_shared<FieldUndoAction>(&k, field, first, second));
    k.items.front() = 5;
    const Value third = field.GetValue(&k);
    history.Record(std::make_shared<FieldUndoAction>(&k, field, second, third));
    // One undo reverts both the back and the front element, as the two edits were merged.
    history.Undo();
    EXPECT_EQ(k.items, std::vector<int>(1000, 3));
    EXPECT_FALSE(history.canUndo());
    history.Redo();
    EXPECT_EQ(k.items.front(), 5);
    EXPECT_EQ(k.items.back(), 4);
    k.items.assign(1000, 3);
    // The last value is a fresh snapshot that equals the first one by content, which is enough for
    // the step to cancel.
    history.Record(std::make_shared<FieldUndoAction>(&k, field, third, field.GetValue(&k)));
    EXPECT_FALSE(history.canUndo());
}

TEST_F(UndoTest, MergeRules) {
    Knob a, b;
    auto propA = [&](int from, int to) {
        return std::make_shared<PropertyUndoAction>(a, "W", Value(from), Value(to));
    };
    // `expect` is the result of Merge: 1 when the newer action was absorbed, -1 when the two
    // cancel out, 0 when they stay separate steps.
    struct Case {
        const char* what;
        std::shared_ptr<IUndoAction> head, newer;
        int expect;
    };
    // Building the table already writes to the knobs through Edit. That does not matter, as only
    // the result of Merge is examined. Two equal list additions stay apart because they stand for
    // two elements.
    const std::vector<Case> cases = {
        {"same field, other target", Edit(a, 0, 1), Edit(b, 1, 2), 0},
        {"same target, other field", Edit(a, 0, 1), Edit(a, 0, 2, "G"), 0},
        {"field then property", Edit(a, 0, 1), propA(1, 2), 0},
        {"property run", propA(0, 1), propA(1, 2), 1},
        {"property back", propA(0, 1), propA(1, 0), -1},
        {"list action never merges", std::make_shared<AddListElementUndoAction>(ListOf(a.items), Value(1)),
         std::make_shared<AddListElementUndoAction>(ListOf(a.items), Value(1)), 0},
    };
    for (const auto& c : cases) EXPECT_EQ(c.head->Merge(*c.newer), c.expect) << c.what;
}

TEST_F(UndoTest, BatchMergeRules) {
    Knob k;
    auto batch = [&](int f, int g) {
        return std::make_shared<BatchUndoAction>(Edit(k, 0, f), Edit(k, 0, g, "G"));
    };
    auto head = batch(1, 1);
    // Children merge in pairs by position: F takes 2 and G takes 3.
    EXPECT_EQ(head->Merge(*batch(2, 3)), 1);
    EXPECT_EQ(static_cast<FieldUndoAction&>(*head->actions()[0]).value, Value(2));
    EXPECT_EQ(static_cast<FieldUndoAction&>(*head->actions()[1]).value, Value(3));
    // Both back at their values from before: the pair cancels. Only one back: it merges.
    EXPECT_EQ(batch(1, 1)->Merge(*batch(0, 0)), -1);
    EXPECT_EQ(batch(1, 1)->Merge(*batch(0, 4)), 1);

    const auto listBatch = [&] {
        return std::make_shared<BatchUndoAction>(
            std::make_shared<AddListElementUndoAction>(ListOf(k.items), Value(1)));
    };
    struct Case {
        const char* what;
        std::shared_ptr<BatchUndoAction> head, newer;
    };
    // Batches merge only if they are not empty, have the same size, and each child can merge with
    // the one at its own position. Swapping F and G therefore prevents it, though both touch the
    // same fields.
    const std::vector<Case> never = {
        {"list children", listBatch(), listBatch()},
        {"other size", batch(1, 1), std::make_shared<BatchUndoAction>(Edit(k, 0, 2))},
        {"empty newer", std::make_shared<BatchUndoAction>(), std::make_shared<BatchUndoAction>()},
        {"members swapped", batch(1, 1),
         std::make_shared<BatchUndoAction>(Edit(k, 0, 2, "G"), Edit(k, 0, 2))},
        {"not a batch", batch(1, 1), nullptr},
    };
    for (const auto& c : never) {
        if (c.newer)
            EXPECT_EQ(c.head->Merge(*c.newer), 0) << c.what;
        else
            EXPECT_EQ(c.head->Merge(*Edit(k, 1, 2)), 0) << c.what;
    }
}

TEST_F(UndoTest, BatchHoldsEachActionOnceAndUndoesInReverse) {
    Knob k;
    auto add = std::make_shared<AddListElementUndoAction>(ListOf(k.items), Value(7));
    auto set = std::make_shared<SetListElementUndoAction>(ListOf(k.items), Value(7), Value(8), 0);
    // Passing `add` a second time does not add it again.
    BatchUndoAction b(add, set, add);
    EXPECT_EQ(b.ActionCount(), 2);
    k.items = {8};  // both applied
    // The reverse order matters. Going forwards, the list {8} holds no 7 to remove, and setting
    // index 0 back would then leave {7}.
    b.Undo();       // set back to 7, then remove 7
    EXPECT_TRUE(k.items.empty());
    b.Redo();
    EXPECT_EQ(k.items, std::vector<int>{8});
    b.RemoveAction(add);
    EXPECT_EQ(b.ActionCount(), 1);
}

TEST_F(UndoTest, TheRingKeepsTheLast100Steps) {
    Knob k;
    for (int i = 0; i < 150; ++i) {
        // Alternating fields never merge.
        history.Record(Edit(k, i, i + 1, i % 2 ? "G" : "F"));
    }
    int undone = 0;
    while (history.canUndo()) {
        history.Undo();
        ++undone;
    }
    // Steps are numbered by `i` from 0 to 149, and the ring keeps 50 to 149. Even numbers edit F,
    // so the last undo is that of step 50, which restores F to 50.
    EXPECT_EQ(undone, 100);
    const auto before = notes.size();
    // With nothing left to undo the call does nothing and sends no notification.
    history.Undo();
    EXPECT_EQ(notes.size(), before);
    // The oldest kept step was the 51st: F went from 50 to 51.
    EXPECT_EQ(k.F, 50);
    EXPECT_EQ(history.redoCount(), 100u);
}

TEST_F(UndoTest, ClearForgetsEverythingSilently) {
    Knob k;
    history.Record(Edit(k, 0, 1));
    history.Record(Edit(k, 0, 1, "G"));
    // Leaves one step on each stack, so that Clear has both to empty.
    history.Undo();
    notes.clear();
    history.Clear();
    EXPECT_FALSE(history.canUndo());
    EXPECT_FALSE(history.canRedo());
    EXPECT_EQ(history.undoHead(), 0);
    EXPECT_TRUE(notes.empty());
    history.Redo();
    history.Undo();
    EXPECT_TRUE(notes.empty());
}

TEST_F(UndoTest, UndoAndRedoDropTheKeyboardFocus) {
    Knob k;
    history.Record(Edit(k, 0, 1));
    OrlaxEngine::GUIUtility::SetKeyboardControl(12);
    history.Undo();
    EXPECT_EQ(OrlaxEngine::GUIUtility::keyboardControl(), 0);
    // Set again because the undo has already reset it to 0, and the redo must be seen to do so
    // itself.
    OrlaxEngine::GUIUtility::SetKeyboardControl(12);
    history.Redo();
    EXPECT_EQ(OrlaxEngine::GUIUtility::keyboardControl(), 0);
}

TEST_F(UndoTest, AFailingActionLeavesTheHistoryAsItWas) {
    Knob k;
    k.items = {1, 2};
    // Removed from index 5 of a list of two: putting it back fails with the list's range error.
    history.Record(std::make_shared<RemoveListElementUndoAction>(ListOf(k.items), Value(3), 5));
    // The exception reaches the caller and the step stays on the undo stack, so nothing is lost
    // and it does not turn up as redoable.
    EXPECT_THROW(history.Undo(), std::out_of_range);
    EXPECT_TRUE(history.canUndo());
    EXPECT_FALSE(history.canRedo());

    // The failing step would otherwise remain in the history beneath the next one.
    history.Clear();
    k.items = {1};
    history.Record(std::make_shared<SetListElementUndoAction>(ListOf(k.items), Value(1), Value(9), 0));
    history.Undo();
    k.items.clear();  // the list changed behind the history's back
    EXPECT_THROW(history.Redo(), std::out_of_range);
    EXPECT_TRUE(history.canRedo());
    // With the list repaired, the same step can be redone: a failed Redo keeps it on the redo
    // stack.
    k.items = {1};
    history.Redo();
    EXPECT_EQ(k.items, std::vector<int>{9});
    EXPECT_FALSE(history.canRedo());
}

TEST(UndoActionsTest, ListActionPositions) {
    std::vector<int> v = {1, 2, 3};
    // The action stores the value but no index, so Undo looks for the value and Redo can only
    // append.
    AddListElementUndoAction add(ListOf(v), Value(1));  // 1 was added at the front
    add.Undo();
    EXPECT_EQ(v, (std::vector<int>{2, 3}));
    add.Redo();  // back at the end, not at its former place
    EXPECT_EQ(v, (std::vector<int>{2, 3, 1}));

    v = {10, 20, 30, 40};
    // The new index comes first, then the old one. This is a move, not a swap: swapping ends 0 and
    // 3 of {20, 30, 40, 10} would give {10, 30, 40, 20}.
    SwitchListElementUndoAction sw(ListOf(v), 3, 0);  // 10 was moved from 0 to 3 ...
    v = {20, 30, 40, 10};
    sw.Undo();
    EXPECT_EQ(v, (std::vector<int>{10, 20, 30, 40}));
    sw.Redo();
    EXPECT_EQ(v, (std::vector<int>{20, 30, 40, 10}));

    // Undo inserts at the stored index, 1, whereas Redo searches for the value 30.
    RemoveListElementUndoAction rm(ListOf(v), Value(30), 1);
    v = {20, 40, 10};
    rm.Undo();
    EXPECT_EQ(v, (std::vector<int>{20, 30, 40, 10}));
    rm.Redo();
    EXPECT_EQ(v, (std::vector<int>{20, 40, 10}));
    // Index 0 holds 20 here, so a Redo that removed by index would wrongly take it out.
    RemoveListElementUndoAction absent(ListOf(v), Value(99), 0);
    absent.Redo();  // not there: nothing changes
    EXPECT_EQ(v, (std::vector<int>{20, 40, 10}));

    std::vector<std::string> names = {"a"};
    SetListElementUndoAction set(ListOf(names), Value("a"), Value("b"), 0);
    set.Redo();
    EXPECT_EQ(names[0], "b");
    set.Undo();
    EXPECT_EQ(names[0], "a");
}

TEST(UndoActionsTest, CallbacksRunAfterTheChangeInOrder) {
    // The set already holds 4, because the action describes an addition that has been made.
    std::unordered_set<int> set = {4};
    AddHashSetElementUndoAction<int> add(set, 4);
    std::vector<std::string> j;
    // The text tells what the callback saw: a plain "u1" means that 4 was gone by the time it ran.
    UndoCallback u1([&] { j.push_back(set.contains(4) ? "u1 sees 4" : "u1"); });
    UndoCallback u2([&] { j.push_back("u2"); });
    UndoCallback r1([&] { j.push_back(set.contains(4) ? "r1 sees 4" : "r1"); });
    add.undoCallback.add(u1);
    add.undoCallback.add(u2);
    // Unlike dispatcher listeners, a callback added twice runs twice, at each of its places.
    add.undoCallback.add(u1);
    add.redoCallback.add(r1);
    add.Undo();
    EXPECT_EQ(j, (std::vector<std::string>{"u1", "u2", "u1"}));
    j.clear();
    add.Redo();
    EXPECT_EQ(j, (std::vector<std::string>{"r1 sees 4"}));
    // Removing drops the last entry only.
    add.undoCallback.remove(u1);
    j.clear();
    add.Undo();
    EXPECT_EQ(j, (std::vector<std::string>{"u1", "u2"}));

    // An action without callbacks must still work. The set never held 5, which is the state after
    // such a removal.
    RemoveHashSetElementUndoAction<int> rm(set, 5);  // no callbacks at all
    rm.Undo();
    EXPECT_TRUE(set.contains(5));
    rm.Redo();
    EXPECT_FALSE(set.contains(5));
}

TEST(UndoActionsTest, FieldAndPropertyActionsWriteThroughTheTable) {
    Knob k;
    // The list is handed over as an array of values, and the table turns it into a vector of int
    // on writing.
    FieldUndoAction f(k, "items", Value(Framework::ValueArray{}),
                      Value(Framework::ValueArray{Value(1), Value(2)}));
    f.Redo();
    EXPECT_EQ(k.items, (std::vector<int>{1, 2}));
    f.Undo();
    EXPECT_TRUE(k.items.empty());
    PropertyUndoAction p(k, "W", Value(0), Value(4));
    p.Redo();
    EXPECT_EQ(k.w, 4);
    // `W` is in the table, but as a property, so the field action refuses it at construction
    // instead of failing on the first undo.
    EXPECT_THROW(FieldUndoAction(k, "W", Value(0), Value(1)), std::invalid_argument);
}

}  // namespace
