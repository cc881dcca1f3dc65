/*
 * Gives the vector and quaternion records their text and XML forms. ExportData and LoadData hand
 * the whole object to the XML helper and name no fields themselves, while Reflect describes the
 * fields by name, each with its own DataSerializeAttribute.
 */
#include "devtools/aquaeditor/SerializableVector3.h"

#include "core/reflection/DataSerializeAttribute.h"
#include "core/reflection/NumberText.h"
#include "core/xml/CXmlHelper.h"

namespace Tools::AquaEditor {

using Framework::Reflection::MemberTable;

std::string SerializableVector3::ToString() const {
    return "[" + Framework::FormatGeneral(x) + ", " + Framework::FormatGeneral(y) + ", " +
           Framework::FormatGeneral(z) + "]";
}

void SerializableVector3::ExportData(Orvane::Platform::XmlElement elem) {
    CXmlHelper::SerializeObjectDataToXml(elem, *this);
}
void SerializableVector3::LoadData(Orvane::Platform::XmlElement elem) {
    CXmlHelper::DeserializeObjectFromXml(elem, *this);
}

// The table is built on the first call and kept in a function-local static, so later calls return
// the same object and the reference stays valid while the program runs.
const MemberTable& SerializableVector3::Reflect() {
    static const auto table = MemberTable::Describe<SerializableVector3>()
                                  .Field("x", &SerializableVector3::x, DataSerializeAttribute{})
                                  .Field("y", &SerializableVector3::y, DataSerializeAttribute{})
                                  .Field("z", &SerializableVector3::z, DataSerializeAttribute{})
                                  .Build();
    return table;
}

void SerializableQuaternion::ExportData(Orvane::Platform::XmlElement elem) {
    CXmlHelper::SerializeObjectDataToXml(elem, *this);
}
void SerializableQuaternion::LoadData(Orvane::Platform::XmlElement elem) {
    CXmlHelper::DeserializeObjectFromXml(elem, *this);
}

// Each entry ties a name to a member pointer, so the two have to be changed together; a new
// component needs its own entry here as well as a member in the class.
const MemberTable& SerializableQuaternion::Reflect() {
    static const auto table = MemberTable::Describe<SerializableQuaternion>()
                                  .Field("x", &SerializableQuaternion::x, DataSerializeAttribute{})
                                  .Field("y", &SerializableQuaternion::y, DataSerializeAttribute{})
                                  .Field("z", &SerializableQuaternion::z, DataSerializeAttribute{})
                                  .Field("w", &SerializableQuaternion::w, DataSerializeAttribute{})
                                  .Build();
    return table;
}

}  // namespace Tools::AquaEditor
