// The UI-automation dispatcher with the game's own commands, on parsed requests: the first byte
// picks a command (or, from 0xF0 on, takes the text as the method name), the rest is its "params"
// (as JSON when it is JSON, else one text). Nothing escapes the dispatcher; every reply, now or
// later, is pure ASCII JSON carrying the request's id and one of "result" and "error". The
// commands that run scripts (LuaConsole, CMD, CustomCMD) and the screen capture are left out:
// a fuzzed script could do anything the user can.
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "EngineLoop.h"
#include "core/util/TavrinManager.h"
#include "engine/objects/Zorvid.h"
#include "tools/automation/TavrinServer.h"

using namespace Tools::Automation;

namespace {

TavrinServer* g_server = nullptr;
std::vector<std::string> g_later;

constexpr const char* kCommands[] = {
    "GetOrvaneInfo",
    "SetText",
    "GetText",
    "GetSliderValue",
    "GetImgName",
    "GetName",
    "GetPosition",
    "GetSize",
    "SetTextById",
    "GetTextById",
    "GetSliderValueById",
    "GetImgNameById",
    "GetNameById",
    "GetPositionById",
    "GetSizeById",
    "GetItemCount",
    "SetBtnEnabled",
    "SetDropdownValue",
    "GetDropdownValue",
    "ClickButton",
    "RayInput",
    "isVRSupported",
    "hasMovementFinished",
    "RotateObject",
    "ObjectLookAt",
    "GetSDKVersion",
    "Dump",
    "GetScreenSize",
    "GetDebugProfilingData",
};

bool RunsScripts(const std::string& method) {
    return method == "LuaConsole" || method == "CMD" || method == "CustomCMD" || method == "Screenshot";
}

void CheckReply(const std::string& reply, std::int64_t id) {
    for (unsigned char c : reply) fuzz::Check(c < 0x80, "a reply holds a byte outside ASCII");
    const Json parsed = Json::parse(reply, nullptr, false);
    fuzz::Check(parsed.is_object() && parsed.contains("id") && parsed["id"] == id,
                "a reply without the request's id");
    fuzz::Check(parsed.contains("result") != parsed.contains("error"),
                "a reply with not one of result and error");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Quiet();
    (void)fuzz::ThePlayer();
    TavrinManager::InstallBackend(nullptr);
    auto* host = OrlaxEngine::Zorvid::Create("TavrinManager");
    auto* manager = host->AddComponent<TavrinManager>();
    // A few objects for the locators to find.
    for (const char* name : {"Canvas", "Button", "Label"}) OrlaxEngine::Zorvid::Create(name);
    ServerSettings settings;
    settings.firstPort = 0;
    settings.portCount = 1;
    g_server = new TavrinServer(*manager, settings);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static std::int64_t next = 0;
    const std::string rest(fuzz::AsText(data + 1, size - 1));
    std::string method;
    std::string paramsText = rest;
    if (data[0] >= 0xF0) {
        const auto cut = rest.find('\0');
        method = rest.substr(0, cut);
        paramsText = cut == std::string::npos ? std::string() : rest.substr(cut + 1);
        if (RunsScripts(method)) return 0;
    } else {
        method = kCommands[data[0] % std::size(kCommands)];
    }
    Json params = Json::parse(paramsText, nullptr, false);
    if (params.is_discarded()) params = Json::array({paramsText});
    const std::int64_t id = ++next;
    Json request = {{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", params}};
    g_later.clear();
    const std::optional<std::string> reply = g_server->rpc().Handle(
        Dispatcher::Write(request), nullptr, [](std::string r) { g_later.push_back(r); });
    if (reply) CheckReply(*reply, id);
    for (const std::string& r : g_later) CheckReply(r, id);
    return 0;
}
