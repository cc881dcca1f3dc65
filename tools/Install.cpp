/*
 * Forwards the ScriptBindings phase to the timer display's script service, adding it on install
 * and removing it on uninstall.
 */
#include "tools/Install.h"

#include "tools/debug/ServerTimerDisplay.h"

namespace Tools {

void Install(Framework::InstallPhase phase) {
    if (phase == Framework::InstallPhase::ScriptBindings) ServerTimerDisplay::InstallScriptService();
}

void Uninstall(Framework::InstallPhase phase) {
    if (phase == Framework::InstallPhase::ScriptBindings) ServerTimerDisplay::RemoveScriptService();
}

}  // namespace Tools
