// The client's start-up modules installed, taken out and installed again in one process: after
// each teardown every binding, hook and slot the start-up fills is empty again, and the second
// round wires the same as the first.
#include <gtest/gtest.h>

#include <string>

#include "core/logging/InternalGA.h"
#include "core/util/ModuleInstaller.h"
#include "core/util/NativeUtil.h"
#include "game/Install.h"
#include "script/MoldelAssetPools.h"
#include "scriptapi/ScriptApi.h"
#include "testing/script/BoundState.h"

namespace {

using Framework::InstallPhase;
using Gameplay::Pool::MoldelAssetPools;
using Gameplay::Pool::MoldelPoolType;

// The global names a state gets from the bindings registered now, sorted and joined.
std::string BoundGlobals() {
    auto state = luatest::BoundState();
    state->DoString(
        "local t = {} for k in pairs(_G) do t[#t + 1] = tostring(k) end table.sort(t)"
        "__names = ',' .. table.concat(t, ',') .. ','");
    return state->GetTable("_G")->GetValue("__names").ToString();
}

struct Wiring {
    bool api, utilMembers, pools, analytics;
    std::string globals;
    bool operator==(const Wiring&) const = default;
};

Wiring Observe() {
    return {Orvane::Lua::ScriptApi::IsRegistered(), luatest::BindsUtilMember("PlaySound"),
            MoldelAssetPools::Get(MoldelPoolType::Rod) != nullptr, QVSDK::InternalGA::HasBackend(),
            BoundGlobals()};
}

TEST(StartupModulesTest, InstallUninstallInstallLeavesNothingBehind) {
    const Wiring empty = Observe();
    ASSERT_FALSE(empty.api || empty.utilMembers || empty.pools || empty.analytics);
    Wiring firstRound;
    for (int round = 0; round < 2; ++round) {
        Framework::ModuleInstaller modules(Game::StartupModules());
        modules.Install(InstallPhase::BeforeScripts);
        EXPECT_TRUE(QVSDK::InternalGA::HasBackend());
        modules.Install(InstallPhase::ScriptBindings);
        const Wiring installed = Observe();
        EXPECT_TRUE(installed.api && installed.utilMembers && installed.pools) << round;
        EXPECT_NE(installed.globals.find(",Orvane,"), std::string::npos) << round;
        if (round == 0)
            firstRound = installed;
        else
            EXPECT_EQ(installed, firstRound);

        modules.UninstallAll();
        EXPECT_EQ(Observe(), empty) << round;
        EXPECT_EQ(NativeUtil::CurrentThermalStatus(), -1);  // no device side left
    }
}

}  // namespace
