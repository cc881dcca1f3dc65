/*
 * Each update looks a group up by name only while its reference is empty, then resets its
 * transform, so a group not found is searched for again next time.
 */
#include "devtools/aquaeditor/AquaRoot.h"

#include "devtools/aquaeditor/EntityObject.h"

namespace Tools::AquaEditor {
namespace {
void Pin(OrlaxEngine::Transform& root, OrlaxEngine::Ref<OrlaxEngine::Transform>& group,
         std::string_view name) {
    if (!group) group = root.Find(name);
    if (OrlaxEngine::Transform* g = group.Get()) EntityObject::PinToOrigin(*g);
}
}  // namespace

void AquaRoot::Update() {
    Pin(*transform(), LocatorRoot, Consts::Root_Name_Locator);
    Pin(*transform(), BuildingRoot, Consts::Root_Name_Building);
}

}  // namespace Tools::AquaEditor
