#include "tools/Install.h"

#include "tools/debug/ServerTimerDisplay.h"

namespace Tools {

void Install(Framework::InstallPhase phase) {
    if (phase == Framework::InstallPhase::BeforeScripts) ServerTimerDisplay::InstallScriptService();
}

void Uninstall(Framework::InstallPhase phase) {
    if (phase == Framework::InstallPhase::BeforeScripts) ServerTimerDisplay::RemoveScriptService();
}

}  // namespace Tools
