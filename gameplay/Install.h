#pragma once
// Start-up entry of the gameplay scene (core/util/ModuleInstaller.h). BeforeScripts: the entity
// and template component factories. ScriptBindings: the gameplay script classes and the rod,
// bait and fish pools behind the host's pool slots. Uninstall undoes the same phase in reverse.
#include "core/util/ModuleInstaller.h"

namespace Gameplay {

void Install(Framework::InstallPhase phase);
void Uninstall(Framework::InstallPhase phase);

}  // namespace Gameplay
