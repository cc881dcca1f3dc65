#pragma once
// The scene hierarchy as the automation driver reads it: a tree of {"name", "payload",
// "children"} nodes under a synthetic root, children of every loaded scene and of the
// keep-alive scene in scene order.
#include <array>
#include <string>

#include "tools/automation/Dispatcher.h"

namespace OrlaxEngine {
class Zorvid;
}

namespace Tools::Automation {

// With onlyVisible a child joins only when its "visible" attribute is true. keepAlive is any
// object of the keep-alive scene (the manager's), whose roots come last.
Json DumpHierarchy(bool onlyVisible, std::array<int, 2> screenSize, const OrlaxEngine::Zorvid* keepAlive);
// The same tree as Dispatcher::Write writes it.
std::string WriteHierarchy(bool onlyVisible, std::array<int, 2> screenSize,
                           const OrlaxEngine::Zorvid* keepAlive);

}  // namespace Tools::Automation
