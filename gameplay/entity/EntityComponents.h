#pragma once
// The two small components an entity's object template carries on its root: the references its
// author sets (click collider, click relay, animator) and the click relay itself. Templates name
// the references as object paths below the root ("" is the root); they are looked up once the
// instance is complete. Main thread only.
#include <optional>
#include <string>

#include "engine/animation/Animator.h"
#include "engine/events/Event.h"
#include "engine/maths/Vector3.h"
#include "engine/objects/Component.h"
#include "engine/objects/Ref.h"
#include "engine/physics/BoxCollider.h"

namespace Gameplay::Entity {

class EntityColliderCallback : public OrlaxEngine::Component {
public:
    OrlaxEngine::Event<OrlaxEngine::Vector3> OnColliderCallBack;

    void OnColliderClick(OrlaxEngine::Vector3 pos) { OnColliderCallBack.Invoke(pos); }
};

class EntityResInfo : public OrlaxEngine::Component {
public:
    OrlaxEngine::Ref<OrlaxEngine::BoxCollider> boxcollider;
    OrlaxEngine::Ref<EntityColliderCallback> ColliderCallback;
    OrlaxEngine::Ref<OrlaxEngine::Animator> animator;

    // Object paths of the three references as a template names them ("" is the root).
    std::optional<std::string> boxcolliderPath, colliderCallbackPath, animatorPath;

protected:
    void Awake() override;
};

// Lets object templates carry "EntityResInfo" (fields boxcollider, ColliderCallback, animator:
// object paths below the root) and "EntityColliderCallback".
void RegisterEntityComponents();
void UnregisterEntityComponents();

}  // namespace Gameplay::Entity
