// The publisher wrapper as the scripts reach it: shared instances, requests they poll, the
// class-wide texts and a refused user id raised as a script error.
#include "PublisherFixture.h"
#include "script/binding/LuaBinder.h"
#include "script/binding/LuaState.h"
#include "script/binding/LuaTable.h"
#include "sdk/publisher/NotifySDK.h"
#include "sdk/publisher/PublisherBindings.h"

namespace {

// Runs the publisher wrapper through a Lua state of its own, on top of the bridge, the test clock
// and the call list of PublisherTest.
class PublisherBindingsTest : public sdktest::PublisherTest {
protected:
    PublisherBindingsTest() {
        // Registration comes before Bind, so the bindings are known when this state is filled.
        QVSDK::RegisterScriptBindings();
        Orvane::Lua::LuaBinder::Bind(lua);
    }
    ~PublisherBindingsTest() override {
        QVSDK::UnregisterScriptBindings();
        // The script below stores a token in this class-wide text; left there, it would answer a
        // later test's token request from the cache.
        QVSDK::NotifySDK::FirebaseToken.clear();
    }
    // Evaluates one Lua expression by way of a global. The parentheses cut several results down to
    // the first, and booleans come back as "True" or "False". An expression such as "isDone and
    // code" gives "False" when the first part fails, so one comparison checks both.
    std::string Text(const std::string& expression) {
        lua.DoString("__result = (" + expression + ")");
        return lua.GetTable("_G")->GetValue("__result").ToString();
    }
    Orvane::Lua::LuaState lua;
};

TEST_F(PublisherBindingsTest, ScriptsCallTheWrapperAndPollItsRequests) {
    // The names assigned here are Lua globals, so the later Text calls on the same state can poll
    // them.
    lua.DoString(R"(
        pay = QVSDK.PaySDK.GetInstance():Pay('p1', 'Pearls', 1, 'o-1', 'google')
        bind = QVSDK.LoginSDK.Instance():BindAccount('google', nil)
        own = QVSDK.AggregationSDKRequest.New()
        own.timeout = 500
        QVSDK.NotifySDK.FirebaseToken('kept')
        token = QVSDK.NotifySDK.Instance():GetFirebaseToken()
        QVSDK.BanShuSDK.New():GetPhoneVerify('13800000000')
        QVSDK.AIHelpUtil.ShowAIHelp('faq')
    )");
    EXPECT_EQ(Text("pay.isDone"), "False");
    // The missing user id finishes the request at once, before a frame has run.
    EXPECT_EQ(Text("bind.isDone and bind.code == -1 and bind.resultStr"), "Error Type");
    EXPECT_EQ(Text("token.isDone and token.resultStr"), "kept");
    EXPECT_EQ(LastArgOf("GetPhoneLoginVerify"), "13800000000");
    EXPECT_EQ(LastArgOf("ShowAIHelp"), "faq");
    const auto calls = device->Calls();
    // Answers are addressed by a call's place in the list, so the Pay call has to be found among
    // the others the script made.
    for (std::size_t i = 0; i < calls.size(); ++i)
        if (calls[i].method == "Pay") device->AnswerSuccess(i, "receipt");
    Frame();
    EXPECT_EQ(Text("pay.isDone and pay.code == 0 and pay.resultStr"), "receipt");
    EXPECT_EQ(Text("own.isDone"), "False");
    // The clock has stood still since the request was made, so 501 ms puts it just past its
    // time-out of 500.
    nowMs += 501;
    EXPECT_EQ(Text("own.isDone and own.code"), "-1");
    // The C++ exception for a user id that isn't decimal reaches the script as a Lua error, which
    // pcall turns into false; nothing is sent to the device.
    EXPECT_EQ(Text("pcall(function() QVSDK.BanShuSDK.Instance():SurveyUserInfo('x1', 'jwt') end)"), "False");
    EXPECT_TRUE(CallsOf("SurveyUserInfo").empty());
}

}  // namespace
