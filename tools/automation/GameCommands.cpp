#include <stdexcept>

#include "core/GameEventManager.h"
#include "script/Util.h"
#include "tools/automation/TavrinServer.h"

namespace Tools::Automation {

namespace {
std::vector<std::string> Texts(const Json& params) {
    if (!params.is_array() || params.empty() || !params[0].is_array()) throw std::invalid_argument("expected [array of texts]");
    std::vector<std::string> out;
    for (const Json& t : params[0]) out.push_back(t.get<std::string>());
    return out;
}
}  // namespace

void RegisterGameCommands(TavrinServer& server, TavrinManager& /*manager*/) {
    Dispatcher& rpc = server.rpc();
    rpc.Register("GetOrvaneInfo", [](const Json&) -> Json { return "v1.0"; });
    rpc.Register("CMD", [](const Json& params) -> Json {
        for (const std::string& text : Texts(params)) GameEventManager::Instance().SendEvent("TAVRIN_CMD", Framework::ValueArray{Framework::Value(text)});
        return nullptr;
    });
    rpc.Register("LuaConsole", [](const Json& params) -> Json {
        for (const std::string& text : Texts(params)) Orvane::Lua::Util::ExecuteLuaSnippets(text);
        return nullptr;
    });
}

}  // namespace Tools::Automation
