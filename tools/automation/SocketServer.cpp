#include "tools/automation/SocketServer.h"

#include <algorithm>
#include <array>
#include <deque>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

#include "engine/runtime/Debug.h"
#include "net/Asio.h"
// after the configuration above
#include <asio/write.hpp>

#include "tools/automation/Framing.h"

namespace Tools::Automation {

using asio::ip::tcp;
using OrlaxEngine::Debug;

namespace {
std::string Fmt(std::string_view pattern, const std::string& value) {
    std::string out(pattern);
    if (auto at = out.find("{0}"); at != std::string::npos) out.replace(at, 3, value);
    return out;
}
}  // namespace

struct Client {
    Client(tcp::socket s, std::string key, std::size_t maxFrame)
        : socket(std::move(s)), endpoint(std::move(key)), filter(maxFrame) {}
    tcp::socket socket;
    std::string endpoint;
    std::array<std::uint8_t, 8192> buffer{};
    std::mutex filterMutex;  // the I/O thread frames, the main thread takes messages
    FrameFilter filter;
    std::deque<std::string> outgoing;  // I/O thread only
};

struct SocketServer::Impl : std::enable_shared_from_this<SocketServer::Impl> {
    explicit Impl(ServerSettings s) : settings(std::move(s)), acceptor(io) {}

    ServerSettings settings;
    asio::io_context io;
    tcp::acceptor acceptor;
    std::thread thread;
    int port = 0;
    mutable std::mutex mutex;  // clients and inbox
    std::map<std::string, std::shared_ptr<Client>> clients;
    std::deque<std::string> inbox;

    bool Allowed(const tcp::endpoint& peer) const {
        const std::string text = peer.address().to_string();
        return std::find(settings.allowedPeers.begin(), settings.allowedPeers.end(), text) !=
               settings.allowedPeers.end();
    }

    void Accept() {
        acceptor.async_accept([self = shared_from_this()](std::error_code ec, tcp::socket socket) {
            if (ec) {
                if (ec != asio::error::operation_aborted) Debug::LogError("accept failed: " + ec.message());
                return;
            }
            std::error_code peerError;
            const tcp::endpoint peer = socket.remote_endpoint(peerError);
            if (peerError || !self->Allowed(peer)) {
                Debug::LogWarning("TCP client refused: peer not allowed");
                socket.close(peerError);
            } else {
                std::ostringstream key;
                key << peer;
                self->Connected(std::move(socket), key.str());
            }
            self->Accept();
        });
    }

    void Connected(tcp::socket socket, std::string key) {
        auto client = std::make_shared<Client>(std::move(socket), key, settings.maxFrameBytes);
        {
            std::lock_guard lock(mutex);
            if (clients.size() >= settings.maxClients) {
                Debug::LogWarning("TCP client refused: too many clients");
                std::error_code ignored;
                client->socket.close(ignored);
                return;
            }
            clients[key] = client;
        }
        Debug::Log(Fmt("TCP client {0} has connected.", key));
        Read(client);
    }

    void Drop(const std::shared_ptr<Client>& client) {
        {
            std::lock_guard lock(mutex);
            auto it = clients.find(client->endpoint);
            if (it == clients.end() || it->second != client) return;
            clients.erase(it);
        }
        std::error_code ignored;
        client->socket.close(ignored);
        Debug::Log(Fmt("TCP client {0} has disconnected.", client->endpoint));
    }

    void Read(std::shared_ptr<Client> client) {
        client->socket.async_read_some(asio::buffer(client->buffer), [self = shared_from_this(), client](
                                                                         std::error_code ec, std::size_t n) {
            if (ec || n == 0) {
                if (ec && ec != asio::error::eof && ec != asio::error::operation_aborted)
                    Debug::LogWarning("TCP client read failed: " + ec.message());
                self->Drop(client);
                return;
            }
            FrameFilter::Result result;
            {
                std::lock_guard lock(client->filterMutex);
                result = client->filter.Input(client->buffer.data(), n);
            }
            if (result != FrameFilter::Result::Ok) {
                Debug::LogError(result == FrameFilter::Result::NegativeLength
                                    ? "Frame with a negative length; closing " + client->endpoint
                                    : "Frame longer than allowed; closing " + client->endpoint);
                self->Drop(client);
                return;
            }
            Debug::Log("Client : " + client->endpoint + " --> " + std::to_string(n));
            {
                std::lock_guard lock(self->mutex);
                if (std::find(self->inbox.begin(), self->inbox.end(), client->endpoint) == self->inbox.end())
                    self->inbox.push_back(client->endpoint);
            }
            self->Read(client);
        });
    }

    void Write(const std::shared_ptr<Client>& client) {
        asio::async_write(client->socket, asio::buffer(client->outgoing.front()),
                          [self = shared_from_this(), client](std::error_code ec, std::size_t) {
                              if (ec) {
                                  Debug::LogWarning("TCP client send failed: " + ec.message());
                                  client->outgoing.clear();
                                  return;
                              }
                              client->outgoing.pop_front();
                              if (!client->outgoing.empty()) self->Write(client);
                          });
    }

    bool Bind(int p) {
        std::error_code ec;
        const tcp::endpoint at(asio::ip::make_address(settings.listenAddress),
                               static_cast<unsigned short>(p));
        acceptor.open(at.protocol(), ec);
        if (!ec) acceptor.bind(at, ec);
        if (!ec) acceptor.listen(10, ec);
        if (ec) {
            acceptor.close();
            Debug::Log(Fmt("Tcp server bind to port {0} Failed!", std::to_string(p)));
            Debug::Log("--- Failed Trace Begin ---");
            Debug::LogError(ec.message());
            Debug::Log("--- Failed Trace End ---");
            return false;
        }
        port = acceptor.local_endpoint().port();
        return true;
    }
};

SocketServer::SocketServer(ServerSettings settings) : m_impl(std::make_shared<Impl>(std::move(settings))) {}

SocketServer::~SocketServer() {
    Stop();
}

int SocketServer::Start() {
    Impl& s = *m_impl;
    const int count = s.settings.firstPort == 0 ? 1 : s.settings.portCount;
    for (int i = 0; i < count; ++i) {
        Debug::Log("start server");
        if (!s.Bind(s.settings.firstPort == 0 ? 0 : s.settings.firstPort + i)) continue;
        Debug::Log(Fmt("Tcp server started and listening at {0}", std::to_string(s.port)));
        s.Accept();
        s.thread = std::thread([impl = m_impl] { impl->io.run(); });
        return s.port;
    }
    std::string line =
        Fmt("Unable to find an unused port from {0} to {1}", std::to_string(s.settings.firstPort));
    line.replace(line.find("{1}"), 3, std::to_string(s.settings.firstPort + s.settings.portCount - 1));
    Debug::LogError(line);
    return 0;
}

void SocketServer::Stop() {
    Impl& s = *m_impl;
    if (!s.thread.joinable()) return;
    // Closing on the I/O thread aborts every pending operation; the thread then runs out of work
    // and its handlers, which keep the server alive, are all gone.
    asio::post(s.io, [impl = m_impl] {
        std::error_code ignored;
        impl->acceptor.close(ignored);
        std::lock_guard lock(impl->mutex);
        for (auto& [key, client] : impl->clients) client->socket.close(ignored);
        impl->clients.clear();
        impl->inbox.clear();
    });
    s.thread.join();
}

int SocketServer::Port() const {
    return m_impl->port;
}

std::vector<InboxMessage> SocketServer::TakeInbox(std::size_t budget) {
    Impl& s = *m_impl;
    std::vector<InboxMessage> out;
    std::lock_guard lock(s.mutex);
    std::deque<std::string> keep;
    while (!s.inbox.empty()) {
        std::string key = std::move(s.inbox.front());
        s.inbox.pop_front();
        auto it = s.clients.find(key);
        if (it == s.clients.end()) continue;
        std::vector<std::string> texts;
        bool left;
        {
            std::lock_guard clientLock(it->second->filterMutex);
            texts = it->second->filter.TakeMessages(budget - out.size());
            left = it->second->filter.MessageCount() > 0;
        }
        for (auto& t : texts) out.push_back({key, std::move(t)});
        if (left) keep.push_back(key);
        if (out.size() >= budget) break;
    }
    // Clients not reached this time go first, so one that keeps sending cannot starve the others.
    for (auto& k : keep) s.inbox.push_back(std::move(k));
    return out;
}

void SocketServer::Send(const std::string& client, std::string frame) {
    asio::post(m_impl->io, [impl = m_impl, client, frame = std::move(frame)]() mutable {
        std::shared_ptr<Client> c;
        {
            std::lock_guard lock(impl->mutex);
            auto it = impl->clients.find(client);
            if (it == impl->clients.end()) return;
            c = it->second;
        }
        c->outgoing.push_back(std::move(frame));
        if (c->outgoing.size() == 1) impl->Write(c);
    });
}

std::size_t SocketServer::ClientCount() const {
    std::lock_guard lock(m_impl->mutex);
    return m_impl->clients.size();
}

}  // namespace Tools::Automation
