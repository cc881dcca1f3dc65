#pragma once
// Start-up entry of the runtime developer tools (core/util/ModuleInstaller.h). ScriptBindings:
// the scripts' Util member DrawOn. BeforeScripts has nothing to do. The automation server is the
// root's own step (its useTavrin switch).
#include "core/util/ModuleInstaller.h"

namespace Tools {

void Install(Framework::InstallPhase phase);
void Uninstall(Framework::InstallPhase phase);

}  // namespace Tools
