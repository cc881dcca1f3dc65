// The script receiver over a real loopback connection: frames queue on the network threads and
// reach the listeners on the main thread, inflated when flagged; a bad compressed body ends the connection.
#include <gtest/gtest.h>

#include <random>
#include <thread>

#include "engine/runtime/Debug.h"
#include "net/CompressUtil.h"
#include "net/FrameParser.h"
#include "net/LuaThriftSession.h"
#include "net/ThriftReceiver.h"
#include "testing/net/GlueSupport.h"

namespace {

using namespace NetTest;
using Orvane::Network::CompressUtil;
using Orvane::Network::LuaThriftSession;

struct Heard {
    std::int32_t id;
    Bytes body;
    bool operator==(const Heard&) const = default;
};

class LuaThriftReceiverTest : public ::testing::Test {
protected:
    void SetUp() override {
        OrlaxEngine::Debug::SetEcho(false);
        ASSERT_TRUE(server.Ok());
        peer = ConnectedPeer(session, server);
    }
    void TearDown() override { OrlaxEngine::Debug::SetEcho(true); }

    auto& In() { return session.LuaThriftReceiver(); }
    void Record() {
        In().Listen([this](const std::int32_t& id, const MessageBody& body) {
            heard.push_back({id, {body.begin(), body.end()}});
        });
    }

    LoopbackServer server;
    LuaThriftSession session;
    PeerConnection peer{-1};
    std::vector<Heard> heard;
};

TEST_F(LuaThriftReceiverTest, FramesWaitForAListenerAndArriveInOrderInflated) {
    const Bytes big = Pattern(200000, 4);
    peer.Send(Concat({Frame(10, {1, 2, 3}), Frame(11, Deflate(big), 1), Frame(12, {}), Frame(13, {9}, 2)}));
    ASSERT_TRUE(PumpUntil(session, [&] { return In().QueueCount() == 4; }));
    session.Update();
    EXPECT_EQ(In().QueueCount(), 4u);

    Record();
    session.Update();
    EXPECT_EQ(heard, (std::vector<Heard>{{10, {1, 2, 3}}, {11, big}, {12, {}}, {13, {9}}}));
    EXPECT_EQ(In().QueueCount(), 0u);
}

// A body that cannot be inflated is not lost in silence: the session parks the failure and
// disconnects, so the client connects again and resynchronises. Frames before it still arrive.
TEST(LuaThriftReceiverFailureTest, BadCompressedBodyParksItsErrorAndDisconnects) {
    OrlaxEngine::Debug::SetEcho(false);
    const Bytes good = Deflate(Pattern(100, 1));
    const struct {
        const char* what;
        Bytes body;
    } cases[] = {
        {"not deflate", {0xDE, 0xAD, 0xBE, 0xEF}},
        {"past the cap",
         Deflate(Bytes(static_cast<std::size_t>(CompressUtil::MAX_UNCOMPRESSED_LENGTH) + 1, 7))},
        {"truncated", Bytes(good.begin(), good.end() - 4)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LoopbackServer server;
        LuaThriftSession session;
        PeerConnection peer = ConnectedPeer(session, server);
        std::vector<Heard> heard;
        session.LuaThriftReceiver().Listen([&](const std::int32_t& id, const MessageBody& body) {
            heard.push_back({id, {body.begin(), body.end()}});
        });
        peer.Send(Concat({Frame(19, good, 1), Frame(20, c.body, 1), Frame(21, {5})}));

        const std::exception_ptr raised = PumpUntilRaised(session);
        ASSERT_TRUE(raised);
        EXPECT_THROW(std::rethrow_exception(raised), Orvane::Network::InflateException);
        EXPECT_TRUE(session.IsDisconnected());
        session.Update();
        EXPECT_EQ(heard, (std::vector<Heard>{{19, Pattern(100, 1)}}));
    }
    OrlaxEngine::Debug::SetEcho(true);
}

// The game session's receivers as the parser offers them frames: the typed one (empty list)
// declines and the script one reads plain bodies in place or copies them straight from the ring's
// storage, also where a header or body runs past the end of the array, and inflates flagged ones.
// Receives never write over a body a listener has not heard yet.
TEST(LuaThriftReceiverParseTest, BodiesAtEveryRingOffsetArriveWhole) {
    const Bytes inflated = Pattern(300, 7);
    const std::vector<Heard> sent = {
        {1, Pattern(40, 1)}, {2, {}}, {3, inflated}, {4, Pattern(13, 4)}, {5, Pattern(90, 5)}};
    Bytes stream;
    for (const Heard& h : sent) {
        const Bytes frame = h.id == 3 ? Frame(h.id, Deflate(h.body), 1) : Frame(h.id, h.body);
        stream.insert(stream.end(), frame.begin(), frame.end());
    }
    constexpr std::int32_t kRing = 401;  // odd: the frames cross the array's end at ever other points
    for (std::int32_t offset = 0; offset < kRing; offset += 3) {
        SCOPED_TRACE(offset);
        Orvane::Network::ReceiveBuffer ring(kRing);
        ring.IncreaseWritten(offset);
        ring.IncreaseRead(offset);
        ring.ClearRead();
        std::atomic<std::uint8_t> last{0};
        Orvane::Network::detail::FrameParser parser(ring, last);
        Orvane::Network::Thrift::ThriftReceiver typed;
        Orvane::Network::LuaThrift::LuaThriftReceiver scripts;
        const std::vector<Orvane::Network::Receiver*> receivers{&typed, &scripts};
        std::vector<Heard> heard;
        scripts.Listen([&](const std::int32_t& id, const MessageBody& body) {
            heard.push_back({id, {body.begin(), body.end()}});
        });
        for (std::size_t done = 0; done < stream.size();) {
            if (ring.ReceivableLineCount() == 0) {
                // Bodies read in place hold the room: the listeners' update frees it, as the session's does.
                scripts.Update();
                ASSERT_GT(ring.ReceivableLineCount(), 0);
            }
            const auto n = std::min<std::size_t>(
                {static_cast<std::size_t>(ring.ReceivableLineCount()), 61, stream.size() - done});
            std::copy_n(stream.begin() + static_cast<std::ptrdiff_t>(done), n,
                        ring.InnerBuffer().begin() + ring.UnwrittenPosition());
            ring.IncreaseWritten(static_cast<std::int32_t>(n));
            parser.Parse(receivers);
            done += n;
        }
        scripts.Update();
        EXPECT_EQ(heard, sent);
        EXPECT_EQ(ring.WrittenCount(), 0);
    }
}

// The script receiver behind a ring of a few frames, over a real loopback connection.
class SmallRingSession : private Orvane::Network::detail::NetworkManagerFirst,
                         public Orvane::Network::TCPSession {
public:
    explicit SmallRingSession(std::int32_t ring) : TCPSession(ring, ring) {
        m_In = &RegisterReceiver<Orvane::Network::LuaThrift::LuaThriftReceiver>();
    }
    Orvane::Network::LuaThrift::LuaThriftReceiver& In() { return *m_In; }

private:
    Orvane::Network::LuaThrift::LuaThriftReceiver* m_In;
};

std::vector<Heard> Numbered(int count, std::size_t size) {
    std::vector<Heard> frames;
    for (int i = 0; i < count; ++i) {
        frames.push_back({100 + i, Pattern(size, static_cast<std::uint8_t>(i))});
    }
    return frames;
}

Bytes Stream(const std::vector<Heard>& frames) {
    Bytes stream;
    for (const Heard& h : frames) {
        const Bytes frame = Frame(h.id, h.body);
        stream.insert(stream.end(), frame.begin(), frame.end());
    }
    return stream;
}

// Bodies read in place hold their bytes until heard: many rings' worth of frames arrive whole, with
// listeners that take them every update, and with none for a while (the receive path copies bodies
// then rather than stop reading).
TEST(LuaThriftReceiverRingTest, ManyRingsOfFramesArriveWholeWhileBodiesAreHeldInPlace) {
    OrlaxEngine::Debug::SetEcho(false);
    for (const bool listening : {true, false}) {
        SCOPED_TRACE(listening ? "listening" : "no listener until all are queued");
        LoopbackServer server;
        SmallRingSession session(256);
        PeerConnection peer = ConnectedPeer(session, server);
        std::vector<Heard> heard;
        const auto listen = [&] {
            session.In().Listen([&](const std::int32_t& id, const MessageBody& body) {
                heard.push_back({id, {body.begin(), body.end()}});
            });
        };
        if (listening) {
            listen();
        }
        const std::vector<Heard> sent = Numbered(40, 80);  // 94-byte frames: under three to a ring
        peer.Send(Stream(sent));
        if (!listening) {
            ASSERT_TRUE(PumpUntil(session, [&] { return session.In().QueueCount() == sent.size(); }));
            listen();
        }
        ASSERT_TRUE(PumpUntil(session, [&] { return heard.size() == sent.size(); }));
        EXPECT_EQ(heard, sent);
        EXPECT_TRUE(session.IsConnected());
    }
    OrlaxEngine::Debug::SetEcho(true);
}

// Bodies stay whole whatever the listeners do meanwhile: frames of every size up to the largest
// the ring holds, some compressed, trickle in pieces while listeners come and go, fail on some
// entries and run updates of their own. Each body is checked while it is being heard, when bytes
// read in place are still to be valid.
TEST(LuaThriftReceiverRingTest, BodiesStayWholeWhileListenersComeGoAndFail) {
    OrlaxEngine::Debug::SetEcho(false);
    constexpr std::int32_t kRing = 128;
    std::mt19937 random(7);
    std::vector<Heard> sent;
    Bytes stream;
    for (int i = 0; i < 400; ++i) {
        const std::size_t size = i % 50 == 0 ? kRing - 14 : random() % 70;
        Heard h{1000 + i, Pattern(size, static_cast<std::uint8_t>(i))};
        const bool compress = i % 7 == 3;
        const Bytes frame = Frame(h.id, compress ? Deflate(h.body) : h.body, compress ? 1 : 0);
        if (frame.size() <= static_cast<std::size_t>(kRing)) {
            stream.insert(stream.end(), frame.begin(), frame.end());
            sent.push_back(std::move(h));
        }
    }

    LoopbackServer server;
    SmallRingSession session(kRing);
    PeerConnection peer = ConnectedPeer(session, server);
    std::thread writer([&] {
        for (std::size_t at = 0; at < stream.size();) {
            const std::size_t n = std::min<std::size_t>(1 + at % 97, stream.size() - at);
            peer.Send(Bytes(stream.begin() + static_cast<std::ptrdiff_t>(at),
                            stream.begin() + static_cast<std::ptrdiff_t>(at + n)));
            at += n;
        }
    });

    std::vector<Heard> heard;
    int listener = 0;
    bool nested = false;
    const auto hear = [&](const std::int32_t& id, const MessageBody& body) {
        heard.push_back({id, {body.begin(), body.end()}});
        if (id % 13 == 0 && !nested) {
            nested = true;
            const std::shared_ptr<void> leave(nullptr, [&](void*) { nested = false; });
            session.Update();  // a failure in it passes out of this call as well
        }
        if (id % 11 == 0) {
            throw std::runtime_error("listener failed");
        }
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (int round = 0; heard.size() < sent.size() && std::chrono::steady_clock::now() < deadline; ++round) {
        if (round % 40 == 0 && listener != 0) {
            session.In().RemoveOnReceived(listener);
            listener = 0;
        } else if (round % 40 == 15 && listener == 0) {
            listener = session.In().Listen(hear);
        }
        try {
            session.Update();
        } catch (const std::runtime_error& e) {
            ASSERT_STREQ(e.what(), "listener failed");
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    writer.join();
    EXPECT_TRUE(session.IsConnected());
    ASSERT_EQ(heard.size(), sent.size());
    for (std::size_t i = 0; i < sent.size(); ++i) {
        ASSERT_EQ(heard[i], sent[i]) << "entry " << i;
    }
    OrlaxEngine::Debug::SetEcho(true);
}

// Entries of a connection that ended are still heard after a new one wrote over the ring.
TEST(LuaThriftReceiverRingTest, QueuedBodiesOutliveANewConnection) {
    OrlaxEngine::Debug::SetEcho(false);
    LoopbackServer server;
    SmallRingSession session(256);
    const std::vector<Heard> before = Numbered(2, 60);
    {
        PeerConnection peer = ConnectedPeer(session, server);
        peer.Send(Stream(before));
        ASSERT_TRUE(PumpUntil(session, [&] { return session.In().QueueCount() == 2; }));
        session.Disconnect();
    }
    PeerConnection peer = ConnectedPeer(session, server);
    const std::vector<Heard> after = {{7, Pattern(200, 9)}};
    peer.Send(Stream(after));
    ASSERT_TRUE(PumpUntil(session, [&] { return session.In().QueueCount() == 3; }));
    std::vector<Heard> heard;
    session.In().Listen([&](const std::int32_t& id, const MessageBody& body) {
        heard.push_back({id, {body.begin(), body.end()}});
    });
    session.Update();
    EXPECT_EQ(heard, (std::vector<Heard>{before[0], before[1], after[0]}));
    OrlaxEngine::Debug::SetEcho(true);
}

}  // namespace
