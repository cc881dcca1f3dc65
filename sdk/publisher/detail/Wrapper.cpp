/*
 * Builds the log lines, masks, events and request handlers used by the publisher classes.
 * Requested ties several of them together: its handler shares the request with the caller and
 * completes it when the SDK answers, be that before or after Requested returns.
 */
#include "sdk/publisher/detail/Wrapper.h"

#include <charconv>

#include "core/events/GameEventManager.h"
#include "engine/runtime/Debug.h"

namespace QVSDK::detail {

void Log(std::string_view text) {
    std::string line(kLogPrefix);
    line += text;
    OrlaxEngine::Debug::Log(line);
}

std::string Masked(std::string_view text) {
    if (text.empty()) return {};
    // The length counts bytes, not characters.
    return "***(" + std::to_string(text.size()) + ")";
}

const char* BoolText(bool value) {
    return value ? "True" : "False";
}

void SendEvent(std::string_view eventKey, Framework::ValueArray args) {
    GameEventManager::Instance().SendEvent(eventKey, std::move(args));
}

std::optional<int> ParseDecimal(std::string_view text) {
    int value = 0;
    const char* begin = text.data();
    const char* end = begin + text.size();
    // from_chars accepts no leading plus, so it is skipped by hand. "+42" gives 42, "42x" stops at
    // the x and gives none, and "2147483648" is out of range and gives none.
    if (begin != end && *begin == '+') ++begin;
    auto [stop, ec] = std::from_chars(begin, end, value);
    if (begin == end || ec != std::errc() || stop != end) return std::nullopt;
    return value;
}

SDKFramework::OrlaxCallBack CompleteWith(RequestPtr request) {
    return
        [request = std::move(request)](int code, const std::string& text) { request->SetResult(code, text); };
}

}  // namespace QVSDK::detail

namespace QVSDK::detail {

RequestPtr Requested(std::string_view operationLine, std::string answerLine, bool maskText,
                     const std::function<void(SDKFramework::OrlaxCallBack)>& call) {
    // Logged first, so this line precedes the answer's even if the SDK answers inside call.
    Log(operationLine);
    auto request = std::make_shared<AggregationSDKRequest>();
    call([request, answerLine = std::move(answerLine), maskText](int code, const std::string& text) {
        Log(answerLine + std::to_string(code) + "result:" + (maskText ? Masked(text) : text));
        request->SetResult(code, text);
    });
    return request;
}

}  // namespace QVSDK::detail
