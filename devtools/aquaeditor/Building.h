#pragma once
// A building of the map in the editor scene: builds its object from a record (or a new record
// for a new object), mirrors the object into the record every frame, and announces the record
// when the object goes.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "devtools/aquaeditor/EntityData.h"
#include "engine/objects/Component.h"
#include "engine/objects/Ref.h"
#include "engine/objects/Transform.h"
#include "engine/physics/BoxCollider.h"

namespace Tools::AquaEditor {

class Building : public OrlaxEngine::Component {
public:
    static std::shared_ptr<BuildingData> CreateNewBuilding(std::int32_t id, OrlaxEngine::Transform* root);
    static Building* CreateBuildingFromData(std::shared_ptr<BuildingData> data, OrlaxEngine::Transform* root);

    // Stores the slot and, when the main data pool's "aquarium_slot" table has a row for it, takes
    // the skins of its "slotSkin" member ("3,7,9"). The slot the component has already does nothing.
    void SetSlotId(std::int32_t id);
    void SetPreviewSkinId(std::int32_t id);
    void ReflushPreviewMoldel() {}

    std::int32_t slotId() const { return m_slotId; }
    std::int32_t previewSkinId() const { return m_previewSkinId; }
    // The preview object the editor tools made for this building; destroyed with it.
    OrlaxEngine::Zorvid* previewMoldel() const { return m_previewMoldel.Get(); }
    void SetPreviewMoldel(OrlaxEngine::Zorvid* preview) { m_previewMoldel = preview; }

    std::string Label;
    std::shared_ptr<BuildingData> data;
    float height = 3;
    std::string assetpath;
    e_EntityGroupName groupID = e_EntityGroupName::NONE;
    std::vector<std::int32_t> AllSkinID;
    OrlaxEngine::Ref<OrlaxEngine::BoxCollider> collider;
    OrlaxEngine::Ref<OrlaxEngine::Zorvid> HangGo;

protected:
    void Update() override;
    void OnDestroy() override;

private:
    OrlaxEngine::Ref<OrlaxEngine::Zorvid> m_previewMoldel;
    std::int32_t m_slotId = 0;
    std::int32_t m_previewSkinId = 0;
};

}  // namespace Tools::AquaEditor
