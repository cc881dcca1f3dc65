#pragma once

namespace Presentation {

// Binds the paged scroll view, the late-show group and the ranking list for the scripts.
void RegisterListBindings();
void UnregisterListBindings();

}  // namespace Presentation
