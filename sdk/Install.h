#pragma once
// Start-up entry of the SDK layer (core/util/ModuleInstaller.h). BeforeScripts: the SDK host
// (SdkHost::Start: the facade, the internal analytics sender, the SDK script classes and Util
// members, the device side of NativeUtil); Uninstall stops it again. ScriptBindings has nothing
// to do.
#include "core/util/ModuleInstaller.h"

namespace SDKFramework {

void Install(Framework::InstallPhase phase);
void Uninstall(Framework::InstallPhase phase);

}  // namespace SDKFramework
