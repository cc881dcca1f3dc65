// The device SDK's record texts (JSON) as JsonTool reads them, for every record kind; the first
// byte picks the kind, the rest is the text. Only the JSON library's exceptions escape; a record
// read is written, read and written again to the same text (what the writer makes of a record
// reads back as that record).
#include <nlohmann/json.hpp>
#include <string>

#include "FuzzSupport.h"
#include "sdk/bridge/JsonTool.h"
#include "sdk/bridge/Records.h"

using namespace SDKFramework;

namespace {

template <class T>
void RoundTrip(const std::string& text) {
    T record;
    try {
        record = JsonTool::Json2Object<T>(text);
    } catch (const nlohmann::json::exception&) {
        return;
    }
    const std::string written = JsonTool::Object2Json(record);
    T again;
    try {
        again = JsonTool::Json2Object<T>(written);
    } catch (const nlohmann::json::exception& e) {
        fuzz::Fail(std::string("a written record does not read back: ") + e.what());
    }
    fuzz::Check(JsonTool::Object2Json(again) == written, "a written record reads back different");
}

template <class... T>
void Pick(std::size_t which, const std::string& text) {
    std::size_t i = 0;
    ((which % sizeof...(T) == i++ ? RoundTrip<T>(text) : void()), ...);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string text(fuzz::AsText(data + 1, size - 1));
    Pick<SDKInitInfo, GATrackInfo, GAProfileTrackInfo, BindAccountInfo, SurveyUser, PhoneLogin, PwdLogin,
         PhoneBindLogin, SurveyInfo, SurveyInfoUpdate, PayInfo, ChargeInfo, RegLocalNotice, YiDunPrivacyInfo,
         ThirdExtendAction, UploadUser, AIhelpUserInfo, AdmobRewardedTrackInfo, ReferrerDetails,
         stSurveyCallBack, stSurveyInfoCallBackCallBack, IdentityInfo, QVSDK::LoginWithPwdCallBackResult,
         QVSDK::LoginWithPwdCallBackInfo>(data[0], text);
    return 0;
}
