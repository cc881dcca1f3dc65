/*
 * Drives the automation server over real loopback sockets and checks what comes back, from the
 * framing of bytes up to the JSON replies. The fixture tests share one player and one server, and
 * their requests are answered while the test itself steps frames, so waiting for a reply means
 * passing a callback that runs a frame. The socket tests start a bare server without a player and
 * poll until its state or its log shows the expected event. The dispatcher test skips the network
 * and hands over the request text directly.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <vector>

#include "UiStandIn.h"
#include "core/util/TavrinManager.h"
#include "core/util/TavrinUtil.h"
#include "engine/objects/Zorvid.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Player.h"
#include "tools/Tools.h"
#include "tools/automation/SocketServer.h"
#include "tools/automation/TavrinServer.h"

namespace {

using namespace Tools::Automation;
using nlohmann::json;
using OrlaxEngine::Debug;
using OrlaxEngine::LogCapture;
using toolstest::WaitFor;
using toolstest::WireClient;

class ServerTest : public toolstest::AutomationTest {
protected:
    // Frames are stepped while waiting for the reply. A missing reply is recorded as a failure but
    // does not stop the test; the caller then gets a null json instead of a parse of nothing.
    json Call(WireClient& client, const std::string& request) {
        client.Send(request);
        auto reply = client.Reply([this] { Frame(); });
        EXPECT_TRUE(reply) << request;
        return reply ? json::parse(*reply) : json();
    }
    // The same frame pump as a stored function, for tests that call Reply or Closed on the client
    // themselves.
    std::function<void()> step = [this] { Frame(); };
};

// The id comes back with the type it was sent with, number or text, and as null if the request had
// none.
TEST_F(ServerTest, RepliesCarryTheRequestIdOrNullAndUnknownMethodsFailWithCodeOne) {
    ASSERT_NE(server, nullptr);
    ASSERT_NE(server->Port(), 0);
    WireClient client(server->Port());
    EXPECT_EQ(Call(client, R"({"method":"GetSDKVersion","id":7})"),
              json::parse(R"({"jsonrpc":"2.0","id":7,"result":6})"));
    EXPECT_EQ(Call(client, R"({"method":"GetSDKVersion"})"),
              json::parse(R"({"jsonrpc":"2.0","id":null,"result":6})"));
    const json failed = Call(client, R"({"method":"NoSuchCommand","id":"x"})");
    EXPECT_EQ(failed["id"], "x");
    EXPECT_EQ(failed["error"]["code"], 1);
    EXPECT_FALSE(failed["error"].contains("data"));
    EXPECT_FALSE(failed.contains("result"));
    const json profile = Call(client, R"({"method":"GetDebugProfilingData","id":1})")["result"];
    EXPECT_EQ(profile.size(), 5u);
    EXPECT_EQ(profile["screenshot"], 0);
}

TEST_F(ServerTest, TheDocsCommandTableListsEveryRegisteredCommand) {
    std::ifstream page(ORVANE_SOURCE_DIR "/docs/automation.md");
    ASSERT_TRUE(page);
    std::set<std::string> documented;
    // True from the header row of the command table until the first line that does not start with
    // a pipe, so other tables on the page are not read.
    bool inTable = false;
    const std::regex quoted("\"([A-Za-z]+)\"");
    for (std::string line; std::getline(page, line);) {
        inTable = (inTable || line.rfind("| Command |", 0) == 0) && line.rfind("|", 0) == 0;
        if (!inTable || line.rfind("| \"", 0) != 0) continue;
        // The text between the first two pipes: for the row | "A" | x | the second pipe is at 6,
        // so this takes five characters from position 1. One cell may name several commands, hence
        // the search for every quoted word in it.
        const std::string first = line.substr(1, line.find('|', 1) - 1);
        for (std::sregex_iterator it(first.begin(), first.end(), quoted), end; it != end; ++it)
            documented.insert((*it)[1]);
    }
    // Comparing whole sets fails both ways: for a registered command without a row and for a row
    // without a command.
    EXPECT_EQ(documented, server->rpc().Names());
}

TEST_F(ServerTest, RequestsWithoutReplyAreDroppedAndLaterOnesStillAnswered) {
    WireClient client(server->Port());
    // In order: no JSON, an array, no method, params that are an object, and an empty frame. A
    // reply to one of them would be read first below, and its id would not be 5.
    for (const char* dropped :
         {"not json", "[1,2]", R"({"id":3})", R"({"method":"GetSDKVersion","params":{},"id":4})", ""})
        client.Send(dropped);
    EXPECT_EQ(Call(client, R"({"method":"GetSDKVersion","id":5})")["id"], 5);
    // Brackets inside texts are no nesting.
    const std::string brackets(200, '[');
    // The text ends in an escaped quote after 200 open brackets, so a depth count must also know
    // that this quote does not end the text.
    EXPECT_EQ(
        Call(client, R"({"method":"GetSDKVersion","params":[")" + brackets + R"(\""],"id":6})")["result"], 6);
}

TEST(DispatcherTest, ARequestNestedAMillionLevelsDeepIsDroppedWithoutReply) {
    // Writing it to the log, or as the reply, would overflow the stack.
    Dispatcher rpc;
    int calls = 0;
    rpc.Register("GetText", [&](const Json& params) -> Json {
        ++calls;
        return params;
    });
    const std::string deep = std::string(1000000, '[') + std::string(1000000, ']');
    // The call count below shows that the request is dropped before its handler runs, not merely
    // left without a reply.
    EXPECT_FALSE(rpc.Handle(R"({"method":"GetText","id":1,"params":[)" + deep + "]}"));
    EXPECT_EQ(calls, 0);
    // Ordinary nesting still reaches the handler, so it is the depth that is refused and not
    // nested arrays as such.
    EXPECT_TRUE(rpc.Handle(R"({"method":"GetText","id":2,"params":[[[1]]]})"));
    EXPECT_EQ(calls, 1);
}

TEST_F(ServerTest, SplitAndMergedFramesAreAnsweredInRequestOrder) {
    WireClient client(server->Port());
    const std::string frame = EncodeFrame(R"({"method":"GetSDKVersion","id":1})");
    // A frame runs after each byte, so the server gets to step while the length prefix or the body
    // is still incomplete.
    for (char byte : frame) {
        client.SendRaw(std::string(1, byte));
        Frame();
    }
    auto reply = client.Reply(step);
    ASSERT_TRUE(reply);
    EXPECT_EQ(json::parse(*reply)["id"], 1);

    // Many frames in a single write: every reply, in order.
    std::string merged;
    const int n = 67;
    for (int i = 0; i < n; ++i)
        merged += EncodeFrame(R"({"method":"GetOrvaneInfo","id":)" + std::to_string(i) + "}");
    client.SendRaw(merged);
    for (int i = 0; i < n; ++i) {
        auto r = client.Reply(step);
        ASSERT_TRUE(r) << i;
        EXPECT_EQ(json::parse(*r)["id"], i);
    }
}

TEST_F(ServerTest, AnEmptyFrameWaitsForOneMoreByteAndIsDropped) {
    WireClient client(server->Port());
    // Four zero bytes are a length prefix of 0. The next request must still be read from its own
    // first byte, or its prefix would be misaligned and id 9 would not come back.
    client.SendRaw(std::string(4, '\0'));
    EXPECT_EQ(Call(client, R"({"method":"GetSDKVersion","id":9})")["id"], 9);
}

TEST_F(ServerTest, NegativeAndOverCapLengthsCloseTheConnection) {
    // The prefix is little-endian: the first is -1 as a signed number, the second 0x7F000000, far
    // above the fixture's cap of 65536. The explicit length of 4 is needed because the second
    // literal starts with a zero byte and would otherwise give an empty string.
    for (const std::string& prefix :
         {std::string("\xff\xff\xff\xff", 4), std::string("\x00\x00\x00\x7f", 4)}) {
        WireClient client(server->Port());
        client.SendRaw(prefix + "{}");
        EXPECT_TRUE(client.Closed(step));
    }
    // A bad length costs only the connection it came on; a new client is still served.
    WireClient after(server->Port());
    EXPECT_EQ(Call(after, R"({"method":"GetSDKVersion","id":1})")["result"], 6);
}

TEST_F(ServerTest, NonAsciiIsEscapedAndTheLengthCountsCharacters) {
    server->rpc().Register("Echo", [](const Json& params) -> Json { return params[0]; });
    WireClient client(server->Port());
    client.Send(R"({"method":"Echo","params":["Größe 鱼 🎣"],"id":1})");
    auto reply = client.Reply(step);
    ASSERT_TRUE(reply);
    // Characters above U+FFFF appear as two escapes, a surrogate pair: U+1F3A3 becomes d83c and
    // dfa3.
    EXPECT_NE(reply->find("Gr\\u00f6\\u00dfe \\u9c7c \\ud83c\\udfa3"), std::string::npos) << *reply;
    // With nothing but ASCII in the reply, its number of characters equals its number of bytes, so
    // both ways of counting the length agree.
    for (unsigned char c : *reply) EXPECT_LT(c, 0x80);
    EXPECT_EQ(json::parse(*reply)["result"], "Größe 鱼 🎣");
}

TEST_F(ServerTest, TypedTextsAreLoggedMasked) {
    LogCapture log;
    server->rpc().Register("SetText", [](const Json&) -> Json { return nullptr; });
    WireClient client(server->Port());
    Call(client, R"({"method":"SetText","params":[{"locator":"A>B"},"secret words"],"id":1})");
    // Without this flag the test would also pass if the call were not logged at all.
    bool seen = false;
    for (const auto& line : log.Lines()) {
        EXPECT_EQ(line.text.find("secret words"), std::string::npos) << line.text;
        seen = seen || line.text.rfind("rpc SetText", 0) == 0;
    }
    EXPECT_TRUE(seen);
}

// Five consecutive ports free right now, from a random base so parallel runs rarely collide.
int FreeRun(int count) {
    std::mt19937 rng(std::random_device{}());
    for (int attempt = 0; attempt < 200; ++attempt) {
        // Bases run from 20000 to 49999, so a short run stays well below the port limit of 65535.
        const int base = 20000 + static_cast<int>(rng() % 30000);
        asio::io_context io;
        // Earlier ports stay bound while later ones are tried, so the run is proven free as a
        // whole. They are released on return. Declared after io, the acceptors are destroyed
        // before the context they use.
        std::vector<std::unique_ptr<asio::ip::tcp::acceptor>> held;
        bool ok = true;
        for (int i = 0; i < count && ok; ++i) {
            auto a = std::make_unique<asio::ip::tcp::acceptor>(io);
            std::error_code ec;
            a->open(asio::ip::tcp::v4(), ec);
            if (!ec)
                a->bind({asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(base + i)}, ec);
            ok = !ec;
            held.push_back(std::move(a));
        }
        if (ok) return base;
    }
    // No run found in 200 attempts; 0 is no usable port, and the caller asserts on it.
    return 0;
}

// Occupies a loopback port for as long as it lives. The constructor throws if the port cannot be
// bound.
struct Busy {
    explicit Busy(int port)
        : acceptor(io, {asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)}) {}
    // Must stay declared before the acceptor, which is constructed from it and has to be destroyed
    // first.
    asio::io_context io;
    asio::ip::tcp::acceptor acceptor;
};

TEST(SocketServerTest, BusyPortsMoveToTheNextAndAllBusyLogsTheRange) {
    Debug::SetEcho(false);
    const int base = FreeRun(5);
    ASSERT_NE(base, 0);
    std::vector<std::unique_ptr<Busy>> busy;
    for (int i = 0; i < 4; ++i) busy.push_back(std::make_unique<Busy>(base + i));
    ServerSettings settings;
    settings.firstPort = base;
    {
        LogCapture log;
        SocketServer server(settings);
        // Four ports from base on are taken, so the fifth and last of the range is chosen.
        EXPECT_EQ(server.Start(), base + 4);
        EXPECT_TRUE(log.Has("Tcp server started and listening at " + std::to_string(base + 4)));
        EXPECT_TRUE(log.Has("Tcp server bind to port " + std::to_string(base) + " Failed!"));
        EXPECT_TRUE(log.Has("--- Failed Trace End ---"));
    }
    // The first server has to be gone by now, hence the inner scope: it was listening on this very
    // port.
    busy.push_back(std::make_unique<Busy>(base + 4));
    LogCapture log;
    SocketServer server(settings);
    EXPECT_EQ(server.Start(), 0);
    EXPECT_TRUE(log.Has(
        OrlaxEngine::LogType::Error,
        "Unable to find an unused port from " + std::to_string(base) + " to " + std::to_string(base + 4)));
}

TEST(SocketServerTest, RefusedPeersAndClientsOverTheCapAreClosed) {
    Debug::SetEcho(false);
    ServerSettings settings;
    // Port 0 lets the system pick a free one; Port() then tells which.
    settings.firstPort = 0;
    settings.allowedPeers = {"10.9.8.7"};
    SocketServer refusing(settings);
    ASSERT_NE(refusing.Start(), 0);
    WireClient refused(refusing.Port());
    refused.Send(R"({"method":"GetSDKVersion","id":1})");
    EXPECT_TRUE(refused.Closed());
    EXPECT_EQ(refusing.ClientCount(), 0u);
    EXPECT_TRUE(refusing.TakeInbox(10).empty());

    // A fresh settings object supplies the default peers, which admit the loopback clients below.
    settings.allowedPeers = ServerSettings{}.allowedPeers;
    settings.maxClients = 1;
    SocketServer capped(settings);
    ASSERT_NE(capped.Start(), 0);
    LogCapture log;
    WireClient first(capped.Port());
    ASSERT_TRUE(WaitFor([&] { return capped.ClientCount() == 1; }));
    // Half a frame sent: busy, so it is not the idle client a newcomer may replace.
    first.SendRaw(std::string("\x10\x00\x00\x00{", 5));
    std::ostringstream line;
    line << "Client : " << first.socket.local_endpoint() << " --> 5";
    // The 5 bytes are the four of the prefix, announcing 16, and one of the body. Waiting for the
    // log line makes sure they were read before the second client connects; until then the first
    // could still count as idle.
    ASSERT_TRUE(WaitFor([&] { return log.Has(line.str()); }));
    WireClient second(capped.Port());
    EXPECT_TRUE(second.Closed());
    EXPECT_EQ(capped.ClientCount(), 1u);
}

TEST(SocketServerTest, TheInboxHandsOutAtMostTheBudgetAndKeepsTheRest) {
    Debug::SetEcho(false);
    ServerSettings settings;
    settings.firstPort = 0;
    SocketServer server(settings);
    ASSERT_NE(server.Start(), 0);
    WireClient client(server.Port());
    std::string frames;
    for (int i = 0; i < 5; ++i) frames += EncodeFrame(std::to_string(i));
    client.SendRaw(frames);
    std::vector<std::string> got;
    // Each poll takes at most two messages, so five need at least three polls, and got collects
    // them across polls.
    ASSERT_TRUE(WaitFor([&] {
        auto batch = server.TakeInbox(2);
        EXPECT_LE(batch.size(), 2u);
        for (auto& m : batch) got.push_back(m.text);
        return got.size() == 5;
    }));
    EXPECT_EQ(got, (std::vector<std::string>{"0", "1", "2", "3", "4"}));

    // A client with more waiting goes behind one that was not reached.
    LogCapture log;
    // Waits until the log shows that this client's bytes have arrived, which fixes the order in
    // which the two clients have messages waiting.
    const auto received = [&](WireClient& c, std::size_t bytes) {
        std::ostringstream line;
        line << "Client : " << c.socket.local_endpoint() << " --> " << bytes;
        return WaitFor([&] { return log.Has(line.str()); });
    };
    WireClient busy(server.Port());
    busy.SendRaw(frames);
    ASSERT_TRUE(received(busy, frames.size()));
    WireClient other(server.Port());
    other.Send("other");
    ASSERT_TRUE(received(other, 9));
    got.clear();
    // First call: 0 and 1, and the busy client moves behind the other. Second call: "other", then
    // 2 with the budget left. Third call: 3 and 4.
    for (int i = 0; i < 3; ++i)
        for (auto& m : server.TakeInbox(2)) got.push_back(m.text);
    EXPECT_EQ(got, (std::vector<std::string>{"0", "1", "other", "2", "3", "4"}));
}

}  // namespace
