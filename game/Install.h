#pragma once
// The client's start-up wiring (core/util/ModuleInstaller.h).
//
// Game::Install / Uninstall are the game module's own entry: BeforeScripts connects the lower
// layers' sources of upper values (the XML data files through the text loader, the character
// the preferences belong to, scene names, the scene-test keys' background loader, the download
// manager's carrier-network check, the effects' time scale, the resolution scale of the script
// API's screen points). ScriptBindings adds the scripts' Util members that combine the graphics
// layer's screen sizes with the raw size (GetScreenSize, SetScreenSize) and that reach the game
// object (DispatchNotiCenterBool).
//
// StartupModules lists every module's entry from the lowest layer up; the root runs it phase by
// phase and undoes it in reverse when it is destroyed.
#include <vector>

#include "core/util/ModuleInstaller.h"

namespace Game {

void Install(Framework::InstallPhase phase);
void Uninstall(Framework::InstallPhase phase);

std::vector<Framework::ModuleInstaller::Module> StartupModules();

}  // namespace Game
