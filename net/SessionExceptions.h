#pragma once
// The session's error classes. Those without a message carry the platform's default text.
#include <cstdint>
#include <stdexcept>
#include <string>

namespace Orvane::Network {

// Socket error kinds, numbered like the platform's socket error codes that scripts may compare.
enum class SocketError : std::int32_t {
    SocketError = -1,
    Success = 0,
    OperationAborted = 995,
    Interrupted = 10004,
    AccessDenied = 10013,
    InvalidArgument = 10022,
    WouldBlock = 10035,
    InProgress = 10036,
    AlreadyInProgress = 10037,
    MessageSize = 10040,
    AddressFamilyNotSupported = 10047,
    AddressAlreadyInUse = 10048,
    AddressNotAvailable = 10049,
    NetworkDown = 10050,
    NetworkUnreachable = 10051,
    NetworkReset = 10052,
    ConnectionAborted = 10053,
    ConnectionReset = 10054,
    NoBufferSpaceAvailable = 10055,
    IsConnected = 10056,
    NotConnected = 10057,
    Shutdown = 10058,
    TimedOut = 10060,
    ConnectionRefused = 10061,
    HostDown = 10064,
    HostUnreachable = 10065,
    Disconnecting = 10101,
};

// The name of a socket error kind ("ConnectionRefused", "TimedOut", ...).
const char* SocketErrorName(SocketError error);

class SessionException : public std::runtime_error {
public:
    explicit SessionException(const std::string& message) : std::runtime_error(message) {}
};

// A receive is due and the receive ring has no room, or a frame announces more than it can hold.
inline constexpr const char* kReceiveBufferFull =
    "Receive buffer is not big enough before receive. the buffer is full!";

// A connect, send or receive completed with an error; the message is the error's name.
class SocketErrorException : public std::runtime_error {
public:
    explicit SocketErrorException(SocketError error)
        : std::runtime_error(SocketErrorName(error)), m_SocketError(error) {}
    SocketError GetSocketError() const noexcept { return m_SocketError; }

private:
    SocketError m_SocketError;
};

#define ORVANE_NET_PLAIN_EXCEPTION(Name)                                                           \
    class Name : public std::runtime_error {                                                       \
    public:                                                                                        \
        Name() : std::runtime_error("Exception of type 'Orvane.Network." #Name "' was thrown.") {} \
    };

ORVANE_NET_PLAIN_EXCEPTION(SessionDisconnectException)
ORVANE_NET_PLAIN_EXCEPTION(InvalidBodyException)
ORVANE_NET_PLAIN_EXCEPTION(RepetitiveRegisterException)
ORVANE_NET_PLAIN_EXCEPTION(InexistenceException)
ORVANE_NET_PLAIN_EXCEPTION(AlreadyConnectException)
ORVANE_NET_PLAIN_EXCEPTION(AlreadyDisconnectException)

#undef ORVANE_NET_PLAIN_EXCEPTION

}  // namespace Orvane::Network
