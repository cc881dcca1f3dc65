// The payment and notification half of the publisher wrapper: how each answer completes its
// request, the push token kept after the first good answer, and what the records carry.
#include "PublisherFixture.h"
#include "sdk/publisher/AIHelpUtil.h"
#include "sdk/publisher/NotifySDK.h"
#include "sdk/publisher/PaySDK.h"

namespace {

using namespace QVSDK;
using SDKFramework::Device::StandInBridge;

// Covers requests that are polled rather than events; PaySDK is reached through its shared
// instance, NotifySDK through a member.
class PublisherPayNotifyTest : public sdktest::PublisherTest {
protected:
    // The token is class-wide, so a test that fetched or set one must not pass it on to the next.
    ~PublisherPayNotifyTest() override { NotifySDK::FirebaseToken.clear(); }
    NotifySDK notify;
};

// Each row starts an operation, answers it and reads the request. Most operations map success to 0
// and failure to -1 and keep the text. The authorisation and settings rows instead turn the answer
// text into the code and leave the text empty.
TEST_F(PublisherPayNotifyTest, AnswersCompleteRequestsWithTheirCodeAndText) {
    struct Row {
        const char* name;
        // The operation is stored and started inside the loop, because Answer replies to the
        // latest call with a callback; starting them together would mix up the replies.
        std::function<RequestPtr()> start;
        bool success;
        std::string answer;
        int code;
        std::string text;
    };
    auto pay = [] { return PaySDK::GetInstance().Pay("p1", "Pearls", 2, "o-9", "google"); };
    // In the authorisation rows "1" gives code 1, and "0" gives code 0 even though it arrives as
    // an error.
    const Row rows[] = {
        {"pay accepted", pay, true, "receipt", 0, "receipt"},
        {"pay failed", pay, false, "declined", -1, "declined"},
        {"pay types", [] { return PaySDK::GetInstance().GetPayTypes("p1", "Pearls"); }, true, "[google]", 0,
         "[google]"},
        {"sku list", [] { return PaySDK::GetInstance().GetSkuDetailsList(); }, false, "none", -1, "none"},
        {"notifications allowed", [this] { return notify.CheckNotifyAuthorization(); }, true, "1", 1, ""},
        {"authorisation read whatever the code", [this] { return notify.CheckNotifyAuthorization(); }, false,
         "0", 0, ""},
        {"settings opened", [this] { return notify.JumpToSystemSetting(); }, true, "0", 0, ""},
        {"notice scheduled", [this] { return notify.RegistLocalNotice("7", "t", "c", 60, true, false); },
         true, "ok", 0, "ok"},
        {"notice refused", [this] { return notify.RegistLocalNotice("7", "t", "c", 60, true, false); }, false,
         "no permission", -1, "no permission"},
        {"token refused", [this] { return notify.GetFirebaseToken(); }, false, "no play services", -1,
         "no play services"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RequestPtr request = row.start();
        EXPECT_FALSE(request->isDone());
        Answer(row.success, row.answer);
        // The answer is queued when given and reaches the request in this frame.
        Frame();
        EXPECT_TRUE(request->isDone());
        EXPECT_EQ(request->code, row.code);
        EXPECT_EQ(request->resultStr, row.text);
    }
    // The records are checked once after the loop, as rows that share a method send the same
    // arguments.
    EXPECT_EQ(LastArgOf("Pay"),
              R"({"prodId":"p1","prodName":"Pearls","prodCount":2,"orderId":"o-9","payType":"google"})");
    // The product list has no device method of its own here; it goes through thirdExtend with an
    // action name.
    EXPECT_EQ(LastArgOf("thirdExtend"), R"({"action":"ACTION_GET_SKU_DETAILS_LIST"})");
    EXPECT_EQ(LastArgOf("RegistLocalNotice"),
              R"({"messageId":"7","messageTitle":"t","messageContent":"c","time":60,"isShake":true,)"
              R"("showNotificationAlert":false})");
    EXPECT_EQ(NotifySDK::FirebaseToken, "");  // an error is no token
}

// The first good answer fills the class-wide token, and later requests are built from it.
TEST_F(PublisherPayNotifyTest, PushTokenIsFetchedOnceThenServedFromTheCache) {
    RequestPtr first = notify.GetFirebaseToken();
    Answer(true, "fcm-1");
    Frame();
    EXPECT_EQ(first->code, 0);
    EXPECT_EQ(NotifySDK::FirebaseToken, "fcm-1");

    RequestPtr second = notify.GetFirebaseToken();
    // Done without a frame or an answer, since no call was made; the device still counts one.
    EXPECT_TRUE(second->isDone());
    EXPECT_EQ(second->code, 0);
    EXPECT_EQ(second->resultStr, "fcm-1");
    EXPECT_EQ(CallsOf("GetFirebaseToken").size(), 1u);
}

// With no device class to call, the operations still return requests, and these fail one frame
// later, so callers can poll them as usual. A token kept earlier needs no device and is served at
// once.
TEST_F(PublisherPayNotifyTest, NoDeviceClassFailsRequestsNextFrameAndServesAKeptToken) {
    Fresh(StandInBridge::Mode::NoSuchClass);
    StartBridge();
    // Set before the request below, which looks at the kept token first.
    NotifySDK::FirebaseToken = "kept";
    RequestPtr pay = PaySDK::GetInstance().Pay("p1", "Pearls", 1, "o-1", "google");
    RequestPtr allowed = notify.CheckNotifyAuthorization();
    RequestPtr token = notify.GetFirebaseToken();
    EXPECT_TRUE(token->isDone());
    EXPECT_EQ(token->resultStr, "kept");
    // The failure isn't reported inside the call itself; the request stays open until the next
    // frame.
    EXPECT_FALSE(pay->isDone());
    Frame();
    EXPECT_EQ(pay->code, -1);
    // The authorisation request ends in -1 here, which sets it apart from the 0 and 1 that come
    // from a real answer.
    EXPECT_EQ(allowed->code, -1);
    EXPECT_TRUE(device->Methods().empty());
    EXPECT_TRUE(Logged("[aggregationSDK]Pay"));
}

// These calls return nothing to poll, so the device's call list is the only evidence of what went
// through.
TEST_F(PublisherPayNotifyTest, PassThroughsDropWhatTheFacadeRefuses) {
    // An empty id and an absent one are both dropped without an error; of three calls, just "n-3"
    // arrives.
    notify.RemoveOneLocalNotification("");
    notify.RemoveOneLocalNotification(std::nullopt);
    notify.RemoveOneLocalNotification("n-3");
    notify.RemoveAllLocalNotification();
    // The five arguments are packed into one JSON record, in which the custom data stays a quoted
    // string and isn't nested as an object.
    AIHelpUtil::SetAIHelpUserInfo("u", "name", "s1", "vip", "{}");
    AIHelpUtil::ShowAIHelp("faq");
    EXPECT_EQ(CallsOf("RemoveOneLocalNotification").size(), 1u);
    EXPECT_EQ(LastArgOf("RemoveOneLocalNotification"), "n-3");
    EXPECT_EQ(CallsOf("RemoveAllLocalNotification").size(), 1u);
    EXPECT_EQ(LastArgOf("SetAIHelpUserInfo"),
              R"({"userId":"u","userName":"name","serverId":"s1","userTags":"vip","customDataJson":"{}"})");
    EXPECT_EQ(LastArgOf("ShowAIHelp"), "faq");
}

}  // namespace
