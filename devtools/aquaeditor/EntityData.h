#pragma once
// The map records of the aquarium editor: one per building, locator, waypoint graph, fish path
// and box collider. Each writes itself into an XML element (its marked members as attributes,
// its vectors as child elements) and reads itself back. Main thread only.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/reflection/MemberTable.h"
#include "core/xml/IXmlElement.h"
#include "devtools/aquaeditor/Consts.h"
#include "devtools/aquaeditor/SerializableVector3.h"
#include "engine/objects/Component.h"
#include "engine/objects/Ref.h"
#include "engine/objects/Zorvid.h"

namespace Tools::AquaEditor {

using VectorRef = std::shared_ptr<SerializableVector3>;  // null: absent

class EntityData : public IXmlElement, public std::enable_shared_from_this<EntityData> {
public:
    EntityData() = default;

    // Sets the mirroring component and the id.
    void init(std::int32_t id, OrlaxEngine::Component* component);
    std::int32_t GetID() const { return EntityID; }
    e_EntityType GetEntityDataType() const { return m_Type; }
    // Announces the record (Notis_Editor::DestroyEntity) because its scene object goes.
    void OnDispose();
    // Heading of `dir` about the vertical axis, in [0, 360).
    float GetEulerAngleY() const;
    float GetMaxScale() const;

    // Attribute values that do not parse throw (Framework::FormatException, std::invalid_argument
    // for an unknown entity type); what was read before keeps its new value.
    void LoadData(Orvane::Platform::XmlElement elem) override;
    // Throws std::logic_error, after writing what comes before it, when a vector is absent.
    void ExportData(Orvane::Platform::XmlElement elem) override;

    static const Framework::Reflection::MemberTable& Reflect();

    std::int32_t EntityID = 0;
    e_EntityType m_Type = e_EntityType::NONE;
    std::string Label;
    std::int32_t GroupID = 0;
    VectorRef pos;
    VectorRef dir;
    VectorRef scale;
    OrlaxEngine::Ref<OrlaxEngine::Component> component;

protected:
    explicit EntityData(e_EntityType type) : m_Type(type) {}
    // The member table of the record's own class, with the record as that class.
    virtual std::pair<const Framework::Reflection::MemberTable*, void*> Described() {
        return {&Reflect(), this};
    }
};

class BuildingData : public EntityData {
public:
    BuildingData() : EntityData(e_EntityType::BUILDING) {}
    float GetHtEulerAngleY() const;
    float GetHtMaxScale() const;
    void LoadData(Orvane::Platform::XmlElement elem) override;
    void ExportData(Orvane::Platform::XmlElement elem) override;
    static const Framework::Reflection::MemberTable& Reflect();

    OrlaxEngine::Ref<OrlaxEngine::Zorvid> Go;
    std::int32_t slotId = 0;
    std::int32_t previewSkinId = 0;
    float height = 3;
    VectorRef colliderCenter;
    VectorRef colliderSize;
    VectorRef ht_pos = std::make_shared<SerializableVector3>(0.0f, 0.0f, 0.0f);
    VectorRef ht_dir = std::make_shared<SerializableVector3>(0.0f, 0.0f, 1.0f);
    VectorRef ht_scale = std::make_shared<SerializableVector3>(1.0f, 1.0f, 1.0f);

protected:
    std::pair<const Framework::Reflection::MemberTable*, void*> Described() override {
        return {&Reflect(), this};
    }
};

class ColliderData : public EntityData {
public:
    ColliderData() : EntityData(e_EntityType::COLLIDER) {}
    void LoadData(Orvane::Platform::XmlElement elem) override;
    void ExportData(Orvane::Platform::XmlElement elem) override;
    static const Framework::Reflection::MemberTable& Reflect();

    OrlaxEngine::Ref<OrlaxEngine::Zorvid> Go;
    VectorRef colliderCenter;
    VectorRef colliderSize;

protected:
    std::pair<const Framework::Reflection::MemberTable*, void*> Described() override {
        return {&Reflect(), this};
    }
};

using PointList = std::optional<std::vector<SerializableVector3>>;  // nullopt: absent

// A fish path has a label of its own beside the record's; both are stored in the one "Label"
// attribute (the record's wins when both are set) and both receive it on load.
class FishPathData : public EntityData {
public:
    FishPathData() : EntityData(e_EntityType::FishPath) {}
    void LoadData(Orvane::Platform::XmlElement elem) override;
    void ExportData(Orvane::Platform::XmlElement elem) override;
    static const Framework::Reflection::MemberTable& Reflect();

    OrlaxEngine::Ref<OrlaxEngine::Zorvid> Go;
    PointList waypoints;
    std::int32_t loop = 1;  // 1: the path is closed
    std::string Label;

protected:
    std::pair<const Framework::Reflection::MemberTable*, void*> Described() override {
        return {&Reflect(), this};
    }
};

class WaypointData : public EntityData {
public:
    WaypointData() : EntityData(e_EntityType::Waypoint) {}
    void LoadData(Orvane::Platform::XmlElement elem) override;
    void ExportData(Orvane::Platform::XmlElement elem) override;
    static const Framework::Reflection::MemberTable& Reflect();

    OrlaxEngine::Ref<OrlaxEngine::Zorvid> Go;
    float dist = 3;  // points closer than this are linked
    PointList waypoints;

protected:
    std::pair<const Framework::Reflection::MemberTable*, void*> Described() override {
        return {&Reflect(), this};
    }
};

// The data-pool form of one waypoint.
struct WaypointDatapoolStruct {
    std::int32_t id = 0;
    OrlaxEngine::Vector3 pos;
    std::vector<std::int32_t> linkIndex;
};

}  // namespace Tools::AquaEditor
