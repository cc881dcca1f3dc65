// A script talks to a loopback server through the game session: it connects, sends an encoded
// body through LuaThriftSender and receives the replies, one of them compressed, through its
// LuaThriftReceiver listener, all on the main thread's network tick.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "net/NetworkManager.h"
#include "net/OrvaneSession.h"
#include "testing/net/GlueSupport.h"
#include "testing/script/ScriptApiFixture.h"

using Framework::Value;
using Orvane::Network::NetworkManager;
using Orvane::Network::OrvaneSession;

namespace {

class ScriptApiSessionTest : public scriptapi::ScriptApiTest {
protected:
    ~ScriptApiSessionTest() override {
        if (!OrvaneSession::Instance().IsDisconnected()) OrvaneSession::Instance().Disconnect();
        OrvaneSession::Instance().Dispose();
    }
    // Ticks the network manager each frame until the script condition holds or time runs out.
    bool TickUntil(const std::string& condition) {
        const auto deadline = std::chrono::steady_clock::now() + NetTest::kDeadline;
        while (std::chrono::steady_clock::now() < deadline) {
            NetworkManager::Tick();
            Frame();
            if (Eval(condition) == Value(true)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
};

NetTest::Bytes BytesOf(std::string_view s) {
    return NetTest::Bytes(s.begin(), s.end());
}

TEST_F(ScriptApiSessionTest, AScriptSendsAndHearsTheRepliesThroughAListener) {
    NetTest::LoopbackServer server;
    ASSERT_TRUE(server.Ok());
    Run(R"(
        local session = Orvane.Network.OrvaneSession.Instance
        received, events = {}, {}
        session:LuaThriftReceiver():Listen(function(id, body) received[#received + 1] = id .. '=' .. body end)
        session:ListenDisconnected(function() events[#events + 1] = 'disconnected' end)
        session:Connect('127.0.0.1', )" +
        std::to_string(server.Port()) + R"(, function()
            events[#events + 1] = 'connected'
            session:LuaThriftSender():Send(1001, 'ping\0body')
        end)
    )");
    NetTest::PeerConnection peer = server.Accept();
    ASSERT_TRUE(TickUntil("#events == 1"));
    EXPECT_EQ(Eval("Orvane.Network.OrvaneSession.Instance:IsConnected()"), Value(true));

    // The frame as the server reads it: 14-byte header, then the body bytes as the script gave them.
    const auto header = peer.Read(14);
    ASSERT_TRUE(header);
    const NetTest::Bytes expectedHeader = {0, 0, 0x03, 0xE9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9};
    EXPECT_EQ(*header, expectedHeader);
    EXPECT_EQ(peer.Read(9), BytesOf(std::string_view("ping\0body", 9)));

    peer.Send(
        NetTest::Concat({NetTest::Frame(2002, BytesOf("pong")),
                         NetTest::Frame(2003, NetTest::Deflate(BytesOf("zipped reply")), /*compress=*/1)}));
    ASSERT_TRUE(TickUntil("#received == 2"));
    EXPECT_EQ(Text("table.concat(received, ',')"), "2002=pong,2003=zipped reply");

    Run("Orvane.Network.OrvaneSession.Instance:Disconnect()");
    ASSERT_TRUE(TickUntil("#events == 2"));
    EXPECT_EQ(Text("table.concat(events, ',')"), "connected,disconnected");
}

// A script offers a frame of its own to a receiver: the body as bytes, inflated when flagged, heard
// by the listener at the next update; a length outside the bytes is refused.
TEST_F(ScriptApiSessionTest, AScriptOffersAFrameToAReceiver) {
    const NetTest::Bytes zipped = NetTest::Deflate(BytesOf("zipped"));
    State().GetTable("_G")->SetValue("zipped",
                                     Value::FromBytes(Framework::ByteArray(zipped.begin(), zipped.end())));
    Run(R"(
        local receiver = Orvane.Network.OrvaneSession.Instance:LuaThriftReceiver()
        heard = {}
        receiver:Listen(function(id, body) heard[#heard + 1] = id .. '=' .. body end)
        taken = tostring(receiver:Receive(7, 5, 'hello and more', false))
        receiver:Receive(8, #zipped, zipped, true)
        receiver:Receive(9, 0, '', false)
        ok, err = pcall(function() receiver:Receive(10, 6, 'short', false) end)
        ok2 = pcall(function() receiver:Receive(10, -1, 'x', false) end)
    )");
    EXPECT_EQ(Text("taken"), "true");
    EXPECT_EQ(Eval("ok"), Value(false));
    EXPECT_NE(Text("tostring(err)").find("msgBodyLength 6 is outside the body's 5 bytes"), std::string::npos);
    EXPECT_EQ(Eval("ok2"), Value(false));
    Run("Orvane.Network.OrvaneSession.Instance:LuaThriftReceiver():Update()");
    EXPECT_EQ(Text("table.concat(heard, ',')"), "7=hello,8=zipped,9=");
}

TEST_F(ScriptApiSessionTest, NetworkManagerValuesAreFields) {
    Run("Orvane.Network.NetworkManager.Reachability = 1");
    NetworkManager::Tick();
    EXPECT_EQ(Eval("Orvane.Network.NetworkManager.IsCarrierDataNetwork"), Value(true));
    EXPECT_EQ(Eval("Orvane.Network.NetworkManager.isNetworkReachable()"), Value(false));
    Run("Orvane.Network.NetworkManager.Reachability = 0");
    NetworkManager::Tick();
    EXPECT_EQ(Eval("Orvane.Network.NetworkManager.IsCarrierDataNetwork"), Value(false));
    EXPECT_THROW(Run("Orvane.Network.NetworkManager.Reachability = 7"), Orvane::Lua::LuaException);
}

}  // namespace
