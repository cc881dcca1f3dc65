#pragma once
// A waypoint graph in the editor scene: an object pinned at the origin whose children are the
// points; points closer than `dist` are linked. Its destruction announces nothing.
#include <cstdint>
#include <memory>

#include "devtools/aquaeditor/EntityData.h"
#include "devtools/aquaeditor/EntityObject.h"
#include "engine/objects/Component.h"

namespace Tools::AquaEditor {

class Waypoint : public OrlaxEngine::Component {
public:
    // Like FishPath::CreateNewFishPath, the id is not stored.
    static std::shared_ptr<WaypointData> CreateNewWaypoint(std::int32_t id, OrlaxEngine::Transform* root);
    static Waypoint* CreateWaypointFromData(std::shared_ptr<WaypointData> data, OrlaxEngine::Transform* root);

    void ResetWaypoints();

    std::shared_ptr<WaypointData> data;
    EntityObject::Points waypoints;
    float dist = 3;
    bool highlight = false;

protected:
    void Update() override;
    void OnDrawGizmos() override;
};

}  // namespace Tools::AquaEditor
