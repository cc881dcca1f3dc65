// The translation service's reply (the input) to one queued request, from a loopback server.
// The request always ends and releases the queue for the next one; a reply of the service's shape
// (an array whose first element is an array of segments) is posted as "GOOGLE_TRANSLATE_TEXT"
// with the request's id and the segments' first elements joined, as read here independently;
// any other reply posts nothing.
#include <chrono>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <thread>

#include "EngineLoop.h"
#include "core/events/GameEventManager.h"
#include "engine/objects/Zorvid.h"
#include "sdk/device/TranslateUtil.h"
#include "testing/http/TestHttpServer.h"

using ThirdSDK::TranslateUtil;
using namespace Orvane::Testing;

namespace {

std::mutex g_lock;
std::string g_reply;
TestHttpServer* g_server = nullptr;
std::vector<std::pair<std::string, std::string>> g_heard;

std::optional<std::string> Expected(const std::string& body) {
    const auto j = nlohmann::json::parse(body, nullptr, false);
    if (j.is_discarded() || !j.is_array() || j.empty() || !j[0].is_array()) return std::nullopt;
    std::string text;
    for (const auto& segment : j[0]) {
        if (!segment.is_array() || segment.empty() || segment[0].is_null()) continue;
        text += segment[0].is_string() ? segment[0].get<std::string>() : segment[0].dump();
    }
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Quiet();
    g_server = new TestHttpServer();
    g_server->Route("GET", "/translate_a/single", [](const RecordedRequest&) {
        std::lock_guard hold(g_lock);
        return TestResponse{200, "application/json", g_reply, {}};
    });
    const std::string url = g_server->Url("/");
    TranslateUtil::Endpoint = url.substr(0, url.size() - 1);
    (void)fuzz::ThePlayer();
    OrlaxEngine::Zorvid::Create("translate")->AddComponent<TranslateUtil>();
    GameEventManager::Instance().RegisterEvent(
        "GOOGLE_TRANSLATE_TEXT",
        GameEventHandler(Framework::DelegateKey{&g_heard, "t"}, [](const Framework::ValueArray& a) {
            g_heard.emplace_back(a.size() > 0 ? a[0].ToString() : "", a.size() > 1 ? a[1].ToString() : "");
        }));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string reply(fuzz::AsText(data, size));
    {
        std::lock_guard hold(g_lock);
        g_reply = reply;
    }
    g_heard.clear();
    TranslateUtil::Reset();
    const int id = TranslateUtil::TranslateProcess("hello", "de");
    fuzz::Check(
        fuzz::StepUntil([] { return TranslateUtil::translateTask.empty() && !TranslateUtil::Current; }, 5),
        "a reply held the queue");
    GameEventManager::Instance().Tick();
    const std::optional<std::string> expected = Expected(reply);
    if (!expected) {
        fuzz::Check(g_heard.empty(), "a reply of another shape was posted as a translation");
        return 0;
    }
    fuzz::Check(g_heard.size() == 1, "a translation was not posted once");
    fuzz::Check(g_heard[0].first == std::to_string(id), "a translation was posted under another id");
    fuzz::Check(g_heard[0].second == *expected, "a translation was posted other than the reply says");
    return 0;
}
