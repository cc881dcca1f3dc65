/*
 * Maps each start-up phase to the registrations it performs, with a matching removal for each
 * phase.
 */
#include "graphics/Install.h"

#include "graphics/ContentComponents.h"
#include "graphics/PipelineInstall.h"
#include "graphics/bind/GraphicsBindings.h"

namespace Orvane::Graphics {

void Install(Framework::InstallPhase phase) {
    switch (phase) {
        case Framework::InstallPhase::BeforeScripts:
            RegisterContentComponents();
            InstallPipeline();
            break;
        case Framework::InstallPhase::ScriptBindings:
            RegisterScriptBindings();
            break;
    }
}

void Uninstall(Framework::InstallPhase phase) {
    switch (phase) {
        case Framework::InstallPhase::BeforeScripts:
            // Reverse order of Install: the pipeline was set up after the content components, so
            // it is taken down before them.
            UninstallPipeline();
            UnregisterContentComponents();
            break;
        case Framework::InstallPhase::ScriptBindings:
            UnregisterScriptBindings();
            break;
    }
}

}  // namespace Orvane::Graphics
