/*
 * Checks how a state machine changes state: the old state exits, the new one enters, and then the
 * parameters are closed. The test states write each callback into a Journal, which they reach
 * through the machine's owner, so the order of the lines is the order of the calls. Errors that
 * are logged instead of thrown are read from a LogCapture. Parameters of a change that does not
 * complete stay open, and the test closes them itself.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/reflection/CTuple.h"
#include "core/statemachine/StateMachine.h"
#include "engine/runtime/Debug.h"

using Framework::SM::State;
using Framework::SM::StateMachine;
using Framework::Utils::NonOrlax::CTuple;
using Framework::Utils::NonOrlax::ITuple;
using Framework::Utils::NonOrlax::TupleRef;
using OrlaxEngine::LogCapture;
using OrlaxEngine::LogType;

namespace coretest {

// What the states saw, kept by the machine's owner.
struct Journal {
    std::vector<std::string> lines;
    // Called at the end of Enter when set, so a test can start another change or throw from inside
    // a running one.
    std::function<void(State&, ITuple*)> onEnter;
};

class Recording : public State {
public:
    Recording(StateMachine& m, ITuple* p) : State(m, p) {
        // Name() is overridden in the derived classes, which are not built yet at this point, so
        // the line cannot carry the state's name. Log already needs m_machine, which the State
        // constructor has to have set.
        if (p) Log("built with " + p->Item(0).ToString());
    }
    void Dispose() override { Log(std::string(Name()) + ".Dispose"); }
    void Enter(ITuple* params, std::string_view pre) override {
        // Gives for example "A.Enter() outer": the previous name in brackets, empty on the first
        // change, then the first parameter. "!closed" would appear if the machine closed the
        // parameters before Enter.
        Log(std::string(Name()) + ".Enter(" + std::string(pre) + ")" +
            (params ? " " + params->Item(0).ToString() + (params->isValid() ? "" : "!closed") : ""));
        if (J().onEnter) J().onEnter(*this, params);
    }
    void Exit(std::string_view next) override {
        Log(std::string(Name()) + ".Exit(" + std::string(next) + ")");
    }
    // The cast to int drops the fraction, so the tests pass whole numbers and expect short text
    // such as "B.Update 1".
    void Update(float dt) override { Log(std::string(Name()) + ".Update " + std::to_string(int(dt))); }
    void FixedTick(float dt) override { Log(std::string(Name()) + ".FixedTick " + std::to_string(int(dt))); }
    void LateUpdate(float dt) override {
        Log(std::string(Name()) + ".LateUpdate " + std::to_string(int(dt)));
    }
    void OnEvent(std::string_view e, ITuple*) override {
        Log(std::string(Name()) + ".OnEvent " + std::string(e));
    }
    // Lets an onEnter callback, which is handed only a State, reach the machine for a nested
    // change.
    StateMachine& Machine() { return *m_machine; }

private:
    // The cast is unchecked: a machine that holds these states must have a Journal as its owner.
    Journal& J() { return *static_cast<Journal*>(m_machine->owner()); }
    void Log(std::string s) { J().lines.push_back(std::move(s)); }
};

struct StateA : Recording {
    using Recording::Recording;
    std::string_view Name() const override { return "A"; }
};
struct StateB : Recording {
    using Recording::Recording;
    std::string_view Name() const override { return "B"; }
};
// A different type under the name A, to show that names have to be unique, not types.
struct OtherA : Recording {
    using Recording::Recording;
    std::string_view Name() const override { return "A"; }
};

using Lines = std::vector<std::string>;

class StateMachineTest : public ::testing::Test {
protected:
    void SetUp() override {
        machine.AddState<StateA>();
        machine.AddState<StateB>();
    }
    Journal journal;
    // Declared after journal and so destroyed before it, which keeps the states' target alive as
    // long as the machine.
    StateMachine machine{&journal};
    LogCapture log;
};

TEST_F(StateMachineTest, FirstChangeEntersWithEmptyPreviousName) {
    EXPECT_EQ(machine.currStateName(), "");
    machine.ChangeState("A");
    machine.ChangeState("B");
    EXPECT_EQ(journal.lines, (Lines{"A.Enter()", "A.Exit(B)", "B.Enter(A)"}));
    EXPECT_EQ(machine.currStateName(), "B");
    EXPECT_EQ(machine.currState(), machine.FindState("B"));
}

TEST_F(StateMachineTest, ChangeToCurrentStateWithAndWithoutReEnter) {
    machine.ChangeState("A");
    journal.lines.clear();

    TupleRef kept = CTuple<int>::Create(1);
    // Without the re-enter flag this is no change at all, so the tuple remains the caller's to
    // close.
    machine.ChangeState("A", kept, false);
    EXPECT_TRUE(journal.lines.empty());
    EXPECT_TRUE(kept->isValid());  // nothing changed, so left open

    TupleRef closed = CTuple<int>::Create(2);
    // With the flag the state leaves and enters itself: Exit names A as the next state and Enter
    // names A as the previous one.
    machine.ChangeState("A", closed, true);
    EXPECT_EQ(journal.lines, (Lines{"A.Exit(A)", "A.Enter(A) 2"}));
    EXPECT_FALSE(closed->isValid());
    kept->Close();
}

TEST_F(StateMachineTest, NestedChangeInsideEnterCompletesBeforeOuterParamsClose) {
    TupleRef outer = CTuple<std::string>::Create("outer");
    TupleRef inner = CTuple<std::string>::Create("inner");
    // Runs for both states. A starts the change to B, which completes inside A's Enter, with A's
    // Exit included; B only records, which ends the nesting. The outer change closes its tuple
    // after that, so outer is still open here.
    journal.onEnter = [&](State& s, ITuple*) {
        if (s.Name() == "A")
            static_cast<Recording&>(s).Machine().ChangeState("B", inner);
        else
            journal.lines.push_back(std::string("outer open: ") + (outer->isValid() ? "yes" : "no"));
    };
    machine.ChangeState("A", outer);
    EXPECT_EQ(journal.lines, (Lines{"A.Enter() outer", "A.Exit(B)", "B.Enter(A) inner", "outer open: yes"}));
    // The outer change finishes last but must not make A current again.
    EXPECT_EQ(machine.currStateName(), "B");
    EXPECT_FALSE(outer->isValid());
    EXPECT_FALSE(inner->isValid());
}

TEST_F(StateMachineTest, UnknownStateLogsTwoErrorsAndKeepsParamsOpen) {
    machine.ChangeState("A");
    TupleRef p = CTuple<int>::Create(1);
    machine.ChangeState("Z", p);
    // One failed change logs two errors; the first has the same text as a failed RemoveState.
    EXPECT_EQ(log.Texts(LogType::Error),
              (Lines{"StateMachine->RemoveState can't find state : Z", "Can't find state : Z"}));
    EXPECT_EQ(machine.currStateName(), "A");
    EXPECT_TRUE(p->isValid());
    p->Close();
}

TEST_F(StateMachineTest, DuplicateNameThrowsAndKeepsTheRegisteredState) {
    State* registered = machine.FindState("A");
    TupleRef p = CTuple<int>::Create(9);
    try {
        // The state is built before its name is found to be taken, so "built with 9" is in the
        // journal although the state is refused. The parameters are closed on this path too.
        machine.AddState<OtherA>(p);
        FAIL() << "no error";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "StateMachine->AddState state already added : A");
    }
    EXPECT_FALSE(p->isValid());
    EXPECT_EQ(machine.FindState("A"), registered);
    EXPECT_EQ(journal.lines, (Lines{"built with 9"}));
}

TEST_F(StateMachineTest, RemoveState) {
    machine.ChangeState("A");
    machine.RemoveState("A");
    machine.RemoveState("Z");
    EXPECT_EQ(log.Texts(LogType::Error), (Lines{"StateMachine->RemoveState can't remove current state : A",
                                                "StateMachine->RemoveState can't find state : Z"}));
    EXPECT_EQ(machine.currStateName(), "A");
    // B is not the current state, so it can be removed, here by pointer instead of by name.
    machine.RemoveState(machine.FindState("B"));
    machine.RemoveState(nullptr);
    EXPECT_EQ(machine.FindState("B"), nullptr);
    EXPECT_EQ(log.Count(LogType::Error), 3u);
}

TEST_F(StateMachineTest, TicksAndEventsReachOnlyTheCurrentState) {
    // With no current state, ticks and events are dropped without a call.
    machine.Update(1);
    machine.NotifyEvent("e", nullptr);
    EXPECT_TRUE(journal.lines.empty());
    machine.ChangeState("B");
    journal.lines.clear();
    TupleRef p = CTuple<int>::Create(1);
    machine.Update(1);
    machine.FixedTick(2);
    machine.LateUpdate(3);
    // Events only lend the tuple to the state: unlike a change, they leave it open.
    machine.NotifyEvent("breakDash", p.get());
    EXPECT_EQ(journal.lines, (Lines{"B.Update 1", "B.FixedTick 2", "B.LateUpdate 3", "B.OnEvent breakDash"}));
    EXPECT_TRUE(p->isValid());
    p->Close();
}

TEST_F(StateMachineTest, DisposeExitsThenDisposesEveryState) {
    machine.Dispose();  // no current state: no Exit
    // The order in which the states are disposed is not part of the contract, so the lines are
    // sorted before the comparison.
    std::sort(journal.lines.begin(), journal.lines.end());
    EXPECT_EQ(journal.lines, (Lines{"A.Dispose", "B.Dispose"}));

    journal.lines.clear();
    // Dispose has emptied the machine, so A can be added again without the duplicate error. In the
    // second Dispose its Exit gets an empty name, as no state follows.
    machine.AddState<StateA>();
    machine.ChangeState("A");
    machine.Dispose();
    EXPECT_EQ(journal.lines, (Lines{"A.Enter()", "A.Exit()", "A.Dispose"}));
    EXPECT_EQ(machine.currStateName(), "");
    EXPECT_EQ(machine.currState(), nullptr);
}

TEST_F(StateMachineTest, FailingEnterLeavesNewStateCurrentAndParamsOpen) {
    // The new state becomes current before its Enter runs, so the throw leaves the machine in B.
    // Closing the parameters comes after Enter and is skipped.
    journal.onEnter = [](State&, ITuple*) { throw std::runtime_error("enter failed"); };
    TupleRef p = CTuple<int>::Create(1);
    EXPECT_THROW(machine.ChangeState("B", p), std::runtime_error);
    EXPECT_EQ(machine.currStateName(), "B");
    EXPECT_TRUE(p->isValid());
    p->Close();
}

}  // namespace coretest
