/*
 * Exposes the animation and movement components to Lua scripts. Registration hands one binding
 * function to the binder, which describes each class's methods and fields and then registers the
 * component types by name. Script callbacks pass through small adapters that turn a Lua function
 * into a native one, so the components themselves know nothing of Lua. The binder id is the only
 * state kept here, and it pairs registration with removal.
 */
#include "presentation/visual/VisualBindings.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/objects/Transform.h"
#include "engine/objects/Zorvid.h"
#include "presentation/visual/AnimatorGroup.h"
#include "presentation/visual/Motion.h"
#include "script/binding/ClassBuilder.h"
#include "script/binding/ComponentTypes.h"
#include "script/binding/EngineValues.h"
#include "script/binding/LuaBinder.h"
#include "script/binding/LuaFunction.h"

namespace Presentation {

namespace {

using OrlaxEngine::Component;
using Orvane::Lua::ClassBuilder;
using Orvane::Lua::LuaFunction;
using FunctionRef = std::shared_ptr<LuaFunction>;

// Id of the binding function in the binder; zero means not registered.
int s_binder = 0;

std::function<void()> Native(FunctionRef f) {
    // A missing script function becomes an empty native one, so the components' own tests for a
    // callback still work.
    if (!f) return nullptr;
    return [f] {
        // The component may hold the callback longer than the script function stays alive, so this
        // is checked at each call. The captured pointer keeps the wrapper object itself in
        // existence.
        if (f->IsAlive()) f->Invoke();
    };
}

std::function<void(int)> NativeItem(FunctionRef f) {
    if (!f) return nullptr;
    // The number goes to the script unchanged: the group's item end calls count from one, its item
    // start calls from zero.
    return [f](int i) {
        if (f->IsAlive()) f->Invoke(i);
    };
}

// Callbacks are handed to the host; reading one back gives nil.
FunctionRef None(const Component&) {
    return nullptr;
}

void BindAll(Orvane::Lua::LuaState& s) {
    using G = UI::AnimatorGroup;
    // PlaySequence and PlayTogether first clear all three callbacks, so one assigned through a
    // property has to be set after the play call to have effect. The lambdas adapt script
    // functions to native callbacks, and the properties do the same for assignment.
    ClassBuilder<G, Component>(s, "UI.AnimatorGroup")
        .Method("Init", &G::Init)
        .Method("PlaySequence",
                [](G& g, float interval, std::string name, FunctionRef done, FunctionRef itemEnd,
                   FunctionRef itemStart) {
                    g.PlaySequence(interval, std::move(name), Native(done), NativeItem(itemEnd),
                                   NativeItem(itemStart));
                })
        .Method("PlayTogether",
                [](G& g, std::string name, float endTime, FunctionRef end, FunctionRef start) {
                    g.PlayTogether(std::move(name), endTime, Native(end), Native(start));
                })
        .Method("PlayItems",
                [](G& g, std::string name, std::vector<int> indexes) { g.PlayItems(name, indexes); })
        .Method("Stop", &G::Stop)
        .Method("ReStart", &G::ReStart)
        .Field("animators", &G::animators)
        .Field("intervalTime", &G::intervalTime)
        .Field("aniName", &G::aniName)
        .Field("isRuning", &G::isRuning)
        .Property("callBack", &None, [](G& g, FunctionRef f) { g.callBack = Native(f); })
        .Property("itemStarCallBack", &None, [](G& g, FunctionRef f) { g.itemStarCallBack = NativeItem(f); })
        .Property("itemEndCallBack", &None, [](G& g, FunctionRef f) { g.itemEndCallBack = NativeItem(f); });

    // Awake is callable from scripts so that they can make the proxy fetch its animator again, for
    // instance after one was added to the object.
    ClassBuilder<UIAnimProxy, Component>(s, "UIAnimProxy")
        .Method("Play", [](UIAnimProxy& p, std::string state) { p.Play(state); })
        .Method("PlayByHash", &UIAnimProxy::PlayByHash)
        .Method("Awake", [](UIAnimProxy& p) { p.Awake(); })
        .Field("needCloseList", &UIAnimProxy::needCloseList);

    ClassBuilder<PlivetHelper, Component>(s, "PlivetHelper")
        .Method("PopPanel", &PlivetHelper::PopPanel)
        .Field("tweenerTarget", &PlivetHelper::tweenerTarget)
        .Field("durationClose", &PlivetHelper::durationClose);

    // The result of Move is dropped, so a script is not told of a rejected call; its done function
    // is simply not called.
    ClassBuilder<UI::ItemMove, Component>(s, "UI.ItemMove")
        .Method("Move", [](UI::ItemMove& m, OrlaxEngine::Transform* start, OrlaxEngine::Transform* end,
                           float longTime, FunctionRef done,
                           int r) { m.Move(start, end, longTime, Native(done), r); });

    ClassBuilder<SimpleRotate, Component>(s, "SimpleRotate")
        .Field("speed", &SimpleRotate::speed)
        .Field("axis", &SimpleRotate::axis);

    // These names repeat the ones given to the class builders above, so a rename has to change
    // both.
    Orvane::Lua::detail::RegisterComponentType<G>("UI.AnimatorGroup");
    Orvane::Lua::detail::RegisterComponentType<UIAnimProxy>("UIAnimProxy");
    Orvane::Lua::detail::RegisterComponentType<PlivetHelper>("PlivetHelper");
    Orvane::Lua::detail::RegisterComponentType<UI::ItemMove>("UI.ItemMove");
    Orvane::Lua::detail::RegisterComponentType<SimpleRotate>("SimpleRotate");
}

}  // namespace

void RegisterVisualBindings() {
    // The guard keeps a repeated registration from adding the bindings twice.
    if (!s_binder) s_binder = Orvane::Lua::LuaBinder::Add(&BindAll);
}

void UnregisterVisualBindings() {
    if (!s_binder) return;
    Orvane::Lua::LuaBinder::Remove(s_binder);
    // Resetting the id makes a second removal harmless and allows registering again.
    s_binder = 0;
}

}  // namespace Presentation
