#pragma once
// A tool for test authors: after a refresh, every object under the UI root carries the locator
// text that finds it and its instance id.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/objects/Component.h"
#include "engine/objects/Ref.h"
#include "engine/objects/Zorvid.h"

namespace Tools::Automation {

class LocatorPath : public OrlaxEngine::Component {
public:
    std::string locatorPath;
    std::int32_t instanceId = 0;
    OrlaxEngine::Ref<OrlaxEngine::Zorvid> tavrinManager;

    // Recomputes this object's fields and those of its whole subtree, inactive objects included.
    void RefreshLocatorPath(std::string_view parentPath);
};

// Makes sure the object has a LocatorPath (a new one points at the manager's object) and
// refreshes it below the parent path.
void GetLocatorPathComponent(OrlaxEngine::Zorvid& object, std::string_view parentPath,
                             OrlaxEngine::Zorvid* manager);
// The refresh of everything under the active "UICanvas"; nothing without one.
void RefreshLocatorPaths(OrlaxEngine::Zorvid* manager);

}  // namespace Tools::Automation
