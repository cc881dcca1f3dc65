#pragma once
// Keeps loaded scenes apart: a hidden scene has its root objects switched off and gets back, when
// shown, the active flags they had right after loading; the light probes and fog in force when a
// scene first became the active scene are put back each time it becomes active again. The root
// component initialises it before any scene is loaded and releases it when destroyed. Main thread
// only.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/maths/Color.h"
#include "engine/objects/Scene.h"
#include "engine/rendering/RenderSettings.h"

namespace OrlaxEngine {
class Zorvid;
}

namespace Framework::SceneMgr {

struct SceneStates {
    SceneStates() { objStates.reserve(30); }
    bool cached = false;
    std::unordered_map<int, bool> objStates;  // root instance id -> its own active flag
};

struct FogStates {
    bool fog = false;
    OrlaxEngine::FogMode fogMode = OrlaxEngine::FogMode::ExponentialSquared;
    OrlaxEngine::Color fogColor;
    float fogDensity = 0;
    float fogStartDistance = 0;
    float fogEndDistance = 0;
};

namespace detail {
// The player whose scene notifications the handlers are subscribed to, by its loaded event.
struct SceneExSubscriptions {
    const void* events = nullptr;
    int loaded = 0, unloaded = 0, activeChanged = 0;
};
}  // namespace detail

class SceneEx {
public:
    static void Initialize();
    static void Release();
    static bool IsInitialized() { return s_subscriptions.loaded != 0; }

    static void ClearAllCache();
    // Created and stored when the scene has none yet.
    static SceneStates& GetSceneStates(const OrlaxEngine::Scene& scene);
    static void SetActive(const OrlaxEngine::Scene& scene, bool active);
    static void ClearStateCache(const OrlaxEngine::Scene& scene);
    static void FlushSceneFog(std::string_view sceneName);
    static OrlaxEngine::Zorvid* FindRootZorvid(const OrlaxEngine::Scene& scene, std::string_view name);

    // For tests and tools.
    static bool HasSceneStates(const OrlaxEngine::Scene& scene) { return s_Cache.contains(scene.handle()); }
    static const FogStates* StoredFog(std::string_view sceneName);
    static bool HasStoredLightProbes(std::string_view sceneName);

private:
    static void CacheSceneStates(const OrlaxEngine::Scene& scene);
    static void OnSceneLoaded(const OrlaxEngine::Scene& scene);
    static void OnSceneUnloaded(const OrlaxEngine::Scene& scene);
    static void OnActiveSceneChanged(const OrlaxEngine::Scene& previous, const OrlaxEngine::Scene& next);
    static void ApplyFog(const FogStates& fog);

    static bool SubscribedHere();
    static inline detail::SceneExSubscriptions s_subscriptions;
    static inline std::unordered_map<int, SceneStates> s_Cache;  // by scene handle
    static inline std::unordered_map<std::string, std::shared_ptr<OrlaxEngine::LightProbes>>
        _lightProbesCache;
    static inline std::unordered_map<std::string, FogStates> _fogStatesCache;
};

}  // namespace Framework::SceneMgr
