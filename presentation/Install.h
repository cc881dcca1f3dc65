#pragma once
// Start-up entry of the presentation layer (core/util/ModuleInstaller.h). BeforeScripts: the
// audio component factories. ScriptBindings: the scripts' Util members that reach audio,
// effects, animation, widgets and texts, and the script classes of remote images, scenes,
// animation, widgets, lists, texts, layout and visuals. Uninstall undoes the same phase in
// reverse.
#include "core/util/ModuleInstaller.h"

namespace Presentation {

void Install(Framework::InstallPhase phase);
void Uninstall(Framework::InstallPhase phase);

}  // namespace Presentation
