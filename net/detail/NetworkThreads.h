#pragma once
#include <memory>
#include <thread>
#include <vector>

#include "net/Asio.h"

namespace Orvane::Network::detail {

// The network threads: one io_context run by a few workers, shared by every live session and
// stopped when the last session lets go of it.
class NetworkThreads {
public:
    static std::shared_ptr<NetworkThreads> Acquire();

    NetworkThreads();
    ~NetworkThreads();
    NetworkThreads(const NetworkThreads&) = delete;
    NetworkThreads& operator=(const NetworkThreads&) = delete;

    asio::io_context& Context() { return m_Context; }

private:
    asio::io_context m_Context;
    asio::executor_work_guard<asio::io_context::executor_type> m_Work;
    std::vector<std::thread> m_Threads;
};

}  // namespace Orvane::Network::detail
