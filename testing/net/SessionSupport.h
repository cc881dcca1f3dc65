#pragma once
// Sessions, senders and receivers for the session tests: a recording receiver, a sender of given
// bytes, a TCP session over real sockets, and a session over a scripted fake socket whose
// completions the test fires by hand.
#include <chrono>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

#include "net/Receiver.h"
#include "net/Sender.h"
#include "net/SessionSocket.h"
#include "net/TCPSession.h"
#include "testing/net/LoopbackPeer.h"

namespace NetTest {

using namespace Orvane::Network;

struct ReceivedFrame {
    std::int32_t id;
    std::int32_t length;
    Bytes body;
    bool compress;
};

class RecordingReceiver : public Receiver {
public:
    // Set before connecting; read on the network threads.
    std::function<bool(std::int32_t)> accept;
    std::optional<std::int32_t> throwOnId;

    void Update() override { ++updates; }
    bool OnReceive(std::int32_t msgID, std::int32_t msgBodyLength,
                   Orvane::Buffer::IBufferReadOperator& reader, bool bCompress) override {
        if (throwOnId == msgID) {
            throw std::runtime_error("receiver failed on " + std::to_string(msgID));
        }
        if (accept && !accept(msgID)) {
            return false;
        }
        Bytes body = reader.ReadBytes(msgBodyLength);
        std::lock_guard lock(m_Mutex);
        m_Frames.push_back({msgID, msgBodyLength, std::move(body), bCompress});
        return true;
    }

    std::vector<ReceivedFrame> Frames() const {
        std::lock_guard lock(m_Mutex);
        return m_Frames;
    }
    std::size_t Count() const {
        std::lock_guard lock(m_Mutex);
        return m_Frames.size();
    }

    int updates = 0;  // main thread only

private:
    mutable std::mutex m_Mutex;
    std::vector<ReceivedFrame> m_Frames;
};

// A second receiver type, offered frames after RecordingReceiver.
class LaterReceiver : public RecordingReceiver {};

class BytesSender : public Sender {
public:
    std::optional<std::int32_t> reportedLength;  // a body writer that lies about its length

    void Send(std::int32_t id, Bytes body) {
        m_Body = std::move(body);
        WriteAndSend(id);
    }

protected:
    std::int32_t OnWriteBody(Orvane::Buffer::IBufferWriteOperator& writer) override {
        writer.Write(std::span<const std::uint8_t>(m_Body));
        return reportedLength.value_or(static_cast<std::int32_t>(m_Body.size()));
    }

private:
    Bytes m_Body;
};

template <class Base>
class RecordingSession : public Base {
public:
    template <class... Args>
    explicit RecordingSession(Args&&... args) : Base(std::forward<Args>(args)...) {
        this->template RegisterSender<BytesSender>();
        this->template RegisterReceiver<RecordingReceiver>();
        this->template RegisterReceiver<LaterReceiver>();
    }
    using Base::GetReceiveBuffer;
    using Base::GetSendBuffer;
    BytesSender& Out() { return this->template GetSender<BytesSender>(); }
    RecordingReceiver& In() { return this->template GetReceiver<RecordingReceiver>(); }
    LaterReceiver& Later() { return this->template GetReceiver<LaterReceiver>(); }
    std::int32_t ReceiveHeld() const { return this->GetReceiveBuffer().WrittenCount(); }
    std::int32_t SendInFlight() const { return this->GetSendBuffer().ReadCount(); }
};

class TcpBase : public TCPSession {
public:
    explicit TcpBase(std::int32_t ringSize = DEFAULT_RECVBUFFER_SIZE) : TCPSession(ringSize, ringSize) {}
    std::function<void(int)> onSocket;  // sees every new socket's descriptor

protected:
    std::unique_ptr<detail::SessionSocket> CreateSocket(bool ipv6) override {
        auto socket = TCPSession::CreateSocket(ipv6);
        if (onSocket) {
            onSocket(socket->NativeHandle());
        }
        return socket;
    }
};
using TestSession = RecordingSession<TcpBase>;

// Calls Update until the condition holds; false when the deadline passes first.
template <class Session, class Condition>
bool PumpUntil(Session& session, Condition condition, std::chrono::milliseconds timeout = kDeadline) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        session.Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Pumps until Update raises; returns the raised error (null when the deadline passes first). Every
// Update is inside the catch: one that raises between two looks is still the one returned.
template <class Session>
std::exception_ptr PumpUntilRaised(Session& session, std::chrono::milliseconds timeout = kDeadline) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() <= deadline) {
        try {
            session.Update();
        } catch (...) {
            return std::current_exception();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return nullptr;
}

inline std::string MessageOf(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "?";
    }
}

// ---- scripted fake socket ----

// The operations handed to every fake socket of one session; the test completes them by hand,
// on its own thread, in any order, also after the socket was closed.
class FakeWire {
public:
    struct Op {
        int socket;  // which connection's socket started it
        std::uint8_t* data;
        std::size_t size;
        detail::SessionSocket::Handler handler;
    };

    int sockets = 0;

    void AddConnect(int socket, detail::SessionSocket::Handler h) {
        Push(m_Connects, {socket, nullptr, 0, std::move(h)});
    }
    void AddSend(int socket, const std::uint8_t* d, std::size_t n, detail::SessionSocket::Handler h) {
        Push(m_Sends, {socket, const_cast<std::uint8_t*>(d), n, std::move(h)});
    }
    void AddReceive(int socket, std::uint8_t* d, std::size_t n, detail::SessionSocket::Handler h) {
        Push(m_Receives, {socket, d, n, std::move(h)});
    }

    std::size_t Pending(const std::deque<Op>& ops) const {
        std::lock_guard lock(m_Mutex);
        return ops.size();
    }
    std::size_t PendingSends() const { return Pending(m_Sends); }
    std::size_t PendingReceives() const { return Pending(m_Receives); }

    void CompleteConnect(std::error_code error = {}) { Take(m_Connects).handler(error, 0); }
    // Completes the oldest send in full and returns the bytes it carried.
    Bytes CompleteSend() {
        Op op = Take(m_Sends);
        Bytes bytes(op.data, op.data + op.size);
        op.handler({}, op.size);
        return bytes;
    }
    void CompleteReceive(const Bytes& bytes) {
        Op op = Take(m_Receives);
        const std::size_t n = std::min(bytes.size(), op.size);
        std::copy_n(bytes.begin(), n, op.data);
        op.handler({}, n);
    }
    void AbortAll() {
        for (std::deque<Op>* ops : {&m_Connects, &m_Sends, &m_Receives}) {
            while (Pending(*ops) > 0) {
                Take(*ops).handler(asio::error::operation_aborted, 0);
            }
        }
    }

private:
    void Push(std::deque<Op>& ops, Op op) {
        std::lock_guard lock(m_Mutex);
        ops.push_back(std::move(op));
    }
    Op Take(std::deque<Op>& ops) {
        std::lock_guard lock(m_Mutex);
        if (ops.empty()) {
            throw std::logic_error("no such operation pending");
        }
        Op op = std::move(ops.front());
        ops.pop_front();
        return op;
    }

    mutable std::mutex m_Mutex;
    std::deque<Op> m_Connects, m_Sends, m_Receives;
};

class FakeSocket : public detail::SessionSocket {
public:
    FakeSocket(FakeWire& wire, int id) : m_Wire(wire), m_Id(id) {}
    void AsyncConnect(const asio::ip::address&, std::uint16_t, Handler h) override {
        m_Wire.AddConnect(m_Id, std::move(h));
    }
    void AsyncSend(const std::uint8_t* d, std::size_t n, Handler h) override {
        m_Wire.AddSend(m_Id, d, n, std::move(h));
    }
    void AsyncReceive(std::uint8_t* d, std::size_t n, Handler h) override {
        m_Wire.AddReceive(m_Id, d, n, std::move(h));
    }
    void Shutdown() noexcept override {}
    void Close() noexcept override {}
    void CloseAbortive() noexcept override {}
    int NativeHandle() override { return -1; }

private:
    FakeWire& m_Wire;
    int m_Id;
};

class FakeBase : public Session {
public:
    FakeWire wire;
    // Every operation must have finished before the session is gone.
    ~FakeBase() override { wire.AbortAll(); }

protected:
    std::unique_ptr<detail::SessionSocket> CreateSocket(bool) override {
        return std::make_unique<FakeSocket>(wire, ++wire.sockets);
    }
};
using FakeSession = RecordingSession<FakeBase>;

}  // namespace NetTest
