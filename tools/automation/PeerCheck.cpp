/*
 * Decides whether a loopback peer belongs to a given user by searching the kernel's socket tables.
 * PeerOwnedBy reads the tables line by line and JudgeSocketLine splits each line, parses its two
 * endpoints and compares them with the connection. The first line that matches settles the answer,
 * and whatever cannot be parsed or found counts against the peer.
 */
#include "tools/automation/PeerCheck.h"

#include <unistd.h>

#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <optional>

namespace Tools::Automation {

namespace {

using asio::ip::address;

std::optional<std::uint32_t> Hex32(std::string_view text) {
    std::uint32_t value = 0;
    if (text.size() != 8) return std::nullopt;
    // from_chars stops at the first character that is no hex digit and still reports success, so
    // the end pointer is checked too: "12G45678" would otherwise pass as 0x12.
    auto r = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

// The kernel prints each 32-bit word of the address as the number its bytes make in this
// machine's order, and the port as a plain number: "0100007F:1389" is 127.0.0.1:5001 here.
std::optional<asio::ip::tcp::endpoint> Endpoint(std::string_view text) {
    // The addresses are printed without colons, IPv6 ones included, so the first colon is the one
    // before the port.
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos || text.size() - colon - 1 != 4) return std::nullopt;
    const std::string_view hex = text.substr(0, colon), portHex = text.substr(colon + 1);
    unsigned port = 0;
    auto r = std::from_chars(portHex.data(), portHex.data() + 4, port, 16);
    if (r.ec != std::errc() || r.ptr != portHex.data() + 4) return std::nullopt;
    address addr;
    if (hex.size() == 8) {
        auto word = Hex32(hex);
        if (!word) return std::nullopt;
        asio::ip::address_v4::bytes_type bytes;
        // Copying the number back into memory restores the address bytes in network order:
        // 0x0100007F on a little-endian machine is stored as 7F 00 00 01.
        std::memcpy(bytes.data(), &*word, 4);
        addr = asio::ip::address_v4(bytes);
    } else if (hex.size() == 32) {
        asio::ip::address_v6::bytes_type bytes;
        for (int i = 0; i < 4; ++i) {
            auto word = Hex32(hex.substr(static_cast<std::size_t>(i) * 8, 8));
            if (!word) return std::nullopt;
            std::memcpy(bytes.data() + i * 4, &*word, 4);
        }
        addr = asio::ip::address_v6(bytes);
    } else {
        return std::nullopt;
    }
    return asio::ip::tcp::endpoint(addr, static_cast<unsigned short>(port));
}

// A v4 peer reached through a dual-stack socket shows as ::ffff:a.b.c.d on one side only.
address Plain(const address& a) {
    if (a.is_v6() && a.to_v6().is_v4_mapped())
        return asio::ip::make_address_v4(asio::ip::v4_mapped, a.to_v6());
    return a;
}

bool Same(const asio::ip::tcp::endpoint& a, const asio::ip::tcp::endpoint& b) {
    return a.port() == b.port() && Plain(a.address()) == Plain(b.address());
}

std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
        const std::size_t start = at;
        while (at < line.size() && line[at] != ' ' && line[at] != '\t' && line[at] != '\n') ++at;
        // Runs of blanks pad the columns; they are skipped above, and blanks at the end of the
        // line yield no empty field.
        if (at > start) out.push_back(line.substr(start, at - start));
        if (at < line.size() && line[at] == '\n') break;
    }
    return out;
}

}  // namespace

PeerOwner JudgeSocketLine(std::string_view line, const asio::ip::tcp::endpoint& peer,
                          const asio::ip::tcp::endpoint& local, unsigned uid) {
    // "sl local_address rem_address st tx:rx tr:when retrnsmt uid ..."
    const std::vector<std::string_view> f = Fields(line);
    if (f.size() < 8) return PeerOwner::NotThisSocket;
    const auto ours = Endpoint(f[1]), theirs = Endpoint(f[2]);
    // A loopback connection has two lines, one for each socket. Matching the line's local end with
    // the peer picks the peer's line; our own has the ends the other way round.
    if (!ours || !theirs || !Same(*ours, peer) || !Same(*theirs, local)) return PeerOwner::NotThisSocket;
    unsigned owner = 0;
    auto r = std::from_chars(f[7].data(), f[7].data() + f[7].size(), owner);
    // The line is the right one but its owner is unreadable, so the peer is refused instead of the
    // search going on.
    if (r.ec != std::errc() || r.ptr != f[7].data() + f[7].size()) return PeerOwner::OtherUser;
    return owner == uid ? PeerOwner::SameUser : PeerOwner::OtherUser;
}

bool PeerOwnedBy(const std::vector<std::string>& tables, const asio::ip::tcp::endpoint& peer,
                 const asio::ip::tcp::endpoint& local, unsigned uid) {
    for (const std::string& table : tables) {
        std::ifstream in(table);
        std::string line;
        // A table that cannot be opened gives no lines, and the next one is tried.
        while (std::getline(in, line)) {
            const PeerOwner verdict = JudgeSocketLine(line, peer, local, uid);
            if (verdict != PeerOwner::NotThisSocket) return verdict == PeerOwner::SameUser;
        }
    }
    return false;
}

unsigned CurrentUser() {
    return static_cast<unsigned>(::geteuid());
}

}  // namespace Tools::Automation
