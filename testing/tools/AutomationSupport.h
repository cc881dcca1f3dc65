#pragma once
// A blocking loopback client of the automation wire, and a player that runs the server's frames.
#ifndef ASIO_STANDALONE
#define ASIO_STANDALONE
#endif
#include <gtest/gtest.h>

#include <asio/connect.hpp>
#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/read.hpp>
#include <asio/write.hpp>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "tools/automation/Framing.h"

namespace toolstest {

// Polls a condition while running `step` between tries; the bound is generous, never timed.
inline bool WaitFor(const std::function<bool()>& done, const std::function<void()>& step = {}) {
    for (int i = 0; i < 5000; ++i) {
        if (done()) return true;
        if (step) step();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
}

class WireClient {
public:
    explicit WireClient(int port, const std::function<void(asio::ip::tcp::socket&)>& prepare = {})
        : socket(io) {
        if (prepare) {
            socket.open(asio::ip::tcp::v4());
            prepare(socket);  // options and a bound address before connecting
        }
        socket.connect({asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)});
    }
    void SendRaw(const std::string& bytes) { asio::write(socket, asio::buffer(bytes)); }
    void Send(const std::string& text) { SendRaw(Tools::Automation::EncodeFrame(text)); }

    // The next reply frame, running `step` while none is complete; nothing when the peer closed.
    std::optional<std::string> Reply(const std::function<void()>& step) {
        std::optional<std::string> out;
        WaitFor([&] { return Poll(out) || closed; }, step);
        return out;
    }
    // True once the server has closed the connection.
    bool Closed(const std::function<void()>& step = {}) {
        std::optional<std::string> ignored;
        return WaitFor(
            [&] {
                Poll(ignored);
                return closed;
            },
            step);
    }
    std::string pending;

private:
    bool Poll(std::optional<std::string>& out) {
        std::error_code ec;
        socket.non_blocking(true);
        char buf[4096];
        for (;;) {
            const std::size_t n = socket.read_some(asio::buffer(buf), ec);
            if (ec == asio::error::would_block) break;
            if (ec || n == 0) {
                closed = true;
                break;
            }
            pending.append(buf, n);
        }
        if (pending.size() < 4) return false;
        const auto* p = reinterpret_cast<const std::uint8_t*>(pending.data());
        const std::uint32_t length = p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t(p[3]) << 24;
        if (pending.size() < 4 + length) return false;
        out = pending.substr(4, length);
        pending.erase(0, 4 + length);
        return true;
    }

public:
    asio::io_context io;
    asio::ip::tcp::socket socket;
    bool closed = false;
};

}  // namespace toolstest
