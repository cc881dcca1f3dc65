#pragma once
// Helpers for the tests of the glue: raw DEFLATE compression and a recording session that
// registers with the network manager.
#include <zlib.h>

#include <stdexcept>

#include "net/NetworkManager.h"
#include "testing/net/SessionSupport.h"

namespace NetTest {

// Raw DEFLATE (no zlib header or trailer) of the bytes.
inline Bytes Deflate(const Bytes& plain, int level = Z_DEFAULT_COMPRESSION) {
    z_stream zs{};
    if (deflateInit2(&zs, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        throw std::runtime_error("deflateInit2");
    }
    Bytes out(deflateBound(&zs, static_cast<uLong>(plain.size())));
    zs.next_in = const_cast<Bytef*>(plain.data());
    zs.avail_in = static_cast<uInt>(plain.size());
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    const int rc = deflate(&zs, Z_FINISH);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    if (rc != Z_STREAM_END) {
        throw std::runtime_error("deflate");
    }
    return out;
}

// Connects the session to the server and updates it until it is connected.
inline PeerConnection ConnectedPeer(Orvane::Network::Session& session, const LoopbackServer& server) {
    session.Connect(server.Address(), server.Port());
    PeerConnection peer = server.Accept();
    if (!PumpUntil(session, [&] { return session.IsConnected(); })) {
        throw std::runtime_error("the session did not connect");
    }
    return peer;
}

struct ManagedTcp : private Orvane::Network::detail::NetworkManagerFirst, public TcpBase {};
using ManagedSession = RecordingSession<ManagedTcp>;

}  // namespace NetTest
