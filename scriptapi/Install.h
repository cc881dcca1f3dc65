#pragma once
// Start-up entry of the script API (core/util/ModuleInstaller.h): ScriptBindings registers the
// host API every new state gets (ScriptApi::Register); BeforeScripts has nothing to do.
#include "core/util/ModuleInstaller.h"

namespace Orvane::Lua::Api {

void Install(Framework::InstallPhase phase);
void Uninstall(Framework::InstallPhase phase);

}  // namespace Orvane::Lua::Api
