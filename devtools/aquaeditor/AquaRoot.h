#pragma once
// The component on the map editor's root object: keeps the "Locator" and "Building" group
// objects at the origin, and holds the display switches the editor tools share.
#include "devtools/aquaeditor/Consts.h"
#include "engine/objects/Component.h"
#include "engine/objects/Ref.h"
#include "engine/objects/Transform.h"

namespace Tools::AquaEditor {

class AquaRoot : public OrlaxEngine::Component {
public:
    static inline bool displayBuilding = true;
    static inline bool displayLocator = true;
    static inline bool displayWaypoint = true;
    static inline bool displayFishPath = true;
    static inline bool displayCollider = true;
    static inline e_EntityGroupName markGroup = e_EntityGroupName::NONE;

    OrlaxEngine::Ref<OrlaxEngine::Transform> LocatorRoot;
    OrlaxEngine::Ref<OrlaxEngine::Transform> BuildingRoot;

protected:
    void Update() override;
};

}  // namespace Tools::AquaEditor
