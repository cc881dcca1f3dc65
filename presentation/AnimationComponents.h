#pragma once
// Scene components around the animation player: a model's own player, and animation events of
// clips turned into game events. Main thread only.
#include <memory>
#include <string>

#include "engine/Animator.h"
#include "engine/Component.h"
#include "presentation/AnimationPlayer.h"

namespace Framework::Animation {

// Gives its object a player of its own, ticked with the frame time; no state machine runs.
class AnimationPlayerAgentMono : public OrlaxEngine::Component {
public:
    AnimationPlayer* animPlayer() const { return m_animPlayer.get(); }
    OrlaxEngine::Animator* animator() const { return m_animator; }

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    OrlaxEngine::Animator* m_animator = nullptr;
    std::unique_ptr<AnimationPlayer> m_animPlayer;
};

// Receives the clips' "GameEvent" animation events and queues a game event of that name.
class AnimationGameMsgEvent : public OrlaxEngine::Component, public OrlaxEngine::MessageReceiver {
public:
    AnimationGameMsgEvent();
    void GameEvent(const std::string& name);
};

}  // namespace Framework::Animation
