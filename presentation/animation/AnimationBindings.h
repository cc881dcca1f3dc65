#pragma once
// The animation player and its components for the scripts: "Framework.Animation.AnimationPlayer"
// (New(animator, graphName), the requests, Tick, speed and time, SyncAnimPlayer, Dispose,
// OnAnimFinished), "Framework.Animation.AnimationPlayerAgentMono", "...AnimationGameMsgEvent" and
// "...CustomAnimationCurve" (component types), and the animator as "OrlaxEngine.Animator".
namespace Framework::Animation {

void RegisterAnimationScriptBindings();
void UnregisterAnimationScriptBindings();

}  // namespace Framework::Animation
