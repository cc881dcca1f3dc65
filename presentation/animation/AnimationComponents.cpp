/*
 * Ties the animation player, clip events and curve-eased rotations to scene objects and scripts.
 * AnimationPlayerAgentMono creates its player in Awake, ticks it in Update and disposes it in
 * OnDestroy. Scripts start a CustomAnimationCurve rotation through a Util member that is added and
 * removed by the two service functions.
 */
#include "presentation/animation/AnimationComponents.h"

#include "core/events/GameEventManager.h"
#include "engine/animation/Tween.h"
#include "engine/objects/Zorvid.h"
#include "engine/runtime/Time.h"
#include "script/binding/EngineValues.h"
#include "script/binding/LuaBinder.h"
#include "script/binding/LuaFunction.h"
#include "script/binding/StaticLibBuilder.h"
#include "scriptapi/Util.h"

namespace Framework::Animation {

void AnimationPlayerAgentMono::Awake() {
    auto* owner = zorvid();
    m_animator = owner->GetComponent<OrlaxEngine::Animator>();
    // Added only when the object has no animator yet, because the player's constructor refuses
    // null.
    if (!m_animator) m_animator = owner->AddComponent<OrlaxEngine::Animator>();
    m_animator->runtimeAnimatorController = nullptr;
    // An object named Hero gets a graph named Hero_Graph.
    m_animPlayer = std::make_shared<AnimationPlayer>(m_animator, owner->name() + "_Graph");
}

void AnimationPlayerAgentMono::Update() {
    if (m_animPlayer) m_animPlayer->Tick(OrlaxEngine::Time::deltaTime());
}

void AnimationPlayerAgentMono::OnDestroy() {
    if (!m_animPlayer) return;
    // Has to be called by hand: the player's destructor neither destroys the graph nor gives
    // loaded clips back.
    m_animPlayer->Dispose();
    m_animPlayer.reset();
}

AnimationGameMsgEvent::AnimationGameMsgEvent() {
    RegisterMessage("GameEvent",
                    [this](const OrlaxEngine::AnimationEvent& e) { GameEvent(e.stringParameter); });
}

void AnimationGameMsgEvent::GameEvent(const std::string& name) {
    ::GameEventManager::Instance().SendEvent(name);
}

void CustomAnimationCurve::Rotate(OrlaxEngine::Vector3 angle, float duration,
                                  OrlaxEngine::Tweening::RotateMode mode, std::function<void()> callback) {
    auto tween = OrlaxEngine::Tweening::Tweens::DORotate(transform(), angle, duration, mode);
    tween->SetEase(animationCurve);
    if (callback) tween->OnComplete(std::move(callback));
}

void RotateWithCustomCurve(OrlaxEngine::Transform* transform, OrlaxEngine::Vector3 angle, float duration,
                           int mode, std::function<void()> callback) {
    auto* curve = transform ? transform->zorvid()->GetComponent<CustomAnimationCurve>() : nullptr;
    // The callback is dropped without being run when there is no curve to rotate by.
    if (!curve) return;
    // Scripts pass the mode as a number. Anything other than FastBeyond360 counts as Fast, so an
    // unknown value still rotates.
    const auto rotateMode = mode == static_cast<int>(OrlaxEngine::Tweening::RotateMode::FastBeyond360)
                                ? OrlaxEngine::Tweening::RotateMode::FastBeyond360
                                : OrlaxEngine::Tweening::RotateMode::Fast;
    curve->Rotate(angle, duration, rotateMode, std::move(callback));
}

namespace {

// Passed to both AddOnce and RemoveOnce, so that removal concerns the binder added here.
int s_utilBinder = 0;

void BindUtilMembers(Orvane::Lua::LuaState& state) {
    Orvane::Lua::StaticLibBuilder(state, "Orvane.Lua.Util")
        .Function("RotateWithCustomCurve", [](OrlaxEngine::Object* o, OrlaxEngine::Vector3 angle,
                                              float duration, int mode,
                                              std::shared_ptr<Orvane::Lua::LuaFunction> callback) {
            std::function<void()> done;
            if (callback)
                done = [callback] {
                    // The tween may end long after the script's call. The capture keeps the
                    // function object until then, and whether it is still alive is asked only at
                    // completion.
                    if (callback->IsAlive()) callback->Invoke();
                };
            RotateWithCustomCurve(Orvane::Lua::Util::TransformOf(o), angle, duration, mode, std::move(done));
        });
}

}  // namespace

void InstallAnimationScriptServices() {
    Orvane::Lua::LuaBinder::AddOnce(s_utilBinder, &BindUtilMembers);
}

void RemoveAnimationScriptServices() {
    Orvane::Lua::LuaBinder::RemoveOnce(s_utilBinder);
}

}  // namespace Framework::Animation
