// The network manager: the registry filled once by its set-up, reachability, the per-frame tick
// over every registered session, quitting, and the address helpers.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>

#include <asio/ip/address.hpp>
#include <deque>
#include <system_error>

#include "engine/runtime/Debug.h"
#include "net/LuaThriftSession.h"
#include "net/NetworkManager.h"
#include "net/detail/LocalAddress.h"
#include "protocol/ThriftMapping.h"
#include "protocol/msg/shared.h"
#include "protocol/msg/system.h"
#include "testing/net/GlueSupport.h"

namespace {

using namespace NetTest;
using OrlaxEngine::NetworkReachability;
using Orvane::Network::LuaThriftSession;
using Orvane::Network::NetworkManager;
using Orvane::Network::Thrift::ThriftMapping;

// SetUp runs twice on purpose: registering a known type or id again raises, as the two throws
// below show, so the second call must leave the filled registry alone.
TEST(NetworkManagerTest, SetUpFillsTheRegistryOnceAndDuplicatesRaise) {
    NetworkManager::SetUp();
    NetworkManager::SetUp();
    EXPECT_EQ(ThriftMapping::Count(), 494u);
    // The type half of the duplicate check: the id 123456 is free, but SCPingMsg already stands
    // under 261.
    EXPECT_THROW(ThriftMapping::RegisterMsg<orvane::msg::thrift::SCPingMsg>(123456), std::invalid_argument);
    // The id half: TIntPair is new to the registry, but 261 is taken.
    EXPECT_THROW(ThriftMapping::RegisterMsg<orvane::msg::thrift::TIntPair>(261), std::invalid_argument);
    EXPECT_EQ(ThriftMapping::GetMsgID(orvane::msg::thrift::TIntPair()), -1);  // records have no id
    // A refused registration must leave nothing behind: 123456 still has no factory, and below 261
    // still makes the message it made before.
    EXPECT_EQ(ThriftMapping::MsgFactory(123456), nullptr);
    EXPECT_STREQ(ThriftMapping::MsgFactory(261)->ClassName(), "SCPingMsg");
    EXPECT_EQ(ThriftMapping::GetMsgID(orvane::msg::thrift::SCPingMsg()), 261);
}

// Reachability and the flags derived from it are static, so the first check holds only while no
// earlier test in the process has set a network and ticked. The last case leaves Reachability at
// NotReachable for the tests that follow.
TEST(NetworkManagerTest, ReachabilityIsCopiedAtTheTick) {
    EXPECT_TRUE(NetworkManager::isNetworkReachable());  // the initial value, with no network known
    const struct {
        NetworkReachability set;
        bool carrier;
        bool reachable;
    } cases[] = {
        {NetworkReachability::ReachableViaCarrierDataNetwork, true, false},
        {NetworkReachability::ReachableViaLocalAreaNetwork, false, false},
        {NetworkReachability::ReachableViaCarrierDataNetwork, true, false},
        {NetworkReachability::NotReachable, false, true},
    };
    for (const auto& c : cases) {
        // Taken before the assignment, to show that setting Reachability alone changes nothing. In
        // the second case the flag is still true from the first one after the assignment, and
        // turns false only at the tick.
        const bool before = NetworkManager::IsCarrierDataNetwork;
        NetworkManager::Reachability = c.set;
        EXPECT_EQ(NetworkManager::IsCarrierDataNetwork, before);
        NetworkManager::Tick();
        EXPECT_EQ(NetworkManager::IsCarrierDataNetwork, c.carrier) << static_cast<int>(c.set);
        EXPECT_EQ(NetworkManager::isNetworkReachable(), c.reachable) << static_cast<int>(c.set);
    }
}

TEST(NetworkManagerTest, TickStopsAtTheFirstSessionThatRaises) {
    OrlaxEngine::Debug::SetEcho(false);
    // The listener is opened only to learn a port number; once it is closed nobody accepts there,
    // so the connect below is refused.
    LoopbackServer closed;
    const int refusedPort = closed.Port();
    closed.Close();

    // Declaration order matters: `failing` has to stand before `later` in the manager's list, or
    // its failure could not keep `later` from being updated.
    ManagedSession failing;
    { ManagedSession gone; }  // destroyed sessions leave the list
    ManagedSession later;
    NetworkManager::Tick();  // every session has been updated once before the failure can be parked
    failing.Connect("127.0.0.1", refusedPort);

    std::exception_ptr raised;
    int laterUpdates = 0;
    // Bounds the wait, so that a failure that never surfaces ends in the assertion below and not
    // in an endless loop.
    const auto deadline = std::chrono::steady_clock::now() + kDeadline;
    while (!raised && std::chrono::steady_clock::now() < deadline) {
        // Read anew before each tick, so after the loop it holds the count from just before the
        // tick that raised. Read after the tick, it could not tell whether that tick had reached
        // `later`.
        laterUpdates = later.In().updates;
        try {
            NetworkManager::Tick();
        } catch (const Orvane::Network::SocketErrorException&) {
            // The exception_ptr keeps the exception alive past the handler and also ends the loop.
            raised = std::current_exception();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_NE(raised, nullptr);
    EXPECT_EQ(later.In().updates, laterUpdates);  // not updated in the frame that raised
    EXPECT_GT(failing.In().updates, 0);
    // The failure is raised once: this tick passes `failing` without throwing and reaches `later`
    // again, hence exactly one more update.
    NetworkManager::Tick();
    EXPECT_EQ(later.In().updates, laterUpdates + 1);
    // Raising the error does not move the session out of its connecting state, so the test ends
    // the attempt itself.
    EXPECT_TRUE(failing.IsConnecting());
    failing.Disconnect();
    OrlaxEngine::Debug::SetEcho(true);
}

TEST(NetworkManagerTest, QuitClosesEverySocketAtOnce) {
    LoopbackServer server;
    LuaThriftSession first;
    LuaThriftSession second;
    // Declared after the sessions and so destroyed before them; the peers are still open when
    // their ends are read below.
    std::vector<PeerConnection> peers;
    for (LuaThriftSession* session : {&first, &second}) {
        peers.push_back(ConnectedPeer(*session, server));
    }
    NetworkManager::OnApplicationQuit();
    for (const PeerConnection& peer : peers) {
        // The peer must see a reset, not the orderly end of stream that a plain close would give.
        EXPECT_EQ(peer.WaitEnd(), ECONNRESET);
    }
    EXPECT_TRUE(first.IsConnected());  // no state change and no events
}

TEST(NetworkManagerTest, AddressHelpers) {
    // The scheme prefix has to be dropped before the lookup, so the three spellings give the same
    // host. Either loopback family is accepted, because the resolver's order depends on the
    // machine.
    for (const char* domain : {"localhost", "https://localhost", "http://localhost"}) {
        const std::string ip = NetworkManager::GetIPByDomain(domain);
        EXPECT_TRUE(ip == "127.0.0.1" || ip == "::1") << domain << " -> " << ip;
    }
    // A numeric host needs no name server (a failing name would ask one: tests stay off the network).
    EXPECT_EQ(NetworkManager::GetIPByDomain("https://127.0.0.1"), "127.0.0.1");

    // The address depends on the machine, so only its form is checked. An empty result would fail
    // too, as it does not parse.
    const std::string local = NetworkManager::GetIP();
    std::error_code error;
    const auto address = asio::ip::make_address(local, error);
    EXPECT_FALSE(error) << local;
    EXPECT_TRUE(address.is_v4()) << local;
}

// GetIP's walk: interfaces and their addresses in list order, the last one of the family wins;
// entries without an address or of another family are passed over.
TEST(NetworkManagerTest, TheLastAddressOfTheFamilyInTheInterfaceListWins) {
    struct Entry {
        const char* name;
        int family;  // 0: no address
        const char* address;
    };
    // Builds by hand the kind of linked list getifaddrs returns, so the walk can be tested without
    // the machine's own interfaces.
    const auto walk = [](std::initializer_list<Entry> entries, int family) {
        // The nodes keep pointers into this storage. A deque leaves its elements in place when it
        // grows at the end, where a vector could move them and leave ifa_addr dangling.
        std::deque<sockaddr_storage> storage;
        std::vector<ifaddrs> list(entries.size());
        std::size_t i = 0;
        for (const Entry& e : entries) {
            ifaddrs& node = list[i];
            node = ifaddrs{};
            node.ifa_name = const_cast<char*>(e.name);
            // With family 0 the node keeps the null ifa_addr it was cleared to, like an interface
            // that has no address.
            if (e.family != 0) {
                sockaddr_storage& a = storage.emplace_back();
                a = sockaddr_storage{};
                a.ss_family = static_cast<sa_family_t>(e.family);
                // Other families, such as AF_PACKET, get only ss_family set; their null address
                // text must not reach inet_pton.
                if (e.family == AF_INET)
                    inet_pton(AF_INET, e.address, &reinterpret_cast<sockaddr_in&>(a).sin_addr);
                else if (e.family == AF_INET6)
                    inet_pton(AF_INET6, e.address, &reinterpret_cast<sockaddr_in6&>(a).sin6_addr);
                node.ifa_addr = reinterpret_cast<sockaddr*>(&a);
            }
            // Advances i and links in one step: with two entries the first sees 1 < 2 and points
            // to list[1], the second sees 2 and ends the list with null.
            node.ifa_next = ++i < list.size() ? &list[i] : nullptr;
        }
        return Orvane::Network::detail::LastAddressOf(list.empty() ? nullptr : list.data(), family);
    };
    const std::initializer_list<Entry> device = {
        {"lo", AF_INET, "127.0.0.1"},   {"eth0", AF_INET, "10.1.2.3"}, {"eth0", AF_INET6, "fd00::5"},
        {"eth0", AF_INET, "10.1.2.4"},  {"tun0", 0, nullptr},          {"wlan0", AF_INET, "192.168.4.9"},
        {"wlan0", AF_INET6, "fd00::9"}, {"wlan0", AF_PACKET, nullptr},
    };
    EXPECT_EQ(walk(device, AF_INET), "192.168.4.9");
    EXPECT_EQ(walk(device, AF_INET6), "fd00::9");
    // Loopback is not skipped: it is the result when no later IPv4 address follows.
    EXPECT_EQ(walk({{"lo", AF_INET, "127.0.0.1"}, {"eth0", AF_INET6, "fd00::1"}}, AF_INET), "127.0.0.1");
    EXPECT_EQ(walk({{"eth0", AF_INET6, "fd00::1"}, {"tun0", 0, nullptr}}, AF_INET), "");
    EXPECT_EQ(walk({}, AF_INET), "");
}

}  // namespace
