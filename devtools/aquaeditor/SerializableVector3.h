/*
 * Float holders that stand between the engine's maths types and XML elements. Implicit conversions
 * in both directions let an engine vector or quaternion be used where a record value is expected
 * and the reverse, while ExportData and LoadData move the same components to and from an element.
 */
#pragma once
// Three floats stored as the XML attributes "x", "y" and "z"; the vector of every map record.
#include <string>

#include "core/reflection/MemberTable.h"
#include "core/xml/IXmlElement.h"
#include "engine/maths/Quaternion.h"
#include "engine/maths/Vector3.h"

namespace Tools::AquaEditor {

class SerializableVector3 : public IXmlElement {
public:
    SerializableVector3() = default;
    SerializableVector3(float rX, float rY, float rZ) : x(rX), y(rY), z(rZ) {}
    SerializableVector3(OrlaxEngine::Vector3 v) : x(v.x), y(v.y), z(v.z) {}
    operator OrlaxEngine::Vector3() const { return {x, y, z}; }

    // "[x, y, z]".
    std::string ToString() const;
    void ExportData(Orvane::Platform::XmlElement elem) override;
    // Absent attributes read as 0.
    void LoadData(Orvane::Platform::XmlElement elem) override;

    // Exact comparison without tolerance: values that differ by rounding are unequal, and a NaN
    // component makes a vector unequal even to itself.
    friend bool operator==(const SerializableVector3& a, const SerializableVector3& b) {
        return a.x == b.x && a.y == b.y && a.z == b.z;
    }
    static const Framework::Reflection::MemberTable& Reflect();

    float x = 0;
    float y = 0;
    float z = 0;
};

// A default object is 0, 0, 0, 0, which is not the identity rotation; identity has w = 1.
class SerializableQuaternion : public IXmlElement {
public:
    SerializableQuaternion() = default;
    SerializableQuaternion(float rX, float rY, float rZ, float rW) : x(rX), y(rY), z(rZ), w(rW) {}
    SerializableQuaternion(OrlaxEngine::Quaternion q) : x(q.x), y(q.y), z(q.z), w(q.w) {}
    operator OrlaxEngine::Quaternion() const { return {x, y, z, w}; }

    void ExportData(Orvane::Platform::XmlElement elem) override;
    void LoadData(Orvane::Platform::XmlElement elem) override;

    // The defaulted form also compares the base class part, so it depends on IXmlElement being
    // comparable.
    friend bool operator==(const SerializableQuaternion&, const SerializableQuaternion&) = default;
    static const Framework::Reflection::MemberTable& Reflect();

    float x = 0;
    float y = 0;
    float z = 0;
    float w = 0;
};

}  // namespace Tools::AquaEditor
