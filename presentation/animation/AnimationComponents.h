#pragma once
// Scene components around the animation player: a model's own player, animation events of clips
// turned into game events, and a rotation eased by a designer's curve. Main thread only.
#include <functional>
#include <memory>
#include <string>

#include "engine/animation/AnimationCurve.h"
#include "engine/animation/Animator.h"
#include "engine/animation/Tweens.h"
#include "engine/maths/Vector3.h"
#include "engine/objects/Component.h"
#include "presentation/animation/AnimationPlayer.h"

namespace Framework::Animation {

// Gives its object a player of its own, ticked with the frame time; no state machine runs.
class AnimationPlayerAgentMono : public OrlaxEngine::Component {
public:
    AnimationPlayer* animPlayer() const { return m_animPlayer.get(); }
    // For the scripts: empty once the component is gone.
    std::weak_ptr<AnimationPlayer> animPlayerHandle() const { return m_animPlayer; }
    OrlaxEngine::Animator* animator() const { return m_animator; }

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    OrlaxEngine::Animator* m_animator = nullptr;
    std::shared_ptr<AnimationPlayer> m_animPlayer;
};

// Receives the clips' "GameEvent" animation events and queues a game event of that name.
class AnimationGameMsgEvent : public OrlaxEngine::Component, public OrlaxEngine::MessageReceiver {
public:
    AnimationGameMsgEvent();
    void GameEvent(const std::string& name);
};

// Turns its object to Euler angles, eased by the curve the designers gave it.
class CustomAnimationCurve : public OrlaxEngine::Component {
public:
    void SetAnimationCurve(OrlaxEngine::AnimationCurve curve) { animationCurve = std::move(curve); }
    // The callback, when given, runs when the rotation completes.
    void Rotate(OrlaxEngine::Vector3 angle, float duration, OrlaxEngine::Tweening::RotateMode mode,
                std::function<void()> callback);

private:
    OrlaxEngine::AnimationCurve animationCurve;
};

// The scripts' Util.RotateWithCustomCurve: Rotate of the object's CustomAnimationCurve; nothing
// for a null transform or an object without one.
void RotateWithCustomCurve(OrlaxEngine::Transform* transform, OrlaxEngine::Vector3 angle, float duration,
                           int mode, std::function<void()> callback);
// Adds that member to the scripts' Orvane.Lua.Util of every state made from then on.
void InstallAnimationScriptServices();
void RemoveAnimationScriptServices();

}  // namespace Framework::Animation
