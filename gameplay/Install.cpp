/*
 * Pairs every registration made in Install with its counterpart in Uninstall, called in the
 * opposite order within the phase, so a step added to one switch needs its partner at the mirrored
 * place in the other.
 */
#include "gameplay/Install.h"

#include "gameplay/bind/ContentComponents.h"
#include "gameplay/bind/GameplayBindings.h"
#include "gameplay/bind/TemplateComponents.h"
#include "gameplay/entity/EntityComponents.h"
#include "gameplay/pool/ScriptPools.h"

namespace Gameplay {

void Install(Framework::InstallPhase phase) {
    switch (phase) {
        case Framework::InstallPhase::BeforeScripts:
            Entity::RegisterEntityComponents();
            RegisterTemplateComponents();
            RegisterContentComponents();
            break;
        case Framework::InstallPhase::ScriptBindings:
            RegisterScriptBindings();
            Pool::InstallScriptPools();  // the scripts' rod, bait and fish instances park there
            break;
    }
}

void Uninstall(Framework::InstallPhase phase) {
    switch (phase) {
        case Framework::InstallPhase::BeforeScripts:
            UnregisterContentComponents();
            UnregisterTemplateComponents();
            Entity::UnregisterEntityComponents();
            break;
        case Framework::InstallPhase::ScriptBindings:
            // The pools went in last, so they come out first, while the script bindings whose
            // instances they hold are still registered.
            Pool::UninstallScriptPools();
            UnregisterScriptBindings();
            break;
    }
}

}  // namespace Gameplay
