#pragma once
// CXmlHelper's readers of the fixed-point values. Kept apart so that the core library itself
// needs nothing of the fight model's library: code that reads these values includes this
// header and links the fixed-point library anyway.
#include "core/xml/CXmlHelper.h"
#include "fixedmath/FFactor.h"
#include "fixedmath/FFloat.h"
#include "fixedmath/FInt.h"
#include "fixedmath/FInt2.h"
#include "fixedmath/FInt3.h"

inline FIXEDMATH::FInt CXmlHelper::GetAttributeFInt(XmlElement e, std::string_view attrName) {
    return GetAttribute<FIXEDMATH::FInt>(e, attrName);
}
inline FIXEDMATH::FInt2 CXmlHelper::GetAttributeFInt2(XmlElement e, std::string_view attrName) {
    return GetAttribute<FIXEDMATH::FInt2>(e, attrName);
}
inline FIXEDMATH::FInt3 CXmlHelper::GetAttributeFInt3(XmlElement e, std::string_view attrName) {
    return GetAttribute<FIXEDMATH::FInt3>(e, attrName);
}
inline FIXEDMATH::FFactor CXmlHelper::GetAttributeFFactor(XmlElement e, std::string_view attrName) {
    return GetAttribute<FIXEDMATH::FFactor>(e, attrName);
}
// FFloat is not among the legal types: its reader works the way its own Deserialize does.
inline FIXEDMATH::FFloat CXmlHelper::GetAttributeFFloat(XmlElement e, std::string_view attrName) {
    FIXEDMATH::FFloat v = FIXEDMATH::FFloat::zero();
    if (auto text = e.Attribute(attrName)) v.Deserialize(*text);
    return v;
}
