// The device SDK's answers to the publisher layer: the first byte is the answer's code (as a
// signed byte; 0 is success), the rest its text, handed to every handler that reads one (the
// pushed anti-addiction state, the phone login, the real-name registration, the login itself)
// and read as the install referrer record. Nothing may escape the handlers, the referrer read
// fails only with the JSON library's exceptions, and no log line shows a text's '#', which no
// line of the layer's own holds: answers reach the log masked.
#include <nlohmann/json.hpp>
#include <string>

#include "FuzzSupport.h"
#include "core/events/GameEventManager.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Debug.h"
#include "sdk/bridge/JsonTool.h"
#include "sdk/publisher/BanShuSDK.h"
#include "sdk/publisher/LoginSDK.h"

using namespace QVSDK;

namespace {

bool g_leaked = false;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Quiet();
    OrlaxEngine::Application::SetPersistentDataPath((fuzz::Scratch() / "data").string());
    OrlaxEngine::Debug::AddListener([](const OrlaxEngine::LogEntry& entry) {
        if (entry.text.find('#') != std::string::npos) g_leaked = true;
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const int code = static_cast<std::int8_t>(data[0]);
    const std::string text(fuzz::AsText(data + 1, size - 1));
    g_leaked = false;
    BanShuSDK::OnRefreshSurvey(text);
    BanShuSDK::OnLoginWithPhone(code, text);
    BanShuSDK::OnSurvey(code, text);
    LoginSDK::LoginCallBack(code, text);
    std::optional<ReferrerDetails> referrer;
    try {
        referrer = SDKFramework::JsonTool::Json2Object<ReferrerDetails>(text);
    } catch (const nlohmann::json::exception&) {
    }
    if (referrer) LoginSDK::InstallReferrerCallBack(referrer);
    GameEventManager::Instance().Tick();
    fuzz::Check(!g_leaked, "an answer's text reached the log unmasked");
    return 0;
}
