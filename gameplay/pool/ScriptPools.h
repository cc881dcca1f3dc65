#pragma once
// Puts the rod, bait and fish pools behind the script host's pool slots (types 1, 2, 3), so the
// scripts' asset access parks its instances in them. Called by the start-up; idempotent.
namespace Gameplay::Pool {

void InstallScriptPools();
// Empties the three slots again (the pools themselves stay).
void UninstallScriptPools();

}  // namespace Gameplay::Pool
