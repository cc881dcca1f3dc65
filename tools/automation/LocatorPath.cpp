/*
 * Records the '>'-joined path and the instance id on every object of a subtree by mutual
 * recursion: one function finds or adds the component, the component's method fills it and passes
 * its finished path down. A child "Panel" of the canvas gets "UICanvas>Panel".
 */
#include "tools/automation/LocatorPath.h"

#include "engine/objects/Transform.h"

namespace Tools::Automation {

using namespace OrlaxEngine;

void LocatorPath::RefreshLocatorPath(std::string_view parentPath) {
    locatorPath = parentPath.empty() ? zorvid()->name() : std::string(parentPath) + ">" + zorvid()->name();
    instanceId = zorvid()->GetInstanceID();
    const Transform* t = zorvid()->transform();
    for (int i = 0; i < t->childCount(); ++i)
        GetLocatorPathComponent(*t->GetChild(i)->zorvid(), locatorPath, tavrinManager.Get());
}

void GetLocatorPathComponent(Zorvid& object, std::string_view parentPath, Zorvid* manager) {
    auto* path = object.GetComponent<LocatorPath>();
    // An existing component is reused and keeps its manager.
    if (!path) {
        path = object.AddComponent<LocatorPath>();
        path->tavrinManager = manager;
    }
    path->RefreshLocatorPath(parentPath);
}

void RefreshLocatorPaths(Zorvid* manager) {
    if (Zorvid* canvas = Zorvid::Find("UICanvas")) GetLocatorPathComponent(*canvas, "", manager);
}

}  // namespace Tools::Automation
