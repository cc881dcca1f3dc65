/*
 * Connects script calls to the native sharing and vibration operations. Registration hands BindAll
 * to the binder together with a shared id, and BindAll then describes the two classes for the
 * script state it is given. A script function passed to a share call is wrapped so that the result
 * comes back to it as a flag and a target text. Most vibration calls go straight through, while
 * the ones with optional arguments settle a missing value first.
 */
#include "sdk/device/DeviceScriptBindings.h"

#include <optional>
#include <string>
#include <vector>

#include "engine/rendering/Texture.h"
#include "script/binding/ClassBuilder.h"
#include "script/binding/LuaBinder.h"
#include "sdk/device/NativeShareUtil.h"
#include "sdk/device/ScriptCallback.h"
#include "sdk/device/VibrationUtil.h"

namespace ThirdSDK {
namespace {

using Orvane::Lua::ClassBuilder;
using Script = std::shared_ptr<Framework::IScriptFunction>;

int s_binder = 0;

// None keeps the default callback (the result event).
ShareResultCallback ShareCallback(const Script& f) {
    if (!f) return nullptr;
    return ScriptCallback<ShareResult, const std::string&>(f, [](ShareResult r, const std::string& target) {
        // Shared alone becomes true. Unknown and NotShared both arrive as false, so a script
        // cannot tell them apart.
        return Framework::ValueArray{r == ShareResult::Shared, target};
    });
}

void BindAll(Orvane::Lua::LuaState& s) {
    using N = NativeShareUtil;
    ClassBuilder<N>(s, "ThirdSDK.NativeShareUtil")
        .StaticMethod("ShareImage",
                      [](std::string path, std::string subject, std::string title, std::string text,
                         Script f) { N::ShareImage(path, subject, title, text, ShareCallback(f)); })
        .StaticMethod("ShareTexture",
                      [](OrlaxEngine::Texture2D* tex, std::string path, std::string subject,
                         std::string title, std::string text, Script f) {
                          // A null texture drops the whole call, so the script function gets no
                          // answer either.
                          if (tex) N::ShareTexture(*tex, path, subject, title, text, ShareCallback(f));
                      })
        .StaticMethod("ShareText", [](std::string subject, std::string title, std::string text, Script f) {
            N::ShareText(subject, title, text, ShareCallback(f));
        });

    using V = VibrationUtil;
    ClassBuilder<V>(s, "ThirdSDK.VibrationUtil")
        .StaticMethod("New", [] { return std::make_shared<V>(); })
        .StaticMethod("IsInit",
                      [](std::optional<bool> value) {
                          // Getter and setter in one: without an argument the flag stays as it is,
                          // and both uses return the current value.
                          if (value) V::IsInit = *value;
                          return V::IsInit;
                      })
        .StaticMethod("IsSupport", &V::IsSupport)
        .StaticMethod("Init", &V::Init)
        .StaticMethod("TapPopVibrate", &V::TapPopVibrate)
        .StaticMethod("TapPeekVibrate", &V::TapPeekVibrate)
        .StaticMethod("TapNopeVibrate", &V::TapNopeVibrate)
        .StaticMethod("TapVibrate", &V::TapVibrate)
        .StaticMethod("TapAndroidVibrateCustom", &V::TapAndroidVibrateCustom)
        .Method("TapAndroidPattern",
                [](V& v, std::optional<std::vector<int>> patterns, int repeat) {
                    // A script may leave the pattern out; the native method then receives an empty
                    // list.
                    v.TapAndroidPattern(patterns.value_or(std::vector<int>{}), repeat);
                })
        .Method("TapAndroidCancelVibrate", [](V& v) { v.TapAndroidCancelVibrate(); });
}

}  // namespace

void RegisterScriptBindings() {
    Orvane::Lua::LuaBinder::AddOnce(s_binder, &BindAll);
}
void UnregisterScriptBindings() {
    Orvane::Lua::LuaBinder::RemoveOnce(s_binder);
}

}  // namespace ThirdSDK
