/*
 * Turns the object paths that an entity template names into live references. While a template is
 * instantiated, the registered factories add the components and copy the path fields as plain
 * text; EntityResInfo::Awake later resolves each path to a typed component. Registration therefore
 * has to come before a template carrying these components is instantiated.
 */
#include "gameplay/entity/EntityComponents.h"

#include "engine/assets/Moldel.h"
#include "engine/objects/Transform.h"
#include "engine/objects/Zorvid.h"

namespace Gameplay::Entity {

namespace {

constexpr const char* kResInfo = "EntityResInfo";
constexpr const char* kCallback = "EntityColliderCallback";

// The component T on the object at path below root; an absent path names nothing.
template <class T>
T* Named(OrlaxEngine::Transform* root, const std::optional<std::string>& path) {
    if (!path) return nullptr;
    // An empty path is still a set path and means the root itself, while "a/b" is searched for
    // below it; an object that isn't found gives null.
    OrlaxEngine::Transform* t = path->empty() ? root : root->Find(*path);
    return t ? t->zorvid()->GetComponent<T>() : nullptr;
}

}  // namespace

void EntityResInfo::Awake() {
    // References set by code stay as they are.
    OrlaxEngine::Transform* root = transform();
    if (!boxcollider) boxcollider = Named<OrlaxEngine::BoxCollider>(root, boxcolliderPath);
    if (!ColliderCallback) ColliderCallback = Named<EntityColliderCallback>(root, colliderCallbackPath);
    if (!animator) animator = Named<OrlaxEngine::Animator>(root, animatorPath);
}

void RegisterEntityComponents() {
    using OrlaxEngine::ComponentRecord;
    using OrlaxEngine::Zorvid;
    OrlaxEngine::Moldel::RegisterComponent(kResInfo, [](Zorvid& z, const ComponentRecord& r) {
        auto* info = z.AddComponent<EntityResInfo>();
        // A field the record lacks leaves its optional unset, so Awake finds nothing for that
        // reference.
        if (const std::string* v = r.Field("boxcollider")) info->boxcolliderPath = *v;
        if (const std::string* v = r.Field("ColliderCallback")) info->colliderCallbackPath = *v;
        if (const std::string* v = r.Field("animator")) info->animatorPath = *v;
    });
    OrlaxEngine::Moldel::RegisterComponent(
        kCallback, [](Zorvid& z, const ComponentRecord&) { z.AddComponent<EntityColliderCallback>(); });
}

void UnregisterEntityComponents() {
    OrlaxEngine::Moldel::UnregisterComponent(kResInfo);
    OrlaxEngine::Moldel::UnregisterComponent(kCallback);
}

}  // namespace Gameplay::Entity
