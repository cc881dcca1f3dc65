/*
 * Checks the order, queueing and removal rules of the game event manager. SendEvent queues an
 * event for a later Tick, which may happen on another thread, while SendEventImmediately calls the
 * handlers at once; either way the newest handler goes first. Handler objects append a line per
 * call to a shared list, and the tests compare that list with the expected order. The manager is a
 * singleton, so the fixture disposes it before and after a test to keep registrations from
 * leaking.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/events/GameEventManager.h"
#include "engine/runtime/Debug.h"

using Framework::MakeHandler;
using Framework::Value;
using Framework::ValueArray;
using OrlaxEngine::LogCapture;
using OrlaxEngine::LogType;

namespace coretest {

using Lines = std::vector<std::string>;

// Make binds the object's address, so a Handler must stay in place while registered. Two results
// of Make for one object compare equal, which lets tests remove a handler with a freshly made one.
// The `also` hook runs after the call is recorded, so actions nested in it show up later in the
// list.
struct Handler {
    std::string id;
    Lines* calls;
    std::function<void(const ValueArray&)> also = nullptr;

    GameEventHandler Make() { return MakeHandler<&Handler::On>(this); }
    void On(const ValueArray& args) {
        std::string line = id;
        // The id is followed by the arguments, so c called with 1 and "x" records "c 1 x".
        for (const Value& v : args) line.append(" ").append(v.ToString());
        calls->push_back(line);
        if (also) also(args);
    }
};

class GameEventManagerTest : public ::testing::Test {
protected:
    static GameEventManager& Fresh() {
        GameEventManager::Dispose();
        return GameEventManager::Instance();
    }
    // Runs before the fixture's members are destroyed, so the manager drops its handlers while
    // their objects still exist.
    void TearDown() override { GameEventManager::Dispose(); }
    GameEventManager& events = Fresh();
    Lines calls;
    Handler a{"a", &calls}, b{"b", &calls}, c{"c", &calls};
};

TEST_F(GameEventManagerTest, NewestHandlerFirstByTickAndImmediately) {
    for (Handler* h : {&a, &b, &c}) EXPECT_EQ(events.RegisterEvent("E", h->Make()), h->Make());
    events.SendEvent("E", {1, "x"});
    EXPECT_TRUE(calls.empty());
    events.Tick();
    EXPECT_EQ(calls, (Lines{"c 1 x", "b 1 x", "a 1 x"}));
    calls.clear();
    events.SendEventImmediately("E", {true});
    EXPECT_EQ(calls, (Lines{"c True", "b True", "a True"}));
}

TEST_F(GameEventManagerTest, SameHandlerTwiceAndRemovalOfTheEarlierOne) {
    events.RegisterEvent("E", a.Make());
    events.RegisterEvent("E", b.Make());
    events.RegisterEvent("E", a.Make());
    events.SendEventImmediately("E");
    // The list is [a, b, a] in order of registration and is walked from the back.
    EXPECT_EQ(calls, (Lines{"a", "b", "a"}));
    calls.clear();
    events.RemoveEvent("E", MakeHandler<&Handler::On>(&a));
    events.SendEventImmediately("E");
    EXPECT_EQ(calls, (Lines{"a", "b"}));  // [b, a] left: the earlier a went
    events.RemoveEvent("unknown", a.Make());
}

TEST_F(GameEventManagerTest, EventSentFromHandlerWaitsForNextTick) {
    a.also = [&](const ValueArray& args) {
        // Only the first, empty event sends more; the "later" event carries an argument, so a does
        // not send again without end. The immediate event runs inside a's call, which puts "b now"
        // in the same tick.
        if (args.empty()) {
            events.SendEvent("E", {"later"});
            events.SendEventImmediately("F", {"now"});
        }
    };
    events.RegisterEvent("E", a.Make());
    events.RegisterEvent("F", b.Make());
    events.SendEvent("E");
    events.Tick();
    EXPECT_EQ(calls, (Lines{"a", "b now"}));
    events.Tick();
    EXPECT_EQ(calls, (Lines{"a", "b now", "a later"}));
}

TEST_F(GameEventManagerTest, EventWithoutHandlerIsDropped) {
    events.SendEvent("Nobody", {1});
    // The event is used up by this tick although nobody listens, so the handler registered next
    // does not receive it.
    events.Tick();
    events.RegisterEvent("Nobody", a.Make());
    events.Tick();
    EXPECT_TRUE(calls.empty());
    events.SendEventImmediately("Unknown");
}

// An absent name gives a warning and a null handler or script function gives an error with an
// empty handler returned. The empty string is accepted as a name, so a is called once.
TEST_F(GameEventManagerTest, MissingNamesAndHandlersAreReported) {
    LogCapture log;
    events.RegisterEvent("", a.Make());
    events.SendEvent(std::nullopt, {1});
    events.SendEventImmediately(std::nullopt);
    EXPECT_FALSE(events.RegisterEvent("E", GameEventHandler()));
    EXPECT_FALSE(events.RegisterLuaEvent("Lua", nullptr, Value()));
    events.SendEvent("");  // an empty name is a name
    events.Tick();
    EXPECT_EQ(calls, (Lines{"a"}));
    EXPECT_EQ(log.Texts(LogType::Warning), (Lines{"GameEventManager SendEvent : find no eventKey ...",
                                                  "GameEventManager SendEvent : find no eventKey ..."}));
    EXPECT_EQ(log.Texts(LogType::Error),
              (Lines{"GameEventManager RegisterEvent : handler is null ... ",
                     "GameEventManager RegisterLuaEvent : Lua   luafunction is null ..."}));
}

TEST_F(GameEventManagerTest, RemoveEventAllAndClear) {
    events.RegisterEvent("E", a.Make());
    events.RemoveEventAll("E");
    events.RemoveEventAll("unknown");
    events.SendEventImmediately("E");
    events.RegisterEvent("E", b.Make());
    events.SendEventImmediately("E");
    EXPECT_EQ(calls, (Lines{"b"}));

    events.SendEvent("E");
    // Drops the handlers but not the queue: b is gone, and c, registered before the tick, receives
    // the waiting event.
    events.Clear();
    events.RegisterEvent("E", c.Make());
    events.Tick();  // queued events outlive Clear
    EXPECT_EQ(calls, (Lines{"b", "c"}));
}

// The results fit two queues that swap roles at each tick. Event 1 throws, leaving 2 and 3 in the
// queue being drained, while 4 goes into the other one. The second tick therefore handles only 4,
// and 5 then lines up behind 2 and 3 for the third.
TEST_F(GameEventManagerTest, FailingHandlerEndsTickAndLeavesTheRestForTheTickAfterNext) {
    b.also = [](const ValueArray& args) {
        if (!args.empty() && args[0] == Value(1)) throw std::runtime_error("handler failed");
    };
    events.RegisterEvent("E", a.Make());
    events.RegisterEvent("E", b.Make());
    events.SendEvent("E", {1});
    events.SendEvent("E", {2});
    events.SendEvent("E", {3});
    EXPECT_THROW(events.Tick(), std::runtime_error);
    EXPECT_EQ(calls, (Lines{"b 1"}));  // a is not called for the failing event
    calls.clear();
    events.SendEvent("E", {4});
    events.Tick();
    EXPECT_EQ(calls, (Lines{"b 4", "a 4"}));
    calls.clear();
    events.SendEvent("E", {5});
    events.Tick();
    EXPECT_EQ(calls, (Lines{"b 2", "a 2", "b 3", "a 3", "b 5", "a 5"}));
}

TEST_F(GameEventManagerTest, HandlersRemovedDuringDispatchAreNeverCalledPastTheEnd) {
    c.also = [&](const ValueArray&) {
        events.RemoveEvent("E", a.Make());
        events.RemoveEvent("E", b.Make());
    };
    events.RegisterEvent("E", a.Make());
    events.RegisterEvent("E", b.Make());
    events.RegisterEvent("E", c.Make());
    events.SendEventImmediately("E");
    // Says only that a and b, removed by c before their turn, are not called.
    for (const auto& line : calls) EXPECT_EQ(line, "c");

    calls.clear();
    Handler d{"d", &calls};
    // The list is [c, b, d] at this point, as c stayed registered. Clearing it in the middle of
    // the dispatch neither stops the walk nor lets the new a join it.
    d.also = [&](const ValueArray&) {
        events.Clear();
        events.RegisterEvent("E", a.Make());  // beyond the walk's start
    };
    events.RegisterEvent("E", b.Make());
    events.RegisterEvent("E", d.Make());
    events.SendEventImmediately("E");
    EXPECT_EQ(calls, (Lines{"d", "b", "c"}));  // the walk keeps its list through Clear
}

TEST_F(GameEventManagerTest, RemovalsDuringDispatchCallEveryRemainingHandlerOnce) {
    // Newest first: c, b, a. b removes, once, either a (not yet called) or c (already called).
    for (bool removeCalled : {false, true}) {
        SCOPED_TRACE(removeCalled);
        // The fixture's `events` was bound before this pass, so the loop works through `ev`
        // instead.
        GameEventManager& ev = Fresh();
        calls.clear();
        Handler d{"d", &calls};
        bool done = false;
        b.also = [&](const ValueArray&) {
            // The change happens in the first dispatch only; the second one just shows the
            // resulting list.
            if (std::exchange(done, true)) return;
            ev.RemoveEvent("E", removeCalled ? c.Make() : a.Make());
            ev.RegisterEvent("E", d.Make());  // not called in this dispatch
        };
        ev.RegisterEvent("E", a.Make());
        ev.RegisterEvent("E", b.Make());
        ev.RegisterEvent("E", c.Make());
        ev.SendEventImmediately("E");
        // Removing c, which was already called, shifts the list under the walk, yet a is still
        // called exactly once.
        EXPECT_EQ(calls, removeCalled ? (Lines{"c", "b", "a"}) : (Lines{"c", "b"}));
        calls.clear();
        ev.SendEventImmediately("E");
        // From [a, b, c], removing c and adding d leaves [a, b, d]; removing a instead leaves [b,
        // c, d].
        EXPECT_EQ(calls, removeCalled ? (Lines{"d", "b", "a"}) : (Lines{"d", "c", "b"}));
    }
    // The hook refers to variables of the loop body that no longer exist.
    b.also = nullptr;
}

// Eight threads send 20000 numbered events apiece while this thread ticks. The handler runs only
// inside Tick, so its counters need no lock. An event's number must equal the count seen so far
// from its producer, which catches both loss and reordering.
TEST_F(GameEventManagerTest, ManyProducersLoseNothing) {
    constexpr int kThreads = 8, kPerThread = 20000;
    std::vector<int> next(kThreads, 0);
    bool ordered = true;
    GameEventHandler count([&](const ValueArray& args) {
        auto t = static_cast<std::size_t>(args[0].AsInt());
        ordered = ordered && args[1].AsInt() == next[t];
        ++next[t];
    });
    events.RegisterEvent("P", count);
    std::atomic<int> running{kThreads};
    std::vector<std::thread> producers;
    for (int t = 0; t < kThreads; ++t)
        producers.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i) GameEventManager::Instance().SendEvent("P", {t, i});
            // Lowered after the last send, so once it reaches zero nothing more will be queued.
            --running;
        });
    while (running > 0) events.Tick();
    for (auto& p : producers) p.join();
    events.Tick();
    events.Tick();  // a late event in the drained queue comes round on the tick after next
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(next[static_cast<std::size_t>(t)], kPerThread);
    EXPECT_TRUE(ordered);
}

struct FakeScriptFunction : Framework::IScriptFunction {
    std::vector<ValueArray> calls;
    // Copies the arguments, as a span only refers to the caller's storage.
    void Call(std::span<const Value> args) override { calls.emplace_back(args.begin(), args.end()); }
};

// A sender that is not null goes in front of the event's arguments, so {1, "x"} arrives as
// {"table", 1, "x"} and an empty event as {"table"}. A null sender adds nothing.
TEST_F(GameEventManagerTest, ScriptHandlerGetsSenderFirst) {
    auto withSender = std::make_shared<FakeScriptFunction>();
    auto plain = std::make_shared<FakeScriptFunction>();
    GameEventHandler h1 = events.RegisterLuaEvent("S", withSender, Value("table"));
    events.RegisterLuaEvent("S", plain, Value());
    events.SendEventImmediately("S", {1, "x"});
    events.SendEventImmediately("S");
    ASSERT_EQ(withSender->calls.size(), 2u);
    EXPECT_EQ(withSender->calls[0], (ValueArray{"table", 1, "x"}));
    EXPECT_EQ(withSender->calls[1], (ValueArray{"table"}));
    EXPECT_EQ(plain->calls[0], (ValueArray{1, "x"}));
    EXPECT_TRUE(plain->calls[1].empty());

    // The handler returned at registration is the key for removal; afterwards only `plain` gets a
    // third call.
    events.RemoveEvent("S", h1);
    events.SendEventImmediately("S");
    EXPECT_EQ(withSender->calls.size(), 2u);
    EXPECT_EQ(plain->calls.size(), 3u);
}

}  // namespace coretest
