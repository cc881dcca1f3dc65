/*
 * Requests GM settlement of purchases answered on the game session, and picks values out of logged
 * script lines. The watch callback decodes a reply and queues its order id under s_lock; Pump
 * later takes the whole batch and starts one background request per id, provided a GM host is set.
 * GetWebRequest stands apart as the blocking way to fetch a page.
 */
#include "tools/automation/DebugMsg.h"

#include <memory>
#include <stdexcept>

#include "engine/runtime/Debug.h"
#include "net/LuaThriftReceiver.h"
#include "platform/HttpAsync.h"
#include "platform/HttpClient.h"
#include "platform/HttpResponse.h"
#include "platform/HttpUrl.h"
#include "protocol/MsgCodec.h"
#include "protocol/SchemaInfo.h"
#include "protocol/msg/payment.h"

namespace Tools::Automation {

using OrlaxEngine::Debug;

namespace {

// Reads and drops the answer; only a failure is reported.
class DiscardAnswer final : public Orvane::Platform::IHttpAsyncHandler {
public:
    void OnResponse(Orvane::Platform::HttpStream&) override {}
    void OnData(std::vector<std::uint8_t>) override {}
    void OnComplete() override {}
    void OnError(const std::exception& error) override {
        Debug::LogError(std::string("GM payment request failed: ") + error.what());
    }
};

// Looked up by struct name in the schema; 0 when the schema lacks it, the same id that
// WatchPurchases passes to switch the watch off.
std::int32_t PaymentReplyId() {
    const auto* info = orvane::msg::SchemaInfo::FindStruct("SCPaymentBuyMsg");
    return info ? info->msgId : 0;
}

}  // namespace

DebugMsg::Settings& DebugMsg::settings() {
    static Settings s;
    return s;
}

void DebugMsg::DealWithMsg(const std::string& line) {
    // A log line is any text the scripts print (chat included), so it never starts a payment:
    // the reply message itself does.
    if (line.find("SCPaymentBuyMsg") != std::string::npos) return;
    if (line.find("SCFishingCastMsg") != std::string::npos) return;
    if (line.find("SCUseItemMsg") != std::string::npos) {
        // For "SCUseItemMsg id: 7, count: 2" the pieces are "SCUseItemMsg id: 7" and " count: 2";
        // the word after the last blank of each gives "7-2".
        Debug::Log(GetValue(line, "id", false) + "-" + GetValue(line, "count", false));
    }
}

std::string DebugMsg::GetValue(std::string_view line, std::string_view key, bool unquote) {
    // The bound includes line.size(), so an empty line or a trailing comma still gives one empty
    // piece; start then becomes size + 1 and ends the loop.
    for (std::size_t start = 0; start <= line.size();) {
        std::size_t end = line.find(',', start);
        if (end == std::string_view::npos) end = line.size();
        const std::string_view piece = line.substr(start, end - start);
        if (piece.find(key) != std::string_view::npos) {
            const std::size_t blank = piece.rfind(' ');
            std::string value(blank == std::string_view::npos ? piece : piece.substr(blank + 1));
            if (unquote) std::erase(value, '"');
            return value;
        }
        start = end + 1;
    }
    return {};
}

std::string DebugMsg::GetWebRequest(const std::string& url) {
    Orvane::Platform::HttpOptions options;
    options.url = url;
    options.timeout = settings().timeout;
    Orvane::Platform::HttpResponse response = Orvane::Platform::HttpClient::Send(options);
    if (!response.ok()) throw std::runtime_error(url + ": " + response.errorMessage);
    return std::move(response.body);
}

std::string DebugMsg::PaymentUrl(std::string_view orderId) {
    // With the default loginPort of 8602 the request goes to port 8612. The order id is escaped so
    // that a character such as '&' in it cannot split the query.
    return "http://" + settings().gmHost + ":" + std::to_string(loginPort + 10) +
           "/pellmorGmPayment?orderId=" + Orvane::Platform::HttpUrl::EscapeDataString(orderId) +
           "&platformOrder=InnerTest&rs=true";
}

void DebugMsg::OnPaymentBuyReply(std::string orderId) {
    std::lock_guard lock(s_lock);
    s_replies.push_back(std::move(orderId));
}

void DebugMsg::Pump() {
    std::vector<std::string> replies;
    {
        std::lock_guard lock(s_lock);
        // Swapping keeps the lock short: a thread delivering a reply does not wait while requests
        // are started, and an id that arrives meanwhile stays queued for the next Pump.
        replies.swap(s_replies);
    }
    for (const std::string& orderId : replies) TestPurchase(orderId);
}

void DebugMsg::TestPurchase(const std::string& orderId) {
    if (settings().gmHost.empty()) return;
    Orvane::Platform::HttpOptions options;
    options.url = PaymentUrl(orderId);
    options.timeout = settings().timeout;
    // This catches only a failure to start the request; later ones arrive at
    // DiscardAnswer::OnError. Letting it escape would end Pump's loop and lose the remaining ids
    // of the batch.
    try {
        Orvane::Platform::HttpAsync::Send(std::move(options), std::make_shared<DiscardAnswer>());
    } catch (const std::exception& e) {
        Debug::LogError(std::string("GM payment request failed: ") + e.what());
    }
}

void DebugMsg::WatchPurchases(bool on) {
    using Orvane::Network::LuaThrift::LuaThriftReceiver;
    if (!on) {
        LuaThriftReceiver::SetWatch(0, {});
        return;
    }
    LuaThriftReceiver::SetWatch(PaymentReplyId(), [](std::int32_t, const std::vector<std::uint8_t>& body) {
        orvane::msg::thrift::SCPaymentBuyMsg reply;
        try {
            orvane::msg::MsgCodec::Decode(reply, body);
        } catch (const std::exception&) {
            return;  // the scripts report a reply they cannot read
        }
        OnPaymentBuyReply(reply.OrderId());
    });
}

}  // namespace Tools::Automation
