/*
 * Keeps one process-wide settings object and copies it into the backend factory, so settings
 * configured after InstallAutomation() has run do not reach the servers which that factory makes.
 */
#include "tools/Tools.h"

#include "core/util/TavrinManager.h"
#if defined(ORVANE_DEV_TOOLS)
#include "tools/automation/TavrinServer.h"
#endif

namespace Tools {

namespace {
Automation::ServerSettings& Configured() {
    static Automation::ServerSettings settings;
    return settings;
}
}  // namespace

void ConfigureAutomation(Automation::ServerSettings settings) {
    Configured() = std::move(settings);
}

void InstallAutomation() {
    InstallAutomation(Configured());
}

void InstallAutomation([[maybe_unused]] Automation::ServerSettings settings) {
#if defined(ORVANE_DEV_TOOLS)
    // The factory holds its own copy because it can run after this call has returned.
    TavrinManager::InstallBackend(
        [settings](TavrinManager& manager) -> std::unique_ptr<TavrinManager::Backend> {
            return std::make_unique<Automation::TavrinServer>(manager, settings);
        });
#endif
}

}  // namespace Tools
