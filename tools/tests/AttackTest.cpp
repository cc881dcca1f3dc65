// The automation server as a hostile local peer meets it, over real loopback sockets. Time-outs
// and bounds are shortened by the settings; the frame's time budget is spent on the test's
// manual clock, so the flood case is exact.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "UiStandIn.h"
#include "engine/runtime/Debug.h"
#include "tools/automation/PeerCheck.h"
#include "tools/automation/SocketServer.h"

namespace {

using namespace Tools::Automation;
using asio::ip::tcp;
using nlohmann::json;
using OrlaxEngine::LogCapture;
using OrlaxEngine::LogType;
using toolstest::WaitFor;
using toolstest::WireClient;

tcp::endpoint At(const char* address, unsigned short port) {
    return {asio::ip::make_address(address), port};
}

TEST(PeerCheckTest, TheSocketTableLineOfThePeersSocketDecides) {
    // As a little-endian kernel writes them: 127.0.0.1:40000 is 0100007F:9C40, port 5001 is 1389.
    const auto line = [](const std::string& local, const std::string& remote, const std::string& uid) {
        // The columns follow the header case below: slot, two addresses, state, queues, timer,
        // retransmits, then the uid as the eighth field. Only the addresses and the uid vary
        // between cases.
        return "   7: " + local + " " + remote + " 01 00000000:00000000 00:00000000 00000000  " + uid +
               "        0 4242 1 0000000000000000 20 4 30 10 -1";
    };
    // Both ends are named as the server sees them. The line sought is the one the peer's own
    // socket has, so its first address is `peer` and its second is `local`.
    const tcp::endpoint peer = At("127.0.0.1", 40000), local = At("127.0.0.1", 5001);
    // An IPv6 address is printed as four 32-bit words, each byte-swapped on a little-endian
    // machine. The last word of ::1 is the bytes 00 00 00 01 and reads 01000000; in the mapped
    // form FF FF follows two zero bytes and reads FFFF0000.
    const std::string v6Loop = "00000000000000000000000001000000",
                      v6Mapped = "0000000000000000FFFF00000100007F";
    // One table line and the connection it is judged against; `what` is printed when the verdict
    // differs.
    struct Case {
        const char* what;
        std::string line;
        tcp::endpoint peer, local;
        PeerOwner expected;
    };
    // Lines that do not match or cannot be parsed give NotThisSocket. A line that does match but
    // has an unreadable owner, as with "10x0", gives OtherUser, so doubt about the owner ends in a
    // refusal.
    const std::vector<Case> cases = {
        {"the peer's socket, this user", line("0100007F:9C40", "0100007F:1389", "1000"), peer, local,
         PeerOwner::SameUser},
        {"the peer's socket, another user", line("0100007F:9C40", "0100007F:1389", "1001"), peer, local,
         PeerOwner::OtherUser},
        {"our own end of the connection", line("0100007F:1389", "0100007F:9C40", "1001"), peer, local,
         PeerOwner::NotThisSocket},
        {"the peer's port talking to another server", line("0100007F:9C40", "0100007F:138A", "1001"), peer,
         local, PeerOwner::NotThisSocket},
        {"a listener on the peer's port", line("0100007F:9C40", "00000000:0000", "1001"), peer, local,
         PeerOwner::NotThisSocket},
        {"the header",
         "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode",
         peer, local, PeerOwner::NotThisSocket},
        {"a cut line", "   7: 0100007F:9C40 0100007F:1389 01", peer, local, PeerOwner::NotThisSocket},
        {"bad hex", line("0100007G:9C40", "0100007F:1389", "1000"), peer, local, PeerOwner::NotThisSocket},
        {"an owner that is no number", line("0100007F:9C40", "0100007F:1389", "10x0"), peer, local,
         PeerOwner::OtherUser},
        {"an IPv6 peer of another user", line(v6Loop + ":9C40", v6Loop + ":1389", "1001"), At("::1", 40000),
         At("::1", 5001), PeerOwner::OtherUser},
        {"an IPv6 peer of this user", line(v6Loop + ":9C40", v6Loop + ":1389", "1000"), At("::1", 40000),
         At("::1", 5001), PeerOwner::SameUser},
        {"a v4 peer seen through a dual-stack listener", line("0100007F:9C40", "0100007F:1389", "1001"),
         At("::ffff:127.0.0.1", 40000), At("::ffff:127.0.0.1", 5001), PeerOwner::OtherUser},
        {"a v4-mapped line in tcp6", line(v6Mapped + ":9C40", v6Mapped + ":1389", "1001"), peer, local,
         PeerOwner::OtherUser},
    };
    // 1000 is the uid passed as this user's, which makes 1001 in the lines a stranger.
    for (const Case& c : cases)
        EXPECT_EQ(JudgeSocketLine(c.line, c.peer, c.local, 1000), c.expected) << c.what;
    // The table cannot be opened, so no line can match; the answer must be false rather than a
    // pass for lack of evidence.
    EXPECT_FALSE(PeerOwnedBy({"/no/such/table"}, peer, local, 1000)) << "a peer found nowhere is refused";
}

// The socket-table line the kernel would write for this end of a connection.
std::string TableLine(const tcp::endpoint& local, const tcp::endpoint& remote, unsigned uid) {
    // The address bytes are in network order and are copied unswapped into a host word: 7F 00 00
    // 01 prints as 0100007F on a little-endian machine. port() is already in host order, so 5001
    // prints as 1389. to_v4 throws on an IPv6 address, so both ends must be IPv4.
    const auto hex = [](const tcp::endpoint& e) {
        const auto bytes = e.address().to_v4().to_bytes();
        std::uint32_t word = 0;
        std::memcpy(&word, bytes.data(), 4);
        // Eight digits, a colon, four digits and the closing NUL take 14 characters.
        char text[32];
        std::snprintf(text, sizeof text, "%08X:%04X", word, e.port());
        return std::string(text);
    };
    return "   1: " + hex(local) + " " + hex(remote) + " 01 00000000:00000000 00:00000000 00000000  " +
           std::to_string(uid) + "        0 4242 1 0000000000000000 20 4 30 10 -1\n";
}

// Attack holds functions that take the fixture, and the fixture is parameterised by Attack. The
// declaration breaks the circle, since a reference parameter does not need the complete type.
class AttackTest;

// `settings` adjusts the server's settings before the server is built and may be null. `run` is
// the body of the case and gets the fixture with its server up. `name` becomes part of the test's
// name, so it must be unique and made of letters and digits.
struct Attack {
    const char* name;
    std::function<void(ServerSettings&)> settings;
    std::function<void(AttackTest&)> run;
};

// googletest finds this by argument-dependent lookup and prints the name for the parameter instead
// of the raw bytes of the struct.
void PrintTo(const Attack& attack, std::ostream* out) {
    *out << attack.name;
}

// The process id keeps test processes running at the same time out of each other's files. A
// directory that already exists is no error.
std::filesystem::path Scratch() {
    const auto dir = std::filesystem::path(ORVANE_BINARY_DIR) / "tools" / "test-scratch" /
                     ("attack-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir;
}

// googletest sets the parameter before it constructs the fixture, so GetParam() can be used in the
// constructor. The using declarations at the end make the base's members public, because the
// attack bodies are plain lambdas outside the class.
class AttackTest : public toolstest::AutomationTest, public ::testing::WithParamInterface<Attack> {
public:
    AttackTest() : AutomationTest(Settings(GetParam())) {}
    // Static, because it runs before the base class exists. Lua is switched off first and the
    // case's own settings come last, so a case can switch it on again. Calling an empty
    // std::function would throw, hence the test.
    static ServerSettings Settings(const Attack& attack) {
        ServerSettings s = TestSettings();
        s.allowLua = false;
        if (attack.settings) attack.settings(s);
        return s;
    }
    // Runs frames while it waits, since requests are taken by the game's frame. Without a reply
    // the check fails and a null json is returned.
    json Call(WireClient& client, const std::string& request) {
        client.Send(request);
        auto reply = client.Reply(step);
        EXPECT_TRUE(reply) << request;
        return reply ? json::parse(*reply) : json();
    }
    // Also serves as a way to make a client talk: the exchange counts as activity and ends its
    // idle time.
    bool Served(WireClient& client) {
        return Call(client, R"({"method":"GetSDKVersion","id":1})").value("result", 0) == 6;
    }
    // The last frame before the server closed the connection: the notice saying why.
    std::string Notice(WireClient& client, const std::function<void()>& between = {}) {
        // Ordinary replies may still be queued ahead of the notice, so frames are read until none
        // comes and only the last is kept.
        std::string last;
        while (auto frame = client.Reply(between)) last = *frame;
        // Reply can also come back empty while the connection is open; `closed` tells the two
        // apart. The text returned then matches no expected notice, so the caller's comparison
        // fails.
        if (!client.closed || last.empty()) return "(not closed)";
        // The notice answers no request, so its id is null.
        const json notice = json::parse(last);
        EXPECT_TRUE(notice["id"].is_null());
        EXPECT_EQ(notice["error"]["code"], 1);
        return notice["error"].value("message", "");
    }
    // Waits until the server has read `bytes` from the client.
    bool Received(LogCapture& log, WireClient& client, std::size_t bytes) {
        // The log names the client by its address, which is the client's own local endpoint. The
        // LogCapture has to exist before the bytes are sent, or the line could be missed. No frame
        // runs during this wait, so what was received stays queued.
        std::ostringstream line;
        line << "Client : " << client.socket.local_endpoint() << " --> " << bytes;
        return WaitFor([&] { return log.Has(line.str()); });
    }
    // Kept as a function object so that it can be handed to Reply, Closed and WaitFor as the work
    // to do between looks.
    std::function<void()> step = [this] { Frame(); };
    using AutomationTest::clock;
    using AutomationTest::Frame;
    using AutomationTest::server;
};

// The assertions return before run() could use a missing server or connect to port 0.
TEST_P(AttackTest, IsWithstood) {
    ASSERT_NE(server, nullptr);
    ASSERT_NE(server->Port(), 0);
    GetParam().run(*this);
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The settings and the client's hook must name the same file, so the path is worked out once. The
// file itself is written by the case.
const std::filesystem::path& FakeTable() {
    static const std::filesystem::path path = Scratch() / "tcp";
    return path;
}

// Built at the first call and then kept, so the references handed out stay valid and no order of
// initialisation between globals matters.
const std::vector<Attack>& Attacks() {
    static const std::vector<Attack> attacks = {
        {"AnotherUsersSocketIsRefused", [](ServerSettings& s) { s.socketTables = {FakeTable().string()}; },
         [](AttackTest& t) {
             LogCapture log;
             // The table names the client's socket before it connects: another user's, then ours.
             const auto owned = [&](unsigned uid) {
                 // Runs on the client's socket before it connects. Binding to port 0 makes the
                 // kernel choose the port now, so the line can name it. The temporary stream is
                 // closed at the end of the statement, which puts the line on disk before the
                 // server can look for it.
                 return [&t, uid](tcp::socket& socket) {
                     socket.bind(At("127.0.0.1", 0));
                     std::ofstream(FakeTable())
                         << TableLine(socket.local_endpoint(),
                                      At("127.0.0.1", static_cast<unsigned short>(t.server->Port())), uid);
                 };
             };
             WireClient stranger(t.server->Port(), owned(CurrentUser() + 1));
             stranger.Send(R"({"method":"GetSDKVersion","id":1})");
             EXPECT_TRUE(stranger.Closed(t.step));
             EXPECT_TRUE(
                 log.Has(LogType::Warning,
                         "TCP client 127.0.0.1:" + std::to_string(stranger.socket.local_endpoint().port()) +
                             " refused: its socket belongs to another user"));
             // Opening the file again truncates it, so the stranger's line is gone. Only the uid
             // and the port differ from the refused client, which shows that the owner decides.
             WireClient mine(t.server->Port(), owned(CurrentUser()));
             EXPECT_TRUE(t.Served(mine));
         }},
        {"ThisUsersRealSocketIsAccepted", nullptr,
         [](AttackTest& t) {
             // No settings function here, so no fake table is named and the socket tables stay as
             // TestSettings() gives them.
             WireClient client(t.server->Port());
             EXPECT_TRUE(t.Served(client));
         }},
        {"AFullTableMakesRoomByClosingTheOldestIdleClient", [](ServerSettings& s) { s.maxClients = 2; },
         [](AttackTest& t) {
             // `older` connects first but talks last. If the server chose by the time of
             // connecting, it would close `older` and the checks below would fail.
             WireClient older(t.server->Port());
             WireClient oldest(t.server->Port());
             ASSERT_TRUE(t.Served(oldest));
             ASSERT_TRUE(t.Served(older));  // talked last: idle for less time than `oldest`
             // The third connection exceeds maxClients of 2, so one client has to go.
             WireClient newcomer(t.server->Port());
             EXPECT_TRUE(t.Served(newcomer));
             EXPECT_EQ(t.Notice(oldest), "closed to make room for a new client");
             EXPECT_TRUE(t.Served(older));
         }},
        {"IdleClientsAreClosedAfterTheTimeOutWhileATalkingOneStays",
         [](ServerSettings& s) { s.idleTimeout = std::chrono::milliseconds(250); },
         [](AttackTest& t) {
             WireClient silent(t.server->Port());
             WireClient talking(t.server->Port());
             // The talking client makes a request between looks at the silent one, so its idle
             // time keeps starting again while the other's runs to 250 ms.
             EXPECT_EQ(t.Notice(silent, [&] { EXPECT_TRUE(t.Served(talking)); }), "idle for 250 ms");
             WireClient newcomer(t.server->Port());
             EXPECT_TRUE(t.Served(newcomer));
             EXPECT_TRUE(t.Served(talking));
         }},
        {"AFrameLeftHalfSentIsClosedAfterTheFrameTimeOut",
         [](ServerSettings& s) { s.frameTimeout = std::chrono::milliseconds(100); },
         [](AttackTest& t) {
             WireClient half(t.server->Port());
             // The prefix 40 00 00 00 is 64 in little-endian order. The length 14 is given because
             // the zeros would otherwise end the string; it covers the prefix, nine characters and
             // the literal's NUL, so 10 of 64 bytes arrive.
             half.SendRaw(std::string("\x40\x00\x00\x00{\"method\"", 14));
             EXPECT_EQ(t.Notice(half, t.step), "a frame left incomplete for 100 ms");
             WireClient newcomer(t.server->Port());
             EXPECT_TRUE(t.Served(newcomer));
         }},
        {"AClientPastItsRequestBoundIsClosed",
         [](ServerSettings& s) {
             // A frame of 900 bytes is within the frame bound, so it is the inbox bound that the
             // flood meets.
             s.maxFrameBytes = 1024;
             s.maxInboxBytes = 2048;
         },
         [](AttackTest& t) {
             // Frames the game has not yet taken; no frame runs meanwhile.
             WireClient flood(t.server->Port());
             // Two frames hold 1800 bytes and stay under 2048; a third makes 2700. The spaces are
             // no JSON, which does not matter because no frame takes them.
             for (int i = 0; i < 4; ++i) flood.Send(std::string(900, ' '));
             EXPECT_EQ(t.Notice(flood), "more than 2048 bytes of requests waiting");
             WireClient newcomer(t.server->Port());
             EXPECT_TRUE(t.Served(newcomer));
         }},
        {"AClientThatNeverReadsIsClosedPastItsReplyBound",
         [](ServerSettings& s) { s.maxOutboxBytes = 1u << 20; },
         [](AttackTest& t) {
             // One reply is 64 KiB, so about 16 waiting replies fill the 1 MiB bound, while the
             // 400 requests ask for 25 MiB.
             t.server->rpc().Register("Big", [](const Json&) -> Json { return std::string(64 << 10, 'x'); });
             LogCapture log;
             // The small receive buffer is set before connecting, so the client's kernel takes few
             // of the replies on its behalf.
             WireClient reader(t.server->Port(),
                               [](tcp::socket& s) { s.set_option(tcp::socket::receive_buffer_size(4096)); });
             std::string requests;
             for (int i = 0; i < 400; ++i) requests += EncodeFrame(R"({"method":"Big","id":1})");
             reader.SendRaw(requests);
             // The kernel's buffers fill first; then the replies pile up in the server.
             EXPECT_TRUE(WaitFor(
                 [&] {
                     // Waits on the log rather than on the client: reading here would drain the
                     // replies and the bound might not be reached.
                     for (const std::string& line : log.Texts(LogType::Warning))
                         if (Contains(line, "bytes of replies not taken")) return true;
                     return false;
                 },
                 t.step));
             EXPECT_EQ(t.Notice(reader), "more than 1048576 bytes of replies not taken");
         }},
        {"AFloodStaysWithinTheFrameTimeBudgetAndOthersGoFirst",
         [](ServerSettings& s) { s.frameBudget = std::chrono::milliseconds(4); },
         [](AttackTest& t) {
             // The handlers below index costlyPerFrame with `frame`, so the entry for a frame must
             // exist before that frame runs. They hold these locals by reference, so no such
             // request may run once the case has returned.
             int frame = 0;
             std::vector<int> costlyPerFrame(1, 0);
             int markedIn = -1;
             t.server->rpc().Register("Costly", [&](const Json&) -> Json {
                 // Each call costs 1.1 ms on the manual clock. After three calls 3.3 ms are spent
                 // and a fourth may start; after it 4.4 ms are spent and the frame stops.
                 t.clock->Advance(0.0011);
                 ++costlyPerFrame[frame];
                 return nullptr;
             });
             t.server->rpc().Register("Mark", [&](const Json&) -> Json {
                 markedIn = frame;
                 return nullptr;
             });
             LogCapture log;
             WireClient flood(t.server->Port());
             std::string requests;
             for (int i = 0; i < 20; ++i)
                 requests += EncodeFrame(R"({"method":"Costly","id":)" + std::to_string(i) + "}");
             flood.SendRaw(requests);
             // The whole flood must be in before the first frame runs, or the count for frame 0
             // would depend on the network's timing.
             ASSERT_TRUE(t.Received(log, flood, requests.size()));
             WireClient other(t.server->Port());
             const std::string mark = R"({"method":"Mark","id":"m"})";
             other.Send(mark);
             ASSERT_TRUE(t.Received(log, other, EncodeFrame(mark).size()));
             int handled = 0;
             // Five frames suffice at four requests each; the bound of 20 frames ends the loop if
             // requests get lost.
             while (handled < 20 && frame < 20) {
                 t.Frame();
                 handled += costlyPerFrame[frame];
                 // Makes the entry for the next frame before `frame` moves on to it.
                 costlyPerFrame.push_back(0);
                 ++frame;
             }
             EXPECT_EQ(handled, 20);
             EXPECT_EQ(costlyPerFrame[0], 4) << "4.4 ms of a 4 ms budget";
             for (int n : costlyPerFrame) EXPECT_LE(n, 4);
             EXPECT_EQ(markedIn, 1) << "the client not reached in frame 0 goes before the flood's rest";
             // Replies keep the order of the requests although they were handled over several
             // frames.
             for (int i = 0; i < 20; ++i) {
                 auto reply = flood.Reply(t.step);
                 ASSERT_TRUE(reply);
                 EXPECT_EQ(json::parse(*reply)["id"], i);
             }
         }},
        {"LuaConsoleIsRefusedWithoutTheOptionAndEachRefusalLoggedOnce", nullptr,
         [](AttackTest& t) {
             LogCapture log;
             WireClient client(t.server->Port());
             for (int i = 0; i < 2; ++i) {
                 // The raw string needs the delimiter j because the script contains a bracket
                 // followed by a quote, which would end a plain one.
                 const json reply =
                     t.Call(client, R"j({"method":"LuaConsole","params":[["error('ran')"]],"id":2})j");
                 EXPECT_EQ(reply["error"]["code"], 1);
                 EXPECT_TRUE(Contains(reply["error"].value("message", ""), "--automation-allow-lua"));
             }
             // Two calls must leave exactly two lines: a refusal is neither dropped as a repeat
             // nor logged twice.
             std::size_t refusals = 0;
             for (const auto& line : log.Lines()) refusals += Contains(line.text, "LuaConsole is refused");
             EXPECT_EQ(refusals, 2u);
             EXPECT_TRUE(t.Served(client));
         }},
        {"LuaConsoleRunsWithTheOption", [](ServerSettings& s) { s.allowLua = true; },
         [](AttackTest& t) {
             WireClient client(t.server->Port());
             EXPECT_TRUE(
                 t.Call(client, R"({"method":"LuaConsole","params":[["local x = 1"]],"id":2})")["result"]
                     .is_null());
         }},
        {"LoggedParametersAndUnknownNamesAreCutAndEscaped", nullptr,
         [](AttackTest& t) {
             LogCapture log;
             WireClient client(t.server->Port());
             // Written out raw, the newline would start a line of its own in the log and the
             // escape sequence would colour it on a terminal.
             const std::string name = std::string(5000, 'n') + "\n\x1b[31mforged line";
             const json request = {{"method", name}, {"params", {std::string(50000, 'p')}}, {"id", 3}};
             EXPECT_EQ(t.Call(client, request.dump())["error"]["code"], 1);
             // The same oversized parameter with a method that exists, so the log lines for known
             // and unknown names are both covered. The surplus parameter does not stop the command
             // from answering.
             const json known = {
                 {"method", "GetScreenSize"}, {"params", {std::string(50000, 'p')}}, {"id", 4}};
             EXPECT_EQ(t.Call(client, known.dump())["result"].size(), 2u);
             for (const auto& line : log.Lines()) {
                 // Far below the 5000 and 50000 characters sent, so passing means the text was
                 // cut. The message itself is cut to 80 characters for the same reason.
                 EXPECT_LT(line.text.size(), 700u) << line.text.substr(0, 80);
                 EXPECT_EQ(line.text.find_first_of("\n\x1b"), std::string::npos);
             }
         }},
    };
    return attacks;
}

// The generator puts the case's name at the end of the test's name in place of an index, so a
// single attack can be picked with a filter.
INSTANTIATE_TEST_SUITE_P(Server, AttackTest, ::testing::ValuesIn(Attacks()),
                         [](const ::testing::TestParamInfo<Attack>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
