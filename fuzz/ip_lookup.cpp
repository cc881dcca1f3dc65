// The IP lookup against a loopback server: the input is the echo service's reply, a NUL byte,
// then the country service's reply. Whatever the echo says must reach the country request as
// the "ip" of well-formed JSON, and a country reply that is JSON must be taken.
#include <atomic>
#include <chrono>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "EngineLoop.h"
#include "engine/objects/Zorvid.h"
#include "engine/runtime/RoutineScheduler.h"
#include "net/IPHelper.h"
#include "testing/http/TestHttpServer.h"

using Orvane::Network::IPHelper;
using namespace Orvane::Testing;

namespace {

// Shared between the fuzz loop, which sets the replies, and the server's route handlers, which
// serve them and store what was posted. Every access holds the lock.
struct Exchange {
    std::mutex lock;
    std::string echo, country;
    // Stays empty until a POST to "/info" arrives, so "no request" differs from a request with an
    // empty body.
    std::optional<std::string> posted;
};

TestHttpServer* g_server = nullptr;
Exchange* g_exchange = nullptr;

bool ValidUtf8(const std::string& text) {
    try {
        (void)nlohmann::json(text).dump();
        return true;
    } catch (const nlohmann::json::exception&) {
        return false;
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Quiet();
    g_server = new TestHttpServer();
    g_exchange = new Exchange();
    g_server->Route("GET", "/ip", [](const RecordedRequest&) {
        std::lock_guard hold(g_exchange->lock);
        return TestResponse{200, "text/plain", g_exchange->echo, {}};
    });
    g_server->Route("POST", "/info", [](const RecordedRequest& r) {
        std::lock_guard hold(g_exchange->lock);
        g_exchange->posted = r.body;
        return TestResponse{200, "application/json", g_exchange->country, {}};
    });
    IPHelper::GetIp = g_server->Url("/ip");
    IPHelper::Ip2Code = g_server->Url("/info");
    (void)fuzz::ThePlayer();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto [echoReply, countryReply] = fuzz::SplitAtNul(data, size);
    std::string echo(echoReply);
    const std::string country(countryReply);
    {
        std::lock_guard hold(g_exchange->lock);
        g_exchange->echo = echo;
        g_exchange->country = country;
        g_exchange->posted.reset();
    }
    // The count of "/ip" requests checked below must cover this input alone.
    g_server->ClearRequests();
    // These fields are static and outlive the component, so a result of the previous input could
    // otherwise pass for one of this input.
    IPHelper::currentIp.clear();
    IPHelper::requestText.clear();
    IPHelper::iSOCode.clear();

    OrlaxEngine::Zorvid* go = OrlaxEngine::Zorvid::Create("ip");
    go->AddComponent<IPHelper>();
    // The lookup is over once the player runs no routine (the helper's are the only ones).
    fuzz::Check(fuzz::StepUntil([] { return fuzz::ThePlayer().routines().Count() == 0; }),
                "the lookup never ended");
    fuzz::Check(g_server->RequestCount("/ip") == 1 && IPHelper::currentIp == echo,
                "the echo was not kept as it came");
    echo.erase(std::remove(echo.begin(), echo.end(), '\n'), echo.end());
    if (!IPHelper::currentIp.empty()) {
        const bool posted = [] {
            std::lock_guard hold(g_exchange->lock);
            return g_exchange->posted.has_value();
        }();
        fuzz::Check(posted, "an answered address lookup sent no country request");
        std::string body;
        {
            std::lock_guard hold(g_exchange->lock);
            body = *g_exchange->posted;
        }
        // With exceptions turned off, a malformed body yields a discarded value, which the next
        // check reports along with the body.
        const auto j = nlohmann::json::parse(body, nullptr, false);
        fuzz::Check(!j.is_discarded() && j.is_object() && j.contains("ip") && j["ip"].is_string(),
                    "the country request is not the JSON record: " + body);
        const std::string sent = j["ip"].get<std::string>();
        // JSON text cannot carry bytes that are not UTF-8 unchanged, so equality is demanded only
        // of a valid echo.
        fuzz::Check(sent == echo || !ValidUtf8(echo), "the country request carries another address");
        if (nlohmann::json::accept(country))
            fuzz::Check(IPHelper::requestText == country, "a JSON country reply was not taken");
    }
    OrlaxEngine::Object::DestroyImmediate(go);
    return 0;
}
