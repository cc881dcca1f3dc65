// Record texts as the device reads them: members in declaration order, no whitespace, and the
// answers read back by member name.
#include <gtest/gtest.h>

#include <optional>

#include "sdk/bridge/JsonTool.h"

namespace {

using SDKFramework::JsonTool;
using SDKFramework::Serializer;

// All but one of these comparisons are on the complete text, so adding, renaming or moving a
// member of a record fails here. Several records are filled by position, where a moved member
// would also put a value under the wrong name.
TEST(RecordsTest, RequestRecordsWriteTheirMembersInDeclarationOrder) {
    EXPECT_EQ(JsonTool::Object2Json(PayInfo{"p1", "Gold", 2, "o9", "google"}),
              R"({"prodId":"p1","prodName":"Gold","prodCount":2,"orderId":"o9","payType":"google"})");
    // Only messageId is set: the other members are still written, as "", 0 or false, and not left
    // out.
    RegLocalNotice notice;
    notice.messageId = "7";
    EXPECT_EQ(JsonTool::Object2Json(notice),
              R"({"messageId":"7","messageTitle":"","messageContent":"","time":0,"isShake":false,)"
              R"("showNotificationAlert":false})");
    notice.time = -9007199254740993;  // beyond a double's exact range
    notice.isShake = true;
    // 2^53 + 1 has no double of its own and would come back as 9007199254740992, so the final 3
    // shows that the integer is never turned into a double on its way to the text.
    EXPECT_NE(JsonTool::Object2Json(notice).find(R"("time":-9007199254740993,"isShake":true)"),
              std::string::npos);
    EXPECT_EQ(JsonTool::Object2Json(UploadUser{"oppoInfo", 3, -4}),
              R"({"action":"oppoInfo","pointValue":3,"combatValue":-4})");
    // jsonInfo is a text member that happens to hold JSON. It is written as a string with its
    // quotes escaped, not as a nested object, so the reader has to parse it a second time.
    EXPECT_EQ(
        JsonTool::Object2Json(GATrackInfo{"TRACK", "Internal_AfterUpdate", R"({"param":"3.5"})"}),
        R"({"eventType":"TRACK","logEventKey":"Internal_AfterUpdate","jsonInfo":"{\"param\":\"3.5\"}"})");
    EXPECT_EQ(JsonTool::Object2Json(SurveyUser{12, "j\nw"}), R"({"userId":12,"jwtToken":"j\nw"})");
    SDKInitInfo info;
    info.enableDebug = true;
    info.commonPropertiesv1 = "é";
    EXPECT_EQ(
        JsonTool::Object2Json(info),
        R"({"cloudId":0,"spaceName":"","clientId":"","clientIdInt":0,"projectId":"","loginAndPayServerUrl":"",)"
        R"("surveyHttpUrl":"","surveyTcpUrl":"","gameID":0,"appId":"","enableSurvey":false,"enableDebug":true,)"
        R"("sdk_common_propertiesk1":"","commonPropertiesv1":"é"})");
    AdmobRewardedTrackInfo paid;
    paid.value_micros = 1234567;
    EXPECT_EQ(
        JsonTool::Object2Json(paid),
        R"({"value_micros":1234567,"currency_code":"","precision":"","ad_unit_id":"","ad_source_name":"",)"
        R"("ad_source_id":"","ad_source_instance_name":"","ad_source_instance_id":"","mediation_group_name":"",)"
        R"("mediation_abtest_name":"","mediation_abtest_variant":""})");
    // An element is first turned into its own JSON text and then stored as a string, so the array
    // holds strings and not objects.
    EXPECT_EQ(JsonTool::List2Json(std::vector<ChargeInfo>{{"a", "b"}}),
              R"(["{\"prodId\":\"a\",\"prodName\":\"b\"}"])");
    // The vector keeps z before a. A sorted map would put a first and fail the comparison.
    EXPECT_EQ(JsonTool::Dictionary2Json(
                  std::vector<std::pair<std::string, ThirdExtendAction>>{{"z", {"x"}}, {"a", {"y"}}}),
              R"({"z":"{\"action\":\"x\"}","a":"{\"action\":\"y\"}"})");
}

TEST(RecordsTest, AnswerRecordsReadMembersByNameWhateverTheirOrder) {
    // The nested result is read by name as well, and the unknown member is skipped although its
    // value is an array.
    const auto login = JsonTool::Json2Object<QVSDK::LoginWithPwdCallBackInfo>(
        R"({"result":{"jwttoken":"jw","authorCode":"ac","userId":"1001","code":0,"unknown":[1]},"track":"t"})");
    EXPECT_EQ(login.track, "t");
    EXPECT_EQ(login.result.code, 0);
    EXPECT_EQ(login.result.userId, "1001");
    EXPECT_EQ(login.result.authorCode, "ac");
    EXPECT_EQ(login.result.jwttoken, "jw");
    EXPECT_EQ(login.result.token, "");  // missing: stays empty

    // A null leaves is_adult false and is not an error, unlike a value of the wrong type further
    // down.
    const auto state = JsonTool::Json2Object<stSurveyInfoCallBackCallBack>(
        R"({"login_limited_code":30003,"is_limited":true,"verified":false,"is_adult":null})");
    EXPECT_EQ(state.login_limited_code, 30003);
    EXPECT_TRUE(state.is_limited);
    EXPECT_FALSE(state.is_adult);
    EXPECT_EQ(JsonTool::Json2Object<IdentityInfo>(R"({"sns":"wx","code":2})").sns, "wx");
    EXPECT_EQ(JsonTool::Json2Object<stSurveyCallBack>(R"({"code":1})").code, 1);

    // A wrong member type, a root that is no object and a text that ends early throw instead of
    // giving a default record, so a caller must be ready to catch.
    EXPECT_ANY_THROW(JsonTool::Json2Object<stSurveyCallBack>(R"({"code":"one"})"));
    EXPECT_ANY_THROW(JsonTool::Json2Object<stSurveyCallBack>("[1]"));
    EXPECT_ANY_THROW(JsonTool::Json2Object<stSurveyCallBack>("{"));
}

TEST(RecordsTest, IntegerMembersTakeOnlyWholeNumbersInTheirRange) {
    // A row without a number must throw. 5.0 is whole and passes, but 30003.7 is not cut to 30003.
    // 2147483648 is one above the largest int, 18446744073709551615 would become -1 if it were
    // simply narrowed, and true does not count as 1.
    const std::pair<const char*, std::optional<int>> cases[] = {
        {R"({"code":30003})", 30003},
        {R"({"code":-2147483648})", -2147483648},
        {R"({"code":5.0})", 5},
        {R"({"code":30003.7})", std::nullopt},
        {R"({"code":1e99})", std::nullopt},
        {R"({"code":-1e400})", std::nullopt},
        {R"({"code":2147483648})", std::nullopt},
        {R"({"code":18446744073709551615})", std::nullopt},
        {R"({"code":true})", std::nullopt},
    };
    for (const auto& [text, code] : cases) {
        SCOPED_TRACE(text);
        if (code)
            EXPECT_EQ(JsonTool::Json2Object<stSurveyCallBack>(text).code, *code);
        else
            EXPECT_THROW(JsonTool::Json2Object<stSurveyCallBack>(text), nlohmann::json::exception);
    }
    // The reading side of the 2^53 + 1 check: a detour through a double would give
    // 9007199254740992.
    const auto wide =
        JsonTool::Json2Object<ReferrerDetails>(R"({"referrerClickTimestampSeconds":9007199254740993})");
    EXPECT_EQ(wide.referrerClickTimestampSeconds, 9007199254740993);
}

TEST(RecordsTest, LoginOutMapsAndTheirStringEscapes) {
    EXPECT_EQ(Serializer::Serialize({{"cleanSdk", false}}), R"({"cleanSdk":false})");
    EXPECT_EQ(Serializer::Serialize({{"sdkName", std::string("a\"b\\c")}}), R"({"sdkName":"a\"b\\c"})");
    EXPECT_EQ(Serializer::Serialize({{"sdkName", nullptr}}), R"({"sdkName":null})");
    // The members keep the order in which they were given.
    EXPECT_EQ(Serializer::Serialize({{"b", true}, {"a", std::string("x")}}), R"({"b":true,"a":"x"})");
    EXPECT_EQ(Serializer::Serialize({{"s", std::string("\b\t\n\f\r\x01\x7f~")}}),
              R"({"s":"\b\t\n\f\r\u0001\u007f~"})");
    // Non-ASCII as UTF-16 units; a broken byte as the replacement character.
    EXPECT_EQ(Serializer::Serialize({{"s", std::string("é😀\xff")}}), R"({"s":"\u00e9\ud83d\ude00\ufffd"})");
}

}  // namespace
