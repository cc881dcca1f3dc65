#pragma once
// The automation server's TCP side: one I/O thread accepts, reads and frames; the main thread
// takes framed messages from the inbox and hands replies back. Replies to one client leave in
// the order they were handed in.
#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace Tools::Automation {

struct ServerSettings {
    std::string listenAddress = "127.0.0.1";
    // Peers other than these are closed on accept; a networked test set-up widens both.
    std::vector<std::string> allowedPeers = {"127.0.0.1", "::1", "::ffff:127.0.0.1"};
    int firstPort = 5001;
    int portCount = 5;  // a first port of 0 binds one ephemeral port
    std::size_t maxClients = 8;
    std::size_t maxFrameBytes = 16u << 20;
    // GM test server of the debug message hook; empty: test purchases are never settled.
    std::string gmHost;
    std::chrono::milliseconds gmTimeout{5000};
};

struct InboxMessage {
    std::string client;  // endpoint text
    std::string text;
};

class SocketServer {
public:
    explicit SocketServer(ServerSettings settings);
    ~SocketServer();
    SocketServer(const SocketServer&) = delete;
    SocketServer& operator=(const SocketServer&) = delete;

    // Binds the first free port of the range and starts serving; 0 when none could be bound.
    int Start();
    void Stop();
    int Port() const;

    // At most `budget` framed messages, client by client in arrival order; a client with
    // messages left over stays in the inbox for the next call.
    std::vector<InboxMessage> TakeInbox(std::size_t budget);
    void Send(const std::string& client, std::string frame);
    std::size_t ClientCount() const;

private:
    struct Impl;
    std::shared_ptr<Impl> m_impl;
};

}  // namespace Tools::Automation
