#pragma once
// The automation server's TCP side: one I/O thread accepts, reads and frames; the main thread
// takes framed messages from the inbox and hands replies back. Replies to one client leave in
// the order they were handed in.
//
// Whoever can connect can drive the game, so a loopback peer must be a socket of this process's
// user, clients that go silent or leave a frame half-sent are closed, a full table makes room by
// closing its oldest idle client, and what a client may have waiting is bounded in bytes both
// ways; a client past a bound gets an error reply (id null) and is closed.
#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Tools::Automation {

struct ServerSettings {
    std::string listenAddress = "127.0.0.1";
    // Peers other than these are closed on accept; a networked test set-up widens both.
    std::vector<std::string> allowedPeers = {"127.0.0.1", "::1", "::ffff:127.0.0.1"};
    // Peers must be sockets of this process's user, as the socket tables tell; a networked
    // set-up, whose peers are in no table here, turns it off.
    bool sameUserOnly = true;
    std::vector<std::string> socketTables = {"/proc/net/tcp", "/proc/net/tcp6"};
    int firstPort = 5001;
    int portCount = 5;  // a first port of 0 binds one ephemeral port
    std::size_t maxClients = 8;
    std::size_t maxFrameBytes = 16u << 20;
    // Requests received and not yet handled, and replies not yet taken by the client.
    std::size_t maxInboxBytes = 32u << 20;
    std::size_t maxOutboxBytes = 64u << 20;
    // Nothing received or sent for this long closes a client; so does a frame still incomplete
    // this long after its first byte. A closed client's last reply gets the frame time too.
    std::chrono::milliseconds idleTimeout{300000};
    std::chrono::milliseconds frameTimeout{10000};
    // Main-thread time for requests per frame; the first request of a frame always runs.
    std::chrono::microseconds frameBudget{4000};
    // "LuaConsole" runs code in the client: refused unless the client was started to allow it.
    bool allowLua = false;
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

    // The next framed message: a client's messages in order, clients in arrival order.
    std::optional<InboxMessage> TakeNext();
    // Ends one frame's taking: the client it stopped in goes behind the ones not reached, so
    // one that keeps sending cannot starve the others.
    void EndFrame();
    // At most `budget` messages, then EndFrame.
    std::vector<InboxMessage> TakeInbox(std::size_t budget);
    void Send(const std::string& client, std::string frame);
    std::size_t ClientCount() const;

private:
    struct Impl;
    std::shared_ptr<Impl> m_impl;
};

}  // namespace Tools::Automation
