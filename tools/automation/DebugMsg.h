#pragma once
// The debug message hook of the automation manager: it reads the lines the scripts log while
// "tavrinMgr" exists, and settles the test purchases that the game server answers. Main thread,
// except where a member says otherwise.
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace Tools::Automation {

class DebugMsg {
public:
    // Base port of the test environment; the GM server listens on loginPort + 10.
    static inline std::int32_t loginPort = 8602;

    struct Settings {
        std::string gmHost;  // empty: no GM request is ever made
        std::chrono::milliseconds timeout{5000};
    };
    static Settings& settings();

    // One log line: a purchase reply is left to the message itself (OnPaymentBuyReply), a
    // fishing-cast reply is ignored, a use-item reply is summarised as "<id>-<count>".
    static void DealWithMsg(const std::string& line);

    // The last blank-separated word of the first ','-separated piece holding key anywhere; ""
    // when no piece holds it. With unquote every '"' is dropped from the word.
    static std::string GetValue(std::string_view line, std::string_view key, bool unquote);

    // Blocking GET; the body as text. Throws std::runtime_error on failure.
    static std::string GetWebRequest(const std::string& url);

    // "http://<host>:<loginPort + 10>/pellmorGmPayment?orderId=<escaped>&platformOrder=InnerTest&rs=true".
    static std::string PaymentUrl(std::string_view orderId);

    // Any thread: the order id of a purchase reply that arrived; settled on the next Pump.
    static void OnPaymentBuyReply(std::string orderId);
    // Sends the GM request of every reply that arrived, in the background (the frame does not
    // wait; a failure is logged). Called from the manager's frame step.
    static void Pump();
    // Starts or stops watching the game session for purchase replies.
    static void WatchPurchases(bool on);

private:
    static void TestPurchase(const std::string& orderId);

    static inline std::mutex s_lock;
    static inline std::vector<std::string> s_replies;
};

}  // namespace Tools::Automation
