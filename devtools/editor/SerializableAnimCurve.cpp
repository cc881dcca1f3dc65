/*
 * Writes an animation curve to XML attributes and reads it back. ExportData and LoadData must
 * agree on each attribute name and on its number format: enumerations travel as integers, the
 * float members through FormatGeneral and ParseSingle. A name changed on one side only makes
 * loading fail.
 */
#include "devtools/editor/SerializableAnimCurve.h"

#include <cstdint>
#include <stdexcept>
#include <string>

#include "core/reflection/NumberText.h"

namespace Tools {
namespace {
using Orvane::Platform::XmlElement;

// A missing attribute reaches the parser as empty text, so it fails in the same way as text that
// is not a number.
std::int32_t ReadInt(const XmlElement& e, const char* name) {
    return Framework::ParseInteger<std::int32_t>(e.Attribute(name).value_or(std::string()));
}
float ReadFloat(const XmlElement& e, const char* name) {
    return Framework::ParseSingle(e.Attribute(name).value_or(std::string()));
}
}  // namespace

void SerializableAnimCurve::ExportData(XmlElement elem) {
    // The enumerator's number is stored, not its name, so renumbering WrapMode or WeightedMode
    // would change the meaning of files already written.
    elem.SetAttribute("preWrapMode", std::to_string(static_cast<int>(curve.preWrapMode)));
    elem.SetAttribute("postWrapMode", std::to_string(static_cast<int>(curve.postWrapMode)));
    for (const OrlaxEngine::Keyframe& k : curve.keys()) {
        XmlElement key = elem.AppendChild("KeyFrame");
        key.SetAttribute("time", Framework::FormatGeneral(k.time));
        key.SetAttribute("value", Framework::FormatGeneral(k.value));
        key.SetAttribute("inTangent", Framework::FormatGeneral(k.inTangent));
        key.SetAttribute("outTangent", Framework::FormatGeneral(k.outTangent));
        key.SetAttribute("inWeight", Framework::FormatGeneral(k.inWeight));
        key.SetAttribute("outWeight", Framework::FormatGeneral(k.outWeight));
        key.SetAttribute("weightedMode", std::to_string(static_cast<int>(k.weightedMode)));
    }
}

void SerializableAnimCurve::LoadData(XmlElement elem) {
    curve.preWrapMode = static_cast<OrlaxEngine::WrapMode>(ReadInt(elem, "preWrapMode"));
    curve.postWrapMode = static_cast<OrlaxEngine::WrapMode>(ReadInt(elem, "postWrapMode"));
    // The name of a child is not compared with "KeyFrame": each child element is read as a key.
    for (const XmlElement& node : elem.ChildNodes()) {
        if (!node.IsElement())
            throw std::invalid_argument("SerializableAnimCurve: a key node is not an element");
        // The key is filled completely before AddKey, so a bad attribute never leaves a half-read
        // key in the curve.
        OrlaxEngine::Keyframe k;
        k.time = ReadFloat(node, "time");
        k.value = ReadFloat(node, "value");
        k.inTangent = ReadFloat(node, "inTangent");
        k.outTangent = ReadFloat(node, "outTangent");
        k.inWeight = ReadFloat(node, "inWeight");
        k.outWeight = ReadFloat(node, "outWeight");
        k.weightedMode = static_cast<OrlaxEngine::WeightedMode>(ReadInt(node, "weightedMode"));
        curve.AddKey(k);
    }
}

}  // namespace Tools
