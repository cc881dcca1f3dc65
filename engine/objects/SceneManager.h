#pragma once
// Scenes of the current player. A scene is made by the builder registered under its name
// (content registers its scenes; a loaded bundle may too). Loading runs the builder, so its
// objects exist (and have had Awake) when a synchronous load returns; the loaded, unloaded
// and active-scene events always arrive after the call that caused them, at the start of the
// next frame. Asynchronous loads and unloads complete at the start of the next frame.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/events/Event.h"
#include "engine/objects/Scene.h"

namespace OrlaxEngine {

class AsyncOperation;

class SceneManager {
public:
    using SceneBuilder = std::function<void(Scene)>;
    static constexpr const char* KeepAliveSceneName = "DontDestroyOnLoad";

    static void RegisterScene(std::string name, SceneBuilder builder);
    static bool IsSceneRegistered(std::string_view name);
    // A loaded scene of that name stays as it is.
    static void UnregisterScene(std::string_view name);

    // Single unloads every loaded scene first (the keep-alive scene stays) and makes the new
    // one active; Additive keeps them. An unregistered name logs an error and gives an
    // invalid scene (or a null operation).
    static Scene LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name,
                                                          LoadSceneMode mode = LoadSceneMode::Single);
    // Destroys the scene's objects. False (or null) when no scene of that name is loaded.
    static bool UnloadScene(std::string_view name);
    static std::shared_ptr<AsyncOperation> UnloadSceneAsync(std::string_view name);

    static Scene GetActiveScene();
    static bool SetActiveScene(const Scene& scene);
    static Scene GetSceneByName(std::string_view name);
    static int sceneCount();  // loaded scenes, not counting the keep-alive scene
    static Scene GetSceneAt(int index);

    static Event<Scene, LoadSceneMode>& sceneLoaded();
    static Event<Scene>& sceneUnloaded();
    static Event<Scene, Scene>& activeSceneChanged();  // (previous, new)
};

}  // namespace OrlaxEngine
