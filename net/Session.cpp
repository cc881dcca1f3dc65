#include "net/Session.h"

#include <cxxabi.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <random>
#include <typeinfo>

#include "core/reflection/Format.h"
#include "engine/runtime/Debug.h"
#include "net/FrameParser.h"
#include "net/ISessionRegistry.h"
#include "net/PlatformExceptions.h"
#include "net/SessionSocket.h"
#include "net/detail/NetworkThreads.h"
#include "net/detail/SocketErrors.h"

namespace Orvane::Network {

namespace {

std::atomic<ISessionRegistry*> g_SessionRegistry{nullptr};

// Local time in 100-nanosecond ticks since 0001-01-01, the clock the connection tokens count in.
std::int64_t LocalTicks() {
    using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10000000>>;
    constexpr std::int64_t kUnixEpochTicks = 621355968000000000;
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    return std::chrono::duration_cast<Ticks>(now.time_since_epoch()).count() + kUnixEpochTicks +
           std::int64_t{local.tm_gmtoff} * 10000000;
}

int DrawTokenNoise() {
    static std::mutex mutex;
    static std::mt19937_64 RD{std::random_device{}()};
    std::lock_guard lock(mutex);
    return std::uniform_int_distribution<int>(0, 9999)(RD);
}

std::string MessageOf(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return {};
    }
}

}  // namespace

void Session::Log(std::string_view message) const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    const std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    std::string_view name =
        status == 0 && demangled ? std::string_view(demangled.get()) : std::string_view(mangled);
    name = name.substr(0, name.find('<'));  // a template's own name, as for any other class
    if (const auto colons = name.rfind("::"); colons != std::string_view::npos) {
        name.remove_prefix(colons + 2);
    }
    OrlaxEngine::Debug::Log("[Network] " + std::string(name) + " " + std::string(message));
}

void Session::SetSessionRegistry(ISessionRegistry* registry) {
    g_SessionRegistry = registry;
}

Session::Session() : Session(DEFAULT_SENDBUFFER_SIZE, DEFAULT_RECVBUFFER_SIZE) {}

Session::Session(std::int32_t sendBufferSize, std::int32_t receiveBufferSize)
    : m_NetworkThreads(detail::NetworkThreads::Acquire()),
      m_SendBuffer(sendBufferSize),
      m_ReceiveBuffer(receiveBufferSize),
      m_Parser(std::make_unique<detail::FrameParser>(m_ReceiveBuffer, m_LastMsgReceiveID)) {
    m_Registry = g_SessionRegistry.load();
    if (m_Registry != nullptr) {
        m_Registry->RegisterSession(*this);
    }
}

Session::~Session() {
    {
        std::lock_guard completionLock(m_CompletionLock);
        m_State = State::Disconnected;
        std::lock_guard socketLock(m_SocketLock);
        if (m_Socket) {
            m_Socket->Close();
        }
    }
    {
        // The handlers still owed by the socket refer to this session; they end promptly once it is closed.
        std::unique_lock lock(m_PendingMutex);
        m_PendingDone.wait(lock, [this] { return m_PendingOperations == 0; });
    }
    m_Socket.reset();
    if (m_Registry != nullptr) {
        m_Registry->UnregisterSession(*this);
    }
}

asio::io_context& Session::IoContext() {
    return m_NetworkThreads->Context();
}

// ---- parked failures and operation tracking ----

void Session::Park(std::exception_ptr error) {
    std::string message = MessageOf(error);
    std::lock_guard lock(m_ParkedMutex);
    if (m_InnerException.error) {
        return;  // the first failure stays until Update takes it
    }
    m_InnerException = {std::move(error), std::move(message)};
    m_HasInnerException = true;
}

Session::Parked Session::TakeParked() {
    std::lock_guard lock(m_ParkedMutex);
    Parked parked = std::move(m_InnerException);
    m_InnerException = {};
    m_HasInnerException = false;
    return parked;
}

bool Session::IsCurrent(std::int64_t token) const {
    return m_State != State::Disconnected && token == m_CurFlag;
}

void Session::OperationStarted() {
    std::lock_guard lock(m_PendingMutex);
    ++m_PendingOperations;
}

void Session::OperationFinished() {
    // Notified under the lock: once it is released the destructor may run, and nothing of this
    // session is touched afterwards.
    std::lock_guard lock(m_PendingMutex);
    if (--m_PendingOperations == 0) {
        m_PendingDone.notify_all();
    }
}

template <class Fn>
auto Session::Tracked(Fn fn) {
    OperationStarted();
    return [this, fn = std::move(fn)](const std::error_code& error, std::size_t bytes) {
        try {
            fn(error, bytes);
        } catch (...) {
            Park(std::current_exception());
        }
        OperationFinished();
    };
}

// Hands one operation to the current socket (the caller holds m_SocketLock); its handler is
// counted until it has run.
template <class Start, class Fn>
void Session::BeginOperation(Start start, Fn onCompleted) {
    auto handler = Tracked(std::move(onCompleted));
    try {
        start(*m_Socket, std::move(handler));
    } catch (...) {
        OperationFinished();
        throw;
    }
}

void Session::ParkSocketError(const std::error_code& error) {
    Park(std::make_exception_ptr(SocketErrorException(detail::ToSocketError(error))));
}

// ---- senders and receivers ----

void Session::RegisterSenderOfType(std::type_index type, std::unique_ptr<Sender> sender) {
    if (m_DictionarySender.contains(type)) {
        throw RepetitiveRegisterException();
    }
    sender->Init(*this, m_SendBuffer);
    m_DictionarySender.emplace(type, std::move(sender));
}

void Session::RegisterReceiverOfType(std::type_index type, std::unique_ptr<Receiver> receiver) {
    if (m_DictionaryReceiver.contains(type)) {
        throw RepetitiveRegisterException();
    }
    m_ListReceiver.push_back(receiver.get());
    m_DictionaryReceiver.emplace(type, std::move(receiver));
}

Sender& Session::GetSender(std::type_index type) {
    const auto found = m_DictionarySender.find(type);
    if (found == m_DictionarySender.end()) {
        throw InexistenceException();
    }
    return *found->second;
}

Receiver& Session::GetReceiver(std::type_index type) {
    const auto found = m_DictionaryReceiver.find(type);
    if (found == m_DictionaryReceiver.end()) {
        throw InexistenceException();
    }
    return *found->second;
}

// ---- connection ----

std::int64_t Session::NextToken() {
    std::int64_t token = LocalTicks();
    token -= token % 10000;
    token += DrawTokenNoise();
    // Tokens only grow, so no connection of this session can ever share one with an earlier one.
    if (token <= m_LastToken) {
        token = m_LastToken + 1;
    }
    m_LastToken = token;
    return token;
}

void Session::Connect(std::string_view address, std::int32_t port, Callback onConnected) {
    if (address.empty()) {
        throw ArgumentNullException("address");
    }
    if (m_State != State::Disconnected) {
        throw AlreadyConnectException();
    }
    // Checked before anything changes, so a bad address cannot leave the session half connecting.
    std::error_code parseError;
    const asio::ip::address ip = asio::ip::make_address(std::string(address), parseError);
    if (parseError) {
        throw Framework::FormatException("An invalid IP address was specified.");
    }
    if (port < 0 || port > 65535) {
        throw ArgumentOutOfRangeException("port");
    }

    std::int64_t token = 0;
    {
        std::lock_guard completionLock(m_CompletionLock);
        token = NextToken();
        m_CurFlag = token;
        m_State = State::Connecting;
        m_Parser->Reset();
        m_Sending.exchange(0);
        m_SendBuffer.Reset();
        // Entries of the last connection may still read their bodies in the ring, which the new one
        // writes over from its start.
        for (Receiver* receiver : m_ListReceiver) {
            receiver->OwnQueuedBodies();
        }
        m_ReceiveBuffer.Reset();
        m_ReceiveBuffer.ClearPins();
        m_StalledReceive = 0;
        m_NeedFireOnConnected = false;
        // A failure of the previous connection that no Update took must not end this one.
        std::lock_guard parked(m_ParkedMutex);
        m_InnerException = {};
        m_HasInnerException = false;
    }
    m_OnConnectedCallBack = std::move(onConnected);

    std::unique_ptr<detail::SessionSocket> socket;
    try {
        socket = CreateSocket(ip.is_v6());
        if (!socket) {
            throw SessionException("CreateSocket gave no socket.");
        }
    } catch (...) {
        m_State = State::Disconnected;
        throw;
    }
    std::lock_guard lock(m_SocketLock);
    m_Socket = std::move(socket);
    BeginOperation(
        [&](detail::SessionSocket& connecting, auto handler) {
            connecting.AsyncConnect(ip, static_cast<std::uint16_t>(port), std::move(handler));
        },
        [this, token](const std::error_code& error, std::size_t) { OnConnectCompleted(token, error); });
}

void Session::Disconnect() {
    if (m_State == State::Disconnected) {
        throw AlreadyDisconnectException();
    }
    {
        std::lock_guard completionLock(m_CompletionLock);
        m_State = State::Disconnected;
        {
            std::lock_guard socketLock(m_SocketLock);
            if (m_Socket) {
                try {
                    BeforeDisconnect();
                } catch (...) {
                }
                m_Socket->Close();
                m_Socket.reset();
            }
        }
        m_NeedFireOnConnected = false;
    }
    m_OnDisconnected.Invoke();
}

void Session::OnApplicationQuit() {
    std::lock_guard socketLock(m_SocketLock);
    if (m_Socket) {
        m_Socket->CloseAbortive();
    }
}

void Session::Update() {
    if (m_HasInnerException) {
        Parked parked = TakeParked();
        if (parked.error) {
            // A connection that came up and failed before any Update saw it was connected all the
            // same: it is closed too, rather than left looking connected with no receive posted.
            const bool established = m_NeedFireOnConnected.exchange(false);
            if (m_State == State::Connected || (established && m_State == State::Connecting)) {
                OrlaxEngine::Debug::Log("_InnerException Disconnect:: " + parked.message);
                Disconnect();
            }
            if (!m_OnTimeOut.Empty() && parked.message == "TimedOut") {
                m_OnTimeOut.Invoke();
            }
            std::rethrow_exception(parked.error);
        }
    }
    if (m_NeedFireOnConnected.exchange(false)) {
        m_State = State::Connected;
        m_OnConnected.Invoke();
        Callback callback = std::move(m_OnConnectedCallBack);
        m_OnConnectedCallBack = nullptr;
        if (callback) {
            callback();
        }
    }
    // A waiting receive goes on once no listener reads a body any longer: after the outermost
    // update (one run from a listener leaves it to the outer one), also when a listener failed.
    ++m_UpdateDepth;
    const struct Leave {
        Session& session;
        ~Leave() {
            if (--session.m_UpdateDepth == 0) {
                session.ResumeReceive();
            }
        }
    } leave{*this};
    for (Receiver* receiver : m_ListReceiver) {
        receiver->Update();
    }
}

// A receive that waited for listeners to finish with bodies read in place goes on in the next
// update. No receive is in flight meanwhile, so nothing parses and the ring does not change.
void Session::ResumeReceive() noexcept {
    if (m_StalledReceive.load() == 0) {
        return;
    }
    std::lock_guard completionLock(m_CompletionLock);
    const std::int64_t token = m_StalledReceive.exchange(0);
    if (token == 0 || !IsCurrent(token)) {
        return;
    }
    try {
        if (m_ReceiveBuffer.ReceivableLineCount() <= 0) {
            // Listeners are absent or did not get to the bodies: the queued ones take copies, and
            // the connection reads on as if every body had been copied from the start.
            for (Receiver* receiver : m_ListReceiver) {
                receiver->OwnQueuedBodies();
            }
            m_ReceiveBuffer.UnpinAll();
        }
        PostReceive(token);
    } catch (...) {
        Park(std::current_exception());
    }
}

// ---- sending ----

void Session::Send() {
    for (;;) {
        // Pairs with the fence after the release below: either the releasing side sees the bytes
        // just committed, or this side sees the flag released and sends them itself.
        std::atomic_thread_fence(std::memory_order_seq_cst);
        std::int32_t idle = 0;
        if (!m_Sending.compare_exchange_strong(idle, 1)) {
            return;  // the send in flight picks up the new bytes when it completes
        }
        if (m_SendBuffer.ReadCount() > 0 || m_SendBuffer.WrittenLineCount() < 1) {
            m_Sending.exchange(0);
            std::atomic_thread_fence(std::memory_order_seq_cst);
            // A frame committed between the look above and the release would otherwise wait for
            // the next frame; bytes still marked in flight mean a failed send, so nothing goes.
            if (m_SendBuffer.ReadCount() == 0 && m_SendBuffer.WrittenLineCount() > 0) {
                continue;
            }
            return;
        }
        const std::int32_t position = m_SendBuffer.WrittenPosition();
        const std::int32_t count = m_SendBuffer.WrittenLineCount();
        m_SendBuffer.IncreaseRead(count);
        StartSend(m_CurFlag, position, count);
        return;
    }
}

void Session::StartSend(std::int64_t token, std::int32_t position, std::int32_t count) {
    std::lock_guard lock(m_SocketLock);
    if (!m_Socket) {
        return;  // disconnected meanwhile; the next Connect resets the ring and the flag
    }
    BeginOperation(
        [&](detail::SessionSocket& sending, auto handler) {
            sending.AsyncSend(m_SendBuffer.InnerBuffer().data() + position, static_cast<std::size_t>(count),
                              std::move(handler));
        },
        [this, token, position, count](const std::error_code& error, std::size_t bytes) {
            OnSendCompleted(token, error, bytes, position, count);
        });
}

void Session::OnSendCompleted(std::int64_t token, const std::error_code& error, std::size_t bytes,
                              std::int32_t position, std::int32_t count) {
    std::lock_guard completionLock(m_CompletionLock);
    if (!IsCurrent(token)) {
        return;
    }
    if (error) {
        ParkSocketError(error);  // the bytes stay marked in flight: nothing more goes on this connection
        return;
    }
    const auto sent = static_cast<std::int32_t>(bytes);
    if (sent < count) {
        StartSend(token, position + sent, count - sent);
        return;
    }
    m_SendBuffer.ClearRead();
    m_Sending.exchange(0);
    Send();
}

// ---- receiving ----

void Session::OnConnectCompleted(std::int64_t token, const std::error_code& error) {
    std::lock_guard completionLock(m_CompletionLock);
    if (!IsCurrent(token)) {
        return;
    }
    if (error) {
        ParkSocketError(error);
        return;
    }
    m_NeedFireOnConnected = true;
    PostReceive(token);
}

void Session::PostReceive(std::int64_t token) {
    const std::int32_t free = m_ReceiveBuffer.UnwrittenLineCount();
    if (free <= 0) {
        throw SessionException(kReceiveBufferFull);
    }
    const std::int32_t receivable = m_ReceiveBuffer.ReceivableLineCount();
    if (receivable <= 0) {
        m_StalledReceive = token;  // the main thread's Update posts it
        return;
    }
    std::lock_guard lock(m_SocketLock);
    if (!m_Socket) {
        return;
    }
    BeginOperation(
        [&](detail::SessionSocket& receiving, auto handler) {
            receiving.AsyncReceive(m_ReceiveBuffer.InnerBuffer().data() + m_ReceiveBuffer.UnwrittenPosition(),
                                   static_cast<std::size_t>(receivable), std::move(handler));
        },
        [this, token](const std::error_code& error, std::size_t bytes) {
            OnReceiveCompleted(token, error, bytes);
        });
}

void Session::OnReceiveCompleted(std::int64_t token, const std::error_code& error, std::size_t bytes) {
    std::lock_guard completionLock(m_CompletionLock);
    if (!IsCurrent(token)) {
        return;
    }
    if (error || bytes == 0) {
        // No bytes and no error: the peer closed its side; reported like any socket failure.
        const SocketError kind = error ? detail::ToSocketError(error) : SocketError::Disconnecting;
        Park(std::make_exception_ptr(SocketErrorException(kind)));
        return;
    }
    m_ReceiveBuffer.IncreaseWritten(static_cast<std::int32_t>(bytes));
    m_Parser->Parse(m_ListReceiver);
    PostReceive(token);
}

}  // namespace Orvane::Network
