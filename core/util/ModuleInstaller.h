#pragma once
// Start-up wiring in named phases. Each module that connects itself to the layers around it
// (services, hooks, component factories, script bindings) has one entry pair,
// `void Install(InstallPhase)` / `void Uninstall(InstallPhase)`, that does its part of a phase
// and undoes exactly that part. The root lists the modules from the lowest layer up and runs one
// phase at a time; teardown undoes what was installed, the latest phase first and each phase in
// reverse module order, so that a later start in the same process finds every hook empty.
// Main thread only.
#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

namespace Framework {

enum class InstallPhase {
    // At the root's creation: services, hooks, component factories, core sources, the SDK host.
    BeforeScripts,
    // Just before the Lua host starts: the script bindings every new state receives.
    ScriptBindings,
};

std::string_view InstallPhaseName(InstallPhase phase);

class ModuleInstaller {
public:
    struct Module {
        std::string_view name;
        void (*install)(InstallPhase);
        void (*uninstall)(InstallPhase);
    };

    explicit ModuleInstaller(std::vector<Module> modules) : m_modules(std::move(modules)) {}
    ModuleInstaller(const ModuleInstaller&) = delete;
    ModuleInstaller& operator=(const ModuleInstaller&) = delete;

    // Every module's part of the phase, in list order. A phase installed already is skipped;
    // when a module throws, the modules before it stay installed (and are undone by
    // UninstallAll) and the exception reaches the caller.
    void Install(InstallPhase phase);
    // Undoes every installed part in the reverse of the order it was installed. Destruction
    // undoes nothing: the owner calls this at its teardown, never from static destruction, when
    // the hooks' own storage may be gone.
    void UninstallAll();
    bool IsInstalled(InstallPhase phase) const;

private:
    struct Done {
        InstallPhase phase;
        std::size_t module;
    };
    std::vector<Module> m_modules;
    std::vector<Done> m_done;
    std::vector<InstallPhase> m_phases;
};

}  // namespace Framework
