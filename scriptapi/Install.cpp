/*
 * Passes only the ScriptBindings phase on to ScriptApi, for set-up and removal alike; in other
 * phases nothing happens.
 */
#include "scriptapi/Install.h"

#include "scriptapi/ScriptApi.h"

namespace Orvane::Lua::Api {

void Install(Framework::InstallPhase phase) {
    if (phase == Framework::InstallPhase::ScriptBindings) ScriptApi::Register();
}

void Uninstall(Framework::InstallPhase phase) {
    if (phase == Framework::InstallPhase::ScriptBindings) ScriptApi::Unregister();
}

}  // namespace Orvane::Lua::Api
