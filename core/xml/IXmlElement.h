#pragma once
// A record that reads and writes itself, child records included, on one XML element. The
// generic XML helper skips members of such types.
#include "platform/XmlElement.h"

class IXmlElement {
public:
    virtual ~IXmlElement() = default;
    virtual void LoadData(Orvane::Platform::XmlElement elem) = 0;
    virtual void ExportData(Orvane::Platform::XmlElement elem) = 0;
};
