// The frame parser through the session's receive path: a session whose socket is scripted here
// takes the input as the bytes a server sends, cut into pieces the input also chooses, into the
// default receive ring or into a small one that the frames wrap around. The receivers are the
// game session's: a ThriftReceiver (every registered id listed) decodes, and a LuaThriftReceiver
// takes the other frames' bodies (read in place in the ring or copied), inflated where the frame
// says so. The same bytes must give the same messages, the same bodies and the same failure
// whether they arrive at once or in pieces.
#include <deque>
#include <mutex>
#include <stdexcept>

#include "FuzzSupport.h"
#include "MessageIds.h"
#include "net/LuaThriftReceiver.h"
#include "net/SessionSocket.h"
#include "net/TCPSession.h"
#include "net/ThriftReceiver.h"
#include "protocol/TBase.h"

namespace {

using namespace Orvane::Network;
using Handler = detail::SessionSocket::Handler;

// Operations the session starts; the harness completes them on its own thread.
struct Wire {
    std::mutex lock;
    std::deque<Handler> connects;
    struct Receive {
        std::uint8_t* data;
        std::size_t size;
        Handler handler;
    };
    std::deque<Receive> receives;
    std::deque<Handler> sends;

    template <class T>
    static bool Take(std::mutex& m, std::deque<T>& q, T& out) {
        std::lock_guard hold(m);
        if (q.empty()) return false;
        out = std::move(q.front());
        q.pop_front();
        return true;
    }
    void AbortAll() {
        Handler h;
        Receive r;
        while (Take(lock, connects, h)) h(asio::error::operation_aborted, 0);
        while (Take(lock, sends, h)) h(asio::error::operation_aborted, 0);
        while (Take(lock, receives, r)) r.handler(asio::error::operation_aborted, 0);
    }
};

class ScriptedSocket final : public detail::SessionSocket {
public:
    explicit ScriptedSocket(Wire& wire) : m_Wire(wire) {}
    void AsyncConnect(const asio::ip::address&, std::uint16_t, Handler h) override {
        std::lock_guard hold(m_Wire.lock);
        m_Wire.connects.push_back(std::move(h));
    }
    void AsyncSend(const std::uint8_t*, std::size_t, Handler h) override {
        std::lock_guard hold(m_Wire.lock);
        m_Wire.sends.push_back(std::move(h));
    }
    void AsyncReceive(std::uint8_t* d, std::size_t n, Handler h) override {
        std::lock_guard hold(m_Wire.lock);
        m_Wire.receives.push_back({d, n, std::move(h)});
    }
    void Shutdown() noexcept override {}
    void Close() noexcept override {}
    void CloseAbortive() noexcept override {}
    int NativeHandle() override { return -1; }

private:
    Wire& m_Wire;
};

class FuzzSession final : public TCPSession {
public:
    Wire wire;
    // Decoded messages and the other frames, apart: the order within each is fixed, not across.
    std::vector<std::string> events;
    std::vector<std::string> frames;

    explicit FuzzSession(std::int32_t ring) : TCPSession(ring, ring) {
        auto& thrift = RegisterReceiver<Thrift::ThriftReceiver>();
        for (std::int32_t id : fuzz::MessageIds()) thrift.msgIDWhiteList.Add(id);
        thrift.msgIDWhiteList.Add(0);  // listed, but no class is registered for it
        thrift.AddOnReceived([this](const std::shared_ptr<orvane::msg::TBase>& msg) {
            events.push_back(std::string("msg ") + msg->ClassName() + " " + msg->ToString());
        });
        RegisterReceiver<LuaThrift::LuaThriftReceiver>().Listen(
            [this](const std::int32_t& id, const MessageBody& body) {
                frames.push_back("frame " + std::to_string(id) + " " + std::string(body.begin(), body.end()));
            });
    }
    ~FuzzSession() override { wire.AbortAll(); }

protected:
    std::unique_ptr<detail::SessionSocket> CreateSocket(bool) override {
        return std::make_unique<ScriptedSocket>(wire);
    }
};

FuzzSession* g_session = nullptr;  // the one in use
FuzzSession* g_default = nullptr;
FuzzSession* g_small = nullptr;

bool Update(FuzzSession& s, std::string& failure) {
    try {
        s.Update();
        return true;
    } catch (const std::exception& e) {
        failure = e.what();
        return false;
    }
}

// Feeds the stream in pieces of the given sizes (the last repeats); returns the events and
// the failure text, if any.
std::vector<std::string> Run(std::string_view stream, const std::vector<std::size_t>& pieces,
                             std::string& failure) {
    FuzzSession& s = *g_session;
    s.events.clear();
    s.frames.clear();
    failure.clear();
    s.Connect("127.0.0.1", 9, nullptr);
    Handler connected;
    if (!Wire::Take(s.wire.lock, s.wire.connects, connected)) fuzz::Fail("no connect started");
    connected({}, 0);
    fuzz::Check(Update(s, failure) && s.IsConnected(), "the scripted connection did not connect");

    std::size_t at = 0, piece = 0;
    bool ok = true;
    while (ok && at < stream.size()) {
        Wire::Receive r;
        if (!Wire::Take(s.wire.lock, s.wire.receives, r)) {
            // A receive that waits for listeners to finish with bodies read in place is posted by
            // the next update; none after it: the session stopped reading.
            ok = Update(s, failure);
            if (!ok || !Wire::Take(s.wire.lock, s.wire.receives, r)) break;
        }
        std::size_t n = std::min({pieces[std::min(piece++, pieces.size() - 1)], stream.size() - at, r.size});
        std::copy_n(stream.data() + at, n, r.data);
        at += n;
        r.handler({}, n);
        ok = Update(s, failure);
    }
    if (ok) ok = Update(s, failure);
    std::string ignored;
    Update(s, ignored);  // a raising update leaves the queued messages for the next one
    if (!s.IsDisconnected()) s.Disconnect();
    s.wire.AbortAll();
    Update(s, ignored);
    std::vector<std::string> all = s.events;
    all.push_back("--");
    all.insert(all.end(), s.frames.begin(), s.frames.end());
    return all;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Quiet();
    // For the process, so the network threads stay up. The small ring's size is odd, so frames
    // wrap around its end at every offset.
    g_default = new FuzzSession(Session::DEFAULT_RECVBUFFER_SIZE);
    g_small = new FuzzSession(1021);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    // The first byte picks the ring (its high bit) and the piece sizes: 1..16 bytes, changing
    // with each piece.
    g_session = data[0] & 0x80 ? g_small : g_default;
    std::vector<std::size_t> pieces;
    for (int i = 0; i < 64; ++i) pieces.push_back(1 + ((data[0] * (i + 7) + i * i) % 16));
    const std::string_view stream = fuzz::AsText(data + 1, size - 1);

    std::string wholeFailure, pieceFailure;
    const auto whole = Run(stream, {stream.size() + 1}, wholeFailure);
    const auto inPieces = Run(stream, pieces, pieceFailure);
    if (whole != inPieces) {
        for (const auto& e : whole) std::fprintf(stderr, "whole:  %s\n", e.c_str());
        for (const auto& e : inPieces) std::fprintf(stderr, "pieces: %s\n", e.c_str());
        fuzz::Fail("pieces of a stream give other frames than the whole stream: [" + wholeFailure + "] [" +
                   pieceFailure + "]");
    }
    fuzz::Check(wholeFailure.empty() == pieceFailure.empty(),
                "pieces of a stream fail differently: [" + wholeFailure + "] [" + pieceFailure + "]");
    return 0;
}
