/*
 * Finds loaded scenes by bare name and switches their root objects on or off. Showing and hiding
 * share one lookup, so a path and a plain name reach the same scene, and a name that matches no
 * valid scene changes nothing.
 */
#include "presentation/scene/SceneManUtility.h"

#include "core/extensions/SceneEx.h"
#include "engine/objects/SceneManager.h"

namespace Framework::SceneMgr {

namespace {

using OrlaxEngine::Scene;
using OrlaxEngine::SceneManager;

// Either kind of slash ends the folder part: "Maps/Sea" is looked up as "Sea", and a name without
// a slash is used whole.
Scene LoadedScene(std::string_view sceneName) {
    if (auto slash = sceneName.find_last_of("/\\"); slash != std::string_view::npos)
        sceneName.remove_prefix(slash + 1);
    return SceneManager::GetSceneByName(sceneName);
}

}  // namespace

bool SceneManUtility::SetActiveScene(std::string_view sceneName) {
    Scene scene = LoadedScene(sceneName);
    if (!scene.IsValid()) return false;
    const bool made = SceneManager::SetActiveScene(scene);
    SceneEx::SetActive(scene, true);
    return made;
}

void SceneManUtility::SetInactiveScene(const std::vector<std::string>& sceneNames) {
    for (const std::string& name : sceneNames)
        if (Scene scene = LoadedScene(name); scene.IsValid()) SceneEx::SetActive(scene, false);
}

std::vector<Scene> SceneManUtility::GetAllScenes() {
    std::vector<Scene> scenes;
    for (int i = 0, n = SceneManager::sceneCount(); i < n; ++i) scenes.push_back(SceneManager::GetSceneAt(i));
    return scenes;
}

}  // namespace Framework::SceneMgr
