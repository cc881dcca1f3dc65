/*
 * Exposes the remote loaders and the screen capture to the Lua scripts. RegisterRemoteBindings
 * hands BindAll to the Lua binder, and BindAll declares the classes, their methods and the
 * singleton fields on the state it is given. Lua functions arrive as shared handles, which the C++
 * callbacks hold until the answer comes.
 */
#include "presentation/remote/RemoteBindings.h"

#include <memory>
#include <string>

#include "core/reflection/Value.h"
#include "engine/assets/Assets.h"
#include "engine/rendering/Texture.h"
#include "presentation/remote/AsyncBufferDownload.h"
#include "presentation/remote/AsyncImageDownload.h"
#include "presentation/remote/AsyncScreenShot.h"
#include "presentation/remote/WebRequestImage.h"
#include "script/binding/ClassBuilder.h"
#include "script/binding/ComponentTypes.h"
#include "script/binding/LuaBinder.h"
#include "script/binding/LuaFunction.h"
#include "script/binding/StaticFields.h"

namespace UI {

namespace {

using Orvane::Lua::ClassBuilder;
using Orvane::Lua::LuaFunction;
using D = AsyncImageDownload;

// Handle from LuaBinder::Add; 0 means not registered.
int s_binder = 0;

// The tag that lets RemoveListener find a waiter again; a missing function gives a null tag.
const void* Identity(const std::shared_ptr<LuaFunction>& f) {
    return f ? f->Identity() : nullptr;
}

// The answer may come long after the request, so a function that is no longer alive by then is
// skipped in silence.
D::Callback ImageCallback(std::shared_ptr<LuaFunction> f) {
    return [f](int result, const D::Sprite& sprite) {
        if (f && f->IsAlive()) f->Invoke(result, sprite);
    };
}

void BindAll(Orvane::Lua::LuaState& s) {
    ClassBuilder<D, OrlaxEngine::Component>(s, "UI.AsyncImageDownload")
        .StaticMethod("GetInstance", [] { return &D::Instance(); })
        .StaticMethod("GetCodeByUrl", [](std::string url) { return D::GetCodeByUrl(url); })
        .StaticMethod("path", [] { return D::path(); })
        .Method("Init", &D::Init)
        .Method("ClearCache", &D::ClearCache)
        .Method("GetCacheCount", &D::GetCacheCount)
        .Method("GetImageFromCache",
                [](D& d, Framework::Value key) {
                    // A string is taken as an address and checked against the stored one; another
                    // value is read as the hash from GetCodeByUrl, with no such check.
                    return key.Kind() == Framework::ValueKind::String
                               ? d.GetImageFromCache(key.AsString())
                               : d.GetImageFromCache(static_cast<std::int32_t>(key.AsInt()));
                })
        .Method("GetImageAsync",
                [](D& d, std::string url, std::shared_ptr<LuaFunction> f) {
                    // Read before the call below, where f is moved away; as a call argument it
                    // could be evaluated after the move and give null.
                    const void* tag = Identity(f);
                    d.GetImageAsync(url, ImageCallback(std::move(f)), tag);
                })
        .Method("RemoveListener", [](D& d, Framework::Value key, std::shared_ptr<LuaFunction> f) {
            if (key.Kind() == Framework::ValueKind::String)
                d.RemoveListener(key.AsString(), Identity(f));
            else
                d.RemoveListener(static_cast<std::int32_t>(key.AsInt()), Identity(f));
        });
    Orvane::Lua::detail::StaticFields(s, "UI.AsyncImageDownload").Field("Instance", [] {
        return &D::Instance();
    });

    ClassBuilder<WebRequestImage, OrlaxEngine::Component>(s, "WebRequestImage")
        .Method("DownLoadSprite", [](WebRequestImage& w, std::string url) { w.DownLoadSprite(url); });
    ClassBuilder<AsyncBufferDownload, OrlaxEngine::Component>(s, "UI.AsyncBufferDownload")
        .Method("DownLoadBuffer",
                [](AsyncBufferDownload& a, std::string url, std::shared_ptr<LuaFunction> f) {
                    a.DownLoadBuffer(url, [f](int result, const std::string& text) {
                        if (f && f->IsAlive()) f->Invoke(result, text);
                    });
                });
    ClassBuilder<AsyncScreenShot, OrlaxEngine::Component>(s, "UI.AsyncScreenShot")
        .Method("GetScreenShotAsync", [](AsyncScreenShot& a, std::shared_ptr<LuaFunction> f) {
            a.GetScreenShotAsync([f](std::shared_ptr<OrlaxEngine::Texture2D> texture) {
                if (f && f->IsAlive()) f->Invoke(std::move(texture));
            });
        });
    Orvane::Lua::detail::StaticFields(s, "UI.AsyncScreenShot").Field("Instance", [] {
        return &AsyncScreenShot::Instance();
    });
    // Only these two types are registered by name here; the image loader and the screenshot
    // component are reached through Instance.
    Orvane::Lua::detail::RegisterComponentType<WebRequestImage>("WebRequestImage");
    Orvane::Lua::detail::RegisterComponentType<AsyncBufferDownload>("UI.AsyncBufferDownload");
}

}  // namespace

// A second call does nothing while a handle is held, so BindAll isn't added twice.
void RegisterRemoteBindings() {
    if (!s_binder) s_binder = Orvane::Lua::LuaBinder::Add(&BindAll);
}

void UnregisterRemoteBindings() {
    if (!s_binder) return;
    Orvane::Lua::LuaBinder::Remove(s_binder);
    // Resetting the handle lets RegisterRemoteBindings add BindAll again later.
    s_binder = 0;
}

}  // namespace UI
