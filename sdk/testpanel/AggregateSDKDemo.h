#pragma once
// A developer's test panel for the aggregate SDK, drawn with the immediate-mode GUI: every
// button exercises one facade operation or service call and every reply becomes one line in the
// result area. A successful publisher login is carried on to the server's author-code check.
// Exists only while the developer switch (TestPanels) is on. Credentials (user id, codes,
// tokens, password, identity data) are neither stored with the scene nor written to the log.
// Main thread only.
#include <cstdint>
#include <optional>
#include <string>

#include "core/reflection/MemberTable.h"
#include "engine/maths/Vector2.h"
#include "engine/objects/Component.h"
#include "engine/runtime/Routine.h"
#include "sdk/bridge/Records.h"

namespace SDKFramework {

struct LoginWithPwdCallBackResult {
    std::int32_t code = 0;
    std::string token;
    std::string userId;
    std::string jwttoken;
    std::string authorCode;
    SDK_RECORD(code, token, userId, jwttoken, authorCode)
};
struct LoginWithPwdCallBackInfo {
    LoginWithPwdCallBackResult result;
    SDK_RECORD(result)
};
struct BindCallbackResult {
    std::int32_t code = 0;
    std::string token;
    SDK_RECORD(code, token)
};
struct BindCallbackInfo {
    BindCallbackResult result;
    SDK_RECORD(result)
};
struct AuthCodeResult {
    std::string verify;
    SDK_RECORD(verify)
};
struct AuthCodeInfo {
    AuthCodeResult result;
    SDK_RECORD(result)
};

class AggregateSDKDemo : public OrlaxEngine::Component {
public:
    // Stored with the scene: the test inputs that are no credentials. Everything else starts
    // from the panel's defaults in every run.
    std::string myPhoneNumber;
    std::string ProductName = "金币礼包199";
    std::string ProductId = "com.tremola.rvx9q.gold1.99";
    std::string OrderId = "1001";
    OrlaxEngine::Vector2 scrollPosition{0, 0};

    // Kept for this run only.
    std::string myUserId = "111111";
    std::string myPhoneCode;
    std::string myAccount;
    std::string myPwd;
    std::string resultStr = "显示回调信息文本";
    std::string myToken;
    std::string jwttoken;
    std::string CitizenId;
    std::string PlayerName;
    std::string authorCode;
    std::string firebaseToken;

    AggregateSDKDemo();

    // The fields stored with the scene (the credential fields are marked not stored).
    static const Framework::Reflection::MemberTable& Reflect();

    // Attribution package's conversion-data handlers.
    virtual void onConversionDataSuccess(const std::string& conversionData);
    virtual void onConversionDataFail(const std::string& error);
    virtual void onAppOpenAttribution(const std::string& attributionData);
    virtual void onAppOpenAttributionFailure(const std::string& error);

    // Shows the text in the result area and logs it.
    void showCallBackText(const std::string& text);

    void checkNotifyAuthorizationCallBack(int code);
    void jumpSettingCallBack(int code);
    void GetClientIdCallBack(int code);
    void RegistLocalNoticeCallBack(const std::string& text);
    void GetClientIdStringCallBack(const std::string& text);
    void GetDeviceIdCallBack(const std::string& text);
    void GetTDDistinctIdCallBack(const std::string& text);
    void GetTDPresetPropertiesCallBack(const std::string& text);
    void GetFirebaseTokenCallBack(const std::string& text);
    void isInstallWeChatCallBack(int code, const std::string& text);
    void GetLoginDataCallBack(int code, const std::string& text);
    void GetLoginLastTypeCallBack(int code, const std::string& text);
    void CheckIdentityCallBack(int code, const std::string& text);
    void LoginByTypeCallBack(int code, const std::string& text);
    void LoginByTokenCallBack(int code, const std::string& text);
    void BindAccountCallBack(int code, const std::string& text);
    void CheckPhoneRegCallBack(int code, const std::string& text);
    void GetPhoneVerifyCallBack(int code, const std::string& text);
    void LoginWithPhoneCallBack(int code, const std::string& text);
    void BindAndLoginWithPhoneCallBack(int code, const std::string& text);
    void GetPhoneBindVerifyCodeCallBack(int code, const std::string& text);
    void LoginWithPwdCallBack(int code, const std::string& text);
    void SurveyCallBack(int code, const std::string& text);
    void SurveyUpdateCallBack(int code, const std::string& text);
    void EasySurveyCallBack(int code, const std::string& text);
    void GetSurveyInfoCallBack(int code, const std::string& text);
    void ExitGameCallBack(int code, const std::string& text);
    void GetPayTypesCallBack(int code, const std::string& text);
    void GetSkuDetailsListCallBack(int code, const std::string& text);
    void PayCallBack(int code, const std::string& text);
    void CopyFromClipboardCallBack(int code, const std::string& text);
    void GetInstallReferrerCallBack(const std::optional<ReferrerDetails>& details);
    void GetServerCallback(int code, const std::string& text);

    const std::string& loginType() const { return mType; }
    const std::string& snsInfo() const { return mSnsInfo; }

protected:
    void Awake() override;
    void OnGUI() override;

private:
    class Layout;
    void DrawControls(Layout& layout);
    // Shown in the result area only: the reply may carry a credential.
    void ShowOnly(const std::string& text);
    OrlaxEngine::Routine LoginAuth(std::string server, std::string userId, std::string code);

    std::string mType;
    std::string mSnsInfo;
    bool m_on = false;
};

}  // namespace SDKFramework
