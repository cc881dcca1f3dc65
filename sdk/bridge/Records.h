/*
 * Declares the plain records that JsonTool turns into JSON and back. SDK_RECORD gives each record
 * a static VisitFields that calls a visitor with every listed field and its name, and having that
 * method is what makes a type usable with JsonTool. The field list is kept by hand: a member left
 * out of it still compiles but is neither written nor read. Member names double as JSON keys, so
 * renaming one changes the text exchanged with the device.
 */
#pragma once
// The records exchanged with the device SDK: public fields only, in the order they are written.
// Each lists its fields once (SDK_RECORD) so the writer and the reader see the same order.
// Unset texts are empty.
#include <cstdint>
#include <string>

// Each step applies m to the first argument and passes the rest to the next smaller step; this one
// ends the chain.
#define SDK_FE_1(m, x) m(x)
#define SDK_FE_2(m, x, ...) m(x) SDK_FE_1(m, __VA_ARGS__)
#define SDK_FE_3(m, x, ...) m(x) SDK_FE_2(m, __VA_ARGS__)
#define SDK_FE_4(m, x, ...) m(x) SDK_FE_3(m, __VA_ARGS__)
#define SDK_FE_5(m, x, ...) m(x) SDK_FE_4(m, __VA_ARGS__)
#define SDK_FE_6(m, x, ...) m(x) SDK_FE_5(m, __VA_ARGS__)
#define SDK_FE_7(m, x, ...) m(x) SDK_FE_6(m, __VA_ARGS__)
#define SDK_FE_8(m, x, ...) m(x) SDK_FE_7(m, __VA_ARGS__)
#define SDK_FE_9(m, x, ...) m(x) SDK_FE_8(m, __VA_ARGS__)
#define SDK_FE_10(m, x, ...) m(x) SDK_FE_9(m, __VA_ARGS__)
#define SDK_FE_11(m, x, ...) m(x) SDK_FE_10(m, __VA_ARGS__)
#define SDK_FE_12(m, x, ...) m(x) SDK_FE_11(m, __VA_ARGS__)
#define SDK_FE_13(m, x, ...) m(x) SDK_FE_12(m, __VA_ARGS__)
#define SDK_FE_14(m, x, ...) m(x) SDK_FE_13(m, __VA_ARGS__)
// Returns its fifteenth argument. The fields push the list of step macros to the right, so the
// count of fields decides which one lands there: with (code, sns) the fifteenth argument is
// SDK_FE_2. Fourteen fields are the limit; one more needs a further SDK_FE_ step, another
// placeholder here and another entry in SDK_FOR_EACH.
#define SDK_FE_PICK(_1, _2, _3, _4, _5, _6, _7, _8, _9, _10, _11, _12, _13, _14, NAME, ...) NAME
#define SDK_FOR_EACH(m, ...)                                                                            \
    SDK_FE_PICK(__VA_ARGS__, SDK_FE_14, SDK_FE_13, SDK_FE_12, SDK_FE_11, SDK_FE_10, SDK_FE_9, SDK_FE_8, \
                SDK_FE_7, SDK_FE_6, SDK_FE_5, SDK_FE_4, SDK_FE_3, SDK_FE_2, SDK_FE_1)                   \
    (m, __VA_ARGS__)
// The name is taken from the source spelling by #f, and self is the parameter of VisitFields, so
// this macro works only inside SDK_RECORD.
#define SDK_RECORD_FIELD(f) visit(#f, self.f);
// Visits (name, field) in declaration order, for const and non-const records alike.
#define SDK_RECORD(...)                                  \
    template <class Self, class Visit>                   \
    static void VisitFields(Self& self, Visit&& visit) { \
        SDK_FOR_EACH(SDK_RECORD_FIELD, __VA_ARGS__)      \
    }

// Requests.

struct SDKInitInfo {
    // This record uses all fourteen places the field macros offer, so a new member here means
    // extending them first.
    std::int32_t cloudId = 0;
    std::string spaceName;
    std::string clientId;
    std::int32_t clientIdInt = 0;
    std::string projectId;
    std::string loginAndPayServerUrl;
    std::string surveyHttpUrl;
    std::string surveyTcpUrl;
    std::int32_t gameID = 0;
    std::string appId;
    bool enableSurvey = false;
    bool enableDebug = false;
    std::string sdk_common_propertiesk1;
    std::string commonPropertiesv1;
    SDK_RECORD(cloudId, spaceName, clientId, clientIdInt, projectId, loginAndPayServerUrl, surveyHttpUrl,
               surveyTcpUrl, gameID, appId, enableSurvey, enableDebug, sdk_common_propertiesk1,
               commonPropertiesv1)
};

struct GATrackInfo {
    // TrackPaidEvent fills this record by position, so changing the order of the members would put
    // its texts in the wrong fields without a compile error.
    std::string eventType;
    std::string logEventKey;
    std::string jsonInfo;  // itself a JSON text
    SDK_RECORD(eventType, logEventKey, jsonInfo)
};

struct GAProfileTrackInfo {
    std::string profileType;
    std::string jsonInfo;
    SDK_RECORD(profileType, jsonInfo)
};

struct BindAccountInfo {
    std::string typeChannelName;
    std::string uId;
    SDK_RECORD(typeChannelName, uId)
};

struct SurveyUser {
    std::int32_t userId = 0;
    std::string jwtToken;
    SDK_RECORD(userId, jwtToken)
};

// Shared by the phone calls that carry a code: binding, logging in, and both at once.
struct PhoneLogin {
    std::string phoneId;
    std::string code;
    SDK_RECORD(phoneId, code)
};

struct PwdLogin {
    std::string account;
    std::string pwd;
    SDK_RECORD(account, pwd)
};

struct PhoneBindLogin {
    std::string phoneId;
    std::string userId;
    SDK_RECORD(phoneId, userId)
};

struct SurveyInfo {
    std::string citizenId;
    std::string playerName;
    SDK_RECORD(citizenId, playerName)
};

struct SurveyInfoUpdate {
    std::string citizenId;
    std::string playerName;
    // The capital O is part of the JSON key, unlike the lower-case start of the two members above.
    std::string OldCitizenId;
    std::string OldPlayerName;
    SDK_RECORD(citizenId, playerName, OldCitizenId, OldPlayerName)
};

struct PayInfo {
    std::string prodId;
    std::string prodName;
    std::int32_t prodCount = 0;
    std::string orderId;
    std::string payType;
    SDK_RECORD(prodId, prodName, prodCount, orderId, payType)
};

struct ChargeInfo {
    std::string prodId;
    std::string prodName;
    SDK_RECORD(prodId, prodName)
};

struct RegLocalNotice {
    std::string messageId;
    std::string messageTitle;
    std::string messageContent;
    std::int64_t time = 0;
    bool isShake = false;
    bool showNotificationAlert = false;
    SDK_RECORD(messageId, messageTitle, messageContent, time, isShake, showNotificationAlert)
};

struct YiDunPrivacyInfo {
    std::string privacyUrlStr;
    std::string userItemUrlStr;
    SDK_RECORD(privacyUrlStr, userItemUrlStr)
};

// Sent under the same device method as UploadUser; the two differ only in the members of the JSON
// text.
struct ThirdExtendAction {
    std::string action;
    SDK_RECORD(action)
};

struct UploadUser {
    std::string action;
    std::int32_t pointValue = 0;
    std::int32_t combatValue = 0;
    SDK_RECORD(action, pointValue, combatValue)
};

struct AIhelpUserInfo {
    std::string userId;
    std::string userName;
    std::string serverId;
    std::string userTags;
    std::string customDataJson;
    SDK_RECORD(userId, userName, serverId, userTags, customDataJson)
};

struct AdmobRewardedTrackInfo {
    std::int64_t value_micros = 0;
    std::string currency_code;
    std::string precision;
    std::string ad_unit_id;
    std::string ad_source_name;
    std::string ad_source_id;
    std::string ad_source_instance_name;
    std::string ad_source_instance_id;
    std::string mediation_group_name;
    // Spelled abtest here, while the ad response entry it is filled from is spelled ab_test.
    std::string mediation_abtest_name;
    std::string mediation_abtest_variant;
    SDK_RECORD(value_micros, currency_code, precision, ad_unit_id, ad_source_name, ad_source_id,
               ad_source_instance_name, ad_source_instance_id, mediation_group_name, mediation_abtest_name,
               mediation_abtest_variant)
};

// Answers.

struct ReferrerDetails {
    // Read from the device's answer. A missing or null member keeps the default below, while one
    // of the wrong kind fails the whole read, so no partly filled record reaches the caller.
    std::string installReferrer;
    std::int64_t referrerClickTimestampSeconds = 0;
    std::int64_t installBeginTimestampSeconds = 0;
    std::int64_t referrerClickTimestampServerSeconds = 0;
    std::int64_t installBeginTimestampServerSeconds = 0;
    std::string installVersion;
    bool googlePlayInstantParam = false;
    SDK_RECORD(installReferrer, referrerClickTimestampSeconds, installBeginTimestampSeconds,
               referrerClickTimestampServerSeconds, installBeginTimestampServerSeconds, installVersion,
               googlePlayInstantParam)
};

struct stSurveyCallBack {
    // An answer without this member also reads as 0.
    std::int32_t code = 0;
    SDK_RECORD(code)
};

struct stSurveyInfoCallBackCallBack {
    bool verified = false;
    bool is_adult = false;
    bool is_limited = false;
    std::int32_t login_limited_code = 0;
    SDK_RECORD(verified, is_adult, is_limited, login_limited_code)
};

struct IdentityInfo {
    std::int32_t code = 0;
    std::string sns;
    SDK_RECORD(code, sns)
};

namespace QVSDK {

struct LoginWithPwdCallBackResult {
    std::int32_t code = 0;
    std::string token;
    std::string userId;
    std::string authorCode;
    std::string loginTips;
    std::string userName;
    std::string jwttoken;
    SDK_RECORD(code, token, userId, authorCode, loginTips, userName, jwttoken)
};

struct LoginWithPwdCallBackInfo {
    std::string track;
    // A nested record: it has its own VisitFields, so JsonTool recurses and writes
    // {"track":"...","result":{...}}. An answer without result leaves all its members at their
    // defaults.
    LoginWithPwdCallBackResult result;
    SDK_RECORD(track, result)
};

}  // namespace QVSDK
