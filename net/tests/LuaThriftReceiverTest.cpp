// The script receiver over a real loopback connection: frames queue on the network threads and
// reach the listeners on the main thread, inflated when flagged; a bad compressed body ends the connection.
#include <gtest/gtest.h>

#include "GlueSupport.h"
#include "engine/Debug.h"
#include "net/CompressUtil.h"
#include "net/LuaThriftSession.h"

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
        In().Listen([this](const std::int32_t& id, const Bytes& body) { heard.push_back({id, body}); });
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
        {"past the cap", Deflate(Bytes(static_cast<std::size_t>(CompressUtil::MAX_UNCOMPRESSED_LENGTH) + 1, 7))},
        {"truncated", Bytes(good.begin(), good.end() - 4)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LoopbackServer server;
        LuaThriftSession session;
        PeerConnection peer = ConnectedPeer(session, server);
        std::vector<Heard> heard;
        session.LuaThriftReceiver().Listen(
            [&](const std::int32_t& id, const Bytes& body) { heard.push_back({id, body}); });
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

}  // namespace
