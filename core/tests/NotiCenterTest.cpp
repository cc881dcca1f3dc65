/*
 * Checks how NotiCenter delivers notifications: the order of the listeners, changes made while a
 * dispatch is running, the split between one center's listeners and the process-wide ones, and the
 * pooling of Notification objects. The fixture's listeners write "id:name" into one shared vector,
 * so an expected vector shows both who was called and in which order. Pools belong to a payload
 * type and outlive a test, so the pool tests use different payload types to keep their counts
 * independent.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/events/FrameworkNotis.h"
#include "core/events/NotiCenter.h"

using Framework::MakeHandler;
using Framework::Noti::FrameworkNotis;
using Framework::Noti::INotification;
using Framework::Noti::NotiCenter;
using Framework::Noti::Notification;
using Framework::Noti::NotiListener;

namespace coretest {

// A call is recorded before the optional removal or throw, so a listener that removes itself or
// fails still shows up in calls.
struct Listener {
    std::string id;
    std::vector<std::string>* calls;
    NotiCenter* center = nullptr;
    bool removeSelf = false;
    bool fail = false;

    // Builds a new handler on each call. Removal works all the same because handlers made from the
    // same method and object count as equal. The handler is bound to this object's address, so the
    // object must not move or die while registered.
    NotiListener Handler() { return MakeHandler<&Listener::On>(this); }
    void On(INotification& n) {
        calls->push_back(id + ":" + n.name());
        // Runs inside the dispatch of that very name, so the list changes while it is being
        // walked; center must be set when removeSelf is.
        if (removeSelf) center->RemoveListener(n.name(), Handler());
        if (fail) throw std::runtime_error("listener failed");
    }
};

class NotiCenterTest : public ::testing::Test {
protected:
    std::vector<std::string> calls;
    NotiCenter center;
    // The braces follow the field order id, calls, center; both flags keep their default of false.
    Listener a{"a", &calls, &center}, b{"b", &calls, &center}, c{"c", &calls, &center},
        d{"d", &calls, &center};
};

TEST_F(NotiCenterTest, ListenersRunOldestFirstAndOnlyOnce) {
    center.AddListener("N", a.Handler());
    center.AddListener("N", b.Handler());
    center.AddListener("N", c.Handler());
    center.AddListener("N", a.Handler());  // already there
    center.Dispatch("N", true);
    EXPECT_EQ(calls, (std::vector<std::string>{"a:N", "b:N", "c:N"}));

    calls.clear();
    center.RemoveListener("N", MakeHandler<&Listener::On>(&a));  // built anew
    // Removing a handler that is already gone, or one under a name never used, must neither throw
    // nor disturb b and c.
    center.RemoveListener("N", MakeHandler<&Listener::On>(&a));
    center.RemoveListener("never", a.Handler());
    center.Dispatch("N", true);
    EXPECT_EQ(calls, (std::vector<std::string>{"b:N", "c:N"}));
}

TEST_F(NotiCenterTest, ListenerRemovingItselfDisturbsNobody) {
    for (Listener* l : {&a, &b, &c}) center.AddListener("N", l->Handler());
    b.removeSelf = true;
    center.Dispatch("N", true);
    EXPECT_EQ(calls, (std::vector<std::string>{"a:N", "b:N", "c:N"}));
    calls.clear();
    center.Dispatch("N", true);
    EXPECT_EQ(calls, (std::vector<std::string>{"a:N", "c:N"}));
}

// A removal counts at once for a listener not yet reached, while an added one waits for the next
// dispatch: removing c cuts the first pass to a, b, but adding d leaves it at a, b, c. A nested
// dispatch runs to its end in between, so a:M stands before c:N.
TEST_F(NotiCenterTest, ChangesDuringADispatchSkipNobodyAndCallNobodyTwice) {
    // What b does, once, while "N" goes to a, b, c (in that order); then "N" is sent again.
    struct Case {
        const char* what;
        // Gets the center of the running case, which is not the fixture's center.
        std::function<void(NotiCenter&)> during;
        std::vector<std::string> first, second;
    } cases[] = {
        {"removes a",
         [&](NotiCenter& n) { n.RemoveListener("N", a.Handler()); },
         {"a:N", "b:N", "c:N"},
         {"b:N", "c:N"}},
        {"removes c",
         [&](NotiCenter& n) { n.RemoveListener("N", c.Handler()); },
         {"a:N", "b:N"},
         {"a:N", "b:N"}},
        {"adds d",
         [&](NotiCenter& n) { n.AddListener("N", d.Handler()); },
         {"a:N", "b:N", "c:N"},
         {"a:N", "b:N", "c:N", "d:N"}},
        {"sends M to a",
         [&](NotiCenter& n) { n.Dispatch("M", true); },
         {"a:N", "b:N", "a:M", "c:N"},
         {"a:N", "b:N", "c:N"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // A new center for each case keeps one case's added or removed listeners out of the next;
        // calls is shared and has to be cleared by hand.
        NotiCenter n;
        calls.clear();
        bool done = false;
        NotiListener bHandler([&](INotification& noti) {
            calls.push_back("b:" + noti.name());
            // exchange returns the old flag, so the change happens on b's first call only. Without
            // it the second dispatch would send M again and a:M would turn up in the second list.
            if (!std::exchange(done, true)) k.during(n);
        });
        n.AddListener("N", a.Handler());
        n.AddListener("N", bHandler);
        n.AddListener("N", c.Handler());
        n.AddListener("M", a.Handler());
        n.Dispatch("N", true);
        EXPECT_EQ(calls, k.first);
        calls.clear();
        n.Dispatch("N", true);
        EXPECT_EQ(calls, k.second);
    }
}

TEST_F(NotiCenterTest, InstanceAndProcessWideRegistriesAreSeparate) {
    center.AddListener("Sep", a.Handler());
    NotiCenter::AddStaticListener("Sep", b.Handler());
    NotiCenter other;
    other.Dispatch("Sep", true);
    center.Dispatch("Sep", true);
    NotiCenter::DispatchStatic("Sep", true);
    EXPECT_EQ(calls, (std::vector<std::string>{"a:Sep", "b:Sep"}));
    // The process-wide list outlives the test but b does not, so the handler has to go before the
    // fixture is destroyed.
    NotiCenter::RemoveStaticListener("Sep", b.Handler());
}

TEST_F(NotiCenterTest, PooledNotificationIsClearedAndReusedInOrder) {
    using N = Notification<int, std::string>;
    N* seen = nullptr;
    NotiListener grab([&](INotification& n) {
        // The cast is unchecked: whoever sends "P" must use exactly this payload type.
        seen = &static_cast<N&>(n);
        EXPECT_EQ(seen->data1, 7);
        EXPECT_EQ(seen->data2, "dlc");
    });
    center.AddListener("P", grab);
    // The count grows by one only if the dispatch had to build a new object, so the pool must be
    // empty here. A pooled object would be taken out and put back, leaving the count as it was.
    const std::size_t before = N::PooledCount();
    center.Dispatch<int, std::string>("P", 7, "dlc", true);
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(N::PooledCount(), before + 1);
    EXPECT_EQ(seen->name(), "");
    EXPECT_EQ(seen->data1, 0);
    EXPECT_EQ(seen->data2, "");

    auto again = N::Create("Q", 9, "x", true);
    // The object comes back from the pool with the new name and values, at the address the
    // listener noted.
    EXPECT_EQ(again.get(), seen);
    EXPECT_EQ(again->name(), "Q");
    EXPECT_EQ(again->data1, 9);

    // Released X then Y: handed out X then Y.
    auto y = N::Create("Y", 2, "", true);
    // y was created while again was still out, so two different objects are released here. The
    // pool hands out the oldest first, which is why "1" gets the object seen points to and "2"
    // gets y's.
    center.Dispatch(again);
    center.Dispatch(y);
    EXPECT_EQ(N::Create("1", 0, "", true).get(), seen);
    EXPECT_EQ(N::Create("2", 0, "", true).get(), y.get());
}

TEST_F(NotiCenterTest, UncachedNotificationIsNotPooled) {
    using N = Notification<double>;
    auto n = N::Create("U", 1.5, false);
    center.Dispatch(n);
    EXPECT_EQ(N::PooledCount(), 0u);
    EXPECT_EQ(n->data, 1.5);  // not cleared either
    // n is still held, so a new object cannot land on its address by chance; a different pointer
    // really means that n was not handed out again.
    EXPECT_NE(N::Create("U", 2.0, true).get(), n.get());
}

TEST_F(NotiCenterTest, EmptyListOnlyReleases) {
    using N = Notification<char>;
    center.AddListener("E", a.Handler());
    center.RemoveListener("E", a.Handler());
    // "E" has had a listener and lost it, "unknown" never had one. In both cases the notification
    // must still be released, though nobody receives it.
    center.Dispatch<char>("E", 'x', true);
    center.Dispatch<char>("unknown", 'y', true);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(N::PooledCount(), 1u);  // the second reused the first
}

TEST_F(NotiCenterTest, FailingListenerStopsDispatchAndKeepsNotificationOut) {
    using N = Notification<short>;
    for (Listener* l : {&a, &b, &c}) center.AddListener("F", l->Handler());
    b.fail = true;
    // The throw leaves Dispatch before the release, so c is not called and the notification does
    // not reach the pool.
    EXPECT_THROW(center.Dispatch<short>("F", 1, true), std::runtime_error);
    EXPECT_EQ(calls, (std::vector<std::string>{"a:F", "b:F"}));
    EXPECT_EQ(N::PooledCount(), 0u);
}

TEST_F(NotiCenterTest, DoubleReleasePoolsOnce) {
    using N = Notification<unsigned>;
    auto n = N::Create("D", 1u, true);
    n->Release();
    // Were the object pooled twice, two later Create calls would hand out the same one to two
    // users.
    n->Release();
    EXPECT_EQ(N::PooledCount(), 1u);
}

TEST_F(NotiCenterTest, TouchNotificationsCarryTheirFields) {
    struct Vec2 {
        float x, y;
    };
    using Touch = Notification<int, Vec2>;
    int pointer = -1;
    float x = 0;
    NotiListener onDown([&](INotification& n) {
        auto& t = static_cast<Touch&>(n);
        pointer = t.data1;
        x = t.data2.x;
    });
    NotiCenter::AddStaticListener(FrameworkNotis::SCREEN_TOUCH_DOWN, onDown);
    NotiCenter::DispatchStatic<int, Vec2>(FrameworkNotis::SCREEN_TOUCH_DOWN, 3, Vec2{10.5f, 2}, true);
    // The handler captures locals by reference, so it must leave the process-wide list before they
    // go out of scope.
    NotiCenter::RemoveStaticListener(FrameworkNotis::SCREEN_TOUCH_DOWN, onDown);
    EXPECT_EQ(pointer, 3);
    EXPECT_EQ(x, 10.5f);
    EXPECT_EQ(FrameworkNotis::SCREEN_TOUCH_MOVE, "SCREEN_TOUCH_MOVE");
}

}  // namespace coretest
