// The start-up runner: modules in list order per phase, undone in exact reverse, a failing
// module leaving only its predecessors to undo, and a second round from a clean slate.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/util/ModuleInstaller.h"

namespace {

using Framework::InstallPhase;
using Framework::ModuleInstaller;

std::vector<std::string> g_calls;
bool g_failB = false;

std::string Tag(const char* what, char module, InstallPhase phase) {
    return std::string(what) + module + (phase == InstallPhase::BeforeScripts ? "0" : "1");
}
template <char M>
void In(InstallPhase phase) {
    if (M == 'b' && g_failB) throw std::runtime_error("b fails");
    g_calls.push_back(Tag("+", M, phase));
}
template <char M>
void Out(InstallPhase phase) {
    g_calls.push_back(Tag("-", M, phase));
}

std::vector<ModuleInstaller::Module> Modules() {
    return {{"a", &In<'a'>, &Out<'a'>}, {"b", &In<'b'>, &Out<'b'>}, {"c", &In<'c'>, nullptr}};
}

class ModuleInstallerTest : public ::testing::Test {
protected:
    ModuleInstallerTest() {
        g_calls.clear();
        g_failB = false;
    }
};

TEST_F(ModuleInstallerTest, InstallsInOrderAndUndoesInReverseAcrossPhases) {
    ModuleInstaller runner(Modules());
    runner.Install(InstallPhase::BeforeScripts);
    runner.Install(InstallPhase::BeforeScripts);  // once only
    runner.Install(InstallPhase::ScriptBindings);
    EXPECT_TRUE(runner.IsInstalled(InstallPhase::ScriptBindings));
    runner.UninstallAll();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"+a0", "+b0", "+c0", "+a1", "+b1", "+c1", "-b1", "-a1",
                                                 "-b0", "-a0"}));
    EXPECT_FALSE(runner.IsInstalled(InstallPhase::BeforeScripts));

    g_calls.clear();  // a second start over the same runner
    runner.Install(InstallPhase::BeforeScripts);
    runner.UninstallAll();
    runner.UninstallAll();  // nothing left to undo
    EXPECT_EQ(g_calls, (std::vector<std::string>{"+a0", "+b0", "+c0", "-b0", "-a0"}));
}

TEST_F(ModuleInstallerTest, AFailingModuleLeavesOnlyItsPredecessorsToUndo) {
    ModuleInstaller runner(Modules());
    g_failB = true;
    EXPECT_THROW(runner.Install(InstallPhase::BeforeScripts), std::runtime_error);
    EXPECT_TRUE(runner.IsInstalled(InstallPhase::BeforeScripts));
    runner.UninstallAll();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"+a0", "-a0"}));
}

}  // namespace
