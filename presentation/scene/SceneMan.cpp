/*
 * Moves each scene's node through three static tables, loading, loaded and unloading, which
 * together tell the state of a name. Load puts a node in the first and starts it; its loaded event
 * leads to OnNodeLoaded, which moves it to the second, shows or hides it and tells subscribers. An
 * unload takes it from either table into the third until the node's unloaded event removes it.
 * _curActiveSceneName names the scene to be shown, and when it is empty the next scene to finish
 * loading takes that place.
 */
#include "presentation/scene/SceneMan.h"

#include "core/extensions/SceneEx.h"
#include "engine/objects/SceneManager.h"
#include "engine/runtime/Debug.h"
#include "presentation/scene/SceneBundles.h"
#include "presentation/scene/SceneManUtility.h"

namespace Framework::SceneMgr {

using OrlaxEngine::Debug;

const std::string SceneMan::SceneAssetPathFormat = "Assets/ArtImport/Art_scene/{0}.scene";

// Node callbacks hold weak pointers to this box, which lapse once the manager, and m_self with it,
// is destroyed.
SceneMan::SceneMan() : m_self(std::make_shared<SceneMan*>(this)) {}

bool SceneMan::LoadSceneBackground(const std::string& sceneName, bool loadFromBundle) {
    return Load(sceneName, loadFromBundle, false);
}

bool SceneMan::LoadSceneSync(const std::string& sceneName, bool loadFromBundle) {
    return Load(sceneName, loadFromBundle, true);
}

bool SceneMan::Load(const std::string& sceneName, bool loadFromBundle, bool sync) {
    if (auto loaded = SceneLoadedDict.find(sceneName); loaded != SceneLoadedDict.end()) {
        // Copied so that the node survives a handler that unloads the scene. Asking for a loaded
        // scene again only repeats the notification.
        std::shared_ptr<SceneNode> node = loaded->second;
        OnNodeLoaded(*node);
        return true;
    }
    if (IsSceneLoading(sceneName)) {
        Debug::Log("Scene:" + sceneName + " already loading, muti-calling");
        return false;
    }
    if (IsSceneUnLoading(sceneName)) {
        Debug::LogError("Scene:" + sceneName + " unloading");
        return false;
    }
    auto node = std::make_shared<SceneNode>(sceneName);
    // Entered before the load starts: a synchronous load can finish inside the call, and an entry
    // made afterwards would leave a finished scene marked as loading.
    SceneLoadingDict[sceneName] = node;
    // Add returns the handler's id only after the lambda has been built, so the lambda shares an
    // int that is filled in afterwards and uses it to remove itself on its first run.
    auto id = std::make_shared<int>(0);
    *id = node->onSceneNodeLoaded.Add([self = std::weak_ptr<SceneMan*>(m_self), id](SceneNode& n) {
        n.onSceneNodeLoaded.Remove(*id);
        if (auto man = self.lock()) (*man)->OnNodeLoaded(n);
    });
    if (sync)
        node->LoadSync(loadFromBundle);
    else
        node->Load(loadFromBundle);
    return true;
}

void SceneMan::OnNodeLoaded(SceneNode& node) {
    const std::string name = node.sceneName();
    SceneLoadedDict.try_emplace(name, node.shared_from_this());
    SceneLoadingDict.erase(name);
    if (_curActiveSceneName.empty()) _curActiveSceneName = name;
    // Done before the event, so subscribers find the scene already shown or hidden.
    node.SetActive(_curActiveSceneName == name);
    onSceneNodeLoaded.Invoke(node);
}

std::optional<std::string> SceneMan::SceneNameOf(int id) const {
    std::optional<std::string> name = s_sceneNameLookup ? s_sceneNameLookup(id) : std::nullopt;
    if (!name) Debug::LogError("Can't find scene of id " + std::to_string(id));
    return name;
}

bool SceneMan::LoadSceneBackgroundByID(int id, bool loadFromBundle) {
    auto name = SceneNameOf(id);
    return name && LoadSceneBackground(*name, loadFromBundle);
}

void SceneMan::UnloadSceneBackground(const std::string& sceneName) {
    std::shared_ptr<SceneNode> node;
    // A scene can be dropped while still loading. For an unknown name, or one already unloading,
    // node stays null and no unload begins.
    for (NodeTable* table : {&SceneLoadingDict, &SceneLoadedDict}) {
        if (auto it = table->find(sceneName); it != table->end()) {
            node = it->second;
            table->erase(it);
            break;
        }
    }
    if (_curActiveSceneName == sceneName) _curActiveSceneName.clear();
    if (node) BeginUnload(node, true);
}

void SceneMan::BeginUnload(const std::shared_ptr<SceneNode>& node, bool raiseUnloaded) {
    SceneUnloadingDict[node->sceneName()] = node;
    auto id = std::make_shared<int>(0);
    *id = node->onSceneNodeUnloaded.Add(
        [self = std::weak_ptr<SceneMan*>(m_self), id, raiseUnloaded](SceneNode& n) {
            n.onSceneNodeUnloaded.Remove(*id);
            // The table is static, so this works even after the manager is gone. Comparing the
            // pointer keeps a different node under the same name from being erased. It comes
            // before the event so that a subscriber can load the name again at once.
            if (auto it = SceneUnloadingDict.find(n.sceneName());
                it != SceneUnloadingDict.end() && it->second.get() == &n)
                SceneUnloadingDict.erase(it);
            if (auto man = self.lock(); man && raiseUnloaded) (*man)->onSceneNodeUnloaded.Invoke(n);
        });
    node->Unload();
}

void SceneMan::UnloadSceneBackgroundByID(int id) {
    if (auto name = SceneNameOf(id)) UnloadSceneBackground(*name);
}

bool SceneMan::SetCurActiveScene(const std::string& sceneName) {
    // A scene still loading may be chosen: the loaded ones are hidden now, and OnNodeLoaded shows
    // it when it arrives.
    if (!IsSceneLoaded(sceneName) && !IsSceneLoading(sceneName)) {
        Debug::LogError("Can't find scene " + sceneName + ", please Load Scene First");
        return false;
    }
    if (sceneName == _curActiveSceneName) {
        FlushCurSceneFog();
        return true;
    }
    _curActiveSceneName = sceneName;
    const NodeTable loaded = SceneLoadedDict;  // showing a scene runs no loads, but stay safe from them
    for (const auto& [name, node] : loaded) node->SetActive(name == sceneName);
    return true;
}

bool SceneMan::SetCurActiveSceneByID(int id) {
    auto name = SceneNameOf(id);
    return name && SetCurActiveScene(*name);
}

void SceneMan::FlushCurSceneFog() {
    SceneEx::FlushSceneFog(_curActiveSceneName);
}

std::string SceneMan::GetCurActiveSceneName() const {
    // Asks the engine and not _curActiveSceneName, so the two can differ while the chosen scene is
    // still loading.
    return OrlaxEngine::SceneManager::GetActiveScene().name();
}

OrlaxEngine::Scene SceneMan::GetCurActiveScene() const {
    return OrlaxEngine::SceneManager::GetActiveScene();
}

std::vector<OrlaxEngine::Scene> SceneMan::GetAllScenes() const {
    return SceneManUtility::GetAllScenes();
}

void SceneMan::ClearAllScenes(const std::vector<std::string>& exceptions) {
    auto excepted = [&](const std::string& name) {
        for (const std::string& e : exceptions)
            if (!e.empty() && e == name) return true;
        return false;
    };
    for (NodeTable* table : {&SceneLoadingDict, &SceneLoadedDict}) {
        // Gathered first because the entries are erased from this same table below, which a range
        // loop over it would not survive.
        for (const auto& [name, node] : *table)
            if (!excepted(name)) _nodeClearList.push_back(node);
        // Through the unloading table, so the name cannot be loaded again before its unload ends;
        // the manager's unloaded event stays for unloads asked one by one.
        for (const auto& node : _nodeClearList) BeginUnload(node, false);
        for (const auto& node : _nodeClearList) table->erase(node->sceneName());
        _nodeClearList.clear();
    }
}

bool SceneMan::Release() {
    ClearAllScenes({});
    // Subscribers are cut off, but the handlers that BeginUnload put on the nodes remain and still
    // clear the unloading table.
    onSceneNodeLoaded.Clear();
    onSceneNodeUnloaded.Clear();
    return true;
}

std::string SceneMan::GetSceneBundleName(std::string_view sceneName) {
    // For "maps/town.scene" the folder goes first, then the last dot and what follows, leaving
    // "town" and the path "Assets/ArtImport/Art_scene/town.scene". In the other order a dot in a
    // folder name could cut the scene name off.
    if (auto slash = sceneName.find_last_of("/\\"); slash != std::string_view::npos)
        sceneName.remove_prefix(slash + 1);
    if (auto dot = sceneName.rfind('.'); dot != std::string_view::npos) sceneName = sceneName.substr(0, dot);
    std::string path = SceneAssetPathFormat;
    path.replace(path.find("{0}"), 3, sceneName);
    return ISceneBundles::Current().BundleOfAsset(path);
}

namespace {
bool ProgressOf(const SceneMan::NodeTable& table, std::string_view sceneName, float& progress) {
    progress = 0;
    auto it = table.find(sceneName);
    // False has two meanings: the name is not in this table, or its node has no operation to ask.
    // progress is 0 in both.
    if (it == table.end() || !it->second->sceneAsyncOperation()) return false;
    progress = it->second->sceneAsyncOperation()->progress();
    return true;
}
}  // namespace

bool SceneMan::TryGetSceneLoadingProgress(std::string_view sceneName, float& progress) {
    return ProgressOf(SceneLoadingDict, sceneName, progress);
}

bool SceneMan::TryGetSceneUnLoadingProgress(std::string_view sceneName, float& progress) {
    return ProgressOf(SceneUnloadingDict, sceneName, progress);
}

}  // namespace Framework::SceneMgr
