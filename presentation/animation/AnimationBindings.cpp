/*
 * Makes the animation player and its components usable from Lua. BindAll describes the classes to
 * a given LuaState, and one binder slot holds it, so the register and unregister functions act on
 * the same entry. Scripts either create a player with New or reach the one an
 * AnimationPlayerAgentMono owns through animPlayer.
 */
#include "presentation/animation/AnimationBindings.h"

#include <memory>
#include <string>

#include "presentation/animation/AnimationComponents.h"
#include "presentation/animation/AnimationPlayer.h"
#include "presentation/detail/ScriptBinderSlot.h"
#include "presentation/detail/ScriptEvents.h"
#include "script/binding/ClassBuilder.h"
#include "script/binding/ComponentTypes.h"

namespace Framework::Animation {

namespace {

using OrlaxEngine::Animator;
using OrlaxEngine::Component;
using Orvane::Lua::ClassBuilder;
using P = AnimationPlayer;

void BindAll(Orvane::Lua::LuaState& s) {
    ClassBuilder<Animator, Component>(s, "OrlaxEngine.Animator");

    // Kept as a named builder because BindScriptEvent adds OnAnimFinished to this same class after
    // the chain.
    ClassBuilder<P> player(s, "Framework.Animation.AnimationPlayer");
    // Nothing here ticks or disposes a player made with New, so the script has to call Tick and
    // Dispose itself. A null animator makes the constructor throw.
    player
        .StaticMethod("New", [](Animator* animator,
                                std::string graphName) { return std::make_shared<P>(animator, graphName); })
        .Method("PushAnimQuest", &P::PushAnimQuest)
        .Method("PushAnimQuestAsync", &P::PushAnimQuestAsync)
        .Method("PushAnimQuestWithExt", &P::PushAnimQuestWithExt)
        .Method("PushAnimQuestAsyncWithExt", &P::PushAnimQuestAsyncWithExt)
        .Method("Tick", &P::Tick)
        .Method("SetPlayerSpeed", &P::SetPlayerSpeed)
        .Method("SetAnimTime", &P::SetAnimTime)
        .Method("IsCurrAnim", &P::IsCurrAnim)
        .Method("GetCurrAnimPath", [](P& p) { return p.GetCurrAnimPath(); })
        .Method("IsAnimFinished", &P::IsAnimFinished)
        .Method("SyncAnimPlayer",
                [](P& p, std::shared_ptr<P> other, std::string path, std::string extPath) {
                    // SyncAnimPlayer takes a reference, so an empty pointer has to stop here; the
                    // call then does nothing.
                    if (other) p.SyncAnimPlayer(*other, path, extPath);
                })
        .Method("Dispose", &P::Dispose);
    Framework::Presentation::detail::BindScriptEvent(player, "OnAnimFinished", &P::OnAnimFinished,
                                                     [](const std::string& path) { return path; });

    // animPlayer hands out a weak handle, so a script that stores it does not keep the player
    // alive beyond its component.
    ClassBuilder<AnimationPlayerAgentMono, Component>(s, "Framework.Animation.AnimationPlayerAgentMono")
        .Constant("__typename", std::string("Framework.Animation.AnimationPlayerAgentMono"))
        .Property("animPlayer", [](AnimationPlayerAgentMono& a) { return a.animPlayerHandle(); })
        .Property("animator", [](AnimationPlayerAgentMono& a) { return a.animator(); });
    // Registers the class as a component type, which the builder above is not relied on to do.
    // Builder name, __typename and this string have to stay alike.
    Orvane::Lua::detail::RegisterComponentType<AnimationPlayerAgentMono>(
        "Framework.Animation.AnimationPlayerAgentMono");

    ClassBuilder<AnimationGameMsgEvent, Component>(s, "Framework.Animation.AnimationGameMsgEvent")
        .Constant("__typename", std::string("Framework.Animation.AnimationGameMsgEvent"))
        .Method("GameEvent", &AnimationGameMsgEvent::GameEvent);
    Orvane::Lua::detail::RegisterComponentType<AnimationGameMsgEvent>(
        "Framework.Animation.AnimationGameMsgEvent");

    ClassBuilder<CustomAnimationCurve, Component>(s, "Framework.Animation.CustomAnimationCurve")
        .Constant("__typename", std::string("Framework.Animation.CustomAnimationCurve"));
    Orvane::Lua::detail::RegisterComponentType<CustomAnimationCurve>(
        "Framework.Animation.CustomAnimationCurve");
}

Framework::Presentation::detail::ScriptBinderSlot s_binder(&BindAll);

}  // namespace

void RegisterAnimationScriptBindings() {
    s_binder.Register();
}

void UnregisterAnimationScriptBindings() {
    s_binder.Unregister();
}

}  // namespace Framework::Animation
