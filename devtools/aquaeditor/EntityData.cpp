/*
 * Stores map records as XML by two routes: members marked in a class's reflection table go through
 * CXmlHelper as attributes, while vectors and point lists are handled as child elements. The base
 * LoadData and ExportData ask the virtual Described for the table of the actual class, so one call
 * covers the attributes of the whole record; overrides call the base first and then handle their
 * own children. Loading accepts a missing vector or list, while exporting throws on an absent one.
 */
#include "devtools/aquaeditor/EntityData.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <stdexcept>

#include "core/reflection/DataSerializeAttribute.h"
#include "core/xml/CXmlHelper.h"
#include "devtools/editor/NotiDispatcher.h"

namespace Tools::AquaEditor {

using Framework::Reflection::EnumDescription;
using Framework::Reflection::MemberTable;
using Orvane::Platform::XmlElement;

const EnumDescription& DescribeEnum(e_EntityType) {
    static const EnumDescription names{
        {{"NONE", 0}, {"BUILDING", 1}, {"LOCATOR", 2}, {"Waypoint", 3}, {"FishPath", 4}, {"COLLIDER", 5}}};
    return names;
}

const EnumDescription& DescribeEnum(e_EntityGroupName) {
    // Built once on first use. The loop pairs "ID_1" with 1 up to "ID_10" with 10, which has to
    // match the enumerators in Consts.h.
    static const EnumDescription names = [] {
        EnumDescription d;
        d.entries.push_back({"NONE", 0});
        for (int i = 1; i <= 10; ++i) d.entries.push_back({"ID_" + std::to_string(i), i});
        return d;
    }();
    return names;
}

namespace {

const SerializableVector3& Present(const VectorRef& v, const char* name) {
    if (!v) throw std::logic_error(std::string("the record's vector ") + name + " is absent");
    return *v;
}

float HeadingOf(const VectorRef& dir) {
    const SerializableVector3& d = Present(dir, "dir");
    // Passing x first measures the angle from +z towards +x: (0, 0, 1) gives 0 and (1, 0, 0) gives
    // 90. A vertical (0, 1, 0) gives 0.
    double deg =
        std::atan2(static_cast<double>(d.x), static_cast<double>(d.z)) * (180.0 / 3.14159265358979323846);
    // Half of the circle comes out of atan2 as negative: (-1, 0, 0) gives -90, which becomes 270.
    if (deg < 0) deg += 360.0;
    const float out = static_cast<float>(deg);
    // A tiny negative angle such as -0.000001 becomes 359.999999, which rounds to 360 as a float;
    // returning 0 keeps the result below 360.
    return out >= 360.0f ? 0.0f : out;
}

float MaxOf(const VectorRef& scale) {
    const SerializableVector3& s = Present(scale, "scale");
    return std::max({s.x, s.y, s.z});
}

void WriteVector(XmlElement elem, const char* name, const VectorRef& v) {
    // Checked before AppendChild, so an absent vector leaves no empty child behind.
    Present(v, name);
    v->ExportData(elem.AppendChild(name));
}

VectorRef ReadVector(const XmlElement& child) {
    // A fresh object each time: other holders of the old pointer keep their values, and the slot
    // changes only after LoadData has returned.
    auto v = std::make_shared<SerializableVector3>();
    v->LoadData(child);
    return v;
}

// Fills the named vectors from the children of those names, a later child replacing an earlier.
void ReadVectors(const XmlElement& elem, std::initializer_list<std::pair<const char*, VectorRef*>> slots) {
    // Children of other names are passed over, and a slot without a matching child keeps the
    // vector it had.
    for (const XmlElement& child : elem.Children()) {
        const std::string name = child.Name();
        for (const auto& [slotName, slot] : slots)
            if (name == slotName) *slot = ReadVector(child);
    }
}

void WritePoints(XmlElement elem, const PointList& points) {
    // Absent and empty differ: an absent list throws before anything is added, an empty one writes
    // a "waypoints" element without children.
    if (!points) throw std::logic_error("the record's waypoints are absent");
    XmlElement list = elem.AppendChild("waypoints");
    for (SerializableVector3 p : *points) p.ExportData(list.AppendChild("point"));
}

PointList ReadPoints(const XmlElement& elem) {
    std::vector<SerializableVector3> points;
    // Points of several "waypoints" elements are joined in document order, and their children
    // count as points whatever their names.
    for (const XmlElement& child : elem.Children()) {
        if (child.Name() != "waypoints") continue;
        for (const XmlElement& p : child.Children()) {
            SerializableVector3 v;
            v.LoadData(p);
            points.push_back(v);
        }
    }
    // Without a "waypoints" element this is an empty list and not an absent one, so WritePoints
    // accepts it later.
    return points;
}

}  // namespace

void EntityData::init(std::int32_t id, OrlaxEngine::Component* c) {
    component = c;
    EntityID = id;
}

void EntityData::OnDispose() {
    // A record that no std::shared_ptr owns is still announced, by a handle that owns nothing.
    std::shared_ptr<EntityData> self = weak_from_this().lock();
    // The aliasing constructor yields a non-null pointer without ownership, so a receiver that
    // keeps this handle does not keep the record alive.
    if (!self) self = std::shared_ptr<EntityData>(std::shared_ptr<EntityData>(), this);
    NotiDispatcher::Dispatch(Notis_Editor::DestroyEntity, Framework::Value::FromObject(std::move(self)));
}

float EntityData::GetEulerAngleY() const {
    return HeadingOf(dir);
}
float EntityData::GetMaxScale() const {
    return MaxOf(scale);
}

void EntityData::LoadData(XmlElement elem) {
    // For a BuildingData this gives its own table and a pointer to that class, which the table's
    // member pointers need.
    const auto [table, self] = Described();
    CXmlHelper::DeserializeObjectFromXml(elem, self, *table);
    ReadVectors(elem, {{"pos", &pos}, {"dir", &dir}, {"scale", &scale}});
}

void EntityData::ExportData(XmlElement elem) {
    const auto [table, self] = Described();
    CXmlHelper::SerializeObjectDataToXml(elem, self, *table);
    WriteVector(elem, "pos", pos);
    WriteVector(elem, "dir", dir);
    WriteVector(elem, "scale", scale);
}

// The tables list a record's own members first, then those of EntityData: the attribute order.
#define ORVANE_ENTITY_BASE_FIELDS(T)                                  \
    .Field("EntityID", &T::EntityID, DataSerializeAttribute{})        \
        .Field("m_Type", &T::m_Type, DataSerializeAttribute{})        \
        .Field("Label", &EntityData::Label, DataSerializeAttribute{}) \
        .Field("GroupID", &T::GroupID, DataSerializeAttribute{})      \
        .Field("pos", &T::pos)                                        \
        .Field("dir", &T::dir)                                        \
        .Field("scale", &T::scale)

const MemberTable& EntityData::Reflect() {
    static const auto table =
        MemberTable::Describe<EntityData>() ORVANE_ENTITY_BASE_FIELDS(EntityData).Build();
    return table;
}

float BuildingData::GetHtEulerAngleY() const {
    return HeadingOf(ht_dir);
}
float BuildingData::GetHtMaxScale() const {
    return MaxOf(ht_scale);
}

// The base call has already read this class's attributes too, such as slotId and height; only the
// five extra vectors remain.
void BuildingData::LoadData(XmlElement elem) {
    EntityData::LoadData(elem);
    ReadVectors(elem, {{"colliderCenter", &colliderCenter},
                       {"colliderSize", &colliderSize},
                       {"ht_pos", &ht_pos},
                       {"ht_dir", &ht_dir},
                       {"ht_scale", &ht_scale}});
}

void BuildingData::ExportData(XmlElement elem) {
    EntityData::ExportData(elem);
    WriteVector(elem, "colliderCenter", colliderCenter);
    WriteVector(elem, "colliderSize", colliderSize);
    WriteVector(elem, "ht_pos", ht_pos);
    WriteVector(elem, "ht_dir", ht_dir);
    WriteVector(elem, "ht_scale", ht_scale);
}

// The vectors carry no DataSerializeAttribute because ReadVectors and WriteVector handle them; a
// new vector member needs its entry in LoadData and ExportData as well.
const MemberTable& BuildingData::Reflect() {
    static const auto table =
        MemberTable::Describe<BuildingData>()
            .Field("slotId", &BuildingData::slotId, DataSerializeAttribute{})
            .Field("previewSkinId", &BuildingData::previewSkinId, DataSerializeAttribute{})
            .Field("height", &BuildingData::height, DataSerializeAttribute{})
            .Field("colliderCenter", &BuildingData::colliderCenter)
            .Field("colliderSize", &BuildingData::colliderSize)
            .Field("ht_pos", &BuildingData::ht_pos)
            .Field("ht_dir", &BuildingData::ht_dir)
            .Field("ht_scale", &BuildingData::ht_scale) ORVANE_ENTITY_BASE_FIELDS(BuildingData)
            .Build();
    return table;
}

void ColliderData::LoadData(XmlElement elem) {
    EntityData::LoadData(elem);
    ReadVectors(elem, {{"colliderCenter", &colliderCenter}, {"colliderSize", &colliderSize}});
}

void ColliderData::ExportData(XmlElement elem) {
    EntityData::ExportData(elem);
    WriteVector(elem, "colliderCenter", colliderCenter);
    WriteVector(elem, "colliderSize", colliderSize);
}

const MemberTable& ColliderData::Reflect() {
    static const auto table = MemberTable::Describe<ColliderData>()
                                  .Field("colliderCenter", &ColliderData::colliderCenter)
                                  .Field("colliderSize", &ColliderData::colliderSize)
                                      ORVANE_ENTITY_BASE_FIELDS(ColliderData)
                                  .Build();
    return table;
}

void FishPathData::LoadData(XmlElement elem) {
    EntityData::LoadData(elem);
    waypoints = ReadPoints(elem);
}

void FishPathData::ExportData(XmlElement elem) {
    EntityData::ExportData(elem);
    WritePoints(elem, waypoints);
}

// Two entries share the name "Label": the path's own comes first, then the record's from the
// macro. The macro spells out EntityData::Label because &FishPathData::Label names the member that
// hides it.
const MemberTable& FishPathData::Reflect() {
    static const auto table = MemberTable::Describe<FishPathData>()
                                  .Field("waypoints", &FishPathData::waypoints)
                                  .Field("loop", &FishPathData::loop, DataSerializeAttribute{})
                                  .Field("Label", &FishPathData::Label, DataSerializeAttribute{})
                                      ORVANE_ENTITY_BASE_FIELDS(FishPathData)
                                  .Build();
    return table;
}

void WaypointData::LoadData(XmlElement elem) {
    EntityData::LoadData(elem);
    waypoints = ReadPoints(elem);
}

void WaypointData::ExportData(XmlElement elem) {
    EntityData::ExportData(elem);
    WritePoints(elem, waypoints);
}

// The points are listed without a mark and go through WritePoints, so dist is the only attribute
// this class adds, ahead of EntityID.
const MemberTable& WaypointData::Reflect() {
    static const auto table = MemberTable::Describe<WaypointData>()
                                  .Field("dist", &WaypointData::dist, DataSerializeAttribute{})
                                  .Field("waypoints", &WaypointData::waypoints)
                                      ORVANE_ENTITY_BASE_FIELDS(WaypointData)
                                  .Build();
    return table;
}

#undef ORVANE_ENTITY_BASE_FIELDS

}  // namespace Tools::AquaEditor
