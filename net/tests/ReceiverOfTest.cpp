// The queued receiver: entries wait for a listener, go to every listener in arrival order, and a
// listener's error leaves the later entries queued.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "net/ReceiveBuffer.h"
#include "net/ReceiverOf.h"

namespace {

using Orvane::Network::ReceiverOf;

class Queue : public ReceiverOf<int, std::string> {
public:
    bool OnReceive(std::int32_t, std::int32_t, Orvane::Buffer::IBufferReadOperator&, bool) override {
        return true;
    }
};

TEST(ReceiverOfTest, EntriesWaitForAListenerThenReachEveryListenerInArrivalOrder) {
    Queue queue;
    queue.Enqueue(1, "a");
    queue.Enqueue(2, "b");
    queue.Update();
    queue.Enqueue(3, "c");
    EXPECT_EQ(queue.QueueCount(), 3u);

    std::vector<std::string> heard;
    const auto listener = [&](const char* who) {
        return [&heard, who](const int& id, const std::string& body) {
            heard.push_back(who + std::to_string(id) + body);
        };
    };
    queue.AddOnReceived(listener("A"));
    const int twice = queue.AddOnReceived(listener("B"));
    queue.AddOnReceived(listener("B"));
    queue.Update();
    EXPECT_EQ(heard,
              (std::vector<std::string>{"A1a", "B1a", "B1a", "A2b", "B2b", "B2b", "A3c", "B3c", "B3c"}));
    EXPECT_EQ(queue.QueueCount(), 0u);

    heard.clear();
    queue.RemoveOnReceived(twice);  // only that entry goes
    queue.Enqueue(4, "d");
    queue.Update();
    EXPECT_EQ(heard, (std::vector<std::string>{"A4d", "B4d"}));
}

TEST(ReceiverOfTest, ListenerErrorPassesOutAndLeavesTheRestForTheNextUpdate) {
    Queue queue;
    std::vector<int> heard;
    queue.AddOnReceived([&](const int& id, const std::string&) { heard.push_back(id); });
    queue.AddOnReceived([](const int& id, const std::string&) {
        if (id == 2) throw std::runtime_error("listener failed");
    });
    for (int id = 1; id <= 4; ++id) {
        queue.Enqueue(id, {});
    }
    EXPECT_THROW(queue.Update(), std::runtime_error);
    EXPECT_EQ(heard, (std::vector<int>{1, 2}));
    EXPECT_EQ(queue.QueueCount(), 2u);
    queue.Update();
    EXPECT_EQ(heard, (std::vector<int>{1, 2, 3, 4}));
}

TEST(ReceiverOfTest, ListenersChangedDuringDelivery) {
    Queue queue;
    std::vector<std::string> heard;
    int self = 0;
    bool added = false;
    // Adds a listener on the first entry (which hears that entry too), then removes itself.
    self = queue.AddOnReceived([&](const int& id, const std::string&) {
        heard.push_back(std::string("S").append(std::to_string(id)));
        if (!added) {
            added = true;
            queue.AddOnReceived([&](const int& i, const std::string&) {
                heard.push_back(std::string("N").append(std::to_string(i)));
            });
        } else {
            queue.RemoveOnReceived(self);
        }
    });
    queue.Enqueue(1, {});
    queue.Enqueue(2, {});
    queue.Enqueue(3, {});
    queue.Update();
    // Removing itself at position 0 moves the new listener there, past this call's position.
    EXPECT_EQ(heard, (std::vector<std::string>{"S1", "N1", "S2", "N3"}));
    EXPECT_EQ(queue.ListenerCount(), 1u);
}

// An update that a listener runs goes on with the entries already taken: the entry being heard
// stays whole, and what arrived meanwhile waits for the next update.
TEST(ReceiverOfTest, UpdateFromAListenerDeliversTheTakenEntriesOnly) {
    Queue queue;
    std::vector<std::string> heard;
    queue.AddOnReceived([&](const int& id, const std::string& body) {
        heard.push_back(body);
        if (id == 2) {
            queue.Enqueue(3, "c");
            queue.Update();
            heard.push_back(body);  // still the entry this call was given
        }
    });
    queue.Enqueue(1, "a");
    queue.Enqueue(2, "b");
    queue.Update();
    EXPECT_EQ(heard, (std::vector<std::string>{"a", "b", "b"}));
    EXPECT_EQ(queue.QueueCount(), 1u);
    queue.Update();
    EXPECT_EQ(heard.back(), "c");
}

TEST(ReceiverOfTest, EntriesFromAnotherThreadArriveWholeAndInOrder) {
    Queue queue;
    constexpr int kCount = 20000;
    std::vector<int> heard;
    queue.AddOnReceived([&](const int& id, const std::string& body) {
        if (body != std::to_string(id)) throw std::logic_error("entry torn");
        heard.push_back(id);
    });
    std::thread producer([&] {
        for (int id = 0; id < kCount; ++id) {
            queue.Enqueue(id, std::to_string(id));
        }
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (heard.size() < kCount && std::chrono::steady_clock::now() < deadline) {
        queue.Update();
        std::this_thread::yield();
    }
    producer.join();
    queue.Update();
    ASSERT_EQ(heard.size(), static_cast<std::size_t>(kCount));
    for (int id = 0; id < kCount; ++id) {
        ASSERT_EQ(heard[static_cast<std::size_t>(id)], id);
    }
}

// Takes each frame as a body of `id` bytes of value `id`, in a recycled buffer when there is one.
class Staging : public ReceiverOf<int, std::vector<std::uint8_t>> {
public:
    bool OnReceive(std::int32_t id, std::int32_t, Orvane::Buffer::IBufferReadOperator&, bool) override {
        Body body = RecycledBody();
        recycled += body.capacity() != 0 ? 1 : 0;
        body.assign(static_cast<std::size_t>(id), static_cast<std::uint8_t>(id));
        Stage(id, std::move(body));
        return true;
    }
    int recycled = 0;
};

// A parse's entries wait for Publish; delivered bodies come back to later frames, refilled exactly;
// a frame offered through Receive is queued at once.
TEST(ReceiverOfTest, StagedEntriesWaitForPublishAndDeliveredBodiesAreReused) {
    Orvane::Network::ReceiveBuffer ring(16);
    auto& reader = ring.BufferReadOperator();
    Staging queue;
    std::vector<std::string> heard;
    queue.AddOnReceived([&](const int& id, const std::vector<std::uint8_t>& body) {
        heard.push_back(
            std::to_string(id) + ":" + std::to_string(body.size()) + ":" +
            (body == std::vector<std::uint8_t>(static_cast<std::size_t>(id), static_cast<std::uint8_t>(id))
                 ? "ok"
                 : "stale"));
    });
    queue.OnReceive(9, 0, reader, false);
    queue.OnReceive(8, 0, reader, false);
    EXPECT_EQ(queue.QueueCount(), 0u);
    queue.Publish();
    EXPECT_EQ(queue.QueueCount(), 2u);

    std::vector<std::string> expected;
    for (int id = 9, round = 0; round < 4; ++round) {
        queue.Update();
        expected.push_back(std::to_string(id) + ":" + std::to_string(id) + ":ok");
        expected.push_back(std::to_string(id - 1) + ":" + std::to_string(id - 1) + ":ok");
        id -= 2;
        queue.OnReceive(id, 0, reader, false);
        queue.OnReceive(id - 1, 0, reader, false);
        queue.Publish();
    }
    queue.Update();
    expected.push_back("1:1:ok");
    expected.push_back("0:0:ok");
    EXPECT_EQ(heard, expected);
    EXPECT_GT(queue.recycled, 0);

    // Offered by another caller than the parser, a frame is queued at once, outside any batch.
    queue.Receive(5, 0, reader, false);
    EXPECT_EQ(queue.QueueCount(), 1u);
    queue.Update();
    EXPECT_EQ(heard.back(), "5:5:ok");
}

}  // namespace
