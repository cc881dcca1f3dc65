#pragma once
// The load and unload machine of one scene, loaded additively from the bundle that holds it. A
// node is used once: after Unload it ignores further unloads, and a new load of the same name
// needs a new node. Main thread only.
#include <memory>
#include <string>

#include "engine/events/Event.h"
#include "engine/objects/Object.h"
#include "engine/objects/Scene.h"
#include "engine/runtime/AsyncOperation.h"
#include "resources/IAssetRequest.h"

namespace Framework::SceneMgr {

enum class SCENE_ASSET_LOAD_STATES {
    NONE = 0,
    LOADING_BUNDLE = 1,
    LOADING_ASSET = 2,
    LOADED_ASSET = 3,
    UNLOADING_ASSET = 4,
    UNLOADED_ASSET = 5,
};

class SceneNode : public std::enable_shared_from_this<SceneNode> {
public:
    explicit SceneNode(std::string sceneName);
    SceneNode(const SceneNode&) = delete;
    SceneNode& operator=(const SceneNode&) = delete;

    const std::string& sceneName() const { return m_sceneName; }
    const std::string& sceneBundlePath() const { return m_sceneBundlePath; }
    const OrlaxEngine::Scene& scene() const { return m_scene; }
    const std::shared_ptr<OrlaxEngine::AsyncOperation>& sceneAsyncOperation() const {
        return m_sceneAsyncOperation;
    }

    OrlaxEngine::Event<SceneNode&> onSceneNodeLoaded;
    OrlaxEngine::Event<SceneNode&> onSceneNodeUnloaded;

    // Finished when the engine reports the scene loaded, also for the synchronous form. The node
    // must be held by a shared pointer.
    void Load(bool loadFromBundle);
    void LoadSync(bool loadFromBundle);
    void Unload();
    void Clear() { Unload(); }
    // Shown: the engine's active scene with its root flags restored; hidden: roots switched off.
    bool SetActive(bool active);

    SCENE_ASSET_LOAD_STATES state() const { return _sceneAssetLoadState; }
    bool holdsBundle() const { return _sceneBundle != nullptr; }

private:
    bool StartBundle(bool loadFromBundle);
    void OnBundleAnswer(const Framework::Asset::AssetRequestPtr& request);
    void KeepBundle(const Framework::Asset::AssetRequestPtr& request);
    void LoadSceneAsset(bool async);
    void OnSceneLoaded(const OrlaxEngine::Scene& scene);
    void StartAssetUnload();
    void OnSceneUnloaded(const OrlaxEngine::Scene& scene);
    void FinishUnload();
    void Unsubscribe(int& id, bool loaded);

    std::string m_sceneName;
    std::string m_sceneBundlePath;
    OrlaxEngine::Scene m_scene;
    std::shared_ptr<OrlaxEngine::AsyncOperation> m_sceneAsyncOperation;
    std::shared_ptr<OrlaxEngine::Object> _sceneBundle;  // the bundle this node holds one reference of
    bool _unloadFlag = false;
    SCENE_ASSET_LOAD_STATES _sceneAssetLoadState = SCENE_ASSET_LOAD_STATES::NONE;
    bool _loadStarted = false;
    bool _unloadStarted = false;
    int m_loadedSubscription = 0;
    int m_unloadedSubscription = 0;
};

}  // namespace Framework::SceneMgr
