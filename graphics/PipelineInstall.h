#pragma once
// The render pipeline the game renders with: one default renderer with the screen effects (rain,
// colour grading on from the start, the water splash, brightness/saturation/contrast from the
// volume stack, the UI grab pass on the camera "UICamera_Front"), made current; the splash manager
// the scripts' splash calls reach; and the outline layer collection the scripts' outline calls
// fill. Install twice is once; Uninstall puts back the pipeline that was current before and
// removes what Install made. Main thread only.
namespace OrlaxEngine::Rendering {
class RenderPipeline;
}

namespace Orvane::Graphics {

void InstallPipeline();
void UninstallPipeline();
// The installed pipeline; null when not installed.
OrlaxEngine::Rendering::RenderPipeline* InstalledPipeline();

}  // namespace Orvane::Graphics
