#pragma once

namespace Presentation {

// Binds the fitted label for the scripts and lets Util.AddLanguageHelper attach language helpers.
void RegisterTextBindings();
void UnregisterTextBindings();

}  // namespace Presentation
