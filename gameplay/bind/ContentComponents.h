#pragma once
// Lets object templates name the scene components of the fishing scene (the fish entity and the
// entity controller, touch and stick, camera controls, scene markers, the fish flock and its
// worker) with their fields. Type and field names: docs/asset-records.md. Main thread only.
namespace Gameplay {

void RegisterContentComponents();
void UnregisterContentComponents();

}  // namespace Gameplay
