#pragma once
// Loads the game's scenes additively beside the entry scene, keeps one of them shown while the
// others stay loaded but hidden, unloads them, and reports finished loads and unloads to the
// scripts as "C_SCENE_LOADED" / "C_SCENE_UNLOADED". A scene is loading, loaded, unloading or
// absent; the manager counts no references. Main thread only.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/util/Singleton.h"
#include "engine/events/Event.h"
#include "engine/objects/Scene.h"
#include "presentation/scene/SceneNode.h"

namespace Framework::SceneMgr {

class SceneMan : public Framework::Utils::NonOrlax::Singleton<SceneMan> {
public:
    using NodeTable = std::map<std::string, std::shared_ptr<SceneNode>, std::less<>>;
    // The scene's file name goes in place of {0}.
    static const std::string SceneAssetPathFormat;
    static inline NodeTable SceneLoadingDict;
    static inline NodeTable SceneLoadedDict;
    static inline NodeTable SceneUnloadingDict;

    // The scene table's name for an id; the game installs it. Without one no id is known.
    using SceneNameLookup = std::function<std::optional<std::string>(int id)>;
    static void SetSceneNameLookup(SceneNameLookup lookup) { s_sceneNameLookup = std::move(lookup); }

    OrlaxEngine::Event<SceneNode&> onSceneNodeLoaded;
    OrlaxEngine::Event<SceneNode&> onSceneNodeUnloaded;

    bool LoadSceneBackground(const std::string& sceneName, bool loadFromBundle);
    bool LoadSceneSync(const std::string& sceneName, bool loadFromBundle);
    bool LoadSceneBackgroundByID(int id, bool loadFromBundle);
    void UnloadSceneBackground(const std::string& sceneName);
    void UnloadScene(const std::string& sceneName) { UnloadSceneBackground(sceneName); }
    void UnloadSceneBackgroundByID(int id);
    bool SetCurActiveScene(const std::string& sceneName);
    bool SetCurActiveSceneByID(int id);
    void FlushCurSceneFog();
    std::string GetCurActiveSceneName() const;
    OrlaxEngine::Scene GetCurActiveScene() const;
    std::vector<OrlaxEngine::Scene> GetAllScenes() const;
    void ClearAllScenes(const std::vector<std::string>& exceptions);
    bool Release();

    static std::string GetSceneBundleName(std::string_view sceneName);
    static bool IsSceneLoading(std::string_view sceneName) { return SceneLoadingDict.contains(sceneName); }
    static bool IsSceneLoaded(std::string_view sceneName) { return SceneLoadedDict.contains(sceneName); }
    static bool IsSceneUnLoading(std::string_view sceneName) {
        return SceneUnloadingDict.contains(sceneName);
    }
    static bool TryGetSceneLoadingProgress(std::string_view sceneName, float& progress);
    static bool TryGetSceneUnLoadingProgress(std::string_view sceneName, float& progress);

    // The scene kept shown; empty while none is chosen.
    const std::string& curActiveSceneName() const { return _curActiveSceneName; }

private:
    friend class Framework::Utils::NonOrlax::Singleton<SceneMan>;
    SceneMan();

    bool Load(const std::string& sceneName, bool loadFromBundle, bool sync);
    void OnNodeLoaded(SceneNode& node);
    void BeginUnload(const std::shared_ptr<SceneNode>& node, bool raiseUnloaded);
    std::optional<std::string> SceneNameOf(int id) const;

    std::string _curActiveSceneName;
    std::vector<std::shared_ptr<SceneNode>> _nodeClearList;
    // Node callbacks outliving the manager find it gone.
    std::shared_ptr<SceneMan*> m_self;
    static inline SceneNameLookup s_sceneNameLookup;
};

}  // namespace Framework::SceneMgr
