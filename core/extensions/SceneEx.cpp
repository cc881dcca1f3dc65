/*
 * Listens to the scene manager's loaded, unloaded and active-changed events and keeps three
 * caches: root active flags by scene handle, light probes and fog by scene name. Loading records
 * the flags that SetActive later reads. A change of active scene either stores the current render
 * settings under the new scene's name or puts the stored ones back. Unloading drops flags and
 * probes but keeps the fog, so a scene loaded again under the same name gets its earlier fog.
 */
#include "core/extensions/SceneEx.h"

#include "engine/objects/SceneManager.h"
#include "engine/objects/Zorvid.h"

namespace Framework::SceneMgr {

using OrlaxEngine::RenderSettings;
using OrlaxEngine::Scene;
using OrlaxEngine::SceneManager;

// Compares the address of the current loaded event with the remembered one, so a subscription made
// with an earlier player does not count.
bool SceneEx::SubscribedHere() {
    return IsInitialized() && s_subscriptions.events == &SceneManager::sceneLoaded();
}

void SceneEx::Initialize() {
    // Without this check a second call would add each handler again and lose the ids needed to
    // remove the first set.
    if (SubscribedHere()) return;
    s_subscriptions.events = &SceneManager::sceneLoaded();
    s_subscriptions.loaded = SceneManager::sceneLoaded().Add(
        [](Scene scene, OrlaxEngine::LoadSceneMode) { OnSceneLoaded(scene); });
    s_subscriptions.unloaded = SceneManager::sceneUnloaded().Add([](Scene scene) { OnSceneUnloaded(scene); });
    s_subscriptions.activeChanged = SceneManager::activeSceneChanged().Add(
        [](Scene before, Scene after) { OnActiveSceneChanged(before, after); });
}

void SceneEx::Release() {
    ClearAllCache();
    // Handlers subscribed with a player that is gone went with it.
    if (SubscribedHere()) {
        SceneManager::sceneLoaded().Remove(s_subscriptions.loaded);
        SceneManager::sceneUnloaded().Remove(s_subscriptions.unloaded);
        SceneManager::activeSceneChanged().Remove(s_subscriptions.activeChanged);
    }
    // Clears the remembered event and ids, so IsInitialized turns false and a later Initialize
    // subscribes afresh.
    s_subscriptions = {};
}

void SceneEx::ClearAllCache() {
    s_Cache.clear();
    _lightProbesCache.clear();
    _fogStatesCache.clear();
}

SceneStates& SceneEx::GetSceneStates(const Scene& scene) {
    return s_Cache[scene.handle()];
}

void SceneEx::CacheSceneStates(const Scene& scene) {
    SceneStates& states = GetSceneStates(scene);
    // The first recording stands; a repeat made while the scene is hidden would store false for
    // its roots.
    if (states.cached) return;
    for (OrlaxEngine::Zorvid* root : scene.GetRootZorvids())
        states.objStates.try_emplace(root->GetInstanceID(), root->activeSelf());
    states.cached = true;
}

void SceneEx::SetActive(const Scene& scene, bool active) {
    const SceneStates& states = GetSceneStates(scene);
    // A root recorded as inactive stays off when the scene is shown, and one with no recorded flag
    // is left as it is.
    for (OrlaxEngine::Zorvid* root : scene.GetRootZorvids()) {
        if (!active) {
            root->SetActive(false);
        } else if (auto it = states.objStates.find(root->GetInstanceID()); it != states.objStates.end()) {
            root->SetActive(it->second);
        }
    }
}

void SceneEx::ClearStateCache(const Scene& scene) {
    s_Cache.erase(scene.handle());
}

void SceneEx::FlushSceneFog(std::string_view sceneName) {
    if (const FogStates* fog = StoredFog(sceneName)) ApplyFog(*fog);
}

OrlaxEngine::Zorvid* SceneEx::FindRootZorvid(const Scene& scene, std::string_view name) {
    for (OrlaxEngine::Zorvid* root : scene.GetRootZorvids())
        if (root->name() == name) return root;
    return nullptr;
}

// The pointer leads into the cache and is valid only until ClearAllCache empties it.
const FogStates* SceneEx::StoredFog(std::string_view sceneName) {
    auto it = _fogStatesCache.find(std::string(sceneName));
    return it == _fogStatesCache.end() ? nullptr : &it->second;
}

bool SceneEx::HasStoredLightProbes(std::string_view sceneName) {
    return _lightProbesCache.contains(std::string(sceneName));
}

void SceneEx::OnSceneLoaded(const Scene& scene) {
    CacheSceneStates(scene);
}

void SceneEx::OnSceneUnloaded(const Scene& scene) {
    _lightProbesCache.erase(scene.name());
    s_Cache.erase(scene.handle());
}

void SceneEx::OnActiveSceneChanged(const Scene& previous, const Scene& next) {
    RenderSettings& settings = RenderSettings::current();
    if (auto it = _lightProbesCache.find(next.name()); it != _lightProbesCache.end()) {
        settings.lightProbes = it->second;
    } else {
        if (!previous.name().empty()) {
            auto old = _lightProbesCache.find(previous.name());
            // The previous scene's probes must not leak into a scene that brought none.
            if (old != _lightProbesCache.end() && old->second == settings.lightProbes)
                settings.lightProbes = nullptr;
        }
        // A null is stored too, so the next activation finds an entry and puts back "no probes"
        // instead of taking over whatever is set then.
        _lightProbesCache[next.name()] = settings.lightProbes;
    }

    if (const FogStates* fog = StoredFog(next.name())) {
        ApplyFog(*fog);
    } else {
        // First activation: the settings in force now become this scene's fog, which FlushSceneFog
        // can apply again later.
        _fogStatesCache[next.name()] =
            FogStates{settings.fog,        settings.fogMode,          settings.fogColor,
                      settings.fogDensity, settings.fogStartDistance, settings.fogEndDistance};
    }
}

void SceneEx::ApplyFog(const FogStates& fog) {
    RenderSettings& settings = RenderSettings::current();
    settings.fog = fog.fog;
    settings.fogMode = fog.fogMode;
    settings.fogColor = fog.fogColor;
    settings.fogStartDistance = fog.fogStartDistance;
    settings.fogEndDistance = fog.fogEndDistance;
    settings.fogDensity = fog.fogDensity;
}

}  // namespace Framework::SceneMgr
