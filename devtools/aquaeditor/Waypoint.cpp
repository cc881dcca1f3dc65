/*
 * Builds waypoint graph objects, keeps their records current and draws the graph. Links are not
 * stored: they are worked out from the points' positions and dist at each draw. Values go from
 * record to component once, at creation, and from component to record on each Update.
 */
#include "devtools/aquaeditor/Waypoint.h"

#include "devtools/aquaeditor/AquaRoot.h"
#include "engine/rendering/Gizmos.h"

namespace Tools::AquaEditor {

using OrlaxEngine::Color;
using OrlaxEngine::Gizmos;
using OrlaxEngine::Transform;
using OrlaxEngine::Vector3;
using OrlaxEngine::Zorvid;

namespace {
Waypoint* MakeGraph(const std::shared_ptr<WaypointData>& data, Transform* root) {
    Zorvid* object = Zorvid::Create("Waypoint");
    Waypoint* graph = object->AddComponent<Waypoint>();
    graph->data = data;
    EntityObject::PlaceUnder(*object, root);
    return graph;
}
}  // namespace

std::shared_ptr<WaypointData> Waypoint::CreateNewWaypoint(std::int32_t, Transform* root) {
    auto data = std::make_shared<WaypointData>();
    data->Go = MakeGraph(data, root)->zorvid();
    return data;
}

Waypoint* Waypoint::CreateWaypointFromData(std::shared_ptr<WaypointData> data, Transform* root) {
    Waypoint* graph = MakeGraph(data, root);
    // Has to be taken over before the first Update, which copies dist back; otherwise the
    // component's default of 3 would replace the stored distance.
    graph->dist = data->dist;
    EntityObject::AddPointObjects(*graph->zorvid(), data->waypoints, graph->waypoints);
    data->Go = graph->zorvid();
    return graph;
}

void Waypoint::ResetWaypoints() {
    EntityObject::CollectPoints(*zorvid(), waypoints);
}

void Waypoint::Update() {
    if (!data) return;
    EntityObject::PinToOrigin(*transform());
    EntityObject::MirrorPlacement(*data, *transform());
    data->dist = dist;
}

void Waypoint::OnDrawGizmos() {
    if (!AquaRoot::displayWaypoint) return;
    const auto points = EntityObject::Positions(waypoints);
    for (std::size_t i = 0; i < points.size(); ++i) {
        Gizmos::SetColor(highlight ? Color::yellow() : Color::gray());
        Gizmos::DrawSphere(points[i], EntityObject::SphereRadius(highlight));
        // Visits both orders of a pair, so each link is drawn twice and the work grows with the
        // square of the number of points.
        for (std::size_t j = 0; j < points.size(); ++j) {
            // The limit itself does not link: with dist 3, points 2.9 apart are joined and points
            // exactly 3 apart are not.
            if (j == i || Vector3::Distance(points[i], points[j]) >= dist) continue;
            Gizmos::SetColor(highlight ? Color::green() : Color::gray());
            Gizmos::DrawLine(points[i], points[j]);
        }
    }
}

}  // namespace Tools::AquaEditor
