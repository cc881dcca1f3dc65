#pragma once
// Engine services the player loop runs every frame after the scripts' phases: animation (after
// Update and routines, before LateUpdate) and presentation (after LateUpdate: audio, rendering).
// Each service registers itself once, on first use.
#include <functional>

namespace OrlaxEngine::detail {

enum class FramePhase { Animation, Presentation };

// Services of a phase run in the order they were registered.
void RegisterFrameService(FramePhase phase, std::function<void()> service);
void RunFrameServices(FramePhase phase);

}  // namespace OrlaxEngine::detail
