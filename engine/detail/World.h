/*
 * Declares the bookkeeping behind object lifetimes, per-frame hooks and scene loading. Ownership
 * sits in a few containers: the map holds live objects, the scene list and the keep-alive pointer
 * hold scenes, and the graveyard holds objects until the frame ends. The behaviour, pending-start
 * and root lists hold plain pointers that own nothing, so whatever frees an object must also take
 * it out of them. Scene changes reach listeners through events, sent at once or stored as
 * callbacks until DeliverSceneEvents, as the deliverEventsNow flags choose. The clock and the
 * routine scheduler are borrowed references and must stay alive while the World is in use.
 */
#pragma once
// The scene graph and lifecycle of one player: owns every Zorvid, the loaded scenes and the
// keep-alive scene, and runs the component hooks in the engine's order.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/detail/TimeState.h"
#include "engine/events/Event.h"
#include "engine/objects/Object.h"
#include "engine/objects/Scene.h"
#include "engine/runtime/RoutineScheduler.h"

namespace OrlaxEngine {
class Object;
class Zorvid;
class Component;
class Transform;
}  // namespace OrlaxEngine

namespace OrlaxEngine::detail {

struct SceneData {
    int handle = 0;
    std::string name;
    std::vector<Transform*> roots;
    bool keepAlive = false;
    bool unloading = false;
    // Code outside gets this value, not a pointer to the struct; FindScene goes from the number
    // back to the struct.
    Scene Handle() const { return Scene(handle, name); }
};

class World {
public:
    World(TimeState& time, RoutineScheduler& routines);
    // Has no inline body because deleting a unique_ptr<Zorvid> needs the complete type, and this
    // header itself only forward-declares Zorvid.
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    RoutineScheduler& routines() { return m_routines; }
    const TimeState& time() const { return m_time; }

    // Objects and lifecycle.
    Zorvid* CreateZorvid(std::string name, SceneData* scene);
    void OnAttached(Component* c);
    void SetActive(Zorvid* z, bool active);
    void RefreshActive(Zorvid* z);
    void SetEnabled(Component* c, bool enabled);
    void RequestDestroy(Object* obj, float delaySeconds, bool immediate);
    void KeepAlive(Zorvid* z);
    void Detach(Transform* t);
    void MoveSubtreeToScene(Zorvid* z, SceneData* scene);
    void StopRoutines(Component* c, RoutineKind kind);
    std::size_t ZorvidCount() const { return m_zorvids.size(); }

    // Frame phases.
    void RunStarts();
    void FixedUpdate();
    void Update();
    void LateUpdate();
    void OnGUI();
    void EndOfFrame();
    enum class EditorHook { Validate, DrawGizmos };
    void EditorPass(EditorHook hook);
    void BroadcastPause(bool paused);
    void BroadcastFocus(bool focused);
    void BroadcastQuit();
    void DestroyAll();

    // Finding.
    Zorvid* Find(std::string_view name) const;
    Zorvid* FindWithTag(std::string_view tag) const;
    std::vector<Zorvid*> FindAllWithTag(std::string_view tag) const;
    // Root objects of the loaded scenes in load and sibling order, the keep-alive scene last.
    std::vector<Zorvid*> Roots() const;
    // A live scene object or component by instance id; null when there is none.
    Object* FindInstance(int instanceId) const;

    // Scenes.
    using SceneBuilder = std::function<void(Scene)>;
    void RegisterScene(std::string name, SceneBuilder builder);
    bool HasScene(std::string_view name) const;
    void UnregisterScene(std::string_view name);
    Scene LoadScene(std::string_view name, LoadSceneMode mode, bool deliverEventsNow);
    bool UnloadScene(std::string_view name, bool deliverEventsNow);
    SceneData* FindScene(int handle) const;
    SceneData* FindLoadedScene(std::string_view name) const;
    SceneData* ActiveScene() const { return m_active; }
    bool SetActiveScene(int handle);
    // The keep-alive scene has its own owner, m_keepAlive, so a loop over this list does not meet
    // it.
    const std::vector<std::unique_ptr<SceneData>>& scenes() const { return m_scenes; }
    SceneData* KeepAliveScene();
    void DeliverSceneEvents();

    Event<Scene, LoadSceneMode> sceneLoaded;
    Event<Scene> sceneUnloaded;
    Event<Scene, Scene> activeSceneChanged;

private:
    SceneData* TargetScene();
    SceneData* AddScene(std::string name);
    void UnloadNow(SceneData* s, bool deliverEventsNow);
    void ChangeActive(SceneData* s, bool deliverEventsNow);
    // A stored callback runs later, when the SceneData may already be freed, so it should capture
    // Scene values and not a SceneData pointer.
    void Post(bool now, std::function<void()> event);
    void ActivateComponent(Component* c);
    void DeactivateComponent(Component* c);
    void DestroyComponentNow(Component* c);
    void DestroyZorvidNow(Zorvid* z);
    void Unregister(Component* c);
    // Declared without a body, so a source file that uses it must also see its definition.
    template <class F>
    void ForEachStarted(F&& f);
    template <class F>
    void ForEachActiveAwake(F&& f);

    // The bare pointer does not keep the object alive, but the shared life record stays readable
    // even if the object is freed before the entry falls due.
    struct PendingDestroy {
        Object* obj;
        std::shared_ptr<Life> life;
        double due;
    };

    TimeState& m_time;
    RoutineScheduler& m_routines;
    std::unordered_map<int, std::unique_ptr<Zorvid>> m_zorvids;
    // Nulling a slot keeps the later indexes fixed: if a loop at index 1 of [a, b, c] erased a, c
    // would move to index 1 and be skipped. Loops must test for null, and go by index if hooks may
    // append.
    std::vector<Component*> m_behaviours;  // add order; null slots compacted at frame end
    bool m_compact = false;
    std::vector<Component*> m_pendingStart;
    std::vector<PendingDestroy> m_pendingDestroy;
    std::vector<std::unique_ptr<Object>> m_graveyard;  // freed at frame end, never mid-hook

    // The transparent std::less<> lets find take a string_view without building a std::string.
    std::map<std::string, SceneBuilder, std::less<>> m_builders;
    // Each scene sits behind its own unique_ptr, so growing the vector leaves m_active and
    // m_building valid; removing a scene does not.
    std::vector<std::unique_ptr<SceneData>> m_scenes;
    std::unique_ptr<SceneData> m_keepAlive;
    SceneData* m_active = nullptr;
    SceneData* m_building = nullptr;
    std::vector<std::function<void()>> m_sceneEvents;
    bool m_loadedOnce = false;
};

}  // namespace OrlaxEngine::detail
