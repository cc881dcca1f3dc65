// A record of the aquarium map in XML: the first byte picks the record kind (plain entity,
// building, collider, fish path, waypoint graph), the rest is the document whose root element
// the record reads. Only the documented failures escape: FormatException, OverflowException and
// std::invalid_argument from the read, std::logic_error from writing a record with a vector
// absent. An accepted record written out and read again writes out the same attributes, and
// the editor builds its scene object from it (only std::logic_error for an absent vector or point
// list escapes): the object is the record's, placed where the record says, with one point object
// per listed point.
#include <cmath>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "EngineLoop.h"
#include "FuzzSupport.h"
#include "XmlRecord.h"
#include "devtools/aquaeditor/Building.h"
#include "devtools/aquaeditor/Collider.h"
#include "devtools/aquaeditor/EntityData.h"
#include "devtools/aquaeditor/FishPath.h"
#include "devtools/aquaeditor/Waypoint.h"
#include "platform/XmlDocument.h"

using namespace Tools::AquaEditor;
using Orvane::Platform::XmlDocument;

namespace {

std::shared_ptr<EntityData> Make(std::uint8_t kind) {
    switch (kind % 5) {
        case 1:
            return std::make_shared<BuildingData>();
        case 2:
            return std::make_shared<ColliderData>();
        case 3:
            return std::make_shared<FishPathData>();
        case 4:
            return std::make_shared<WaypointData>();
        default:
            return std::make_shared<EntityData>();
    }
}

// The record's XML; none when a vector it writes is absent.
std::optional<std::string> Written(EntityData& record) {
    XmlDocument doc;
    try {
        record.ExportData(doc.CreateRoot("record"));
    } catch (const std::logic_error&) {
        return std::nullopt;
    }
    return doc.ToString("");
}

bool Finite(const OrlaxEngine::Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The object built from a placed record stands where the record places it.
void CheckPlaced(const EntityData& record, OrlaxEngine::Zorvid& made) {
    if (!record.pos) return;
    const OrlaxEngine::Vector3 want = *record.pos, got = made.transform()->position();
    if (!Finite(want) || !Finite(got) || want.sqrMagnitude() > 1e12f) return;
    fuzz::Check((got - want).sqrMagnitude() <= 1e-6f * (1.0f + want.sqrMagnitude()),
                "the object is not where the record places it");
}

// Builds the record's scene object under a root of its own, checks it and takes it down again.
template <class Data, class Made>
void Build(const std::shared_ptr<EntityData>& record,
           Made* (*create)(std::shared_ptr<Data>, OrlaxEngine::Transform*)) {
    (void)fuzz::ThePlayer();
    OrlaxEngine::Zorvid* root = OrlaxEngine::Zorvid::Create("aqua_root");
    const auto data = std::static_pointer_cast<Data>(record);
    try {
        Made* made = create(data, root->transform());
        fuzz::Check(made && data->Go == made->zorvid(), "the record does not name the object built from it");
        if constexpr (requires { made->waypoints; }) {
            fuzz::Check(data->waypoints && made->waypoints.size() == data->waypoints->size(),
                        "a path has not one point object per listed point");
        } else {
            CheckPlaced(*data, *made->zorvid());
        }
    } catch (const std::logic_error&) {
        // a vector or the point list the object needs is absent
    }
    data->Go = nullptr;
    OrlaxEngine::Object::DestroyImmediate(root);
}

void BuildSceneObject(std::uint8_t kind, const std::shared_ptr<EntityData>& record) {
    switch (kind % 5) {
        case 1:
            return Build(record, &Building::CreateBuildingFromData);
        case 2:
            return Build(record, &Collider::CreateColliderFromData);
        case 3:
            return Build(record, &FishPath::CreateFishPathFromData);
        case 4:
            return Build(record, &Waypoint::CreateWaypointFromData);
        default:
            return;  // a plain entity has no scene object of its own
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    XmlDocument doc;
    if (!doc.Parse(fuzz::AsText(data + 1, size - 1)) || !doc.Root()) return 0;
    const std::shared_ptr<EntityData> record = Make(data[0]);
    if (!fuzz::ReadRecord(*record, doc.Root())) return 0;
    const std::optional<std::string> first = Written(*record);
    if (!first) return 0;
    XmlDocument stored;
    fuzz::Check(stored.Parse(*first), "a written record is no XML");
    const std::shared_ptr<EntityData> again = Make(data[0]);
    fuzz::Check(fuzz::ReadRecord(*again, stored.Root()), "a written record does not read back");
    fuzz::Check(Written(*again) == first, "a written record reads back different");
    BuildSceneObject(data[0], record);
    return 0;
}
