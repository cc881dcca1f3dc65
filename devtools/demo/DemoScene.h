#pragma once
// A plain stand-in for the demo's authored scene: a rod with a line of kLineNodes nodes and its
// animation controller, the bait, five camera rigs, the two water effects, the water-ripple
// camera, a fish factory with two fish templates, and the entry. Meshes and looks are not part of it.
#include <string_view>

#include "engine/objects/Scene.h"

namespace DemoGame {

class DemoCameraCtrl;
class DemoFishFactory;
class DemoGameEntry;
class DemoRodCtrl;
class DemoSfxManager;

struct DemoSceneParts {
    DemoRodCtrl* rod = nullptr;
    DemoCameraCtrl* cameras = nullptr;
    DemoSfxManager* sfx = nullptr;
    DemoFishFactory* fishFactory = nullptr;
    DemoGameEntry* entry = nullptr;
};

class DemoScene {
public:
    static constexpr std::string_view kSceneName = "Scenes/DemoGame";
    static constexpr int kLineNodes = 20;

    // Builds the scene's objects in the active scene (or the scene being built); the entry
    // starts the demo at the next frame's start pass.
    static DemoSceneParts Build();
    // Registers Build as the scene kSceneName.
    static void Register();
};

}  // namespace DemoGame
