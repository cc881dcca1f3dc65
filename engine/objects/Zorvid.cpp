/*
 * Forwards a Zorvid's creation, lookup, activation and destruction to a detail::World. The static
 * functions reach that world through the current Player, while instances use the m_world pointer
 * given at construction. Layer changes, component attachment and the steps to parent and child
 * that the header's hierarchy templates need are handled here.
 */
#include "engine/objects/Zorvid.h"

#include "engine/detail/PlacementChanges.h"
#include "engine/detail/World.h"
#include "engine/objects/Component.h"
#include "engine/objects/Transform.h"
#include "engine/runtime/Player.h"

namespace OrlaxEngine {

Zorvid::Zorvid(detail::World& world, std::string name, detail::SceneData* scene)
    : Object(std::move(name)), m_world(&world), m_scene(scene) {}

// Defined where Component is a complete type, which deleting the unique_ptr elements of
// m_components requires.
Zorvid::~Zorvid() = default;

Zorvid* Zorvid::Create(std::string name) {
    return Player::Current().world().CreateZorvid(std::move(name), nullptr);
}

Zorvid* Zorvid::Create(std::string name, const Scene& scene) {
    auto& world = Player::Current().world();
    detail::SceneData* s = world.FindScene(scene.handle());
    // A scene already unloading counts as not found, so the world gets null, just as in the
    // overload without a scene.
    if (s && s->unloading) s = nullptr;
    return world.CreateZorvid(std::move(name), s);
}

Zorvid* Zorvid::Find(std::string_view name) {
    return Player::Current().world().Find(name);
}
Zorvid* Zorvid::FindWithTag(std::string_view tag) {
    return Player::Current().world().FindWithTag(tag);
}
std::vector<Zorvid*> Zorvid::FindZorvidsWithTag(std::string_view tag) {
    return Player::Current().world().FindAllWithTag(tag);
}

Scene Zorvid::scene() const {
    return m_scene ? m_scene->Handle() : Scene();
}

void Zorvid::SetLayer(int layer) {
    m_layer = layer;
    // Physics copies the layer into its entries; without this note queries would go on filtering
    // by the old one.
    detail::NotePlacementChange();
}

void Zorvid::SetActive(bool active) {
    m_world->SetActive(this, active);
}

void Zorvid::Attach(std::unique_ptr<Component> component) {
    Component* c = component.get();
    // The owner is set before OnAttached runs, so the world can get from the component to its
    // object.
    c->m_zorvid = this;
    m_components.push_back(std::move(component));
    m_world->OnAttached(c);
}

bool Zorvid::Usable(const Component* c) {
    return c->IsAlive();
}

int Zorvid::ChildCount() const {
    return m_transform->childCount();
}
const Zorvid* Zorvid::ChildAt(int index) const {
    return m_transform->GetChild(index)->zorvid();
}
const Zorvid* Zorvid::ParentZorvid() const {
    Transform* p = m_transform->parent();
    return p ? p->zorvid() : nullptr;
}

void Zorvid::OnDestroyRequested(float delaySeconds, bool immediate) {
    m_world->RequestDestroy(this, delaySeconds, immediate);
}

void Zorvid::OnDontDestroyOnLoad() {
    m_world->KeepAlive(this);
}

}  // namespace OrlaxEngine
