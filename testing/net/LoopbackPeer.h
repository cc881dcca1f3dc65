/*
 * Gives a test the far end of a TCP connection. LoopbackServer listens on a port the kernel picks,
 * the session under test connects to it, and Accept hands over a PeerConnection that owns the
 * accepted socket and sends, reads or ends the stream. Frame, Concat and Pattern build the bytes
 * to exchange. Sends, reads and accepts go through WaitFd first, so a silent other side ends in a
 * time-out.
 */
#pragma once
// An in-process TCP peer on an ephemeral loopback port, on plain blocking sockets with poll
// deadlines, so that a broken session fails the test instead of hanging it.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace NetTest {

using Bytes = std::vector<std::uint8_t>;
constexpr std::chrono::milliseconds kDeadline{10000};

// False covers both a time-out and a failed poll. Errors and hang-ups are reported whatever was
// asked for, so true can also mean a broken connection, which the send or recv that follows then
// brings out.
inline bool WaitFd(int fd, short events, std::chrono::milliseconds timeout) {
    pollfd p{fd, events, 0};
    return ::poll(&p, 1, static_cast<int>(timeout.count())) > 0;
}

class PeerConnection {
public:
    explicit PeerConnection(int fd) : m_Fd(fd) {
        int on = 1;
        ::setsockopt(m_Fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    }
    // The source is left with -1, so its destructor closes nothing and the descriptor has one
    // owner.
    PeerConnection(PeerConnection&& other) noexcept : m_Fd(std::exchange(other.m_Fd, -1)) {}
    PeerConnection& operator=(PeerConnection&& other) noexcept {
        Close();
        m_Fd = std::exchange(other.m_Fd, -1);
        return *this;
    }
    ~PeerConnection() { Close(); }

    void Send(const Bytes& bytes) const {
        std::size_t done = 0;
        while (done < bytes.size()) {
            if (!WaitFd(m_Fd, POLLOUT, kDeadline)) {
                throw std::runtime_error("peer send timed out");
            }
            // One send may take only part of the bytes: if 6 of 10 go, done leaves 4 for the next
            // round. MSG_NOSIGNAL turns a write to a closed connection into an error; SIGPIPE
            // would by default end the test process.
            const ssize_t n = ::send(m_Fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
            if (n < 0) {
                throw std::runtime_error(std::string("peer send: ") + std::strerror(errno));
            }
            done += static_cast<std::size_t>(n);
        }
    }

    // Exactly n bytes, or nullopt when the stream ends, fails or the deadline passes first.
    std::optional<Bytes> Read(std::size_t n, std::chrono::milliseconds timeout = kDeadline) const {
        Bytes bytes(n);
        std::size_t done = 0;
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (done < n) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            // The deadline covers the whole read, so each wait gets just what is left. Zero is
            // checked first because a negative time-out makes poll wait without limit. Bytes read
            // before a failure are dropped.
            if (left.count() <= 0 || !WaitFd(m_Fd, POLLIN, left)) {
                return std::nullopt;
            }
            const ssize_t got = ::recv(m_Fd, bytes.data() + done, n - done, 0);
            if (got <= 0) {
                return std::nullopt;
            }
            done += static_cast<std::size_t>(got);
        }
        return bytes;
    }

    // The errno of the read that ended the stream (0 for an orderly close), or nullopt on time-out.
    std::optional<int> WaitEnd() const {
        // Data still arriving is discarded, and each wait starts a new deadline.
        std::uint8_t scratch[256];
        for (;;) {
            if (!WaitFd(m_Fd, POLLIN, kDeadline)) {
                return std::nullopt;
            }
            const ssize_t got = ::recv(m_Fd, scratch, sizeof scratch, 0);
            if (got == 0) {
                return 0;
            }
            if (got < 0) {
                return errno;
            }
        }
    }

    // Close so that the other side sees a reset instead of an orderly end.
    void Reset() {
        // Linger on with zero seconds makes close send a reset, so it has to be set before the
        // descriptor is closed.
        linger l{1, 0};
        ::setsockopt(m_Fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
        Close();
    }

    void Close() {
        if (m_Fd >= 0) {
            ::close(m_Fd);
            m_Fd = -1;
        }
    }

private:
    int m_Fd = -1;
};

class LoopbackServer {
public:
    explicit LoopbackServer(bool ipv6 = false) : m_IPv6(ipv6) {
        m_Fd = ::socket(ipv6 ? AF_INET6 : AF_INET, SOCK_STREAM, 0);
        int on = 1;
        ::setsockopt(m_Fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        int rc = -1;
        if (ipv6) {
            sockaddr_in6 addr{};
            addr.sin6_family = AF_INET6;
            addr.sin6_addr = in6addr_loopback;
            rc = ::bind(m_Fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        } else {
            sockaddr_in addr{};
            addr.sin_family = AF_INET;
            addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            rc = ::bind(m_Fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        }
        // A failure does not throw but leaves Ok false. The backlog lets a client's connect finish
        // before Accept is called, so one thread can do both.
        m_Ok = rc == 0 && ::listen(m_Fd, 16) == 0;
        // The address was bound with port 0, which asks for a free port; the chosen one is read
        // back here.
        sockaddr_storage bound{};
        socklen_t length = sizeof bound;
        ::getsockname(m_Fd, reinterpret_cast<sockaddr*>(&bound), &length);
        m_Port = ipv6 ? ntohs(reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port)
                      : ntohs(reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
    }
    ~LoopbackServer() { Close(); }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    bool Ok() const { return m_Ok; }
    int Port() const { return m_Port; }
    const char* Address() const { return m_IPv6 ? "::1" : "127.0.0.1"; }

    PeerConnection Accept() const {
        if (!WaitFd(m_Fd, POLLIN, kDeadline)) {
            throw std::runtime_error("no connection arrived");
        }
        return PeerConnection(::accept(m_Fd, nullptr, nullptr));
    }

    void Close() {
        if (m_Fd >= 0) {
            ::close(m_Fd);
            m_Fd = -1;
        }
    }

private:
    bool m_IPv6;
    bool m_Ok = false;
    int m_Fd = -1;
    int m_Port = 0;
};

// One frame as the server sends it.
inline Bytes Frame(std::int32_t id, const Bytes& body, std::uint8_t compress = 0, std::uint8_t last = 0,
                   std::optional<std::int32_t> length = std::nullopt) {
    // The header is written in place into storage of the frame's final size.
    Bytes out(14 + body.size());
    // Big-endian: 258 is stored as 0, 0, 1, 2.
    const auto put32 = [&out](std::size_t at, std::uint32_t v) {
        for (int k = 0; k < 4; ++k)
            out[at + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(v >> (24 - 8 * k));
    };
    put32(0, static_cast<std::uint32_t>(id));
    out[5] = compress;
    out[7] = last;
    // A given length is announced as it stands while the body keeps its real size, so header and
    // body can disagree on purpose.
    put32(10, static_cast<std::uint32_t>(length.value_or(static_cast<std::int32_t>(body.size()))));
    std::copy(body.begin(), body.end(), out.begin() + 14);
    return out;
}

inline Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts) {
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

// Byte i is seed + 7i modulo 256: seed 250 gives 250, 1, 8. As 7 is odd, the values repeat only
// after 256 bytes, so a single lost byte shows in a comparison.
inline Bytes Pattern(std::size_t n, std::uint8_t seed) {
    Bytes out(n);
    for (std::size_t i = 0; i < n; ++i) {
        out[i] = static_cast<std::uint8_t>(seed + i * 7);
    }
    return out;
}

}  // namespace NetTest
