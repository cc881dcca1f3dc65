#pragma once
// A scene object: name, tag, layer, own and hierarchy-active flags, a Transform and
// components by type. Owned by the engine; code keeps Ref<Zorvid> or raw pointers that it
// does not use past the object's destruction.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/objects/Object.h"
#include "engine/objects/Scene.h"

namespace OrlaxEngine {

class Component;
class Transform;
namespace detail {
class World;
struct SceneData;
}  // namespace detail

class Zorvid : public Object {
public:
    // Created in the scene being built, else the active scene.
    static Zorvid* Create(std::string name = "New Zorvid");
    static Zorvid* Create(std::string name, const Scene& scene);

    // First active Zorvid with this name in any loaded scene (keep-alive scene last).
    // A name with "/" is a path of names down the hierarchy; a leading "/" starts at a root.
    static Zorvid* Find(std::string_view name);
    static Zorvid* FindWithTag(std::string_view tag);
    static std::vector<Zorvid*> FindZorvidsWithTag(std::string_view tag);

    ~Zorvid() override;

    Transform* transform() const { return m_transform; }
    Scene scene() const;

    const std::string& tag() const { return m_tag; }
    void SetTag(std::string tag) { m_tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return m_tag == tag; }
    int layer() const { return m_layer; }
    void SetLayer(int layer);

    bool activeSelf() const { return m_activeSelf; }
    bool activeInHierarchy() const { return m_activeInHierarchy; }
    void SetActive(bool active);

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "T must be a Component");
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        Attach(std::move(owned));
        return raw;
    }
    template <class T>
    T* GetComponent() const {
        for (auto& c : m_components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && Usable(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : m_components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && Usable(c.get())) out.push_back(t);
        return out;
    }
    // This object first, then its descendants depth-first.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    // This object first, then its ancestors; inactive objects only with includeInactive.
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInParent(bool includeInactive = false) const;

    const std::vector<std::unique_ptr<Component>>& components() const { return m_components; }

protected:
    void OnDestroyRequested(float delaySeconds, bool immediate) override;
    void OnDontDestroyOnLoad() override;

private:
    friend class detail::World;
    friend class Transform;
    friend class Component;

    Zorvid(detail::World& world, std::string name, detail::SceneData* scene);
    void Attach(std::unique_ptr<Component> component);
    static bool Usable(const Component* c);
    int ChildCount() const;
    const Zorvid* ChildAt(int index) const;
    const Zorvid* ParentZorvid() const;
    template <class F>
    void VisitSubtree(bool includeInactive, F&& f) const;

    detail::World* m_world;
    detail::SceneData* m_scene;
    Transform* m_transform = nullptr;
    std::vector<std::unique_ptr<Component>> m_components;  // [0] is the Transform
    std::string m_tag = "Untagged";
    int m_layer = 0;
    bool m_activeSelf = true;
    bool m_activeInHierarchy = true;
    bool m_destroying = false;
};

template <class F>
void Zorvid::VisitSubtree(bool includeInactive, F&& f) const {
    if (!includeInactive && !m_activeInHierarchy) return;
    if (!f(this)) return;
    for (int i = 0, n = ChildCount(); i < n; ++i) ChildAt(i)->VisitSubtree(includeInactive, f);
}

template <class T>
T* Zorvid::GetComponentInChildren(bool includeInactive) const {
    T* found = nullptr;
    VisitSubtree(includeInactive, [&](const Zorvid* z) {
        if (!found) found = z->GetComponent<T>();
        return found == nullptr;
    });
    return found;
}

template <class T>
std::vector<T*> Zorvid::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    VisitSubtree(includeInactive, [&](const Zorvid* z) {
        for (T* t : z->GetComponents<T>()) out.push_back(t);
        return true;
    });
    return out;
}

template <class T>
T* Zorvid::GetComponentInParent(bool includeInactive) const {
    for (const Zorvid* z = this; z; z = z->ParentZorvid())
        if (includeInactive || z->m_activeInHierarchy)
            if (T* c = z->GetComponent<T>()) return c;
    return nullptr;
}

template <class T>
std::vector<T*> Zorvid::GetComponentsInParent(bool includeInactive) const {
    std::vector<T*> out;
    for (const Zorvid* z = this; z; z = z->ParentZorvid())
        if (includeInactive || z->m_activeInHierarchy)
            for (T* c : z->GetComponents<T>()) out.push_back(c);
    return out;
}

}  // namespace OrlaxEngine

// Transform completes the picture for code that includes only this header.
#include "engine/objects/Transform.h"
