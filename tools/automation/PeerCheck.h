#pragma once
// Who owns the other end of a loopback connection. Both sockets live on this machine, so the
// kernel's socket tables (/proc/net/tcp and tcp6 on Linux) name the owner of the peer's socket:
// the line whose local end is the peer's endpoint and whose remote end is ours.
#include <string>
#include <string_view>
#include <vector>

#include "net/Asio.h"

namespace Tools::Automation {

enum class PeerOwner { NotThisSocket, SameUser, OtherUser };

// One line of a socket table. Header and malformed lines are NotThisSocket.
PeerOwner JudgeSocketLine(std::string_view line, const asio::ip::tcp::endpoint& peer,
                          const asio::ip::tcp::endpoint& local, unsigned uid);

// Over whole tables: true only when the peer's socket is found and owned by uid. A peer found in
// no table (a table missing, another system) is refused, as the owner cannot be told.
bool PeerOwnedBy(const std::vector<std::string>& tables, const asio::ip::tcp::endpoint& peer,
                 const asio::ip::tcp::endpoint& local, unsigned uid);

// The effective user of this process.
unsigned CurrentUser();

}  // namespace Tools::Automation
