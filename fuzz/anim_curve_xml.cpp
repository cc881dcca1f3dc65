// An editor animation curve stored in XML: the root element read as a curve. Only the
// documented failures escape (FormatException or OverflowException for an attribute that is
// absent or not a number, std::invalid_argument for a key node that is no element), and an
// accepted curve written out and read again writes out the same, but for keys whose times agree
// in the seven digits written: the curve keeps one key per time, the first.
#include <string>

#include "FuzzSupport.h"
#include "XmlRecord.h"
#include "devtools/editor/SerializableAnimCurve.h"
#include "platform/XmlDocument.h"

using Orvane::Platform::XmlDocument;
using Tools::SerializableAnimCurve;

namespace {

std::string Written(SerializableAnimCurve& curve) {
    XmlDocument doc;
    curve.ExportData(doc.CreateRoot("curve"));
    return doc.ToString("");
}

// The written curve with each key whose time text repeats the one before it left out.
std::string OnePerTime(const std::string& written) {
    XmlDocument doc;
    doc.Parse(written);
    XmlDocument out;
    Orvane::Platform::XmlElement root = out.CreateRoot("curve");
    for (const auto& [name, value] : doc.Root().Attributes()) root.SetAttribute(name, value);
    std::optional<std::string> last;
    for (const auto& key : doc.Root().Children()) {
        const std::optional<std::string> time = key.Attribute("time");
        if (last && time == last) continue;
        last = time;
        auto copy = root.AppendChild(key.Name());
        for (const auto& [name, value] : key.Attributes()) copy.SetAttribute(name, value);
    }
    return out.ToString("");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    XmlDocument doc;
    if (!doc.Parse(fuzz::AsText(data, size)) || !doc.Root()) return 0;
    SerializableAnimCurve curve;
    if (!fuzz::ReadRecord(curve, doc.Root())) return 0;
    const std::string first = Written(curve);
    XmlDocument stored;
    fuzz::Check(stored.Parse(first), "a written curve is no XML");
    SerializableAnimCurve again;
    fuzz::Check(fuzz::ReadRecord(again, stored.Root()), "a written curve does not read back");
    fuzz::Check(Written(again) == OnePerTime(first), "a written curve reads back different");
    return 0;
}
