#pragma once
// The interface walk behind NetworkManager::GetIP, apart from the system's list so that a test
// can give it one of its own.
#include <ifaddrs.h>

#include <string>

namespace Orvane::Network::detail {

// The text form of the last address of `family` (AF_INET, AF_INET6) met walking `list` (the
// interfaces and their addresses in order); empty when there is none.
std::string LastAddressOf(const ifaddrs* list, int family);

}  // namespace Orvane::Network::detail
