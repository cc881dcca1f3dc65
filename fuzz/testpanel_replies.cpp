// The SDK test panel's reply handlers: the first byte is the reply's code (signed; 0 success),
// the rest its text. Nothing escapes a handler; every reply is shown in the panel's result area
// (a successful binding reply once it reads as a record);
// the replies that may carry a credential or an identity (logins, binding, identity checks,
// real-name surveys) never reach the log (a '#' of the text, which no line of the panel's own
// holds, never shows in it); a login reply that reads as a successful record leaves
// the panel holding that record's user, tokens and code.
#include <string>

#include "FuzzSupport.h"
#include "engine/objects/Zorvid.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Debug.h"
#include "sdk/bridge/JsonTool.h"
#include "sdk/testpanel/AggregateSDKDemo.h"
#include "sdk/testpanel/PanelServices.h"

using namespace SDKFramework;

namespace {

AggregateSDKDemo* g_panel = nullptr;
bool g_watching = false;
bool g_logged = false;

using Handler = void (AggregateSDKDemo::*)(int, const std::string&);

constexpr Handler kSilent[] = {
    &AggregateSDKDemo::LoginByTokenCallBack,          &AggregateSDKDemo::BindAccountCallBack,
    &AggregateSDKDemo::GetPhoneVerifyCallBack,        &AggregateSDKDemo::LoginWithPhoneCallBack,
    &AggregateSDKDemo::BindAndLoginWithPhoneCallBack, &AggregateSDKDemo::GetPhoneBindVerifyCodeCallBack,
    &AggregateSDKDemo::LoginWithPwdCallBack,          &AggregateSDKDemo::SurveyCallBack,
    &AggregateSDKDemo::SurveyUpdateCallBack,          &AggregateSDKDemo::EasySurveyCallBack,
    &AggregateSDKDemo::GetSurveyInfoCallBack,         &AggregateSDKDemo::CheckIdentityCallBack,
    &AggregateSDKDemo::LoginByTypeCallBack,
};
constexpr Handler kShown[] = {
    &AggregateSDKDemo::isInstallWeChatCallBack,   &AggregateSDKDemo::GetLoginDataCallBack,
    &AggregateSDKDemo::GetLoginLastTypeCallBack,  &AggregateSDKDemo::CheckPhoneRegCallBack,
    &AggregateSDKDemo::ExitGameCallBack,          &AggregateSDKDemo::GetPayTypesCallBack,
    &AggregateSDKDemo::GetSkuDetailsListCallBack, &AggregateSDKDemo::PayCallBack,
    &AggregateSDKDemo::CopyFromClipboardCallBack,
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Quiet();
    OrlaxEngine::Application::SetPersistentDataPath((fuzz::Scratch() / "data").string());
    TestPanels::Enable(true);
    g_panel = OrlaxEngine::Zorvid::Create("panel")->AddComponent<AggregateSDKDemo>();
    OrlaxEngine::Debug::AddListener([](const OrlaxEngine::LogEntry& entry) {
        if (g_watching && entry.text.find('#') != std::string::npos) g_logged = true;
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const int code = static_cast<std::int8_t>(data[0]);
    const std::string text(fuzz::AsText(data + 1, size - 1));
    // No line of the handlers' own holds a '#': one in the log came from the reply.
    g_watching = text.find('#') != std::string::npos;
    g_logged = false;
    for (Handler h : kSilent) {
        g_panel->resultStr.clear();
        (g_panel->*h)(code, text);
        // The binding reply is shown only once it reads as a record.
        if (h == &AggregateSDKDemo::BindAccountCallBack && code == 0) continue;
        fuzz::Check(g_panel->resultStr.ends_with(" str: " + text), "a reply was not shown");
    }
    fuzz::Check(!g_logged, "a credential-carrying reply reached the log");
    g_watching = false;
    for (Handler h : kShown) (g_panel->*h)(code, text);
    for (auto h :
         {&AggregateSDKDemo::GetDeviceIdCallBack, &AggregateSDKDemo::GetFirebaseTokenCallBack,
          &AggregateSDKDemo::RegistLocalNoticeCallBack, &AggregateSDKDemo::GetClientIdStringCallBack})
        (g_panel->*h)(text);

    if (code != 0) return 0;
    std::optional<LoginWithPwdCallBackInfo> login;
    try {
        login = JsonTool::Json2Object<LoginWithPwdCallBackInfo>(text);
    } catch (const std::exception&) {
        return 0;
    }
    if (!login || login->result.code != 0) return 0;
    g_panel->myUserId.clear();
    g_panel->LoginByTypeCallBack(0, text);
    fuzz::Check(g_panel->myUserId == login->result.userId && g_panel->myToken == login->result.token &&
                    g_panel->jwttoken == login->result.jwttoken &&
                    g_panel->authorCode == login->result.authorCode,
                "a successful login reply was not kept as it reads");
    return 0;
}
