#pragma once
#include <atomic>
#include <string>

#include "engine/runtime/Application.h"

namespace Orvane::Network {

class Session;

enum class ADDRESSFAM { IPv4 = 0, IPv6 = 1 };

// The owner of all sessions: every session made once the manager is set up registers itself here,
// and Tick updates them all once per frame on the main thread. The one-time set-up also fills the
// message-id registry, so it is complete before any session sends or receives.
class NetworkManager {
public:
    // Set by the scripts, never sampled by the host. Any thread.
    static inline std::atomic<OrlaxEngine::NetworkReachability> Reachability{
        OrlaxEngine::NetworkReachability::NotReachable};
    // Reachability is the carrier's data network, as of the last tick. Any thread.
    static inline std::atomic<bool> IsCarrierDataNetwork{false};

    // Runs the one-time set-up unless it ran, and makes the manager the place where the sessions
    // made from now on register. Every other member runs it first.
    static void SetUp();

    // Called from the session's constructor and destructor; main thread.
    static void RegisterSession(Session& session);
    static void UnregisterSession(Session& session);

    // Main thread, once per frame: UpdateReachability, then Update of every session in order of
    // construction. A session that raises ends the tick: the sessions after it wait a frame.
    static void Tick();
    static void UpdateReachability();
    // True exactly when Reachability is NotReachable, the sense the scripts were written against:
    // true says nothing about a network being there.
    static bool isNetworkReachable();
    // Closes every session's socket at once, without events.
    static void OnApplicationQuit();

    // Drops every "http://" and "https://" and resolves the rest as a host name, blocking; the
    // first address, or empty when there is none. A failing look-up raises asio::system_error.
    static std::string GetIPByDomain(std::string domain);
    // The last IPv4 address of the device's interfaces, in the order they are listed; empty when none.
    static std::string GetIP();

private:
    static std::string GetLocalIP(ADDRESSFAM family);
};

namespace detail {
// Listed before the session base of a session kind, so the network manager is set up, and is the
// registry, before the session itself is made.
struct NetworkManagerFirst {
    NetworkManagerFirst() { NetworkManager::SetUp(); }
};
}  // namespace detail

}  // namespace Orvane::Network
