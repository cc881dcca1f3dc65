/*
 * Forwards scene calls to the current player's world, which holds the registered builders, the
 * loaded scenes and the events. Synchronous loads and unloads call it directly. The asynchronous
 * ones check the name, then give the player an operation that makes the same world call when it is
 * stepped.
 */
#include "engine/objects/SceneManager.h"

#include "engine/detail/World.h"
#include "engine/runtime/AsyncOperation.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Player.h"

namespace OrlaxEngine {
namespace {

// Fetched on each call, not cached, so calls follow whichever player is current.
detail::World& W() {
    return Player::Current().world();
}

// One deferred load or unload, chosen by m_load. It owns a copy of the name because the caller's
// view may be gone by the time it runs, and it keeps the world by reference, so the world must
// outlive it.
class SceneOperation final : public AsyncOperation {
public:
    SceneOperation(detail::World& world, std::string name, LoadSceneMode mode, bool load)
        : m_world(world), m_name(std::move(name)), m_mode(mode), m_load(load) {}

protected:
    // The whole load or unload happens in a single step. The world call's result is not passed on,
    // so the step returns true even if the scene was unregistered or unloaded after queueing.
    bool Step() override {
        if (m_load)
            m_world.LoadScene(m_name, m_mode, true);
        else
            m_world.UnloadScene(m_name, true);
        return true;
    }

private:
    detail::World& m_world;
    std::string m_name;
    LoadSceneMode m_mode;
    bool m_load;
};

std::shared_ptr<AsyncOperation> Schedule(std::string_view name, LoadSceneMode mode, bool load) {
    Player& player = Player::Current();
    auto op = std::make_shared<SceneOperation>(player.world(), std::string(name), mode, load);
    player.AddOperation(op);
    return op;
}

}  // namespace

void SceneManager::RegisterScene(std::string name, SceneBuilder builder) {
    W().RegisterScene(std::move(name), std::move(builder));
}

bool SceneManager::IsSceneRegistered(std::string_view name) {
    return W().HasScene(name);
}

void SceneManager::UnregisterScene(std::string_view name) {
    W().UnregisterScene(name);
}

Scene SceneManager::LoadScene(std::string_view name, LoadSceneMode mode) {
    return W().LoadScene(name, mode, false);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name, LoadSceneMode mode) {
    if (!W().HasScene(name)) {
        Debug::LogError("Scene '" + std::string(name) +
                        "' couldn't be loaded because it has not been registered.");
        return nullptr;
    }
    return Schedule(name, mode, true);
}

bool SceneManager::UnloadScene(std::string_view name) {
    return W().UnloadScene(name, false);
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(std::string_view name) {
    if (!W().FindLoadedScene(name)) return nullptr;
    // The mode is only a filler here, as Step reads it just for loads.
    return Schedule(name, LoadSceneMode::Additive, false);
}

Scene SceneManager::GetActiveScene() {
    auto* s = W().ActiveScene();
    return s ? s->Handle() : Scene();
}

bool SceneManager::SetActiveScene(const Scene& scene) {
    return W().SetActiveScene(scene.handle());
}

Scene SceneManager::GetSceneByName(std::string_view name) {
    auto* s = W().FindLoadedScene(name);
    return s ? s->Handle() : Scene();
}

int SceneManager::sceneCount() {
    int n = 0;
    // Scenes being unloaded stay in the list for a while, so they are skipped. GetSceneAt uses the
    // same filter, which keeps indices 0 to sceneCount() - 1 valid.
    for (auto& s : W().scenes()) n += !s->unloading;
    return n;
}

Scene SceneManager::GetSceneAt(int index) {
    int i = 0;
    // The counter advances only on scenes that are not unloading: with A unloading and B and C
    // loaded, index 1 gives C. A negative or too large index falls through to an invalid scene.
    for (auto& s : W().scenes())
        if (!s->unloading && i++ == index) return s->Handle();
    return {};
}

Event<Scene, LoadSceneMode>& SceneManager::sceneLoaded() {
    return W().sceneLoaded;
}
Event<Scene>& SceneManager::sceneUnloaded() {
    return W().sceneUnloaded;
}
Event<Scene, Scene>& SceneManager::activeSceneChanged() {
    return W().activeSceneChanged;
}

}  // namespace OrlaxEngine
