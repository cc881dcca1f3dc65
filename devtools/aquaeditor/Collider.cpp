/*
 * Keeps a box collider object and its record in step. Both creation paths attach the record to a
 * new component first and share AddBox for parenting, naming and the box itself; they differ in
 * whether the default object fills the record or the record shapes the object. After that Update
 * copies the object's state into the record, and OnDestroy announces the record.
 */
#include "devtools/aquaeditor/Collider.h"

#include <stdexcept>

#include "devtools/aquaeditor/EntityObject.h"
#include "engine/maths/Quaternion.h"

namespace Tools::AquaEditor {

using OrlaxEngine::Transform;
using OrlaxEngine::Vector3;
using OrlaxEngine::Zorvid;

namespace {
Collider* MakeCollider(const std::shared_ptr<ColliderData>& data) {
    Zorvid* object = Zorvid::Create("unnamed Collider");
    Collider* c = object->AddComponent<Collider>();
    c->data = data;
    return c;
}

// Takes the name from EntityID, so a new record must have been through init first.
OrlaxEngine::BoxCollider* AddBox(Collider& c, const ColliderData& data, Transform* root) {
    Zorvid& object = *c.zorvid();
    EntityObject::PlaceUnder(object, root);
    object.SetName("collider_" + std::to_string(data.EntityID));
    auto* box = object.AddComponent<OrlaxEngine::BoxCollider>();
    c.boxcollider = box;
    return box;
}
}  // namespace

std::shared_ptr<ColliderData> Collider::CreateNewCollider(std::int32_t id, Transform* root) {
    auto data = std::make_shared<ColliderData>();
    Collider* c = MakeCollider(data);
    data->init(id, c);
    EntityObject::MirrorPlacement(*data, *c->transform());
    EntityObject::SetVector(data->colliderSize, Vector3::one());
    EntityObject::SetVector(data->colliderCenter, Vector3());
    AddBox(*c, *data, root)->size = Vector3::one();
    data->Go = c->zorvid();
    return data;
}

Collider* Collider::CreateColliderFromData(std::shared_ptr<ColliderData> data, Transform* root) {
    Collider* c = MakeCollider(data);
    EntityObject::PlaceFromRecord(*c->transform(), *data);
    OrlaxEngine::BoxCollider* box = AddBox(*c, *data, root);
    data->Go = c->zorvid();
    if (!data->colliderCenter || !data->colliderSize)
        throw std::logic_error("the record's collider box is absent");
    box->center = *data->colliderCenter;
    box->size = *data->colliderSize;
    return c;
}

void Collider::Update() {
    // Runs before the mirroring, so the record takes the reset values: scale becomes (1, 1, 1) and
    // dir the forward of an unturned object.
    if (ColliderMode == ColliderType::AABB) {
        transform()->SetRotation(OrlaxEngine::Quaternion());
        transform()->SetLocalScale(Vector3::one());
    }
    if (!data) return;
    EntityObject::MirrorPlacement(*data, *transform());
    // Without a live box the record keeps its last size and center.
    if (OrlaxEngine::BoxCollider* box = boxcollider.Get()) {
        EntityObject::SetVector(data->colliderSize, box->size);
        EntityObject::SetVector(data->colliderCenter, box->center);
    }
    if (!Label.empty()) data->Label = Label;
}

void Collider::OnDestroy() {
    if (data) data->OnDispose();
}

}  // namespace Tools::AquaEditor
