#pragma once
// The socket of one connection as the session sees it: asynchronous connect, send and receive
// whose completions run on the network threads, never inside the initiating call. The session
// serialises every call on one socket object.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <system_error>

#include "net/Asio.h"

namespace Orvane::Network::detail {

class SessionSocket {
public:
    using Handler = std::function<void(const std::error_code&, std::size_t)>;

    virtual ~SessionSocket() = default;
    virtual void AsyncConnect(const asio::ip::address& address, std::uint16_t port, Handler handler) = 0;
    // May transfer fewer bytes than asked; the caller continues with the rest.
    virtual void AsyncSend(const std::uint8_t* data, std::size_t size, Handler handler) = 0;
    virtual void AsyncReceive(std::uint8_t* data, std::size_t size, Handler handler) = 0;
    virtual void Shutdown() noexcept = 0;
    virtual void Close() noexcept = 0;
    // Close without time for unsent data (the peer sees a reset).
    virtual void CloseAbortive() noexcept = 0;
    virtual int NativeHandle() = 0;
};

template <class Protocol>
class AsioSocket final : public SessionSocket {
public:
    AsioSocket(asio::io_context& context, bool ipv6)
        : m_Socket(context, ipv6 ? Protocol::v6() : Protocol::v4()) {}

    typename Protocol::socket& Socket() { return m_Socket; }

    void AsyncConnect(const asio::ip::address& address, std::uint16_t port, Handler handler) override {
        m_Socket.async_connect(
            typename Protocol::endpoint(address, port),
            [handler = std::move(handler)](const std::error_code& error) { handler(error, 0); });
    }
    void AsyncSend(const std::uint8_t* data, std::size_t size, Handler handler) override {
        m_Socket.async_send(asio::buffer(data, size), std::move(handler));
    }
    void AsyncReceive(std::uint8_t* data, std::size_t size, Handler handler) override {
        m_Socket.async_receive(asio::buffer(data, size), std::move(handler));
    }
    void Shutdown() noexcept override {
        std::error_code ignored;
        m_Socket.shutdown(Protocol::socket::shutdown_both, ignored);
    }
    void Close() noexcept override {
        std::error_code ignored;
        m_Socket.close(ignored);
    }
    void CloseAbortive() noexcept override {
        std::error_code ignored;
        m_Socket.set_option(asio::socket_base::linger(true, 0), ignored);
        m_Socket.close(ignored);
    }
    int NativeHandle() override { return m_Socket.native_handle(); }

private:
    typename Protocol::socket m_Socket;
};

}  // namespace Orvane::Network::detail
