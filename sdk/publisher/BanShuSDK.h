#pragma once
// Real-name registration and anti-addiction for the scripts: phone-number login, identity
// registration, the pushed play-limit state and the Yidun login screen's privacy pages. Phone
// numbers, verification codes, identity numbers, names and tokens stay out of the log.
// Main thread only.
#include <optional>
#include <string>

#include "core/util/Singleton.h"

namespace QVSDK {

class BanShuSDK : public Framework::Utils::NonOrlax::Singleton<BanShuSDK> {
public:
    using Text = std::optional<std::string>;

    BanShuSDK() = default;

    // userId is a decimal text; any other text throws std::invalid_argument and sends nothing.
    void SurveyUserInfo(const Text& userId, const Text& jwtToken);
    // Installs the handler of pushed anti-addiction states.
    void RefreshSurveyCallBack();
    void RefreshSurveyInfo();
    void GetPhoneVerify(const Text& phoneId);
    void LoginWithPhone(const Text& phoneId, const Text& code);
    void Survey(const Text& CitizenId, const Text& PlayerName);
    void SetYiDunPrivacyInfo(const Text& privacyUrlStr, const Text& userItemUrlStr);

    // The handlers, for the pushed state and the answers.
    static void OnRefreshSurvey(const std::string& text);
    static void OnLoginWithPhone(int code, const std::string& text);
    static void OnSurvey(int code, const std::string& text);
};

}  // namespace QVSDK
