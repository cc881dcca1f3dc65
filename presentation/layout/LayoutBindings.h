#pragma once

namespace Presentation {

// Binds the tip placement tool for the scripts.
void RegisterLayoutBindings();
void UnregisterLayoutBindings();

}  // namespace Presentation
