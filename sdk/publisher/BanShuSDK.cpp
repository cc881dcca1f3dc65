#include "sdk/publisher/BanShuSDK.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/runtime/Debug.h"
#include "sdk/bridge/JsonTool.h"
#include "sdk/bridge/SDKInterface.h"
#include "sdk/publisher/detail/Wrapper.h"

namespace QVSDK {

using SDKFramework::JsonTool;
using SDKFramework::SDKInterface;
using namespace detail;

namespace {

// The record, or none for a text that is no such record. Parse errors are not logged: their
// messages quote the text.
template <class T>
std::optional<T> Read(const std::string& text) {
    try {
        return JsonTool::Json2Object<T>(text);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

bool HasResultObject(const std::string& text) {
    const auto json = nlohmann::json::parse(text, nullptr, false);
    if (!json.is_object()) return false;
    const auto result = json.find("result");
    return result != json.end() && result->is_object();
}

}  // namespace

void BanShuSDK::SurveyUserInfo(const Text& userId, const Text& jwtToken) {
    const std::optional<int> id = ParseDecimal(userId.value_or(""));
    if (!id) throw std::invalid_argument("SurveyUserInfo: the user id is not a decimal integer");
    SDKInterface::SurveyUserInfo(SurveyUser{*id, jwtToken.value_or("")});
    Log("Set SurveyUserInfo");
}

void BanShuSDK::RefreshSurveyCallBack() {
    static const SDKInterface::RefreshSurveyCallBack handler = &BanShuSDK::OnRefreshSurvey;
    SDKInterface::s_RefreshSurveyCallBack = handler;
}

void BanShuSDK::OnRefreshSurvey(const std::string& text) {
    Log("防沉迷信息 data: " + Masked(text));
    const auto info = Read<stSurveyInfoCallBackCallBack>(text);
    if (!info) {
        OrlaxEngine::Debug::LogError(std::string(kLogPrefix) + "防沉迷信息: the pushed state is unreadable");
        return;
    }
    Log(std::string("LoginWithPwdCallBack verified:") + BoolText(info->verified) +
        ", is_adult:" + BoolText(info->is_adult));
    if (!info->is_limited) return Log("无限制,可正常游戏");
    if (info->login_limited_code == 30003) {
        Log("请输入实名信息！！！！！");
        return SendEvent("CALLBACK_SDK_SURVEY_NEEDED");
    }
    Log("登录限制");
    SendEvent("CALLBACK_SDK_LOGIN_LIMITED");
}

void BanShuSDK::RefreshSurveyInfo() {
    SDKInterface::RefreshSurveyInfo();
}

void BanShuSDK::GetPhoneVerify(const Text& phoneId) {
    SDKInterface::GetPhoneVerify(phoneId, [](int code, const std::string& text) {
        Log("GetPhoneVerifyCallBack code: " + std::to_string(code) + " str:" + Masked(text));
        SendEvent("CALLBACK_SDK_LOGIN_PHONECODE", {code == 0});
    });
}

void BanShuSDK::LoginWithPhone(const Text& phoneId, const Text& code) {
    SDKInterface::LoginWithPhone(PhoneLogin{phoneId.value_or(""), code.value_or("")},
                                 &BanShuSDK::OnLoginWithPhone);
    Log("LoginWithPhone phoneId: " + Masked(phoneId.value_or("")));
}

void BanShuSDK::OnLoginWithPhone(int code, const std::string& text) {
    Log("LoginWithPwdCallBack code: " + std::to_string(code));
    if (code == 0 && HasResultObject(text)) {
        if (const auto info = Read<LoginWithPwdCallBackInfo>(text)) {
            const LoginWithPwdCallBackResult& result = info->result;
            Log("LoginWithPwdCallBack code:" + std::to_string(result.code));
            if (result.code == 0) {
                if (const std::optional<int> userId = ParseDecimal(result.userId)) {
                    Log("LoginWithPwdCallBack myUserId:" + result.userId);
                    SDKInterface::SurveyUserInfo(SurveyUser{*userId, result.jwttoken});
                    return SendEvent("CALLBACK_SDK_LOGIN_CALLBACK", {true, result.userId, result.authorCode});
                }
            }
        }
    }
    SendEvent("CALLBACK_SDK_LOGIN_CALLBACK", {false});
}

void BanShuSDK::Survey(const Text& CitizenId, const Text& PlayerName) {
    SDKInterface::Survey(SurveyInfo{CitizenId.value_or(""), PlayerName.value_or("")}, &BanShuSDK::OnSurvey);
}

void BanShuSDK::OnSurvey(int code, const std::string& text) {
    OrlaxEngine::Debug::Log("实名认证 SurveyCallBack code: " + std::to_string(code) +
                            " str: " + Masked(text));
    bool result = false;
    if (code == 0) {
        if (const auto answer = Read<stSurveyCallBack>(text)) {
            Log("实名认证 code: " + std::to_string(answer->code));
            result = answer->code == 0;
        }
    }
    SendEvent("CALLBACK_SDK_SURVEY_CALLBACK", {result});
}

void BanShuSDK::SetYiDunPrivacyInfo(const Text& privacyUrlStr, const Text& userItemUrlStr) {
    SDKInterface::SetYidunUIPrivacyURLString(
        YiDunPrivacyInfo{privacyUrlStr.value_or(""), userItemUrlStr.value_or("")});
}

}  // namespace QVSDK
