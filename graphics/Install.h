#pragma once
// Start-up entry of graphics (core/util/ModuleInstaller.h). ScriptBindings: the graphics script
// classes and the scripts' Util members that reach the screen utilities and the screen-water
// effect. BeforeScripts has nothing to do. Uninstall undoes the same phase.
#include "core/util/ModuleInstaller.h"

namespace Orvane::Graphics {

void Install(Framework::InstallPhase phase);
void Uninstall(Framework::InstallPhase phase);

}  // namespace Orvane::Graphics
