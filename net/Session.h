#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "net/ISession.h"
#include "net/ReceiveBuffer.h"
#include "net/Receiver.h"
#include "net/SendBuffer.h"
#include "net/Sender.h"
#include "net/SessionExceptions.h"
#include "net/detail/CallbackList.h"

namespace asio {
class io_context;
}

namespace Orvane::Network {

class ISessionRegistry;

namespace detail {
class FrameParser;
class NetworkThreads;
class SessionSocket;
enum class ReceiveReadState;
}  // namespace detail

// One client connection to a game server. The main thread connects, disconnects, frames messages
// (through the senders) and calls Update every frame; socket completions run on the network
// threads, fill and parse the receive ring and offer frames to the receivers, and park their
// failures for Update to raise. Each connection has its own token: a completion that belongs to
// an earlier connection is ignored.
class Session : public ISession {
public:
    enum class State : std::int32_t { Disconnected = 0, Connecting = 1, Connected = 2 };
    using ReceiveReadState = detail::ReceiveReadState;

    static constexpr std::int32_t MSG_ID_LENGTH = 4;
    static constexpr std::int32_t MSG_BODYLENGTH_LENGTH = 10;
    static constexpr std::int32_t DEFAULT_SENDBUFFER_SIZE = 1048576;
    static constexpr std::int32_t DEFAULT_RECVBUFFER_SIZE = 1048576;

    // Where every session made from now on registers itself (none: nowhere). The registry must
    // outlive the sessions registered with it.
    static void SetSessionRegistry(ISessionRegistry* registry);

    ~Session() override;
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    int AddOnConnected(Callback callback) final { return m_OnConnected.Add(std::move(callback)); }
    void RemoveOnConnected(int id) final { m_OnConnected.Remove(id); }
    int AddOnDisconnected(Callback callback) final { return m_OnDisconnected.Add(std::move(callback)); }
    void RemoveOnDisconnected(int id) final { m_OnDisconnected.Remove(id); }
    int AddOnTimeOut(Callback callback) { return m_OnTimeOut.Add(std::move(callback)); }
    void RemoveOnTimeOut(int id) { m_OnTimeOut.Remove(id); }

    bool IsConnected() const final { return m_State == State::Connected; }
    bool IsDisconnected() const { return m_State == State::Disconnected; }
    bool IsConnecting() const { return m_State == State::Connecting; }

    using ISession::Connect;
    // Starts connecting to a literal IPv4 or IPv6 address (no name look-up) and returns at once.
    // A malformed address raises Framework::FormatException and leaves the session as it was.
    void Connect(std::string_view address, std::int32_t port, Callback onConnected) final;
    void Disconnect() final;

    using ISession::GetReceiver;
    using ISession::GetSender;
    Sender& GetSender(std::type_index type) final;
    Receiver& GetReceiver(std::type_index type) final;

    std::uint8_t GetLastMsgReceiveID() const { return m_LastMsgReceiveID; }
    std::int64_t curFlag() const { return m_CurFlag; }
    void OnNotReachability() {}
    // Diagnostic line "[Network] <session class> <message>".
    void Log(std::string_view message) const;
    // Main thread, once per frame: raises a parked failure (disconnecting a connected session
    // first), else completes a connection and updates the receivers.
    void Update();
    // Closes the socket at once, without time for unsent data; state and callbacks stay alone.
    void OnApplicationQuit();

    std::int32_t SendBufferSize() const { return m_SendBuffer.Capacity(); }
    std::int32_t ReceiveBufferSize() const { return m_ReceiveBuffer.Capacity(); }

protected:
    Session();
    // Ring capacities for sessions that need other sizes than the default.
    Session(std::int32_t sendBufferSize, std::int32_t receiveBufferSize);

    virtual std::unique_ptr<detail::SessionSocket> CreateSocket(bool ipv6) = 0;
    // Runs on the current socket right before it is closed by Disconnect.
    virtual void BeforeDisconnect() {}

    asio::io_context& IoContext();
    detail::SessionSocket* Socket() { return m_Socket.get(); }
    const ReceiveBuffer& GetReceiveBuffer() const { return m_ReceiveBuffer; }
    const SendBuffer& GetSendBuffer() const { return m_SendBuffer; }

    template <class TSender>
    TSender& RegisterSender() {
        auto sender = std::make_unique<TSender>();
        TSender& result = *sender;
        RegisterSenderOfType(std::type_index(typeid(TSender)), std::move(sender));
        return result;
    }
    template <class TReceiver>
    TReceiver& RegisterReceiver() {
        auto receiver = std::make_unique<TReceiver>();
        TReceiver& result = *receiver;
        RegisterReceiverOfType(std::type_index(typeid(TReceiver)), std::move(receiver));
        return result;
    }

private:
    friend class Sender;
    struct Parked {
        std::exception_ptr error;
        std::string message;
    };

    void RegisterSenderOfType(std::type_index type, std::unique_ptr<Sender> sender);
    void RegisterReceiverOfType(std::type_index type, std::unique_ptr<Receiver> receiver);

    // Starts a socket send of the committed bytes unless one is in flight (any thread).
    void Send();
    void StartSend(std::int64_t token, std::int32_t position, std::int32_t count);
    void PostReceive(std::int64_t token);
    void ResumeReceive() noexcept;
    void OnConnectCompleted(std::int64_t token, const std::error_code& error);
    void OnReceiveCompleted(std::int64_t token, const std::error_code& error, std::size_t bytes);
    void OnSendCompleted(std::int64_t token, const std::error_code& error, std::size_t bytes,
                         std::int32_t position, std::int32_t count);
    bool IsCurrent(std::int64_t token) const;
    void Park(std::exception_ptr error);
    Parked TakeParked();
    std::int64_t NextToken();
    template <class Fn>
    auto Tracked(Fn fn);
    template <class Start, class Fn>
    void BeginOperation(Start start, Fn onCompleted);
    void ParkSocketError(const std::error_code& error);
    void OperationStarted();
    void OperationFinished();

    std::shared_ptr<detail::NetworkThreads> m_NetworkThreads;

    detail::CallbackList m_OnConnected;
    detail::CallbackList m_OnDisconnected;
    detail::CallbackList m_OnTimeOut;

    std::atomic<State> m_State{State::Disconnected};
    std::atomic<bool> m_NeedFireOnConnected{false};
    std::atomic<std::int64_t> m_CurFlag{0};

    std::mutex m_ParkedMutex;
    std::atomic<bool> m_HasInnerException{false};
    Parked m_InnerException;

    std::map<std::type_index, std::unique_ptr<Sender>> m_DictionarySender;
    std::map<std::type_index, std::unique_ptr<Receiver>> m_DictionaryReceiver;
    std::vector<Receiver*> m_ListReceiver;

    SendBuffer m_SendBuffer;
    ReceiveBuffer m_ReceiveBuffer;
    std::atomic<std::uint8_t> m_LastMsgReceiveID{0};
    std::unique_ptr<detail::FrameParser> m_Parser;
    std::atomic<std::int32_t> m_Sending{0};
    std::atomic<std::int64_t> m_StalledReceive{0};  // token of the connection whose receive waits for room
    int m_UpdateDepth = 0;                          // main thread
    Callback m_OnConnectedCallBack;

    // Completions hold m_CompletionLock while they work, so Connect and Disconnect never race a
    // parser or a send hand-over; every call on the socket object holds m_SocketLock (taken after
    // m_CompletionLock when both are needed).
    std::mutex m_CompletionLock;
    std::mutex m_SocketLock;
    std::unique_ptr<detail::SessionSocket> m_Socket;

    // Operations handed to the socket whose handlers have not finished; the destructor waits for 0.
    std::mutex m_PendingMutex;
    std::condition_variable m_PendingDone;
    int m_PendingOperations = 0;

    ISessionRegistry* m_Registry = nullptr;
    std::int64_t m_LastToken = 0;
};

}  // namespace Orvane::Network
