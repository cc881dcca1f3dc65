#pragma once
// Lenient attribute readers: texts that do not read give false, 0 or 0.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/XmlElement.h"

class XmlElementExtensions {
public:
    using XmlElement = Orvane::Platform::XmlElement;

    // The attribute's text; "empty" and an absent attribute give the empty text.
    static std::string GetAttributeCheckEmpty(const XmlElement& e, std::string_view attrName);
    static bool GetAttributeToBool(const XmlElement& e, std::string_view attrName);
    static int32_t GetAttributeToInteger(const XmlElement& e, std::string_view attrName);
    static float GetAttributeToFloat(const XmlElement& e, std::string_view attrName);
};
