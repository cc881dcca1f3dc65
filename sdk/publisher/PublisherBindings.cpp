/*
 * Describes the publisher classes to a script state in one function, BindAll, which is added to
 * and removed from the LuaBinder. The wrapper lambdas take optional texts by value and pass them
 * on unchanged, so an absent text reaches the C++ method as absent. Calls that return a request
 * give scripts a shared object to poll through isDone, code and resultStr. The static texts are
 * exposed as functions that work on the C++ variable itself, so both sides see one value.
 */
#include "sdk/publisher/PublisherBindings.h"

#include <memory>
#include <optional>
#include <string>

#include "script/binding/ClassBuilder.h"
#include "script/binding/LuaBinder.h"
#include "sdk/publisher/AIHelpUtil.h"
#include "sdk/publisher/BanShuSDK.h"
#include "sdk/publisher/LoginSDK.h"
#include "sdk/publisher/NotifySDK.h"
#include "sdk/publisher/PaySDK.h"

namespace QVSDK {
namespace {

using Orvane::Lua::ClassBuilder;
using Text = std::optional<std::string>;

// The registration handle. Adding and removing must both pass this same variable, as it is the
// only link between the two calls.
int s_binder = 0;

// The singleton as a script value; scripts never own it.
template <class T>
std::shared_ptr<T> Shared() {
    // The empty deleter keeps a script's last release from deleting the singleton. Each call makes
    // a new control block, so the use count says nothing about other holders, yet all the pointers
    // lead to one object.
    return std::shared_ptr<T>(&T::Instance(), [](T*) {});
}

// A class-wide text: read, and set first when a value is given.
auto ClassText(std::string& field) {
    // The returned function outlives this call and holds field by reference, so field must be a
    // static variable. An empty text counts as a given value and clears the field. The result is a
    // copy of the text after any change.
    return [&field](Text value) {
        if (value) field = *value;
        return field;
    };
}

void BindAll(Orvane::Lua::LuaState& s) {
    using R = AggregationSDKRequest;
    // isDone is bound through a getter alone, while code, resultStr and timeout are bound straight
    // to the members. With New and SetResult a script can also make and complete a request of its
    // own.
    ClassBuilder<R>(s, "QVSDK.AggregationSDKRequest")
        .StaticMethod("New", [] { return std::make_shared<R>(); })
        .Property("isDone", [](R& r) { return r.isDone(); })
        .Field("code", &R::code)
        .Field("resultStr", &R::resultStr)
        .Field("timeout", &R::timeout)
        .Method("SetResult", [](R& r, int code, Text text) { r.SetResult(code, std::move(text)); });

    using L = LoginSDK;
    // LoginSDK keeps its texts in static members, so an object from New and the shared instance
    // work on the same values. The static answer handlers are not bound, as they are passed to the
    // SDK from C++.
    ClassBuilder<L>(s, "QVSDK.LoginSDK")
        .StaticMethod("New", [] { return std::make_shared<L>(); })
        .StaticMethod("Instance", &Shared<L>)
        .Constant("PLAYER_SOURCE_PREF", std::string(L::PLAYER_SOURCE_PREF))
        .StaticMethod("DistinctId", ClassText(L::DistinctId))
        .StaticMethod("PlayerSourceContent", ClassText(L::PlayerSourceContent))
        .Method("LoginByType", [](L& l, Text type) { l.LoginByType(type); })
        .Method("LoginByToken", [](L& l, Text token) { l.LoginByToken(token); })
        .Method("LogOut", [](L& l, bool clear) { l.LogOut(clear); })
        .Method("UpdateServerUrl", [](L& l, Text url) { l.UpdateServerUrl(url); })
        .Method("GetLoginLastType", [](L& l) { return l.GetLoginLastType(); })
        .Method("BindAccount", [](L& l, Text type, Text uid) { return l.BindAccount(type, uid); })
        .Method("CheckIdentity", [](L& l, Text channel) { return l.CheckIdentity(channel); })
        .Method("GetTDDistinctId", [](L& l) { l.GetTDDistinctId(); })
        .Method("GetInstallReferrer", [](L& l) { l.GetInstallReferrer(); })
        .Method("SetYiDunLoginUIConfig",
                [](L& l, bool hideGuest, bool hideWx) { l.SetYiDunLoginUIConfig(hideGuest, hideWx); });

    using B = BanShuSDK;
    // The bound methods return nothing, so scripts get no request to poll from this class.
    ClassBuilder<B>(s, "QVSDK.BanShuSDK")
        .StaticMethod("New", [] { return std::make_shared<B>(); })
        .StaticMethod("Instance", &Shared<B>)
        .Method("SurveyUserInfo",
                [](B& b, Text userId, Text jwtToken) { b.SurveyUserInfo(userId, jwtToken); })
        .Method("RefreshSurveyCallBack", [](B& b) { b.RefreshSurveyCallBack(); })
        .Method("RefreshSurveyInfo", [](B& b) { b.RefreshSurveyInfo(); })
        .Method("GetPhoneVerify", [](B& b, Text phoneId) { b.GetPhoneVerify(phoneId); })
        .Method("LoginWithPhone", [](B& b, Text phoneId, Text code) { b.LoginWithPhone(phoneId, code); })
        .Method("Survey", [](B& b, Text citizenId, Text playerName) { b.Survey(citizenId, playerName); })
        .Method("SetYiDunPrivacyInfo",
                [](B& b, Text privacy, Text userItem) { b.SetYiDunPrivacyInfo(privacy, userItem); });

    using P = PaySDK;
    // Instance and GetInstance are two script names for the same shared object.
    ClassBuilder<P>(s, "QVSDK.PaySDK")
        .StaticMethod("New", [] { return std::make_shared<P>(); })
        .StaticMethod("Instance", &Shared<P>)
        .StaticMethod("GetInstance", &Shared<P>)
        .Method("GetPayTypes",
                [](P& p, Text prodId, Text prodName) { return p.GetPayTypes(prodId, prodName); })
        .Method("Pay", [](P& p, Text prodId, Text prodName, int prodCount, Text orderId,
                          Text payType) { return p.Pay(prodId, prodName, prodCount, orderId, payType); })
        .Method("GetSkuDetailsList", [](P& p) { return p.GetSkuDetailsList(); });

    using N = NotifySDK;
    ClassBuilder<N>(s, "QVSDK.NotifySDK")
        .StaticMethod("New", [] { return std::make_shared<N>(); })
        .StaticMethod("Instance", &Shared<N>)
        .StaticMethod("FirebaseToken", ClassText(N::FirebaseToken))
        .Method("CheckNotifyAuthorization", [](N& n) { return n.CheckNotifyAuthorization(); })
        .Method("PushUserIdOnLoginSuccess", [](N& n) { n.PushUserIdOnLoginSuccess(); })
        .Method("ReceiveRemoteNoteInfo", [](N& n) { n.ReceiveRemoteNoteInfo(); })
        .Method("RegistLocalNotice",
                [](N& n, Text id, Text title, Text content, std::int64_t time, bool isShake, bool showAlert) {
                    return n.RegistLocalNotice(id, title, content, time, isShake, showAlert);
                })
        .Method("RemoveOneLocalNotification", [](N& n, Text id) { n.RemoveOneLocalNotification(id); })
        .Method("RemoveAllLocalNotification", [](N& n) { n.RemoveAllLocalNotification(); })
        .Method("JumpToSystemSetting", [](N& n) { return n.JumpToSystemSetting(); })
        .Method("GetFirebaseToken", [](N& n) { return n.GetFirebaseToken(); });

    using U = AIhelpUserInfo;
    // The script name of this record has no QVSDK prefix, unlike the other classes here. Scripts
    // make one with New, fill in the fields and pass it to SetAIHelpUserInfoV2.
    ClassBuilder<U>(s, "AIhelpUserInfo")
        .StaticMethod("New", [] { return std::make_shared<U>(); })
        .Field("userId", &U::userId)
        .Field("userName", &U::userName)
        .Field("serverId", &U::serverId)
        .Field("userTags", &U::userTags)
        .Field("customDataJson", &U::customDataJson);

    using A = AIHelpUtil;
    // Bound with static functions only, so scripts call it without making an object.
    ClassBuilder<A>(s, "QVSDK.AIHelpUtil")
        .StaticMethod("SetAIHelpUserInfoV2",
                      [](std::shared_ptr<U> info) {
                          // A null record is dropped here, because the call needs the object
                          // itself and dereferencing a null pointer is undefined.
                          if (info) A::SetAIHelpUserInfoV2(*info);
                      })
        .StaticMethod("SetAIHelpUserInfo",
                      [](Text userId, Text userName, Text serverId, Text userTags, Text customDataJson) {
                          A::SetAIHelpUserInfo(userId, userName, serverId, userTags, customDataJson);
                      })
        .StaticMethod("ResetAIHelpUserInfo", [](Text content) { A::ResetAIHelpUserInfo(content); })
        .StaticMethod("ShowAIHelp", [](Text content) { A::ShowAIHelp(content); });
}

}  // namespace

void RegisterScriptBindings() {
    Orvane::Lua::LuaBinder::AddOnce(s_binder, &BindAll);
}
void UnregisterScriptBindings() {
    Orvane::Lua::LuaBinder::RemoveOnce(s_binder);
}

}  // namespace QVSDK
