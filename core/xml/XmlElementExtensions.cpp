/*
 * Absence is turned into the empty text before any parsing, so a missing attribute and a malformed
 * one take the same path, and a caller cannot tell either from a real false or 0.
 */
#include "core/xml/XmlElementExtensions.h"

#include "core/reflection/NumberText.h"

std::string XmlElementExtensions::GetAttributeCheckEmpty(const XmlElement& e, std::string_view attrName) {
    std::string text = e.Attribute(attrName).value_or(std::string());
    // The match is exact: "empty" gives the empty text, "Empty" is returned as it stands.
    return text == "empty" ? std::string() : text;
}

bool XmlElementExtensions::GetAttributeToBool(const XmlElement& e, std::string_view attrName) {
    return Framework::TryParseBoolean(e.Attribute(attrName).value_or(std::string())).value_or(false);
}

int32_t XmlElementExtensions::GetAttributeToInteger(const XmlElement& e, std::string_view attrName) {
    return Framework::TryParseInteger<int32_t>(e.Attribute(attrName).value_or(std::string())).value_or(0);
}

float XmlElementExtensions::GetAttributeToFloat(const XmlElement& e, std::string_view attrName) {
    return Framework::TryParseSingle(e.Attribute(attrName).value_or(std::string())).value_or(0.0f);
}
