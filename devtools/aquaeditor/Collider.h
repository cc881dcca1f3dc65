#pragma once
// A box collider of the map in the editor scene. An axis-aligned one cannot be turned or scaled:
// every frame puts its rotation and scale back.
#include <cstdint>
#include <memory>
#include <string>

#include "devtools/aquaeditor/EntityData.h"
#include "engine/objects/Component.h"
#include "engine/objects/Ref.h"
#include "engine/objects/Transform.h"
#include "engine/physics/BoxCollider.h"

namespace Tools::AquaEditor {

class Collider : public OrlaxEngine::Component {
public:
    enum class ColliderType { AABB = 1 };

    static std::shared_ptr<ColliderData> CreateNewCollider(std::int32_t id, OrlaxEngine::Transform* root);
    // The component's Label stays empty: the record keeps its own.
    static Collider* CreateColliderFromData(std::shared_ptr<ColliderData> data, OrlaxEngine::Transform* root);

    ColliderType ColliderMode = ColliderType::AABB;
    std::string Label;
    std::shared_ptr<ColliderData> data;
    OrlaxEngine::Ref<OrlaxEngine::BoxCollider> boxcollider;

protected:
    void Update() override;
    void OnDestroy() override;
};

}  // namespace Tools::AquaEditor
