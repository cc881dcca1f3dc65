/*
 * Drives a TCP session from both ends: first against a real loopback server, then over a scripted
 * socket whose completions each test fires by hand. A frame is a 14-byte header and a body, with
 * the id in bytes 0-3, six bytes that carry the last received message byte or custom data, and the
 * body length in bytes 10-13, high byte first. Frames are parsed and offered to receivers as reads
 * complete, while the connected state and parked errors surface in Update. Loopback tests
 * therefore pump Update until a condition holds before they check anything.
 */
#include <gtest/gtest.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <atomic>
#include <thread>

#include "core/reflection/Format.h"
#include "engine/runtime/Debug.h"
#include "net/BufferExceptions.h"
#include "net/ISessionRegistry.h"
#include "net/LuaThriftSession.h"
#include "net/PlatformExceptions.h"
#include "testing/net/SessionSupport.h"

namespace {

using namespace NetTest;
using OrlaxEngine::LogCapture;

// Gives each test its own listening server and a way to connect to it. Log echo is a process-wide
// switch, so it is turned off before the test and back on after it.
class SessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        OrlaxEngine::Debug::SetEcho(false);
        // A fatal failure here skips the test body, but TearDown still runs and restores the echo.
        ASSERT_TRUE(server.Ok());
    }
    void TearDown() override { OrlaxEngine::Debug::SetEcho(true); }

    // Connects the session to the server and pumps until OnConnected has fired.
    PeerConnection Connect(Session& session) {
        // Connect only starts the attempt. The server then accepts it, and the session reports
        // itself connected once a later Update has seen the completion, so the pumping comes last.
        session.Connect(server.Address(), server.Port());
        PeerConnection peer = server.Accept();
        // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that
        // returns a value.
        EXPECT_TRUE(PumpUntil(session, [&] { return session.IsConnected(); }));
        return peer;
    }

    LoopbackServer server;
};

// The header echoes the last non-zero message byte received, in byte 7. A received zero doesn't
// overwrite it, and neither does a disconnect followed by a new connection.
TEST_F(SessionTest, HeaderCarriesLastMessageByteAcrossZeroAndReconnect) {
    TestSession session;
    PeerConnection peer = Connect(session);

    // 257 is 0x0101, so the id goes out as 0, 0, 1, 1. Nothing has been received yet, so byte 7 is
    // still 0.
    session.Out().Send(257, {});
    EXPECT_EQ(peer.Read(14), (Bytes{0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));

    // The first frame carries message byte 9 and the second carries 0. Both must be taken before
    // the check, or the 9 could simply mean that the zero hasn't arrived yet.
    peer.Send(Concat({Frame(1, {}, 0, 9), Frame(2, {}, 0, 0)}));
    ASSERT_TRUE(PumpUntil(session, [&] { return session.In().Count() == 2; }));
    EXPECT_EQ(session.GetLastMsgReceiveID(), 9);

    session.Out().Send(257, {});
    EXPECT_EQ(peer.Read(14),
              (Bytes{0x00, 0x00, 0x01, 0x01, 0x00, 0x00, 0x00, 0x09, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}));
    // A negative id keeps its two's complement bits: -2 becomes FF FF FF FE. The three body bytes
    // make 14 + 3 = 17 bytes, with the 3 in byte 13.
    session.Out().Send(-2, {0xCA, 0xFE, 0x01});
    EXPECT_EQ(peer.Read(17), (Bytes{0xFF, 0xFF, 0xFF, 0xFE, 0, 0, 0, 9, 0, 0, 0, 0, 0, 3, 0xCA, 0xFE, 0x01}));

    session.Disconnect();
    // 0 stands for an orderly end of the stream, unlike the ECONNRESET that OnApplicationQuit
    // gives the peer.
    EXPECT_EQ(peer.WaitEnd(), 0);
    PeerConnection again = Connect(session);
    session.Out().Send(257, {});
    EXPECT_EQ(again.Read(14), (Bytes{0, 0, 1, 1, 0, 0, 0, 9, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(session.GetLastMsgReceiveID(), 9);
}

// A custom writer takes the place of the last message byte and has exactly six bytes to fill: a
// 16-bit and a 32-bit value, 2 + 4, written high byte first.
TEST_F(SessionTest, CustomHeaderWriterFillsBytesFourToNine) {
    TestSession session;
    PeerConnection peer = Connect(session);
    session.Out().ProcessCustomData([](Orvane::Buffer::IBufferWriteOperator& writer) {
        writer.Write(std::int16_t{0x0102});
        writer.Write(std::int32_t{0x03040506});
    });
    session.Out().Send(7, {0xEE});
    EXPECT_EQ(peer.Read(15), (Bytes{0, 0, 0, 7, 1, 2, 3, 4, 5, 6, 0, 0, 0, 1, 0xEE}));
    // A null writer brings back the default bytes, all zero here because this session has received
    // no message byte.
    session.Out().ProcessCustomData(nullptr);
    session.Out().Send(7, {});
    EXPECT_EQ(peer.Read(14), (Bytes{0, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

// The parser must keep an incomplete header or body across reads and offer the frame only once its
// last byte is in.
TEST_F(SessionTest, ParserStateSurvivesPiecesAndOneByteTrickle) {
    TestSession session;
    PeerConnection peer = Connect(session);
    const Bytes frame = Frame(0x01020304, Pattern(20, 1));

    // 3 header bytes, then the other 11, then the body in two parts, each seen by the session alone.
    peer.Send(Bytes(frame.begin(), frame.begin() + 3));
    // Waiting for the held count before sending more is what keeps the pieces apart. Without it
    // TCP could merge them into one read and the partial states would go untested.
    ASSERT_TRUE(PumpUntil(session, [&] { return session.ReceiveHeld() == 3; }));
    peer.Send(Bytes(frame.begin() + 3, frame.begin() + 14));
    ASSERT_TRUE(PumpUntil(session, [&] { return session.ReceiveHeld() == 14; }));
    peer.Send(Bytes(frame.begin() + 14, frame.begin() + 20));
    ASSERT_TRUE(PumpUntil(session, [&] { return session.ReceiveHeld() == 20; }));
    EXPECT_EQ(session.In().Count(), 0u);
    peer.Send(Bytes(frame.begin() + 20, frame.end()));
    ASSERT_TRUE(PumpUntil(session, [&] { return session.In().Count() == 1; }));
    // A frame's bytes are released from the ring once it has been taken, so the count falls from
    // 20 to 0 and never settles at 34.
    EXPECT_EQ(session.ReceiveHeld(), 0);

    const Bytes trickled = Frame(99, Pattern(5, 2));
    // The loop stops one byte short. Bytes 1 to 18 of this 19-byte frame raise the held count one
    // by one, but the last completes the frame and takes the count back to 0, so it is awaited
    // through Count instead.
    for (std::size_t i = 0; i + 1 < trickled.size(); ++i) {
        peer.Send({trickled[i]});
        ASSERT_TRUE(
            PumpUntil(session, [&] { return session.ReceiveHeld() == static_cast<std::int32_t>(i + 1); }));
    }
    peer.Send({trickled.back()});
    ASSERT_TRUE(PumpUntil(session, [&] { return session.In().Count() == 2; }));

    const auto frames = session.In().Frames();
    EXPECT_EQ(frames[0].id, 0x01020304);
    EXPECT_EQ(frames[0].body, Pattern(20, 1));
    EXPECT_EQ(frames[1].id, 99);
    EXPECT_EQ(frames[1].body, Pattern(5, 2));
}

// Each frame goes to the receivers in turn until one accepts it. The later receiver would accept
// 2, 4 and 6 as well, but the first takes them, so it ends up with frame 5 alone.
TEST_F(SessionTest, FramesInOneReadAreOfferedInOrderToReceiversInOrder) {
    TestSession session;
    session.In().accept = [](std::int32_t id) { return id % 2 == 0; };
    session.Later().accept = [](std::int32_t id) { return id != 3; };
    PeerConnection peer = Connect(session);

    peer.Send(Concat({Frame(2, {0xAA, 0xBB}, 1), Frame(3, {0x33}), Frame(5, {}, 2), Frame(4, {}, 0),
                      Frame(6, Pattern(300, 3), 1)}));
    ASSERT_TRUE(
        PumpUntil(session, [&] { return session.In().Count() == 3 && session.Later().Count() == 1; }));

    const auto even = session.In().Frames();
    EXPECT_EQ(even[0].id, 2);
    EXPECT_TRUE(even[0].compress);  // byte 5 = 1
    EXPECT_EQ(even[0].body, (Bytes{0xAA, 0xBB}));
    EXPECT_EQ(even[1].id, 4);
    EXPECT_EQ(even[1].length, 0);
    EXPECT_TRUE(even[1].body.empty());
    EXPECT_EQ(even[2].id, 6);
    EXPECT_EQ(even[2].body, Pattern(300, 3));
    // Frame 3 was taken by no receiver and dropped; 5 went on to the later receiver with its
    // whole (empty) body and byte 5 = 2 as a plain body.
    const auto odd = session.Later().Frames();
    EXPECT_EQ(odd[0].id, 5);
    EXPECT_FALSE(odd[0].compress);
    // Receivers are updated along with the session, whether or not they are the first in line.
    EXPECT_TRUE(session.In().updates > 0 && session.Later().updates > 0);
}

TEST_F(SessionTest, FrameStraddlingTheRingEndAndFillingTheRing) {
    constexpr std::int32_t kRing = 64;
    TestSession session(kRing);
    PeerConnection peer = Connect(session);

    // Ring bytes 0-39, then 40-83 (wrapping at 64), then a frame as large as the whole ring.
    peer.Send(
        Concat({Frame(1, Pattern(26, 10)), Frame(2, Pattern(30, 20)), Frame(3, Pattern(kRing - 14, 30))}));
    ASSERT_TRUE(PumpUntil(session, [&] { return session.In().Count() == 3; }));
    const auto frames = session.In().Frames();
    EXPECT_EQ(frames[0].body, Pattern(26, 10));
    EXPECT_EQ(frames[1].body, Pattern(30, 20));
    EXPECT_EQ(frames[2].body, Pattern(kRing - 14, 30));
    // The three frames take 40, 44 and 64 bytes, 148 in all, and 148 % 64 = 20. The write position
    // runs on around the ring and isn't set back to 0 when the ring empties.
    EXPECT_EQ(session.GetReceiveBuffer().WrittenPosition(), (40 + 44 + 64) % kRing);

    // A frame exactly as large as the ring is legal, so the connection must still work in the
    // other direction afterwards.
    session.Out().Send(1, {});
    EXPECT_TRUE(peer.Read(14).has_value());
    EXPECT_TRUE(session.IsConnected());
}

// Every failure on the network threads is parked, raised by the next Update, and ends the connection.
TEST_F(SessionTest, NetworkFailuresAreRaisedByUpdateAndDisconnect) {
    constexpr std::int32_t kRing = 256;
    struct Case {
        const char* name;
        std::function<void(PeerConnection&)> peerAction;
        std::string message;  // the raised error's text starts with it
    };
    // A body of kRing - 13 is 243 bytes, and with the 14-byte header that makes 257, one more than
    // the ring holds. The huge length would overflow a 32-bit sum with the header size, yet has to
    // give the same error. In the length cases no body follows, so the announced length alone must
    // cause the failure.
    const std::vector<Case> cases = {
        {"negative body length", [](PeerConnection& p) { p.Send(Frame(1, {}, 0, 0, -1)); },
         "Specified argument was out of the range of valid values. (Parameter 'size')"},
        {"most negative body length", [](PeerConnection& p) { p.Send(Frame(1, {}, 0, 0, INT32_MIN)); },
         "Specified argument was out of the range of valid values. (Parameter 'size')"},
        {"body larger than the ring", [](PeerConnection& p) { p.Send(Frame(1, {}, 0, 0, kRing - 13)); },
         "Receive buffer is not big enough before receive. the buffer is full!"},
        {"huge body length", [](PeerConnection& p) { p.Send(Frame(1, {}, 0, 0, 0x7FFFFFFF)); },
         "Receive buffer is not big enough before receive. the buffer is full!"},
        {"receiver fails",
         [](PeerConnection& p) {
             // Both frames go out together, so frame 2 may already be in the ring when 666 fails.
             // It must not be offered after that.
             p.Send(Concat({Frame(666, {1}), Frame(2, {})}));
         },
         "receiver failed on 666"},
        {"peer closes mid-frame",
         [](PeerConnection& p) {
             // The frame is 54 bytes long. Cutting it at 20 leaves a whole header and 6 body
             // bytes, whereas the reset case below cuts inside the header at 9.
             const Bytes f = Frame(1, Pattern(40, 0));
             p.Send(Bytes(f.begin(), f.begin() + 20));
             p.Close();
         },
         "Disconnecting"},
        {"peer resets mid-frame",
         [](PeerConnection& p) {
             const Bytes f = Frame(1, Pattern(40, 0));
             p.Send(Bytes(f.begin(), f.begin() + 9));
             p.Reset();
         },
         "ConnectionReset"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestSession session(kRing);
        session.In().throwOnId = 666;
        int disconnected = 0;
        session.AddOnDisconnected([&] { ++disconnected; });
        PeerConnection peer = Connect(session);
        // One good frame first shows that the connection works and sets the count to 1, the value
        // it must still have after the failure.
        peer.Send(Frame(7, {7}));
        ASSERT_TRUE(PumpUntil(session, [&] { return session.In().Count() == 1; }));

        LogCapture log;
        c.peerAction(peer);
        const std::exception_ptr raised = PumpUntilRaised(session);
        ASSERT_TRUE(raised);
        const std::string message = MessageOf(raised);
        // rfind with position 0 can match only at the start, which makes this a prefix test.
        EXPECT_EQ(message.rfind(c.message, 0), 0u) << message;
        EXPECT_TRUE(session.IsDisconnected());
        EXPECT_EQ(disconnected, 1);
        EXPECT_TRUE(log.Has("_InnerException Disconnect:: " + message));
        EXPECT_EQ(session.In().Count(), 1u);  // nothing after the failure was offered
        // A second raise would escape from here and fail the test.
        session.Update();                     // raised once only
    }
}

// A failed connect is reported but doesn't end the attempt's state: the session stays connecting,
// refuses another Connect, and needs an explicit Disconnect before it can be used again.
TEST_F(SessionTest, RefusedConnectIsRaisedByUpdateAndKeepsConnectingUntilDisconnect) {
    int port = 0;
    {
        // The listener lives only in this block. Once it is gone its port number is left with
        // nobody listening, so a connect to it is refused.
        LoopbackServer closed;
        port = closed.Port();
    }
    TestSession session;
    int connected = 0, disconnected = 0, callback = 0;
    session.AddOnConnected([&] { ++connected; });
    session.AddOnDisconnected([&] { ++disconnected; });
    session.Connect("127.0.0.1", port, [&] { ++callback; });

    const std::exception_ptr raised = PumpUntilRaised(session);
    ASSERT_TRUE(raised);
    try {
        std::rethrow_exception(raised);
    } catch (const SocketErrorException& e) {
        EXPECT_STREQ(e.what(), "ConnectionRefused");
        EXPECT_EQ(e.GetSocketError(), SocketError::ConnectionRefused);
    }
    EXPECT_TRUE(session.IsConnecting());
    EXPECT_EQ(disconnected, 0);
    EXPECT_THROW(session.Connect(server.Address(), server.Port()), AlreadyConnectException);

    // Disconnect works from the connecting state too and fires the event, though OnConnected never
    // fired.
    session.Disconnect();
    EXPECT_EQ(disconnected, 1);
    EXPECT_THROW(session.Disconnect(), AlreadyDisconnectException);

    session.Connect(server.Address(), server.Port(), [&] {
        EXPECT_EQ(connected, 1);  // the event list fires before the one-shot callback
        ++callback;
    });
    PeerConnection peer = server.Accept();
    ASSERT_TRUE(PumpUntil(session, [&] { return session.IsConnected(); }));
    // A count of 1 also shows that the callback given to the refused attempt was never called,
    // neither then nor by this later success.
    EXPECT_EQ(callback, 1);
    session.Update();
    EXPECT_EQ(callback, 1);  // one-shot
}

// Runs the same exchange over both address families and reads the options back from the session's
// own socket.
TEST_F(SessionTest, ConnectsToLiteralIPv4AndIPv6WithTheSocketOptions) {
    LoopbackServer v6(true);
    for (LoopbackServer* target : {&server, &v6}) {
        SCOPED_TRACE(target->Address());
        if (!target->Ok()) {
            // The skip leaves the whole test, but IPv4 comes first in the list and SetUp has
            // already checked that server, so only the IPv6 half can be lost.
            GTEST_SKIP() << "no IPv6 loopback here";
        }
        TestSession session;
        int keepAlive = 0, sendSize = 0, receiveSize = 0;
        session.onSocket = [&](int fd) {
            socklen_t n = sizeof(int);
            getsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &keepAlive, &n);
            getsockopt(fd, SOL_SOCKET, SO_SNDBUF, &sendSize, &n);
            getsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveSize, &n);
        };
        session.Connect(target->Address(), target->Port());
        PeerConnection peer = target->Accept();
        ASSERT_TRUE(PumpUntil(session, [&] { return session.IsConnected(); }));
        EXPECT_EQ(keepAlive, 1);
        EXPECT_EQ(sendSize, 2 * 65535);  // the kernel reports twice the size asked for
        EXPECT_EQ(receiveSize, 2 * 65535);

        peer.Send(Frame(5, {1, 2}));
        ASSERT_TRUE(PumpUntil(session, [&] { return session.In().Count() == 1; }));
        session.Out().Send(6, {3});
        EXPECT_EQ(peer.Read(15), (Bytes{0, 0, 0, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 3}));
    }
}

// Bad arguments are thrown straight from Connect, not parked for Update, and change no state:
// Disconnect still finds nothing to end, and the same session can connect normally afterwards.
TEST_F(SessionTest, BadConnectArgumentsLeaveTheSessionDisconnected) {
    TestSession session;
    EXPECT_THROW(session.Connect("not-an-address", 1), Framework::FormatException);
    EXPECT_THROW(session.Connect("localhost", 1), Framework::FormatException);  // no name look-up
    EXPECT_THROW(session.Connect("", 1), Orvane::ArgumentNullException);
    EXPECT_THROW(session.Connect("127.0.0.1", 70000), Orvane::ArgumentOutOfRangeException);
    EXPECT_TRUE(session.IsDisconnected());
    EXPECT_THROW(session.Disconnect(), AlreadyDisconnectException);
    PeerConnection peer = Connect(session);
    EXPECT_TRUE(session.IsConnected());
}

// Many small frames from the main thread while send completions run on the network threads:
// the peer gets every frame, once, in order, with none left waiting in the ring.
TEST_F(SessionTest, SendHandOverStrandsNoFrame) {
    constexpr std::uint32_t kFrames = 30000;
    TestSession session;
    PeerConnection peer = Connect(session);

    std::atomic<std::uint32_t> verified{0};
    std::atomic<bool> bad{false};
    std::thread reader([&] {
        for (std::uint32_t i = 0; i < kFrames; ++i) {
            const auto header = peer.Read(14);
            if (!header) break;
            // Bodies are at most 16 bytes, so the lowest byte of the length field holds the whole
            // value.
            const std::uint32_t length = (*header)[13];
            const auto body = peer.Read(length);
            const auto id = static_cast<std::uint32_t>((*header)[0] << 24 | (*header)[1] << 16 |
                                                       (*header)[2] << 8 | (*header)[3]);
            if (!body || id != i || length != i % 17 ||
                (length > 0 && *body != Pattern(length, static_cast<std::uint8_t>(i)))) {
                bad = true;
                break;
            }
            verified = i + 1;
        }
    });
    for (std::uint32_t i = 0; i < kFrames; ++i) {
        session.Out().Send(static_cast<std::int32_t>(i), Pattern(i % 17, static_cast<std::uint8_t>(i)));
        // Update runs now and then so that an error parked by a network thread is raised here
        // while frames are still being sent.
        if (i % 1000 == 0) {
            session.Update();
        }
    }
    // Once the reader has ended, its results are final. It stops at the first wrong or missing
    // frame, so a full count means that every frame matched.
    reader.join();
    EXPECT_FALSE(bad);
    EXPECT_EQ(verified, kFrames);
    // The peer can hold the last bytes before the session has handled that send's completion, so
    // the ring may take a moment longer to empty.
    EXPECT_TRUE(PumpUntil(session, [&] { return session.GetSendBuffer().WrittenCount() == 0; }));
}

// Quitting cuts the connection with a reset instead of an orderly end, and neither changes the
// state nor tells the listeners.
TEST_F(SessionTest, OnApplicationQuitClosesAtOnceAndLeavesStateAlone) {
    TestSession session;
    int disconnected = 0;
    session.AddOnDisconnected([&] { ++disconnected; });
    PeerConnection peer = Connect(session);
    session.OnApplicationQuit();
    EXPECT_EQ(peer.WaitEnd(), ECONNRESET);
    EXPECT_TRUE(session.IsConnected());
    EXPECT_EQ(disconnected, 0);
}

// ---- over the scripted socket ----

class FakeSessionTest : public ::testing::Test {
protected:
    void SetUp() override { OrlaxEngine::Debug::SetEcho(false); }
    void TearDown() override { OrlaxEngine::Debug::SetEcho(true); }

    // Brings the session to connected without a network: the scripted completion alone isn't
    // enough, and Update has to run after it. A failed assertion here returns from this helper
    // only, not from the calling test.
    void ConnectFake() {
        session.Connect("10.0.0.1", 4000);
        session.wire.CompleteConnect();
        session.Update();
        ASSERT_TRUE(session.IsConnected());
    }

    FakeSession session;
};

TEST_F(FakeSessionTest, ConnectTimeOutFiresOnTimeOutInTheRaisingUpdate) {
    int timeOuts = 0, disconnected = 0;
    session.AddOnTimeOut([&] { ++timeOuts; });
    session.AddOnDisconnected([&] { ++disconnected; });
    session.Connect("::1", 4000);
    session.wire.CompleteConnect(asio::error::timed_out);
    // The completion only parks the error. The listener is called within the Update that raises
    // it, before the exception reaches the caller.
    EXPECT_EQ(timeOuts, 0);
    try {
        session.Update();
        ADD_FAILURE() << "nothing raised";
    } catch (const SocketErrorException& e) {
        EXPECT_STREQ(e.what(), "TimedOut");
        EXPECT_EQ(timeOuts, 1);
    }
    EXPECT_TRUE(session.IsConnecting());
    EXPECT_EQ(disconnected, 0);
}

// Completions that belong to a closed connection can arrive after a new one is up. They must not
// release the new send, feed the parser or change the last message byte.
TEST_F(FakeSessionTest, LateCompletionsOfAnOldConnectionTouchNothing) {
    ConnectFake();
    session.Out().Send(1, {1, 2, 3});
    ASSERT_EQ(session.wire.PendingSends(), 1u);
    ASSERT_EQ(session.wire.PendingReceives(), 1u);
    session.Disconnect();

    ConnectFake();
    session.Out().Send(2, {4});
    ASSERT_EQ(session.wire.PendingSends(), 2u);  // the old one (never completed) and the new one
    // 14 header bytes and 1 body byte. If the stale 17-byte completion were counted against the
    // new connection, this number would change.
    ASSERT_EQ(session.SendInFlight(), 15);

    // The old connection's send and receive complete now, with success and with a whole frame.
    const Bytes old = session.wire.CompleteSend();
    EXPECT_EQ(old.size(), 17u);
    // This answers the receive left over from the first connection. Its message byte 7 would show
    // up in GetLastMsgReceiveID if the frame were parsed.
    session.wire.CompleteReceive(Frame(50, {5}, 0, 7));
    session.Update();
    EXPECT_EQ(session.SendInFlight(), 15);  // the new send is still in flight
    EXPECT_EQ(session.In().Count(), 0u);
    EXPECT_EQ(session.GetLastMsgReceiveID(), 0);
    EXPECT_EQ(session.ReceiveHeld(), 0);

    // At most one send in flight: a second frame waits for the first to complete.
    session.Out().Send(3, {});
    EXPECT_EQ(session.wire.PendingSends(), 1u);
    // Completing the first send hands the waiting frame to the socket at once, with no Update in
    // between, so the next line finds it pending.
    EXPECT_EQ(session.wire.CompleteSend(), (Bytes{0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 4}));
    EXPECT_EQ(session.wire.CompleteSend(), (Bytes{0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    session.wire.CompleteReceive(Frame(51, {}));
    // Checked before Update, since a frame is parsed and offered within the receive completion
    // itself.
    EXPECT_EQ(session.In().Count(), 1u);
    EXPECT_NO_THROW(session.Update());
}

// A send that can't be framed throws to its caller, logs the error and ends the connection. A send
// while still connecting throws too, but leaves the attempt alone.
TEST_F(FakeSessionTest, FramingFailuresDisconnectLogAndRaise) {
    int disconnected = 0;
    session.AddOnDisconnected([&] { ++disconnected; });

    session.Connect("10.0.0.1", 4000);
    EXPECT_THROW(session.Out().Send(1, {}), SessionDisconnectException);  // still connecting
    EXPECT_TRUE(session.IsConnecting());
    session.wire.CompleteConnect();
    session.Update();

    struct Case {
        const char* name;
        std::function<void()> send;
        std::function<bool(const std::exception&)> expected;
    };
    // The null pointer argument only carries the expected type into the lambda. The check is a
    // dynamic_cast, so derived exceptions match as well.
    const auto is = []<class E>(E*) {
        return [](const std::exception& e) { return dynamic_cast<const E*>(&e) != nullptr; };
    };
    // reportedLength makes the sender claim a length that differs from what it wrote. The last
    // case uses a real body instead: buffer size - 13, plus the 14-byte header, is one byte too
    // many.
    const std::vector<Case> cases = {
        {"negative body length",
         [&] {
             session.Out().reportedLength = -1;
             session.Out().Send(1, {});
         },
         is(static_cast<InvalidBodyException*>(nullptr))},
        {"body length beyond what was written",
         [&] {
             session.Out().reportedLength = Session::DEFAULT_SENDBUFFER_SIZE;
             session.Out().Send(1, {});
         },
         is(static_cast<Orvane::Buffer::BufferOutOfRangeException*>(nullptr))},
        {"body larger than the ring",
         [&] {
             session.Out().Send(1, Bytes(static_cast<std::size_t>(Session::DEFAULT_SENDBUFFER_SIZE - 13), 0));
         },
         is(static_cast<Orvane::Buffer::BufferOutOfRangeException*>(nullptr))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case ends its connection, so all but the first have to start a new one.
        if (!session.IsConnected()) {
            session.wire.AbortAll();
            ConnectFake();
        }
        const int before = disconnected;
        LogCapture log;
        try {
            c.send();
            ADD_FAILURE() << "nothing raised";
        } catch (const std::exception& e) {
            EXPECT_TRUE(c.expected(e)) << e.what();
            EXPECT_TRUE(log.Has(OrlaxEngine::LogType::Exception, e.what()));
        }
        // Cleared before the next case, which would otherwise fail on the old false length instead
        // of its own fault.
        session.Out().reportedLength.reset();
        EXPECT_TRUE(session.IsDisconnected());
        EXPECT_EQ(disconnected, before + 1);
        EXPECT_EQ(session.wire.PendingSends(), 0u);  // nothing half-written was handed to the socket
    }

    // The largest body that fits goes out as one frame.
    session.wire.AbortAll();
    ConnectFake();
    session.Out().Send(1, Bytes(static_cast<std::size_t>(Session::DEFAULT_SENDBUFFER_SIZE - 14), 0));
    EXPECT_EQ(session.wire.CompleteSend().size(), static_cast<std::size_t>(Session::DEFAULT_SENDBUFFER_SIZE));
}

// If the connection is up and gone before any Update, OnConnected is never fired, not even later,
// but OnDisconnected is. Listeners must cope with an end that had no beginning.
TEST_F(FakeSessionTest, FailureBeforeTheFirstUpdateStillEndsTheConnection) {
    int connected = 0, disconnected = 0;
    session.AddOnConnected([&] { ++connected; });
    session.AddOnDisconnected([&] { ++disconnected; });
    session.Connect("10.0.0.1", 4000);
    session.wire.CompleteConnect();
    session.wire.CompleteReceive({});  // the peer closed before the first Update
    EXPECT_THROW(session.Update(), SocketErrorException);
    EXPECT_TRUE(session.IsDisconnected());
    EXPECT_EQ(connected, 0);
    EXPECT_EQ(disconnected, 1);
    session.Update();
    EXPECT_EQ(connected, 0);
}

// Keeps plain pointers in order of registration and owns none of them. An entry is good only until
// its session unregisters.
class RecordingRegistry : public ISessionRegistry {
public:
    void RegisterSession(Session& s) override { sessions.push_back(&s); }
    void UnregisterSession(Session& s) override { std::erase(sessions, &s); }
    std::vector<Session*> sessions;
};

TEST(SessionRegistrationTest, RegistryHookAndSenderReceiverLookup) {
    RecordingRegistry registry;
    // The registry is set for all sessions through a static call and is a local of this test, so
    // it must be cleared before the test returns.
    Session::SetSessionRegistry(&registry);
    {
        TestSession a;
        TestSession b;
        EXPECT_EQ(registry.sessions, (std::vector<Session*>{&a, &b}));
        // Look-up goes by the exact registered type: asking for the base Sender or Receiver finds
        // nothing, while LaterReceiver is found.
        EXPECT_THROW(a.GetSender<Sender>(), InexistenceException);
        EXPECT_THROW(a.GetReceiver<Receiver>(), InexistenceException);
        EXPECT_EQ(&a.GetReceiver<LaterReceiver>(), &a.Later());
    }
    // Both sessions have left their scope by now and must have unregistered themselves.
    EXPECT_TRUE(registry.sessions.empty());
    Session::SetSessionRegistry(nullptr);
    {
        LogCapture log;
        TestSession session;
        session.Log("probe 1");
        Orvane::Network::LuaThriftSession lua;
        lua.Log("probe 2");
        EXPECT_TRUE(log.Has("[Network] RecordingSession probe 1"));
        EXPECT_TRUE(log.Has("[Network] LuaThriftSession probe 2"));
    }

    struct Twice : TcpBase {
        // The comma runs the two registrations in order. The second throws out of the constructor,
        // so creating the object is itself the failing step.
        Twice() { RegisterSender<BytesSender>(), RegisterSender<BytesSender>(); }
    };
    struct TwiceReceiver : TcpBase {
        TwiceReceiver() { RegisterReceiver<RecordingReceiver>(), RegisterReceiver<RecordingReceiver>(); }
    };
    EXPECT_THROW(Twice{}, RepetitiveRegisterException);
    EXPECT_THROW(TwiceReceiver{}, RepetitiveRegisterException);
}

}  // namespace
