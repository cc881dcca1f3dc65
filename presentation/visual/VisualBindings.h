#pragma once

namespace Presentation {

// Binds the animator group, the animation proxy, the panel tween trigger, the fly-to movement
// and the spin for the scripts.
void RegisterVisualBindings();
void UnregisterVisualBindings();

}  // namespace Presentation
