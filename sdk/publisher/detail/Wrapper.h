#pragma once
// What the publisher wrapper's classes share: the log line prefix, the masking of values that
// must not reach a log, game events, and answer handlers bound to a request.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/reflection/Value.h"
#include "sdk/bridge/CallbackHelper.h"
#include "sdk/publisher/AggregationSDKRequest.h"

namespace QVSDK::detail {

using Text = std::optional<std::string>;

inline constexpr std::string_view kLogPrefix = "[aggregationSDK]";

// "[aggregationSDK]" + text, to the engine's log.
void Log(std::string_view text);
// A stand-in that keeps only the length: "***(11)"; empty for an empty or absent text.
std::string Masked(std::string_view text);
// "True" or "False".
const char* BoolText(bool value);

void SendEvent(std::string_view eventKey, Framework::ValueArray args = {});

// A decimal 32-bit integer, the whole text; none otherwise.
std::optional<int> ParseDecimal(std::string_view text);

// An answer handler that completes the request with the answer's code and text.
SDKFramework::OrlaxCallBack CompleteWith(RequestPtr request);

}  // namespace QVSDK::detail

namespace QVSDK::detail {

// The shape of the request-returning operations: log the operation, make a request, start the
// call with a handler that logs answerLine + code + "result:" + text (masked when asked) and
// completes the request with the code and the text; return the request at once.
RequestPtr Requested(std::string_view operationLine, std::string answerLine, bool maskText,
                     const std::function<void(SDKFramework::OrlaxCallBack)>& call);

}  // namespace QVSDK::detail
