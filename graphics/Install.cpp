#include "graphics/Install.h"

#include "graphics/bind/GraphicsBindings.h"

namespace Orvane::Graphics {

void Install(Framework::InstallPhase phase) {
    if (phase == Framework::InstallPhase::ScriptBindings) RegisterScriptBindings();
}

void Uninstall(Framework::InstallPhase phase) {
    if (phase == Framework::InstallPhase::ScriptBindings) UnregisterScriptBindings();
}

}  // namespace Orvane::Graphics
