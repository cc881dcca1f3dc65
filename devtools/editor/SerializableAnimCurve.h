#pragma once
// An animation curve stored in an XML element: the wrap modes as attributes and one "KeyFrame"
// child per key.
#include "core/xml/IXmlElement.h"
#include "engine/animation/AnimationCurve.h"

namespace Tools {

class SerializableAnimCurve : public IXmlElement {
public:
    SerializableAnimCurve() = default;

    void ExportData(Orvane::Platform::XmlElement elem) override;
    // Adds the stored keys to the curve (it is not cleared first). A wrap-mode or key attribute
    // that is absent or not a number throws Framework::FormatException, a child node that is not
    // an element std::invalid_argument; the keys added before stay.
    void LoadData(Orvane::Platform::XmlElement elem) override;

    OrlaxEngine::AnimationCurve curve;
};

}  // namespace Tools
