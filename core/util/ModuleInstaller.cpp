#include "core/util/ModuleInstaller.h"

#include <algorithm>

namespace Framework {

std::string_view InstallPhaseName(InstallPhase phase) {
    switch (phase) {
        case InstallPhase::BeforeScripts:
            return "BeforeScripts";
        case InstallPhase::ScriptBindings:
            return "ScriptBindings";
    }
    return "?";
}

void ModuleInstaller::Install(InstallPhase phase) {
    if (IsInstalled(phase)) return;
    m_phases.push_back(phase);
    for (std::size_t i = 0; i < m_modules.size(); ++i) {
        if (m_modules[i].install) m_modules[i].install(phase);
        m_done.push_back({phase, i});
    }
}

void ModuleInstaller::UninstallAll() {
    while (!m_done.empty()) {
        const Done d = m_done.back();
        m_done.pop_back();
        if (m_modules[d.module].uninstall) m_modules[d.module].uninstall(d.phase);
    }
    m_phases.clear();
}

bool ModuleInstaller::IsInstalled(InstallPhase phase) const {
    return std::find(m_phases.begin(), m_phases.end(), phase) != m_phases.end();
}

}  // namespace Framework
