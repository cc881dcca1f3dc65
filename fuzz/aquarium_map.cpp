// A record of the aquarium map in XML: the first byte picks the record kind (plain entity,
// building, collider, fish path, waypoint graph), the rest is the document whose root element
// the record reads. Only the documented failures escape: FormatException, OverflowException and
// std::invalid_argument from the read, std::logic_error from writing a record with a vector
// absent. An accepted record written out and read again writes out the same attributes.
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "FuzzSupport.h"
#include "XmlRecord.h"
#include "devtools/aquaeditor/EntityData.h"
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
    return 0;
}
