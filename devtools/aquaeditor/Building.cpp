/*
 * Links a building's scene object with its record in both directions. Both creation paths start
 * from MakeBuilding, which attaches the record to a new component, then place the object, add a
 * box collider and a hang point child, and fill the references that Update reads. From then on the
 * object leads: Update copies its placement, collider, hang point, group, height and label into
 * the record, while slot and preview skin are written by their setters at once.
 */
#include "devtools/aquaeditor/Building.h"

#include "core/reflection/NumberText.h"
#include "datapool/DataPoolProxy.h"
#include "devtools/aquaeditor/EntityObject.h"
#include "engine/maths/Quaternion.h"

namespace Tools::AquaEditor {

using OrlaxEngine::Quaternion;
using OrlaxEngine::Transform;
using OrlaxEngine::Vector3;
using OrlaxEngine::Zorvid;

namespace {

Zorvid* MakeHangPoint(Zorvid& building) {
    Zorvid* hang = Zorvid::Create("HangPoint");
    hang->transform()->SetParent(building.transform(), false);
    return hang;
}

// Position and scale are relative to the building, but the direction is the hang point's world
// forward, so CreateBuildingFromData restores it with SetRotation and not SetLocalRotation.
void MirrorHangPoint(BuildingData& data, const Transform& hang) {
    EntityObject::SetVector(data.ht_pos, hang.localPosition());
    EntityObject::SetVector(data.ht_dir, hang.forward());
    EntityObject::SetVector(data.ht_scale, hang.localScale());
}

Building* MakeBuilding(const std::shared_ptr<BuildingData>& data) {
    Zorvid* object = Zorvid::Create("unnamed Building");
    Building* b = object->AddComponent<Building>();
    b->data = data;
    return b;
}

}  // namespace

std::shared_ptr<BuildingData> Building::CreateNewBuilding(std::int32_t id, Transform* root) {
    auto data = std::make_shared<BuildingData>();
    Building* b = MakeBuilding(data);
    Zorvid& object = *b->zorvid();
    // The id has to be set before the object is named below: id 12 gives "building_12".
    data->init(id, b);
    EntityObject::MirrorPlacement(*data, *b->transform());
    data->height = b->height;
    EntityObject::SetVector(data->colliderSize, Vector3::one());
    EntityObject::SetVector(data->colliderCenter, Vector3());
    EntityObject::PlaceUnder(object, root);
    object.SetName("building_" + std::to_string(data->EntityID));
    auto* box = object.AddComponent<OrlaxEngine::BoxCollider>();
    box->size = Vector3::one();
    b->collider = box;
    b->groupID = static_cast<e_EntityGroupName>(data->GroupID);
    data->Go = &object;
    Zorvid* hang = MakeHangPoint(object);
    hang->transform()->SetLocalPosition(Vector3());
    hang->transform()->SetLocalRotation(Quaternion());
    hang->transform()->SetLocalScale(Vector3::one());
    MirrorHangPoint(*data, *hang->transform());
    b->HangGo = hang;
    return data;
}

Building* Building::CreateBuildingFromData(std::shared_ptr<BuildingData> data, Transform* root) {
    Building* b = MakeBuilding(data);
    Zorvid& object = *b->zorvid();
    EntityObject::PlaceFromRecord(*b->transform(), *data);
    EntityObject::PlaceUnder(object, root);
    object.SetName("building_" + std::to_string(data->EntityID));
    auto* box = object.AddComponent<OrlaxEngine::BoxCollider>();
    b->collider = box;
    data->Go = &object;
    Zorvid* hang = MakeHangPoint(object);
    Transform& ht = *hang->transform();
    ht.SetLocalPosition(*data->ht_pos);
    // Set after the building is placed and parented, because a later turn of the parent would
    // carry this world rotation along.
    ht.SetRotation(Quaternion::LookRotation(*data->ht_dir));
    ht.SetLocalScale(*data->ht_scale);
    b->HangGo = hang;
    b->Label = data->Label;
    b->groupID = static_cast<e_EntityGroupName>(data->GroupID);
    // The record is already attached, so the setter writes the same slot back. Slot 0 equals the
    // component's initial slot and returns early, leaving AllSkinID empty.
    b->SetSlotId(data->slotId);
    b->SetPreviewSkinId(data->previewSkinId);
    b->height = data->height;
    if (!data->colliderCenter || !data->colliderSize)
        throw std::logic_error("the record's collider box is absent");
    box->center = *data->colliderCenter;
    box->size = *data->colliderSize;
    return b;
}

void Building::SetSlotId(std::int32_t id) {
    if (id == m_slotId) return;
    m_slotId = id;
    if (data) data->slotId = id;
    const auto row = DataPoolProxy::Instance().FindByKey(E_DATA_POOL::MAIN, "aquarium_slot", id);
    if (!row || !row->IsValid()) return;
    const std::string text = row->MemberOf("slotSkin").ToString();
    std::vector<std::int32_t> skins;
    for (std::size_t start = 0;;) {
        const std::size_t comma = text.find(',', start);
        // For "3,7,9" the pieces start at 0, 2 and 4. At the last one find returns npos, substr
        // cuts the oversized length to the end of the text, and the loop stops after storing 9.
        skins.push_back(Framework::ParseInteger<std::int32_t>(text.substr(start, comma - start)));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    // Replaced only once the whole text is parsed, so an exception on the way keeps the earlier
    // list.
    AllSkinID = std::move(skins);
}

void Building::SetPreviewSkinId(std::int32_t id) {
    m_previewSkinId = id;
    if (data) data->previewSkinId = id;
}

void Building::Update() {
    if (!data) return;
    EntityObject::MirrorPlacement(*data, *transform());
    data->GroupID = static_cast<std::int32_t>(groupID);
    if (OrlaxEngine::BoxCollider* box = collider.Get()) {
        EntityObject::SetVector(data->colliderSize, box->size);
        EntityObject::SetVector(data->colliderCenter, box->center);
    }
    data->height = height;
    if (Zorvid* hang = HangGo.Get()) MirrorHangPoint(*data, *hang->transform());
    // An empty component label leaves the record's label as it is.
    if (!Label.empty()) data->Label = Label;
}

void Building::OnDestroy() {
    if (Zorvid* preview = m_previewMoldel.Get()) OrlaxEngine::Object::DestroyImmediate(preview);
    if (data) data->OnDispose();
}

}  // namespace Tools::AquaEditor
