#include "presentation/animation/AnimationComponents.h"

#include "core/events/GameEventManager.h"
#include "engine/animation/Tween.h"
#include "engine/objects/Zorvid.h"
#include "engine/runtime/Time.h"
#include "scriptapi/UtilServices.h"

namespace Framework::Animation {

void AnimationPlayerAgentMono::Awake() {
    auto* owner = zorvid();
    m_animator = owner->GetComponent<OrlaxEngine::Animator>();
    if (!m_animator) m_animator = owner->AddComponent<OrlaxEngine::Animator>();
    m_animator->runtimeAnimatorController = nullptr;
    m_animPlayer = std::make_shared<AnimationPlayer>(m_animator, owner->name() + "_Graph");
}

void AnimationPlayerAgentMono::Update() {
    if (m_animPlayer) m_animPlayer->Tick(OrlaxEngine::Time::deltaTime());
}

void AnimationPlayerAgentMono::OnDestroy() {
    if (!m_animPlayer) return;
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

void InstallAnimationScriptServices() {
    Orvane::Lua::UtilServices::Instance().effects.RotateWithCustomCurve =
        [](OrlaxEngine::Transform& transform, OrlaxEngine::Vector3 angle, float duration, int mode,
           std::function<void()> callback) {
            auto* curve = transform.zorvid()->GetComponent<CustomAnimationCurve>();
            if (!curve) return false;
            const auto rotateMode = mode == static_cast<int>(OrlaxEngine::Tweening::RotateMode::FastBeyond360)
                                        ? OrlaxEngine::Tweening::RotateMode::FastBeyond360
                                        : OrlaxEngine::Tweening::RotateMode::Fast;
            curve->Rotate(angle, duration, rotateMode, std::move(callback));
            return true;
        };
}

void RemoveAnimationScriptServices() {
    Orvane::Lua::UtilServices::Instance().effects.RotateWithCustomCurve = nullptr;
}

}  // namespace Framework::Animation
