/*
 * Exchanges framed messages with TCP clients on one I/O thread while the main thread polls. Bytes
 * read from a socket go into the client's filter and its key into the inbox; TakeNext hands out
 * one message at a time, and Send posts replies back to the I/O thread, which writes them in turn.
 * One mutex guards the client table and the inbox, another each filter; where both are held, the
 * filter's is taken second. The table changes only on the I/O thread. A sweep timer closes idle
 * and stalled clients until Stop ends everything and joins the thread.
 */
#include "tools/automation/SocketServer.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <deque>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

#include "engine/runtime/Debug.h"
#include "net/Asio.h"
// after the configuration above
#include <asio/steady_timer.hpp>
#include <asio/write.hpp>

#include "tools/automation/Framing.h"
#include "tools/automation/PeerCheck.h"

namespace Tools::Automation {

using asio::ip::tcp;
using OrlaxEngine::Debug;
using Steady = std::chrono::steady_clock;

namespace {
std::string Fmt(std::string_view pattern, const std::string& value) {
    // Only the first {0} is replaced. Other placeholders stay, and Start fills its {1} in a second
    // step.
    std::string out(pattern);
    if (auto at = out.find("{0}"); at != std::string::npos) out.replace(at, 3, value);
    return out;
}

// The error reply a closed client gets last; `why` is plain ASCII without quotes.
std::string Notice(const std::string& why) {
    return R"({"jsonrpc":"2.0","id":null,"error":{"code":1,"message":")" + why + "\"}}";
}

std::string Ms(std::chrono::milliseconds ms) {
    return std::to_string(ms.count()) + " ms";
}
}  // namespace

// Pending handlers hold the client by shared pointer, so its socket, read buffer and queued frames
// outlive its removal from the table until the last operation has reported.
struct Client {
    Client(tcp::socket s, std::string key, std::size_t maxFrame)
        : socket(std::move(s)), endpoint(std::move(key)), filter(maxFrame) {}
    tcp::socket socket;
    std::string endpoint;
    std::array<std::uint8_t, 8192> buffer{};
    std::mutex filterMutex;  // the I/O thread frames, the main thread takes messages
    FrameFilter filter;
    // Raised by Send on the caller's thread and lowered on the I/O thread, hence atomic.
    std::atomic<std::size_t> outboxBytes{0};  // replies handed in and not yet written
    // I/O thread only.
    std::deque<std::string> outgoing;
    Steady::time_point lastActivity = Steady::now();
    std::optional<Steady::time_point> partialSince;  // first byte of the incomplete frame
    // Set by Expel and not cleared again: from then on input is discarded and new replies are not
    // queued.
    bool closing = false;
    Steady::time_point closeBy{};
};

struct SocketServer::Impl : std::enable_shared_from_this<SocketServer::Impl> {
    explicit Impl(ServerSettings s) : settings(std::move(s)), acceptor(io), sweep(io) {}

    ServerSettings settings;
    asio::io_context io;
    tcp::acceptor acceptor;
    asio::steady_timer sweep;
    std::thread thread;
    bool stopped = false;  // I/O thread only: handlers already queued when Stop ran start nothing new
    int port = 0;
    mutable std::mutex mutex;  // clients and inbox
    std::map<std::string, std::shared_ptr<Client>> clients;
    // Holds client keys, each at most once; the messages stay in the client's filter until taken.
    // A key can be listed while only part of a frame has arrived.
    std::deque<std::string> inbox;
    std::string served;                             // main thread: the client the frame stopped in
    std::vector<std::shared_ptr<Client>> expelled;  // I/O thread: closed, their last reply leaving

    // Compares the address as text and ignores the port, so an entry has to be spelled the way
    // Asio prints it. An empty list admits nobody.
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
            if (self->stopped) return;
            std::error_code peerError, localError;
            // The peer may already be gone, so the endpoints are asked for with error codes; an
            // exception here would escape the thread's function and end the process.
            const tcp::endpoint peer = socket.remote_endpoint(peerError);
            const tcp::endpoint local = socket.local_endpoint(localError);
            std::ostringstream key;
            key << peer;
            if (peerError || localError || !self->Allowed(peer)) {
                Debug::LogWarning("TCP client refused: peer not allowed");
                socket.close(peerError);
            } else if (self->settings.sameUserOnly &&
                       !PeerOwnedBy(self->settings.socketTables, peer, local, CurrentUser())) {
                Debug::LogWarning(
                    Fmt("TCP client {0} refused: its socket belongs to another user", key.str()));
                socket.close(peerError);
            } else {
                self->Connected(std::move(socket), key.str());
            }
            // One async_accept takes one connection. The next is started here after a refused
            // client as well as after an accepted one.
            self->Accept();
        });
    }

    // Not in the middle of anything: no request waiting or half-sent, no reply on its way.
    std::shared_ptr<Client> OldestIdle() {
        // The caller holds the server mutex, since the table and the inbox are read here. The
        // result is null when no client qualifies.
        std::shared_ptr<Client> oldest;
        for (auto& [key, client] : clients) {
            if (std::find(inbox.begin(), inbox.end(), key) != inbox.end()) continue;
            if (client->outboxBytes > 0 || !client->outgoing.empty()) continue;
            {
                std::lock_guard clientLock(client->filterMutex);
                if (client->filter.Bytes() > 0) continue;
            }
            if (!oldest || client->lastActivity < oldest->lastActivity) oldest = client;
        }
        return oldest;
    }

    void Connected(tcp::socket socket, std::string key) {
        auto client = std::make_shared<Client>(std::move(socket), key, settings.maxFrameBytes);
        std::shared_ptr<Client> room;
        {
            std::lock_guard lock(mutex);
            // OldestIdle is asked only when the table is full. If it finds nobody, the newcomer is
            // turned away and the existing clients stay.
            if (clients.size() >= settings.maxClients && !(room = OldestIdle())) {
                Debug::LogWarning("TCP client refused: too many clients");
                std::error_code ignored;
                client->socket.close(ignored);
                return;
            }
        }
        // Expel locks the mutex itself through Remove, so it has to wait until the block above has
        // released it. The freed place cannot be taken in between, as entries are added on this
        // thread alone.
        if (room) Expel(room, "closed to make room for a new client");
        {
            std::lock_guard lock(mutex);
            clients[key] = client;
        }
        Debug::Log(Fmt("TCP client {0} has connected.", key));
        Read(client);
    }

    // Takes the client out of the table and the inbox under one lock, so the main thread does not
    // meet a key whose client is gone. The pointer comparison protects a newer connection that
    // reuses the same address and port. False means the client was already removed, which makes a
    // second Drop or Expel do nothing.
    bool Remove(const std::shared_ptr<Client>& client) {
        std::lock_guard lock(mutex);
        auto it = clients.find(client->endpoint);
        if (it == clients.end() || it->second != client) return false;
        clients.erase(it);
        inbox.erase(std::remove(inbox.begin(), inbox.end(), client->endpoint), inbox.end());
        return true;
    }

    // Closes at once and without a notice, for a connection that ended or failed or whose frames
    // can no longer be told apart.
    void Drop(const std::shared_ptr<Client>& client) {
        if (!Remove(client)) return;
        std::error_code ignored;
        client->socket.close(ignored);
        Debug::Log(Fmt("TCP client {0} has disconnected.", client->endpoint));
    }

    // Out of the table at once; the reply being written finishes, the notice follows, then our
    // side of the connection ends. What the client still sends is read and dropped until it
    // closes too (closing with unread data would reset the connection and could lose the
    // notice), or until the frame time has passed.
    void Expel(const std::shared_ptr<Client>& client, const std::string& why) {
        if (!Remove(client)) return;
        Debug::LogWarning(Fmt("TCP client {0} closed: ", client->endpoint) + why);
        client->closing = true;
        // The front frame may be half written and its memory is in use by that write, so it has to
        // stay; the replies behind it are discarded. Of three queued frames one remains, and the
        // notice becomes the second.
        if (client->outgoing.size() > 1) client->outgoing.resize(1);
        client->outgoing.push_back(EncodeFrame(Notice(why)));
        client->closeBy = Steady::now() + settings.frameTimeout;
        expelled.push_back(client);
        // A single entry is the notice itself, so no write is running and one must be started.
        // Otherwise the handler of the running write goes on to the notice.
        if (client->outgoing.size() == 1) Write(client);
    }

    // Can run twice for one client: when the sweep closes the socket, the pending read fails and
    // its handler comes here again. The errors are ignored and the erase then finds nothing.
    void Finish(const std::shared_ptr<Client>& client) {
        std::error_code ignored;
        client->socket.shutdown(tcp::socket::shutdown_both, ignored);
        client->socket.close(ignored);
        expelled.erase(std::remove(expelled.begin(), expelled.end(), client), expelled.end());
    }

    // Keeps one read pending per client. Each path of the handler that leaves the connection open
    // must start the next read, or the client's input and its closing would go unnoticed.
    void Read(std::shared_ptr<Client> client) {
        client->socket.async_read_some(asio::buffer(client->buffer), [self = shared_from_this(), client](
                                                                         std::error_code ec, std::size_t n) {
            if (client->closing) {
                if (ec || n == 0)
                    self->Finish(client);
                else
                    self->Read(client);
                return;
            }
            if (ec || n == 0) {
                if (ec && ec != asio::error::eof && ec != asio::error::operation_aborted)
                    Debug::LogWarning("TCP client read failed: " + ec.message());
                self->Drop(client);
                return;
            }
            const auto now = Steady::now();
            client->lastActivity = now;
            FrameFilter::Result result;
            std::size_t held, pending;
            bool framed;
            {
                std::lock_guard lock(client->filterMutex);
                // One read can complete several frames or none, so the counts before and after are
                // compared.
                const std::size_t before = client->filter.MessageCount();
                result = client->filter.Input(client->buffer.data(), n);
                framed = client->filter.MessageCount() != before;
                held = client->filter.Bytes();
                pending = client->filter.PendingBytes();
            }
            if (result != FrameFilter::Result::Ok) {
                Debug::LogError(result == FrameFilter::Result::NegativeLength
                                    ? "Frame with a negative length; closing " + client->endpoint
                                    : "Frame longer than allowed; closing " + client->endpoint);
                self->Drop(client);
                return;
            }
            // A frame completed in this read means the incomplete one began in it too.
            if (pending == 0)
                client->partialSince.reset();
            else if (framed || !client->partialSince)
                client->partialSince = now;
            Debug::Log("Client : " + client->endpoint + " --> " + std::to_string(n));
            if (held > self->settings.maxInboxBytes) {
                self->Expel(client, "more than " + std::to_string(self->settings.maxInboxBytes) +
                                        " bytes of requests waiting");
                // This handler has used up the pending read. Without a new one, nothing would
                // drain the client's input or notice that it closed.
                self->Read(client);
                return;
            }
            {
                std::lock_guard lock(self->mutex);
                // Listed only after the filter has the data, so no message is overlooked: if
                // TakeNext has just removed the key, it is put back here. If TakeNext already took
                // the message, the key is listed for nothing and TakeNext skips it.
                if (std::find(self->inbox.begin(), self->inbox.end(), client->endpoint) == self->inbox.end())
                    self->inbox.push_back(client->endpoint);
            }
            self->Read(client);
        });
    }

    // One write runs per client at a time: it is started when the queue has just gained its only
    // entry, and the handler carries on with the rest. The buffer points into the front string,
    // which a deque leaves in place on push_back, so the string must not be popped before the
    // handler runs.
    void Write(const std::shared_ptr<Client>& client) {
        asio::async_write(client->socket, asio::buffer(client->outgoing.front()),
                          [self = shared_from_this(), client](std::error_code ec, std::size_t) {
                              if (ec) {
                                  if (!client->closing) {
                                      if (ec != asio::error::operation_aborted)
                                          Debug::LogWarning("TCP client send failed: " + ec.message());
                                      // These frames will not be sent, so their bytes come off the
                                      // count. A closing client is left out, because its notice
                                      // was never counted.
                                      for (const std::string& f : client->outgoing)
                                          client->outboxBytes -= f.size();
                                  }
                                  client->outgoing.clear();
                                  if (client->closing) self->Finish(client);
                                  return;
                              }
                              // On a closing client the last entry is the notice, which has now
                              // gone out. Only the sending side ends here; the pending read goes
                              // on until the client closes or closeBy passes.
                              if (client->closing && client->outgoing.size() == 1) {
                                  std::error_code ignored;
                                  client->socket.shutdown(tcp::socket::shutdown_send, ignored);
                                  client->outgoing.clear();
                                  return;
                              }
                              if (!client->closing) client->outboxBytes -= client->outgoing.front().size();
                              client->lastActivity = Steady::now();
                              client->outgoing.pop_front();
                              if (!client->outgoing.empty()) self->Write(client);
                          });
    }

    std::chrono::milliseconds SweepInterval() const {
        // A quarter of the shorter timeout, so that a limit is overrun by roughly a quarter of it:
        // 2000 ms gives a sweep every 500 ms. Timeouts below 4 ms divide to 0 and are raised to 1
        // ms; long ones are looked at once a second.
        const auto shortest = std::min(settings.idleTimeout, settings.frameTimeout) / 4;
        return std::clamp(shortest, std::chrono::milliseconds(1), std::chrono::milliseconds(1000));
    }

    void Sweep() {
        sweep.expires_after(SweepInterval());
        sweep.async_wait([self = shared_from_this()](std::error_code ec) {
            if (ec || self->stopped) return;
            const auto now = Steady::now();
            // Copied first, because Expel locks the same mutex and erases from the table.
            std::vector<std::shared_ptr<Client>> all;
            {
                std::lock_guard lock(self->mutex);
                for (auto& [key, client] : self->clients) all.push_back(client);
            }
            const ServerSettings& s = self->settings;
            for (const auto& client : all) {
                // Measured from the first byte of the frame. Every read renews lastActivity, so a
                // client sending a byte now and then would never count as idle.
                if (client->partialSince && now - *client->partialSince >= s.frameTimeout)
                    self->Expel(client, "a frame left incomplete for " + Ms(s.frameTimeout));
                else if (now - client->lastActivity >= s.idleTimeout)
                    self->Expel(client, "idle for " + Ms(s.idleTimeout));
            }
            // Walks a copy, as Finish erases from the list.
            for (const auto& client : std::vector(self->expelled))
                if (now >= client->closeBy) self->Finish(client);
            self->Sweep();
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
            // Closed again so that the next port can be tried with a fresh open.
            acceptor.close();
            Debug::Log(Fmt("Tcp server bind to port {0} Failed!", std::to_string(p)));
            Debug::Log("--- Failed Trace Begin ---");
            Debug::LogError(ec.message());
            Debug::Log("--- Failed Trace End ---");
            return false;
        }
        // Asked of the socket, because for port 0 the system chooses the number.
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
    // With port 0 the system picks a free port and one try is enough. Otherwise the ports are
    // tried in turn: firstPort 5001 and portCount 3 give 5001, 5002 and 5003, up to the first that
    // binds.
    const int count = s.settings.firstPort == 0 ? 1 : s.settings.portCount;
    for (int i = 0; i < count; ++i) {
        Debug::Log("start server");
        if (!s.Bind(s.settings.firstPort == 0 ? 0 : s.settings.firstPort + i)) continue;
        Debug::Log(Fmt("Tcp server started and listening at {0}", std::to_string(s.port)));
        // The accept and the timer are started before the thread, since run() returns as soon as
        // no work is pending.
        s.Accept();
        s.Sweep();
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
    // Not started or already stopped, so the destructor can follow an explicit Stop.
    if (!s.thread.joinable()) return;
    // Closing on the I/O thread aborts every pending operation; the thread then runs out of work
    // and its handlers, which keep the server alive, are all gone.
    asio::post(s.io, [impl = m_impl] {
        std::error_code ignored;
        impl->stopped = true;
        impl->sweep.cancel();
        impl->acceptor.close(ignored);
        // Expelled clients are no longer in the table and have to be closed from their own list.
        for (auto& client : impl->expelled) client->socket.close(ignored);
        impl->expelled.clear();
        std::lock_guard lock(impl->mutex);
        for (auto& [key, client] : impl->clients) client->socket.close(ignored);
        impl->clients.clear();
        impl->inbox.clear();
    });
    s.thread.join();
}

int SocketServer::Port() const {
    // Set before the I/O thread starts and not changed by it, so no lock is needed; 0 until a port
    // is bound.
    return m_impl->port;
}

std::optional<InboxMessage> SocketServer::TakeNext() {
    Impl& s = *m_impl;
    std::lock_guard lock(s.mutex);
    while (!s.inbox.empty()) {
        const std::string key = s.inbox.front();
        auto it = s.clients.find(key);
        std::vector<std::string> texts;
        bool left = false;
        if (it != s.clients.end()) {
            std::lock_guard clientLock(it->second->filterMutex);
            texts = it->second->filter.TakeMessages(1);
            left = it->second->filter.MessageCount() > 0;
        }
        // A client leaves the inbox once its filter holds no further complete message, and its
        // next read lists it again. One with more stays in front, so its requests keep coming
        // until EndFrame moves it back.
        if (!left) {
            s.inbox.pop_front();
            s.served.clear();
        } else {
            s.served = key;
        }
        // Nothing taken means the key stood for an unfinished frame or for messages already handed
        // out; the loop tries the next client.
        if (!texts.empty()) return InboxMessage{key, std::move(texts.front())};
    }
    return std::nullopt;
}

void SocketServer::EndFrame() {
    Impl& s = *m_impl;
    std::lock_guard lock(s.mutex);
    // Gives the other clients their turn. With A and B listed and three requests from A, a budget
    // of 2 takes two of A's, and then A moves behind B, which is first in the next frame. The
    // front is compared again because the client may have been removed since.
    if (!s.served.empty() && !s.inbox.empty() && s.inbox.front() == s.served) {
        s.inbox.push_back(std::move(s.inbox.front()));
        s.inbox.pop_front();
    }
    s.served.clear();
}

// Returns fewer messages than the budget when the inbox runs dry. The frame is ended in either
// case, so callers of TakeNext must call EndFrame themselves.
std::vector<InboxMessage> SocketServer::TakeInbox(std::size_t budget) {
    std::vector<InboxMessage> out;
    while (out.size() < budget) {
        std::optional<InboxMessage> next = TakeNext();
        if (!next) break;
        out.push_back(std::move(*next));
    }
    EndFrame();
    return out;
}

void SocketServer::Send(const std::string& client, std::string frame) {
    Impl& s = *m_impl;
    std::shared_ptr<Client> c;
    {
        std::lock_guard lock(s.mutex);
        auto it = s.clients.find(client);
        // The client may have gone since its request was taken; the reply is then discarded.
        if (it == s.clients.end()) return;
        c = it->second;
    }
    const std::size_t n = frame.size();
    // The bytes are counted before the post, so replies still on their way to the I/O thread are
    // included. With a limit of 1000 and 900 outstanding, a frame of 100 is accepted, while one of
    // 101 is discarded and the client expelled.
    if (c->outboxBytes.fetch_add(n) + n > s.settings.maxOutboxBytes) {
        asio::post(s.io, [impl = m_impl, c] {
            impl->Expel(c, "more than " + std::to_string(impl->settings.maxOutboxBytes) +
                               " bytes of replies not taken");
        });
        return;
    }
    asio::post(s.io, [impl = m_impl, c, frame = std::move(frame)]() mutable {
        // Expel may have run between the post and this handler, and nothing may follow the notice.
        if (c->closing) return;
        c->outgoing.push_back(std::move(frame));
        if (c->outgoing.size() == 1) impl->Write(c);
    });
}

std::size_t SocketServer::ClientCount() const {
    // Expelled clients whose notice is still leaving are not included.
    std::lock_guard lock(m_impl->mutex);
    return m_impl->clients.size();
}

}  // namespace Tools::Automation
