#pragma once
// Shows and hides loaded scenes for the scene manager and the scripts. Main thread only.
#include <string>
#include <string_view>
#include <vector>

#include "engine/objects/Scene.h"

namespace Framework::SceneMgr {

class SceneManUtility {
public:
    // Makes the loaded scene named by the part of the name after its last folder the engine's
    // active scene and restores its root objects' flags, whatever the engine answered.
    static bool SetActiveScene(std::string_view sceneName);
    static void SetInactiveScene(const std::vector<std::string>& sceneNames);
    static std::vector<OrlaxEngine::Scene> GetAllScenes();
};

}  // namespace Framework::SceneMgr
