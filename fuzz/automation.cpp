// The UI-automation wire: length-prefixed frames from a client, each handed to the JSON-RPC
// dispatcher. The same bytes must frame the same messages whether they arrive whole or in
// pieces, and every reply is pure ASCII JSON carrying an id.
#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "tools/automation/Dispatcher.h"
#include "tools/automation/Framing.h"

using namespace Tools::Automation;

namespace {
// 65536, shared by the three filters below, so a reply framed again has to keep to the same limit
// as the input.
constexpr std::size_t kMaxFrame = 1 << 16;

// Built on the first call and kept for the process, so every input meets the same three handlers.
const Dispatcher& Commands() {
    static const Dispatcher d = [] {
        Dispatcher x;
        x.Register("Echo", [](const Json& params) { return params; });
        x.Register("Fail", [](const Json&) -> Json { throw std::runtime_error("refused"); });
        // An array of three gives 3, params of another kind give 0.
        x.Register("SetText", [](const Json& params) { return Json(params.is_array() ? params.size() : 0); });
        x.MaskTexts("SetText");
        return x;
    }();
    return d;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FrameFilter whole(kMaxFrame), pieces(kMaxFrame);
    const FrameFilter::Result a = whole.Input(data, size);
    FrameFilter::Result b = FrameFilter::Result::Ok;
    // The first byte, itself part of the stream, sets pieces of 1 to 7 bytes: 9 gives 3, so 8
    // bytes arrive as 3, 3 and 2. Empty input has no byte to read.
    const std::size_t step = size ? data[0] % 7 + 1 : 1;
    // Stops at the first result other than Ok, which leaves it in b to compare with a.
    for (std::size_t at = 0; at < size && b == FrameFilter::Result::Ok; at += step)
        b = pieces.Input(data + at, std::min(step, size - at));
    fuzz::Check(a == b, "the same bytes end otherwise when they arrive in pieces");
    const std::vector<std::string> messages = whole.TakeMessages();
    fuzz::Check(messages == pieces.TakeMessages(), "the same bytes frame other messages in pieces");

    for (const std::string& text : messages) {
        const std::optional<std::string> reply = Commands().Handle(text);
        if (!reply) continue;
        // Unsigned, since a signed char would hold such bytes as negatives and pass them.
        for (unsigned char c : *reply) fuzz::Check(c < 0x80, "a reply holds a byte outside ASCII");
        // With exceptions off, bad JSON comes back discarded and fails the object check.
        const Json parsed = Json::parse(*reply, nullptr, false);
        fuzz::Check(parsed.is_object() && parsed.contains("id"), "a reply is not a JSON object with an id");
        const std::string again = EncodeFrame(*reply);
        FrameFilter back(kMaxFrame);
        fuzz::Check(back.Input(reinterpret_cast<const std::uint8_t*>(again.data()), again.size()) ==
                        FrameFilter::Result::Ok,
                    "a framed reply does not frame back");
    }
    return 0;
}
