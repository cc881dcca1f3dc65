/*
 * Takes one scene from its bundle into the engine and back out, with the state field deciding what
 * an unload has to do. Both load forms go through StartBundle and end in LoadSceneAsset, and the
 * engine's sceneLoaded event, not the return of the load call, marks the scene as loaded. An
 * unload asked for while the engine is still loading only sets a flag, which OnSceneLoaded
 * honours. The handlers on engine events hold the node by shared pointer.
 */
#include "presentation/scene/SceneNode.h"

#include "core/events/GameEventManager.h"
#include "core/extensions/SceneEx.h"
#include "engine/objects/SceneManager.h"
#include "presentation/scene/SceneBundles.h"
#include "presentation/scene/SceneMan.h"
#include "presentation/scene/SceneManUtility.h"

namespace Framework::SceneMgr {

using OrlaxEngine::LoadSceneMode;
using OrlaxEngine::Scene;
using OrlaxEngine::SceneManager;
using States = SCENE_ASSET_LOAD_STATES;

SceneNode::SceneNode(std::string sceneName)
    : m_sceneName(std::move(sceneName)), m_sceneBundlePath(SceneMan::GetSceneBundleName(m_sceneName)) {}

// Zero stands for no subscription, so the id is cleared after the removal and a second call does
// nothing.
void SceneNode::Unsubscribe(int& id, bool loaded) {
    if (!id) return;
    if (loaded)
        SceneManager::sceneLoaded().Remove(id);
    else
        SceneManager::sceneUnloaded().Remove(id);
    id = 0;
}

// False sends the caller straight to the scene load. The started mark is set either way, because
// Unload ignores a node whose load never began.
bool SceneNode::StartBundle(bool loadFromBundle) {
    _loadStarted = true;
    if (!loadFromBundle || m_sceneBundlePath.empty()) return false;
    _sceneAssetLoadState = States::LOADING_BUNDLE;
    return true;
}

void SceneNode::Load(bool loadFromBundle) {
    if (!StartBundle(loadFromBundle)) return LoadSceneAsset(true);
    // Held weakly, so a pending bundle answer does not keep the node alive.
    std::weak_ptr<SceneNode> self = weak_from_this();
    // If the callback runs inside this call, the state has left LOADING_BUNDLE by the time the
    // check below reads it, and the scene is not requested twice.
    auto request = ISceneBundles::Current().LoadBundleAsync(m_sceneBundlePath, [self](const auto& answer) {
        if (auto node = self.lock()) node->OnBundleAnswer(answer);
    });
    // A bundle the file system cannot give would leave the node waiting for ever.
    if (!request && _sceneAssetLoadState == States::LOADING_BUNDLE && !_unloadStarted) LoadSceneAsset(true);
}

void SceneNode::LoadSync(bool loadFromBundle) {
    if (StartBundle(loadFromBundle)) KeepBundle(ISceneBundles::Current().LoadBundle(m_sceneBundlePath));
    LoadSceneAsset(false);
}

void SceneNode::OnBundleAnswer(const Framework::Asset::AssetRequestPtr& request) {
    if (_unloadStarted) {
        // The unload is over already; the reference this answer brought must not stay counted.
        if (request && !request->hasError()) ISceneBundles::Current().UnloadBundle(m_sceneBundlePath);
        return;
    }
    KeepBundle(request);
    LoadSceneAsset(true);
}

// A failed or absent answer is no obstacle: both callers go on to load the scene, and Unload then
// has no reference to give back.
void SceneNode::KeepBundle(const Framework::Asset::AssetRequestPtr& request) {
    if (request && !request->hasError()) _sceneBundle = request->asset();
}

void SceneNode::LoadSceneAsset(bool async) {
    _sceneAssetLoadState = States::LOADING_ASSET;
    // Subscribed before the load call, so an answer raised inside that call is still heard.
    if (!m_loadedSubscription) {
        // Shared, so the node lives until the engine has answered.
        m_loadedSubscription = SceneManager::sceneLoaded().Add(
            [self = shared_from_this()](Scene scene, LoadSceneMode) { self->OnSceneLoaded(scene); });
    }
    if (async)
        m_sceneAsyncOperation = SceneManager::LoadSceneAsync(m_sceneName, LoadSceneMode::Additive);
    else
        SceneManager::LoadScene(m_sceneName, LoadSceneMode::Additive);
}

void SceneNode::OnSceneLoaded(const Scene& scene) {
    // The event is shared by all scenes, so answers for other names are passed over.
    if (scene.name() != m_sceneName) return;
    Unsubscribe(m_loadedSubscription, true);
    m_scene = scene;
    // An unload came during the load: the scene goes out again without ever being announced as
    // loaded.
    if (_unloadFlag) return StartAssetUnload();
    _sceneAssetLoadState = States::LOADED_ASSET;
    onSceneNodeLoaded.Invoke(*this);
    GameEventManager::Instance().SendEvent("C_SCENE_LOADED", {Framework::Value(m_sceneName)});
}

void SceneNode::Unload() {
    if (!_loadStarted || _unloadStarted) return;
    // From here on nobody may be told of a load that is being undone.
    onSceneNodeLoaded.Clear();
    _unloadStarted = true;
    SceneEx::ClearStateCache(m_scene);
    if (_sceneBundle) {
        _sceneBundle = nullptr;
        ISceneBundles::Current().UnloadBundle(m_sceneBundlePath);
    }
    switch (_sceneAssetLoadState) {
        case States::UNLOADING_ASSET:
            break;
        case States::LOADED_ASSET:
            StartAssetUnload();
            break;
        case States::LOADING_ASSET:
            _unloadFlag = true;
            break;
        // Reached while the bundle is still loading: the engine was never asked for the scene, so
        // the unload ends at once.
        default:
            FinishUnload();
            break;
    }
}

void SceneNode::StartAssetUnload() {
    _sceneAssetLoadState = States::UNLOADING_ASSET;
    m_sceneAsyncOperation = SceneManager::UnloadSceneAsync(m_sceneName);
    if (!m_unloadedSubscription) {
        m_unloadedSubscription = SceneManager::sceneUnloaded().Add(
            [self = shared_from_this()](Scene scene) { self->OnSceneUnloaded(scene); });
    }
}

void SceneNode::OnSceneUnloaded(const Scene& scene) {
    if (scene.name() != m_sceneName) return;
    _sceneAssetLoadState = States::UNLOADED_ASSET;
    Unsubscribe(m_unloadedSubscription, false);
    FinishUnload();
}

void SceneNode::FinishUnload() {
    auto keep = shared_from_this();  // a handler may drop the last other holder
    onSceneNodeUnloaded.Invoke(*this);
    // Dropped after the handlers have run, so they can still read the operation.
    m_sceneAsyncOperation = nullptr;
    GameEventManager::Instance().SendEvent("C_SCENE_UNLOADED", {Framework::Value(m_sceneName)});
}

// Hiding answers true even when no such scene is loaded; showing passes on the result of the
// lookup and the engine.
bool SceneNode::SetActive(bool active) {
    if (active) return SceneManUtility::SetActiveScene(m_sceneName);
    SceneManUtility::SetInactiveScene({m_sceneName});
    return true;
}

}  // namespace Framework::SceneMgr
