#pragma once
// Lets object templates name the graphics components (ocean grids, reflection, FFT ocean, bones,
// material controls, weather, wind and look proxies) with their fields. Type and field names:
// docs/asset-records.md. Main thread only.
namespace Orvane::Graphics {

void RegisterContentComponents();
void UnregisterContentComponents();

}  // namespace Orvane::Graphics
