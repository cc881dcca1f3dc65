#pragma once
// Behaviour attached to a Zorvid. The engine calls the hooks in this order:
//   Awake       when added to an active Zorvid (or when it first becomes active)
//   OnEnable    right after Awake, and whenever it becomes enabled and active again
//   Start       once, at the next start pass (frame begin, before FixedUpdate and Update)
//   FixedUpdate per fixed step, Update per frame, LateUpdate after routines
//   OnGUI       per frame after LateUpdate (the immediate-mode UI pass)
//   OnDisable   when disabled or deactivated, and before OnDestroy
//   OnDestroy   when destroyed (only if Awake ran)
// plus OnApplicationPause, OnApplicationFocus and OnApplicationQuit on active components,
// OnRectTransformDimensionsChange when the object's UI rectangle changes size, and the editor
// passes OnValidate and OnDrawGizmos when a test or tool asks for them.
// An exception thrown from a hook is logged to the console; the frame goes on.
#include <functional>
#include <string>
#include <vector>

#include "engine/objects/Object.h"
#include "engine/runtime/Coroutine.h"
#include "engine/runtime/Routine.h"

namespace OrlaxEngine {

class Zorvid;
class Transform;
namespace detail {
class World;
}

class Component : public Object {
public:
    Component();
    ~Component() override;

    Zorvid* zorvid() const { return m_zorvid; }
    Transform* transform() const;
    const std::string& name() const override;
    void SetName(std::string name) override;
    const std::string& tag() const;
    bool CompareTag(std::string_view tag) const;

    bool enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const { return m_enabledCalled; }

    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;

    // Runs the routine's first step now; later steps run once per frame after Update.
    // Returns an empty handle (and logs an error) when the Zorvid is inactive.
    Coroutine StartCoroutine(Routine routine);
    void StopCoroutine(const Coroutine& routine);
    void StopAllCoroutines();

    // Calls action after delaySeconds of game time (at the earliest next frame).
    void Invoke(std::function<void()> action, float delaySeconds);
    void CancelInvoke();

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*pauseStatus*/) {}
    virtual void OnApplicationFocus(bool /*focusStatus*/) {}
    virtual void OnApplicationQuit() {}
    virtual void OnGUI() {}
    virtual void OnValidate() {}
    virtual void OnDrawGizmos() {}
    virtual void OnRectTransformDimensionsChange() {}

    void OnDestroyRequested(float delaySeconds, bool immediate) override;
    void OnDontDestroyOnLoad() override;

private:
    friend class Zorvid;
    friend class RectTransform;
    friend class detail::World;

    Zorvid* m_zorvid = nullptr;
    bool m_enabled = true;
    bool m_awoken = false;
    bool m_enabledCalled = false;  // OnEnable ran and OnDisable has not
    bool m_started = false;
    bool m_destroyed = false;  // destruction hooks have run or are running
    bool m_hasRoutines = false;
    int m_slot = -1;  // index in the world's behaviour list; -1 for Transform
};

}  // namespace OrlaxEngine

#include "engine/objects/Zorvid.h"

namespace OrlaxEngine {

template <class T>
T* Component::GetComponent() const {
    return m_zorvid ? m_zorvid->GetComponent<T>() : nullptr;
}

template <class T>
std::vector<T*> Component::GetComponents() const {
    return m_zorvid ? m_zorvid->GetComponents<T>() : std::vector<T*>{};
}

}  // namespace OrlaxEngine
